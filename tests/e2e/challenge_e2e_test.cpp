// End-to-end: challenge mode through the real binary. `--start challenge:N` opens a challenge at
// once and refuses a locked or missing one with exit code 2; a challenge played part way, cached
// and then killed is resumed at the next start through the continue prompt with its lives.
// The taps are recorded on the same scene played headless (recorded_play.h).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "app/start_request.h"
#include "e2e/recorded_play.h"
#include "modes/challenge/challenge_item.h"
#include "modes/challenge/challenge_mode.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/prefs/player_prefs.h"
#include "progress/stored_keys.h"
#include "screens/feature_buttons.h"
#include "screens/popup_confirm.h"
#include "support/files.h"
#include "support/play.h"
#include "support/process.h"
#include "support/test_scene.h"

namespace quillow {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 540, kHeight = 960;
// With "MaxLevel" 9 a first start unlocks levels 1 to 10, which opens challenge 1.
constexpr int kUnlockedUpTo = 9;

TEST(ChallengeE2e, StartRefusesALockedOrMissingLevelOrChallengeWithExitCodeTwo) {
    struct Case {
        std::string args;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {"--start challenge:1", 2, "challenge 1 is locked (it opens with level 10)"},
        {"--start level:2", 2, "level 2 is locked"},
        {"--start challenge:99", 2, "there is no challenge 99"},
        {"--start endless --frames 5", 2, "endless mode is locked (it opens with level 15)"},
        {"--start level:0", 2, "a whole number from 1"},
        {"--start challenges:1", 2, "needs level:N, challenge:N, endless or daily"},
        {"--start level:1 --frames 5", 0, "Starting level 1 (--start)"},
    };
    for (const Case& c : cases) {
        test::TempDir data("start");
        std::string out;
        EXPECT_EQ(test::RunGame("--data-dir '" + data.path().string() + "' " + c.args, out), c.exitCode)
            << c.args << "\n"
            << out;
        EXPECT_NE(out.find(c.message), std::string::npos) << c.args << "\n" << out;
    }
}

// Steps a recorder until `done`, failing the test after 10 s.
#define STEP_UNTIL(rec, done) ASSERT_TRUE((rec).StepUntil([&] { return done; })) << #done

TEST(ChallengeE2e, AKilledChallengeIsResumedWithItsLives) {
    test::TempDir temp("challenge-e2e");
    const fs::path save = temp.path() / "save";
    fs::create_directories(save);
    ASSERT_TRUE(PlayerPrefs::Open(save));
    PlayerPrefs::SetInt(keys::kMaxLevel, kUnlockedUpTo);
    PlayerPrefs::Close();
    test::TestSceneOptions options;
    options.shippedLevels = true;
    options.width = kWidth;
    options.height = kHeight;

    // ---- first run: --start challenge:1, one block away, one wrong tap, cached, killed ----
    std::string script, board;
    {
        PlayerPrefs::OpenInMemory();
        PlayerPrefs::SetInt(keys::kMaxLevel, kUnlockedUpTo);
        Random::Engine().InitState(test::kE2eSeed);
        auto built = std::make_unique<test::TestScene>(options);
        LevelController& lc = *built->lc;
        const ChallengeMode& mode = *built->challengeMode;
        test::ScriptRecorder rec(*built->world, {kWidth, kHeight});
        rec.Step();  // the app carries out --start after the first frame, as here
        ASSERT_EQ(ApplyStartRequest({StartRequest::Mode::Challenge, 1}), "");
        STEP_UNTIL(rec, lc.started);
        Vector2 at;
        ASSERT_GE(test::FindTappableFreeCell(lc, *built->camera, &at), 0);
        rec.Tap(at);
        for (int i = 0; i < 5; ++i) rec.Step();
        ASSERT_GE(test::FindTappableBlockedCell(lc, *built->camera, &at), 0);
        rec.Tap(at);
        for (int i = 0; i < 40; ++i) rec.Step();
        ASSERT_EQ(mode.wrongMove, 1);
        rec.BackgroundAndBack();
        board = PlayerPrefs::GetString(keys::kCachedLevelDataChallenge);
        ASSERT_FALSE(board.empty());
        rec.Command("screenshot " + (temp.path() / "cached.png").string());
        // A late event keeps the run going until the kill.
        script = rec.text() + "3600 move 1 1\n";
        built.reset();
        PlayerPrefs::Close();
    }
    const fs::path first = temp.path() / "first.txt";
    std::ofstream(first) << script;
    const fs::path outFile = temp.path() / "out.txt";
    const std::string command =
        "exec env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(QUILLOW_BINARY) +
        "' --assets '" + test::ShippedAssetsDir().string() + "' --size " + std::to_string(kWidth) + "x" +
        std::to_string(kHeight) + " --seed " + std::to_string(test::kE2eSeed) + " --no-ads --data-dir '" +
        save.string() + "' --start challenge:1 --script '" + first.string() + "' > '" + outFile.string() +
        "' 2>&1";
    test::BackgroundProcess game(command);
    ASSERT_TRUE(game.started());
    test::BackgroundProcess::WaitFor([&] { return game.Exited() || fs::exists(temp.path() / "cached.png"); },
                                     60);
    game.Kill();  // no goodbye: what is on disk is what the next start finds
    ASSERT_TRUE(fs::exists(temp.path() / "cached.png")) << test::ReadFile(outFile);
    {
        const test::SaveFile file(save / "quillow.db");
        EXPECT_EQ(file.Int(std::string(keys::kCachedLevelChallenge), -1), 0) << test::ReadFile(outFile);
        EXPECT_EQ(file.Int(std::string(keys::kWrongMoveChallenge)), 1);
        EXPECT_EQ(file.Int(std::string(keys::kCountBlockKillChallenge)), 1);
        EXPECT_EQ(file.Text(std::string(keys::kCachedLevelDataChallenge)), board);
    }

    // ---- second run: the challenge button, Yes, one more wrong tap, quit ----
    {
        PlayerPrefs::OpenInMemory();
        PlayerPrefs::SetInt(keys::kMaxLevel, kUnlockedUpTo);
        PlayerPrefs::SetInt(keys::kCachedLevelChallenge, 0);
        PlayerPrefs::SetInt(keys::kWrongMoveChallenge, 1);
        PlayerPrefs::SetInt(keys::kCountBlockKillChallenge, 1);
        PlayerPrefs::SetString(keys::kCachedLevelDataChallenge, board);
        Random::Engine().InitState(test::kE2eSeed);
        auto built = std::make_unique<test::TestScene>(options);
        LevelController& lc = *built->lc;
        GameController& gc = *built->gc;
        const ChallengeMode& mode = *built->challengeMode;
        test::ScriptRecorder rec(*built->world, {kWidth, kHeight});
        STEP_UNTIL(rec, lc.started);
        GameObject* button = gc.featureButtons->featureBtns.at(2).get();
        ASSERT_TRUE(button && button->activeInHierarchy()) << "the challenge button is shown";
        rec.Tap(test::TestScene::ScreenOf(button));
        rec.Step();
        GameObject* yes = built->confirm->transform()->Find("Card/BtnYes")->gameObject();
        ASSERT_TRUE(yes->activeInHierarchy()) << "the continue prompt";
        rec.Tap(test::TestScene::ScreenOf(yes));
        STEP_UNTIL(rec, lc.challenge && lc.started);
        ASSERT_EQ(mode.wrongMove, 1);
        for (int i = 0; i < 40; ++i) rec.Step();
        rec.Command("screenshot " + (temp.path() / "resumed.png").string());
        Vector2 at;
        ASSERT_GE(test::FindTappableBlockedCell(lc, *built->camera, &at), 0);
        rec.Tap(at);
        for (int i = 0; i < 40; ++i) rec.Step();
        ASSERT_EQ(mode.wrongMove, 2);
        rec.Quit();
        script = rec.text();
        built.reset();
        PlayerPrefs::Close();
    }
    const fs::path second = temp.path() / "second.txt";
    std::ofstream(second) << script;
    std::string out;
    ASSERT_EQ(test::RunGame("--data-dir '" + save.string() + "' --script '" + second.string() + "'", out), 0)
        << out;
    EXPECT_TRUE(fs::exists(temp.path() / "resumed.png")) << out;
    // Closing caches the challenge again: the second life lost on top of the first, so the
    // resumed run carried the first one.
    const test::SaveFile file(save / "quillow.db");
    EXPECT_EQ(file.Int(std::string(keys::kCachedLevelChallenge), -1), 0) << out;
    EXPECT_EQ(file.Int(std::string(keys::kWrongMoveChallenge)), 2) << out;
    EXPECT_EQ(file.Int(std::string(keys::kCountBlockKillChallenge)), 1) << out;
    EXPECT_EQ(file.Text(std::string(keys::kCachedLevelDataChallenge)), board);
    if (const char* keep = std::getenv("QUILLOW_KEEP_SHOTS")) {
        for (const char* name : {"cached.png", "resumed.png"})
            fs::copy_file(temp.path() / name, fs::path(keep) / name, fs::copy_options::overwrite_existing);
    }
}

}  // namespace
}  // namespace quillow
