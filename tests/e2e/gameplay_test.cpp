// End-to-end: the real game binary plays the first three levels of level-easy from a --script
// of taps, offscreen, with a temporary data folder; a second run finds the progress and coins
// intact. The taps are recorded on the same scene played headless here (recorded_play.h).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/level_controller.h"
#include "e2e/recorded_play.h"
#include "flow/game_controller.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/random.h"
#include "platform/engine/resources.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/prefs/player_prefs.h"
#include "progress/stored_keys.h"
#include "scene/scene_builder.h"
#include "screens/popup_complete.h"
#include "support/files.h"
#include "support/play.h"
#include "support/process.h"
#include "support/test_scene.h"

namespace quillow {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 540, kHeight = 960;
constexpr int kLevelsToPlay = 3;

class Gameplay : public ::testing::Test {
protected:
    test::TempDir temp{"e2e"};
    const fs::path dataDir = temp.path();
};

TEST_F(Gameplay, ThreeLevelsByScriptThenProgressSurvivesARestart) {
    // ---- find the taps by playing the same scene headless ----
    std::string script;
    int expectedCoin = 0;
    {
        PlayerPrefs::OpenInMemory();
        Random::Engine().InitState(0x5EED1234u);  // a fresh process's draws
        test::TestSceneOptions options;
        options.shippedLevels = true;
        options.width = kWidth;
        options.height = kHeight;
        auto built = std::make_unique<test::TestScene>(options);
        GameScene& scene = built->scene;
        LevelController& lc = *scene.levelController;
        test::ScriptRecorder rec(*built->world, {kWidth, kHeight});

        for (int level = 0; level < kLevelsToPlay; ++level) {
            ASSERT_TRUE(rec.StepUntil([&] { return lc.started; })) << "level " << level << " never started";
            ASSERT_EQ(lc.currentLevel, level);
            ASSERT_NO_FATAL_FAILURE(test::PlayBoardToTheEnd(rec, scene));
        }
        ASSERT_TRUE(rec.StepUntil([&] { return lc.checkingInteract || lc.started; }));
        rec.Quit();
        script = rec.text();
        expectedCoin = PlayerPrefs::GetInt(keys::kCoin);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kCurrentLevel), kLevelsToPlay);
        built.reset();
        PlayerPrefs::Close();
    }
    // First completions of levels 0, 1 and 2 pay 99, 99 and 102.
    EXPECT_EQ(expectedCoin, 99 + 99 + 102);

    const fs::path scriptFile = dataDir / "play.txt";
    std::ofstream(scriptFile) << "# three levels of level-easy, recorded by the test\n" << script;

    // ---- the real binary plays the script ----
    std::string out;
    const std::string data = "--data-dir '" + (dataDir / "save").string() + "'";
    ASSERT_EQ(test::RunGame(data + " --script '" + scriptFile.string() + "'", out), 0) << out;
    EXPECT_NE(out.find("Complete_Level_2"), std::string::npos) << out;
    const test::SaveFile save(dataDir / "save" / "quillow.db");
    EXPECT_TRUE(save.Has("CurrentLevel"));
    EXPECT_EQ(save.Int("CurrentLevel"), kLevelsToPlay) << out;
    EXPECT_EQ(save.Int("Coin"), expectedCoin) << out;

    // ---- a second start finds everything where the first left it ----
    const fs::path shot = dataDir / "restart.png";
    ASSERT_EQ(test::RunGame(data + " --frames 90 --screenshot '" + shot.string() + "'", out), 0) << out;
    EXPECT_TRUE(fs::exists(shot) && fs::file_size(shot) > 1000) << out;
    EXPECT_EQ(save.Int("CurrentLevel"), kLevelsToPlay);
    EXPECT_EQ(save.Int("Coin"), expectedCoin);
    EXPECT_EQ(out.find("Complete_Level_"), std::string::npos) << "nothing is replayed on a restart\n" << out;
}

TEST_F(Gameplay, BrokenSceneFileEndsTheRunWithTheKeyNamed) {
    const fs::path assets = dataDir / "assets";
    fs::create_directories(assets);
    fs::copy(test::ShippedAssetsDir() / "levels", assets / "levels");
    std::string text = test::ReadFile(test::ShippedAssetsDir() / "scene.json");
    const std::string from = "\"maxClickTime\": 0.2";
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), "\"maxClickTime\": -1");
    std::ofstream(assets / "scene.json") << text;

    const test::ProcessResult run = test::RunProcess(
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(QUILLOW_BINARY) + "' --assets '" +
        assets.string() + "' --data-dir '" + (dataDir / "save").string() + "' --frames 5");
    const std::string& out = run.output;
    EXPECT_EQ(run.exit, 1);
    EXPECT_NE(out.find("scene.json: \"gameController.maxClickTime\" must be a number > 0"), std::string::npos)
        << out;
    EXPECT_FALSE(fs::exists(dataDir / "save" / "quillow.db"))
        << "nothing is written for a run that cannot start";
}

}  // namespace
}  // namespace quillow
