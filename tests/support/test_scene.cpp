/*
 * Builds the game's scene over recording backends and drives it frame by frame. The constructor
 * settles the configuration and the assets folder first, then registers the backends, creates the
 * world and builds the scene into it. Stepping, waiting and pointer input all act on that one
 * world, mostly through the helpers of support/play.h. Backends, assets folder, screen size and
 * touch support are process-wide settings, so the destructor puts them back after the world has
 * gone.
 */
#include "support/test_scene.h"

#include <gtest/gtest.h>

#include <limits>

#include "core/block.h"
#include "core/level_controller.h"
#include "flow/game_controller.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/resources.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/prefs/player_prefs.h"
#include "progress/stored_keys.h"
#include "scene/scene_builder.h"
#include "services/notification_controller.h"
#include "services/remote_configuration.h"
#include "support/play.h"

namespace quillow::test {

TempAssets::TempAssets(const std::vector<std::string>& lines, const std::vector<std::string>& challenges) {
    WriteLevelFile(dir_.path(), kTestLevels, lines);
    if (!challenges.empty()) WriteLevelFile(dir_.path(), "challenges", challenges);
    Resources::SetAssetsDir(dir_.path());
}

// The body runs before dir_ is destroyed, so the resources folder stops pointing at the temporary
// directory while that still exists.
TempAssets::~TempAssets() {
    Resources::SetAssetsDir({});
}

void SkipTutorials() {
    for (int i = 0; i < 3; ++i) PlayerPrefs::SetInt(keys::TutKey(i), 1);
    PlayerPrefs::SetInt(keys::kTutRotate, 1);
}

namespace {

// ADD_FAILURE marks the test failed but does not leave it: a default SceneConfig goes back and the
// constructor carries on with it.
SceneConfig ShippedConfig() {
    std::string error;
    auto config = LoadSceneConfig(ShippedAssetsDir() / "scene.json", &error);
    // Every scene test stands on the shipped file; without it nothing below means anything.
    if (!config) {
        ADD_FAILURE() << error;
        return SceneConfig{};
    }
    return *config;
}

}  // namespace

TestScene::TestScene(const TestSceneOptions& options) : touch(options.touch) {
    config = ShippedConfig();
    if (options.shippedLevels) {
        Resources::SetAssetsDir(ShippedAssetsDir());
    } else {
        assets = std::make_unique<TempAssets>(options.levels, options.challenges);
        config.levelController.levelsFile = {kTestLevels};
        config.levelController.maxLevel = int(options.levels.size());
    }
    // Runs last, so it sees the levels file and maxLevel set above and can still replace them.
    if (options.configure) options.configure(config);

    // The defaults are addresses of this object's members, so they must be cleared before those
    // members go. An adMediation from the options is borrowed and has to outlive the scene.
    IAudio::SetDefault(&audio);
    IHaptics::SetDefault(&haptics);
    IAdMediation::SetDefault(options.adMediation ? options.adMediation : &ads);
    IGamesService::SetDefault(&gamesService);
    IAnalytics::SetDefault(&recordedAnalytics);
    IAttribution::SetDefault(&recordedAttribution);
    IRemoteConfig::SetDefault(&remoteConfig);
    INotifications::SetDefault(&notifications);
    world = std::make_unique<World>();
    // Game time follows the frame count, not the machine's speed: Step(30) advances half a second.
    world->SetFixedClock(1.f / 60.f);
    Screen::SetSize(options.width, options.height);
    Input::SetTouchSupported(options.touch);
    scene = BuildGameScene(config);

    gc = scene.gameController;
    gc->rotateStyle = options.rotateStyle;
    gc->newRotateStyle = options.newRotateStyle;
    gc->newRotateStyle2 = options.newRotateStyle2;
    if (!options.remoteConfig) scene.remoteConfig->SetEnabled(false);
    scene.notifications->askConsent = options.consentQuestion;

    camera = scene.camera;
    stack = scene.stack;
    body = scene.stackBody;
    lc = scene.levelController;
    data = scene.data;
    plugin = scene.plugin;
    analytics = scene.analytics;
    adjust = scene.adjust;
    sound = scene.sound;
    canvas = scene.canvas;
    popupComplete = scene.popupComplete;
    fragmentPopup = scene.popupPuzzleFragment;
    shop = scene.popupCubeSkin;
    album = scene.popupPuzzle;
    challengeList = scene.popupChallenge;
    settings = scene.popupSetting;
    confirm = scene.popupConfirm;
    home = scene.homeUI;
    levelList = scene.popupLevel;
    loading = scene.popupLoading;
    endless = scene.endless;
    challengeMode = scene.challengeMode;
    games = scene.games;
}

// The world goes first, while the backends it may still reach are registered and alive.
TestScene::~TestScene() {
    world.reset();
    Input::SetTouchSupported(false);
    Screen::Reset();
    IAudio::SetDefault(nullptr);
    IHaptics::SetDefault(nullptr);
    IAdMediation::SetDefault(nullptr);
    IGamesService::SetDefault(nullptr);
    IAnalytics::SetDefault(nullptr);
    IAttribution::SetDefault(nullptr);
    IRemoteConfig::SetDefault(nullptr);
    INotifications::SetDefault(nullptr);
    // With temporary assets this is left to the TempAssets destructor, which runs after this body.
    if (!assets) Resources::SetAssetsDir({});
}

void TestScene::Step(int frames) {
    for (int i = 0; i < frames; ++i) world->Step();
}

void TestScene::StepSeconds(float seconds) {
    world->StepSeconds(seconds);
}

bool TestScene::WaitForPlay() {
    return test::WaitForPlay(*world, *lc);
}

bool TestScene::StepUntil(const std::function<bool()>& done, float seconds) {
    return test::StepUntil(*world, done, seconds);
}

Vector2 TestScene::ScreenOf(int cell) const {
    Block* b = BlockAt(cell);
    return b ? ScreenPoint(*camera, b->transform()->position()) : Vector2(-1.f);
}

// Null covers three cases: a cell outside blockList, a slot whose object is gone, and an object
// without a Block.
Block* TestScene::BlockAt(int cell) const {
    if (cell < 0 || cell >= int(lc->blockList.size())) return nullptr;
    GameObject* go = lc->blockList[size_t(cell)].get();
    return go ? go->GetComponent<Block>() : nullptr;
}

Vector2 TestScene::ScreenOf(GameObject* element) {
    return ScreenCentre(element);
}

void TestScene::Tap(Vector2 at) {
    test::Tap(*world, at, touch);
}

void TestScene::Drag(Vector2 from, Vector2 perFrame, int frames) {
    test::Drag(*world, from, perFrame, frames, touch);
}

std::vector<AudioClipPtr> TestScene::Cues() const {
    std::vector<AudioClipPtr> out;
    for (const auto& v : audio.voices)
        if (!v.loop) out.push_back(v.clip);
    return out;
}

// A whole branch is searched before the next sibling, so a match deep under the first child wins
// over the second child itself.
GameObject* FindNamed(GameObject* root, const std::string& name) {
    if (root->name == name) return root;
    for (Transform* child : root->transform()->children())
        if (GameObject* hit = FindNamed(child->gameObject(), name)) return hit;
    return nullptr;
}

}  // namespace quillow::test
