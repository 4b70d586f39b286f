// A headless game scene for the flow tests: camera, turning stack, LevelController with the real
// block templates, Data, the service components and GameController, stepped on a fixed clock.
// Levels come from a temporary assets folder; input is injected at the screen points of blocks.
#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/block.h"
#include "core/level_controller.h"
#include "flow/game_controller.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/physics.h"
#include "platform/engine/world.h"
#include "progress/data.h"
#include "scene/block_templates.h"
#include "services/adjust_tracking.h"
#include "services/plugin_controller.h"
#include "services/sound_manager.h"
#include "platform/backends/ad_mediation.h"
#include "platform/backends/audio.h"
#include "platform/backends/games_service.h"
#include "platform/backends/haptics.h"

namespace quillow {
class PopupComplete;
class PopupCubeSkin;
class PopupPuzzle;
class PopupChallenge;
class PopupSetting;
class PopupConfirm;
class HomeUI;
class PopupLevel;
class PopupLoading;
class EndlessController;
class GooglePlayServiceManager;
}  // namespace quillow

namespace quillow::test {

inline constexpr const char* kFlowLevels = "flowtest";

// Writes <tmp>/levels/flowtest.txt and points the resources there; removed on destruction.
class TempAssets {
public:
    explicit TempAssets(const std::vector<std::string>& lines);
    ~TempAssets();
    const std::filesystem::path& dir() const { return dir_; }

private:
    std::filesystem::path dir_;
};

struct SceneOptions {
    std::vector<std::string> levels = {"1|1|1|1"};
    bool touch = false;  // a touch screen instead of mouse and wheel
    int rotateStyle = 1, newRotateStyle = 1, newRotateStyle2 = 1;
    // The interface: event system, canvas, the level-complete popup and the other screens.
    bool ui = false;
};

class FlowScene {
public:
    // The stored settings must be open before (in memory or a file); the scene starts on the
    // first Step.
    explicit FlowScene(const SceneOptions& options = {});
    ~FlowScene();

    void Step(int frames = 1);
    void StepSeconds(float seconds);
    // Runs frames until play has started (every block landed); false after 10 s without it.
    bool WaitForPlay();

    // The screen point of a cell's block, through the camera.
    Vector2 ScreenOf(int cell) const;
    Block* BlockAt(int cell) const;

    // A press and a release one frame later at a screen point (mouse, or the first finger).
    void Tap(Vector2 at);
    void TapCell(int cell) { Tap(ScreenOf(cell)); }
    // A press, `frames` moves of `perFrame` pixels, then a release.
    void Drag(Vector2 from, Vector2 perFrame, int frames);
    // The screen point of an interface element's centre.
    static Vector2 ScreenOf(GameObject* element);
    // Taps a button of the interface where it is drawn (through the event system).
    void TapButton(GameObject* button) { Tap(ScreenOf(button)); }

    void BuildInterface();

    std::unique_ptr<World> world;
    std::unique_ptr<TempAssets> assets;
    BlockTemplates templates;
    Camera* camera = nullptr;
    Transform* stack = nullptr;
    Rigidbody* body = nullptr;
    LevelController* lc = nullptr;
    GameController* gc = nullptr;
    Data* data = nullptr;
    PluginController* plugin = nullptr;
    AdjustTracking* adjust = nullptr;
    // Every cue and vibration of the scene's SoundManager lands here.
    SoundManager* sound = nullptr;
    RecordingAudio audio;
    RecordingHaptics haptics;
    RecordingAdMediation ads;
    RecordingGamesService gamesService;
    // The clips of the one-shot cues played so far, in order.
    std::vector<AudioClipPtr> Cues() const;
    // With SceneOptions::ui.
    GameObject* canvas = nullptr;
    PopupComplete* popupComplete = nullptr;
    PopupCubeSkin* shop = nullptr;
    PopupPuzzle* album = nullptr;
    PopupChallenge* challengeList = nullptr;
    PopupSetting* settings = nullptr;
    PopupConfirm* confirm = nullptr;
    HomeUI* home = nullptr;
    PopupLevel* levelList = nullptr;
    PopupLoading* loading = nullptr;
    EndlessController* endless = nullptr;
    GooglePlayServiceManager* games = nullptr;
    bool touch = false;
};

}  // namespace quillow::test
