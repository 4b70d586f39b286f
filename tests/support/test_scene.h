// The game's own scene for scene tests: BuildGameScene over the shipped scene.json with the
// overrides a test states (its levels in a temporary level file, rotation styles, touch, window
// size, any other scene value), recording audio, haptics and service backends, a fixed 1/60 s clock.
// The stored settings must be open before; the scene starts on the first Step.
#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What a scene test reaches through the scene's fields.
#include "core/block.h"
#include "core/level_controller.h"
#include "flow/game_controller.h"
#include "platform/backends/ad_mediation.h"
#include "platform/backends/analytics.h"
#include "platform/backends/attribution.h"
#include "platform/backends/audio.h"
#include "platform/backends/games_service.h"
#include "platform/backends/haptics.h"
#include "platform/backends/notifications.h"
#include "platform/backends/remote_config.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/physics.h"
#include "platform/engine/world.h"
#include "progress/data.h"
#include "scene/scene_builder.h"
#include "scene/scene_config.h"
#include "services/analytics_controller.h"
#include "services/attribution_tracking.h"
#include "services/plugin_controller.h"
#include "services/sound_manager.h"
#include "support/files.h"

namespace quillow::test {

// The name of the level resource a test scene plays: the scene's only levels file.
inline constexpr const char* kTestLevels = "testlevels";

// A temporary assets folder holding <kTestLevels>.txt (and challenges.txt when given), made the
// resources folder while it lives.
class TempAssets {
public:
    explicit TempAssets(const std::vector<std::string>& lines,
                        const std::vector<std::string>& challenges = {});
    ~TempAssets();
    const std::filesystem::path& dir() const { return dir_.path(); }

private:
    TempDir dir_{"assets"};
};

// The stored tutorial flags set as shown: the first levels' hand and rotate hint would hold the
// stack still (the level controller's own tests cover them).
void SkipTutorials();

struct TestSceneOptions {
    // The levels, one line each, written to the scene's only level file; maxLevel is their count.
    std::vector<std::string> levels = {"1|1|1|1"};
    // The challenge lines, written as the scene's "challenges" resource (none: no such file).
    std::vector<std::string> challenges;
    // Plays the shipped level files and level count of scene.json instead.
    bool shippedLevels = false;
    bool touch = false;  // a touch screen instead of mouse and wheel
    // The rotation styles remote configuration would choose.
    int rotateStyle = 1, newRotateStyle = 1, newRotateStyle2 = 1;
    int width = 540, height = 960;
    // Runs the remote configuration at start (stored values, the fetch through `remoteConfig`,
    // doneFirebase). Off, the scene keeps its own values and doneFirebase stays down.
    bool remoteConfig = false;
    // Lets the one-time consent card (usage data and reminders) appear after a cleared level, as
    // in the game; a run of the binary from a save that has not answered it shows it too.
    bool consentQuestion = false;
    // The advert service the scene uses instead of the recording one (the desktop's own).
    IAdMediation* adMediation = nullptr;
    // Any other change of a scene.json value, applied after the ones above.
    std::function<void(SceneConfig&)> configure;
};

class TestScene {
public:
    explicit TestScene(const TestSceneOptions& options = {});
    ~TestScene();
    TestScene(const TestScene&) = delete;
    TestScene& operator=(const TestScene&) = delete;

    void Step(int frames = 1);
    void StepSeconds(float seconds);
    // Runs frames until play has started (every block landed); false after 10 s without it.
    bool WaitForPlay();
    bool StepUntil(const std::function<bool()>& done, float seconds = 10.f);

    // The screen point of a cell's block, through the camera; (-1, -1) without one.
    Vector2 ScreenOf(int cell) const;
    Block* BlockAt(int cell) const;
    // The screen point of an interface element's centre.
    static Vector2 ScreenOf(GameObject* element);

    // A press and a release one frame later at a screen point (mouse, or the first finger).
    void Tap(Vector2 at);
    void TapCell(int cell) { Tap(ScreenOf(cell)); }
    // Taps an interface element where it is drawn (through the event system).
    void TapButton(GameObject* button) { Tap(ScreenOf(button)); }
    // A press, `frames` moves of `perFrame` pixels, then a release.
    void Drag(Vector2 from, Vector2 perFrame, int frames);

    // The clips of the one-shot cues played so far, in order.
    std::vector<AudioClipPtr> Cues() const;

    std::unique_ptr<TempAssets> assets;  // absent with shippedLevels
    // Every cue and vibration of the scene lands here.
    RecordingAudio audio;
    RecordingHaptics haptics;
    // The outside services the scene reaches; what it sent lands here.
    RecordingAdMediation ads;
    RecordingGamesService gamesService;
    RecordingAnalytics recordedAnalytics;
    RecordingAttribution recordedAttribution;
    RecordingRemoteConfig remoteConfig;
    RecordingNotifications notifications;
    SceneConfig config;  // what the scene was built from
    std::unique_ptr<World> world;
    GameScene scene;
    bool touch = false;

    // Short names of what the scene tests use most (all from `scene`).
    Camera* camera = nullptr;
    Transform* stack = nullptr;
    Rigidbody* body = nullptr;
    LevelController* lc = nullptr;
    GameController* gc = nullptr;
    Data* data = nullptr;
    PluginController* plugin = nullptr;
    AnalyticsController* analytics = nullptr;
    AttributionTracking* adjust = nullptr;
    SoundManager* sound = nullptr;
    GameObject* canvas = nullptr;
    PopupComplete* popupComplete = nullptr;
    PopupPuzzleFragment* fragmentPopup = nullptr;
    PopupCubeSkin* shop = nullptr;
    PopupPuzzle* album = nullptr;
    PopupChallenge* challengeList = nullptr;
    PopupSetting* settings = nullptr;
    PopupConfirm* confirm = nullptr;
    HomeUI* home = nullptr;
    PopupLevel* levelList = nullptr;
    PopupLoading* loading = nullptr;
    EndlessController* endless = nullptr;
    ChallengeMode* challengeMode = nullptr;
    LeaderboardService* games = nullptr;
};

// The first object named `name` in the tree under `root` (root included, depth first), or null.
GameObject* FindNamed(GameObject* root, const std::string& name);

}  // namespace quillow::test
