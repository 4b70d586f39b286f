// End-to-end: a numbered board killed mid-level, and one killed while its level-complete popup
// stands. The real binary plays a level opened with --start and is killed (SIGKILL, no
// background, no close); the next start must show the removed blocks gone, or open the next
// level with the cleared one paid once. The taps are recorded on the same scene played headless
// (recorded_play.h).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "app/start_request.h"
#include "e2e/recorded_play.h"
#include "platform/engine/random.h"
#include "platform/prefs/player_prefs.h"
#include "progress/stored_keys.h"
#include "rules/board.h"
#include "scene/scene_builder.h"
#include "screens/popup_complete.h"
#include "support/files.h"
#include "support/play.h"
#include "support/process.h"
#include "support/test_scene.h"

namespace quillow {
namespace {

namespace fs = std::filesystem;

constexpr test::GameWindow kWindow{270, 480};
// With "MaxLevel" 9 a first start unlocks levels 1 to 10; level 3 has blocks to spare.
constexpr int kUnlockedUpTo = 9;
constexpr int kLevel = 3;

int Occupied(const std::vector<int>& cells) {
    return int(std::count_if(cells.begin(), cells.end(), IsOccupied));
}

TEST(BoardKill, BlocksRemovedBeforeAKillStayRemovedAtTheNextStart) {
    test::TempDir temp("board-kill");
    const fs::path save = temp.path() / "save";
    fs::create_directories(save);
    ASSERT_TRUE(PlayerPrefs::Open(save));
    PlayerPrefs::SetInt(keys::kMaxLevel, kUnlockedUpTo);
    PlayerPrefs::Close();
    test::TestSceneOptions options;
    options.shippedLevels = true;
    options.width = kWindow.width;
    options.height = kWindow.height;

    // ---- recorded headless: two blocks away, one kept, then a mark to kill at ----
    std::string script;
    std::vector<int> left;  // the board's cells once the two have gone
    int level = -1;
    {
        PlayerPrefs::OpenInMemory();
        PlayerPrefs::SetInt(keys::kMaxLevel, kUnlockedUpTo);
        Random::Engine().InitState(test::kE2eSeed);
        auto built = std::make_unique<test::TestScene>(options);
        LevelController& lc = *built->lc;
        test::ScriptRecorder rec(*built->world, kWindow);
        rec.Step();  // the app carries out --start after the first frame, as here
        ASSERT_EQ(ApplyStartRequest({StartRequest::Mode::Level, kLevel}), "");
        ASSERT_TRUE(rec.StepUntil([&] { return lc.started && lc.currentLevel == kLevel - 1; }));
        level = lc.currentLevel;
        const int before = Occupied(lc.blocks);
        ASSERT_GE(before, 3) << "the board keeps a block after two taps";
        for (int tap = 0; tap < 2; ++tap) {
            Vector2 at;
            ASSERT_TRUE(
                rec.StepUntil([&] { return test::FindTappableFreeCell(lc, *built->camera, &at) >= 0; }));
            rec.Tap(at);
            for (int i = 0; i < 5; ++i) rec.Step();
        }
        left = lc.blocks;
        ASSERT_EQ(Occupied(left), before - 2);
        ASSERT_TRUE(lc.started) << "the board is still in play";
        rec.Command("screenshot " + (temp.path() / "marked.png").string());
        // A late event keeps the run going until the kill.
        script = rec.text() + "3600 move 1 1\n";
        built.reset();
        PlayerPrefs::Close();
    }
    const fs::path first = temp.path() / "first.txt";
    std::ofstream(first) << script;
    const fs::path outFile = temp.path() / "out.txt";
    const std::string command =
        "exec env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=1 '" +
        std::string(QUILLOW_BINARY) + "' --assets '" + test::ShippedAssetsDir().string() + "' --size " +
        std::to_string(kWindow.width) + "x" + std::to_string(kWindow.height) + " --seed " +
        std::to_string(test::kE2eSeed) + " --no-ads --data-dir '" + save.string() +
        "' --start level:" + std::to_string(kLevel) + " --script '" + first.string() + "' > '" +
        outFile.string() + "' 2>&1";
    test::BackgroundProcess game(command);
    ASSERT_TRUE(game.started());
    test::BackgroundProcess::WaitFor([&] { return game.Exited() || fs::exists(temp.path() / "marked.png"); },
                                     60);
    game.Kill();  // no goodbye: what is on disk is what the next start finds
    ASSERT_TRUE(fs::exists(temp.path() / "marked.png")) << test::ReadFile(outFile);
    std::string cachedBoard;
    {
        const test::SaveFile file(save / PlayerPrefs::kDatabaseFileName);
        EXPECT_EQ(file.Int(std::string(keys::kCachedLevel), -1), level) << test::ReadFile(outFile);
        cachedBoard = file.Text(std::string(keys::kCachedLevelData));
        EXPECT_FALSE(cachedBoard.empty());
    }

    // ---- the next start, on the game's scene: the same board, the two blocks gone ----
    {
        const fs::path copy = temp.path() / "copy";
        fs::copy(save, copy);
        ASSERT_TRUE(PlayerPrefs::Open(copy));
        Random::Engine().InitState(test::kE2eSeed);
        auto built = std::make_unique<test::TestScene>(options);
        LevelController& lc = *built->lc;
        ASSERT_TRUE(built->StepUntil([&] { return lc.started; }));
        EXPECT_EQ(lc.currentLevel, level);
        ASSERT_EQ(lc.blocks.size(), left.size());
        for (size_t i = 0; i < left.size(); ++i)
            EXPECT_EQ(IsOccupied(lc.blocks[i]), IsOccupied(left[i])) << "cell " << i;
        built.reset();
        PlayerPrefs::Close();
    }

    // ---- and the binary: it resumes that board, so closing caches it unchanged ----
    std::string out;
    ASSERT_EQ(test::RunGame("--data-dir '" + save.string() + "' --frames 30", out, kWindow), 0) << out;
    EXPECT_EQ(out.find("Cached board not restored"), std::string::npos) << out;
    const test::SaveFile file(save / PlayerPrefs::kDatabaseFileName);
    EXPECT_EQ(file.Int(std::string(keys::kCachedLevel), -1), level) << out;
    EXPECT_EQ(file.Text(std::string(keys::kCachedLevelData)), cachedBoard) << out;
}

TEST(BoardKill, AKillWhileTheLevelCompletePopupStandsStartsOnTheNextLevel) {
    test::TempDir temp("popup-kill");
    const fs::path save = temp.path() / "save";
    fs::create_directories(save);
    // The consent card is answered, so nothing but the level-complete popup stands at the kill.
    const auto prepare = [] {
        PlayerPrefs::SetInt(keys::kMaxLevel, kUnlockedUpTo);
        PlayerPrefs::SetInt(keys::kShareUsageData, 0);
        PlayerPrefs::SetInt(keys::kRemindersConsent, 0);
    };
    ASSERT_TRUE(PlayerPrefs::Open(save));
    prepare();
    PlayerPrefs::Close();
    test::TestSceneOptions options;
    options.shippedLevels = true;
    options.width = kWindow.width;
    options.height = kWindow.height;

    // ---- recorded headless: the level cleared, its popup waiting for Continue, a mark ----
    std::string script;
    int level = -1, coin = 0;
    {
        PlayerPrefs::OpenInMemory();
        prepare();
        Random::Engine().InitState(test::kE2eSeed);
        auto built = std::make_unique<test::TestScene>(options);
        LevelController& lc = *built->lc;
        PopupComplete* popup = built->scene.popupComplete;
        test::ScriptRecorder rec(*built->world, kWindow);
        rec.Step();
        ASSERT_EQ(ApplyStartRequest({StartRequest::Mode::Level, kLevel}), "");
        ASSERT_TRUE(rec.StepUntil([&] { return lc.started && lc.currentLevel == kLevel - 1; }));
        level = lc.currentLevel;
        while (lc.started && !lc.CheckEndGame()) {
            Vector2 at;
            ASSERT_TRUE(
                rec.StepUntil([&] { return test::FindTappableFreeCell(lc, *built->camera, &at) >= 0; }, 3.f));
            rec.Tap(at);
        }
        ASSERT_TRUE(rec.StepUntil([&] { return popup->continueBtn->activeInHierarchy(); }));
        coin = PlayerPrefs::GetInt(keys::kCoin);
        ASSERT_GT(coin, 0) << "the level end paid";
        rec.Command("screenshot " + (temp.path() / "popup.png").string());
        script = rec.text() + "3600 move 1 1\n";
        built.reset();
        PlayerPrefs::Close();
    }
    const fs::path first = temp.path() / "first.txt";
    std::ofstream(first) << script;
    const fs::path outFile = temp.path() / "out.txt";
    test::BackgroundProcess game(
        "exec env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy LP_NUM_THREADS=1 '" +
        std::string(QUILLOW_BINARY) + "' --assets '" + test::ShippedAssetsDir().string() + "' --size " +
        std::to_string(kWindow.width) + "x" + std::to_string(kWindow.height) + " --seed " +
        std::to_string(test::kE2eSeed) + " --no-ads --data-dir '" + save.string() + "' --start level:" +
        std::to_string(kLevel) + " --script '" + first.string() + "' > '" + outFile.string() + "' 2>&1");
    ASSERT_TRUE(game.started());
    test::BackgroundProcess::WaitFor([&] { return game.Exited() || fs::exists(temp.path() / "popup.png"); },
                                     60);
    game.Kill();
    ASSERT_TRUE(fs::exists(temp.path() / "popup.png")) << test::ReadFile(outFile);
    {
        const test::SaveFile file(save / PlayerPrefs::kDatabaseFileName);
        EXPECT_EQ(file.Int(std::string(keys::kCurrentLevel), -1), level + 1) << test::ReadFile(outFile);
        EXPECT_EQ(file.Int(std::string(keys::kCachedLevel), -1), -1);
        EXPECT_EQ(file.Int(std::string(keys::kCoin)), coin);
    }

    // ---- the next start: the next level, the cleared one not paid again ----
    ASSERT_TRUE(PlayerPrefs::Open(save));
    Random::Engine().InitState(test::kE2eSeed);
    {
        auto built = std::make_unique<test::TestScene>(options);
        ASSERT_TRUE(built->StepUntil([&] { return built->lc->started; }));
        EXPECT_EQ(built->lc->currentLevel, level + 1);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoin), coin);
    }
    PlayerPrefs::Close();
}

}  // namespace
}  // namespace quillow
