// End-to-end: the real game binary plays the first three levels of level-easy from a --script
// of taps, offscreen, with a temporary data folder; a second run finds the progress and coins
// intact. Also: every run draws from its own seed unless given one, and a hang-up saves. The taps are
// recorded on the same scene played headless here (recorded_play.h).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include "app/input_script.h"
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

// Runs the game binary as a child process and judges it by its exit code, its printed output, its
// save database and the pictures it writes. Two of the tests first play the same scene inside this
// process, on an in-memory store and a fixed seed, which yields both a tap script and the values
// the binary must reach with it. That store is closed before the binary starts, so the two runs
// share nothing but the script, the seed and the window size. The InputScriptLimits tests start no
// process and call the script parser directly.
constexpr int kWidth = 540, kHeight = 960;
// Level indexes start at 0, so this count is also the index of the level that follows the played
// ones: after levels 0, 1 and 2 the stored current level must be 3.
constexpr int kLevelsToPlay = 3;

// The seed a run logged ("Random seed N ..."); empty when it logged none.
std::optional<uint32_t> LoggedSeed(const std::string& output) {
    // Only the first match counts. stoul stops at the first character that is not a digit, so
    // "Random seed 42 ..." gives 42 whatever follows; it throws when no digit follows the mark.
    const std::string mark = "Random seed ";
    const size_t at = output.find(mark);
    if (at == std::string::npos) return std::nullopt;
    return uint32_t(std::stoul(output.substr(at + mark.size())));
}

class Gameplay : public ::testing::Test {
protected:
    // Must stay above dataDir: members are initialised in the order of declaration, and dataDir
    // takes its value from temp. GoogleTest builds a new fixture object for each test, so each one
    // works in its own folder.
    test::TempDir temp{"e2e"};
    const fs::path dataDir = temp.path();
};

TEST_F(Gameplay, ThreeLevelsByScriptThenProgressSurvivesARestart) {
    // ---- find the taps by playing the same scene headless ----
    std::string script;
    int expectedCoin = 0;
    {
        // Store and seed are set before the scene is built, so anything that building it reads or
        // draws already comes from them.
        PlayerPrefs::OpenInMemory();
        Random::Engine().InitState(test::kE2eSeed);  // the draws of a run given --seed kE2eSeed
        test::TestSceneOptions options;
        options.shippedLevels = true;
        options.consentQuestion = true;  // the binary asks it after the first level
        options.width = kWidth;
        options.height = kHeight;
        // Held by pointer so that the scene can be destroyed while the store is still open, before
        // PlayerPrefs::Close().
        auto built = std::make_unique<test::TestScene>(options);
        GameScene& scene = built->scene;
        LevelController& lc = *scene.levelController;
        test::ScriptRecorder rec(*built->world, {kWidth, kHeight});

        // Each round waits for the next board to start before it checks the level index. The play
        // helper reports fatal failures, which would only leave the helper itself; the wrapping
        // macro makes them end the test too.
        for (int level = 0; level < kLevelsToPlay; ++level) {
            ASSERT_TRUE(rec.StepUntil([&] { return lc.started; })) << "level " << level << " never started";
            ASSERT_EQ(lc.currentLevel, level);
            ASSERT_NO_FATAL_FAILURE(test::PlayBoardToTheEnd(rec, scene));
        }
        ASSERT_TRUE(rec.StepUntil([&] { return lc.checkingInteract || lc.started; }));
        rec.Quit();
        script = rec.text();
        // Read while the in-memory store is still open. The binary's save is compared with this
        // number later, and the literal sum below pins it as well, so a payout that is wrong in
        // both the recording and the binary is still noticed.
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
    // Both runs of the binary get this same folder; that is what makes the second one a restart
    // and not a first start.
    const std::string data = "--data-dir '" + (dataDir / "save").string() + "'";
    ASSERT_EQ(test::RunGame(data + " --script '" + scriptFile.string() + "'", out), 0) << out;
    const test::SaveFile save(dataDir / "save" / "quillow.db");
    EXPECT_EQ(save.IntList(std::string(keys::kCompleteLevel)), (std::vector<int>{0, 1, 2})) << out;
    EXPECT_TRUE(save.Has("CurrentLevel"));
    EXPECT_EQ(save.Int("CurrentLevel"), kLevelsToPlay) << out;
    EXPECT_EQ(save.Int("Coin"), expectedCoin) << out;

    // ---- a second start finds everything where the first left it ----
    const fs::path shot = dataDir / "restart.png";
    // No script this time: 90 frames pass without input, so level and coins must come out exactly
    // as they went in.
    ASSERT_EQ(test::RunGame(data + " --frames 90 --screenshot '" + shot.string() + "'", out), 0) << out;
    // The size limit tells a real picture from an empty or barely begun file.
    EXPECT_TRUE(fs::exists(shot) && fs::file_size(shot) > 1000) << out;
    EXPECT_EQ(save.Int("CurrentLevel"), kLevelsToPlay);
    EXPECT_EQ(save.Int("Coin"), expectedCoin);
    EXPECT_EQ(out.find("Complete_Level_"), std::string::npos) << "nothing is replayed on a restart\n" << out;
}

TEST_F(Gameplay, EachRunDrawsFromAFreshSeedAndAGivenSeedRepeatsTheRun) {
    // Level index 5 carries a puzzle block once the progress store has listed the puzzle
    // levels; the restart draws its cell and fragment, and the pause caches both.
    const std::string script = "3.0 key r\n6.0 pause\n6.1 quit\n";
    const fs::path scriptFile = dataDir / "puzzle.txt";
    std::ofstream(scriptFile) << script;
    // What one launch left behind. The optionals stay empty when the save lacks the key. Two empty
    // optionals compare equal, so the test first asserts that the first run has both values;
    // otherwise "same puzzle cell" could hold with no cell at all.
    struct Run {
        std::string output;
        std::optional<uint32_t> seed;
        std::optional<std::string> board, fragment;
    };
    // Numbers the save folders save1, save2 and so on, so no launch finds the board an earlier one
    // cached.
    int runs = 0;
    auto run = [&](const std::string& extra) {
        const fs::path save = dataDir / ("save" + std::to_string(++runs));
        fs::create_directories(save);
        // The start level is written from this process, and the store is closed again before the
        // binary opens the same database.
        EXPECT_TRUE(PlayerPrefs::Open(save));
        PlayerPrefs::SetInt(keys::kCurrentLevel, 5);
        PlayerPrefs::Close();
        Run r;
        // The seed, if there is one, comes in through extra alone: an empty extra leaves the
        // choice to the binary.
        EXPECT_EQ(test::RunGameUnseeded(
                      "--data-dir '" + save.string() + "' --script '" + scriptFile.string() + "' " + extra,
                      r.output),
                  0)
            << r.output;
        r.seed = LoggedSeed(r.output);
        const test::SaveFile file(save / "quillow.db");
        if (file.Has(std::string(keys::kCachedLevelData)))
            r.board = file.Text(std::string(keys::kCachedLevelData));
        if (file.Has(std::string(keys::kPuzzleFragId)))
            r.fragment = std::to_string(file.Int(std::string(keys::kPuzzleFragId)));
        return r;
    };
    const Run first = run(""), second = run("");
    ASSERT_TRUE(first.seed && second.seed) << first.output;
    EXPECT_NE(*first.seed, *second.seed) << "two launches draw from different seeds";
    ASSERT_TRUE(first.board && first.fragment) << first.output;
    EXPECT_NE(first.board->find('7'), std::string::npos)
        << "the cached board holds the puzzle block: " << *first.board;
    EXPECT_GE(std::stoi(*first.fragment), 0);

    // Handing the logged number back checks two things: that --seed is obeyed, and that the logged
    // seed is really the one behind the draws.
    const Run again = run("--seed " + std::to_string(*first.seed));
    ASSERT_TRUE(again.seed) << again.output;
    EXPECT_EQ(*again.seed, *first.seed);
    EXPECT_NE(again.output.find("(from --seed)"), std::string::npos) << again.output;
    EXPECT_EQ(again.board, first.board) << "the same puzzle cell";
    EXPECT_EQ(again.fragment, first.fragment) << "the same fragment";

    // And the draws follow the seed: of two other seeds, one at least gives another cell or
    // fragment (both matching by chance is about one in four million).
    const Run other = run("--seed " + std::to_string(*first.seed ^ 1u));
    // The ^ 1u above flips the lowest bit, so 42 becomes 43 and 43 becomes 42: the third seed
    // differs from the first whatever that was. One difference among the four comparisons is
    // enough, since a single pair may agree by chance.
    EXPECT_TRUE(second.board != first.board || second.fragment != first.fragment ||
                other.board != first.board || other.fragment != first.fragment);
}

TEST_F(Gameplay, HangUpSavesTheBoardAndEndsTheRunCleanly) {
    // Level index 1 has two blocks: after one move the board is half played.
    std::string script, expectedBoard;
    {
        PlayerPrefs::OpenInMemory();
        PlayerPrefs::SetInt(keys::kCurrentLevel, 1);
        Random::Engine().InitState(test::kE2eSeed);
        test::TestSceneOptions options;
        options.shippedLevels = true;
        options.width = kWidth;
        options.height = kHeight;
        auto built = std::make_unique<test::TestScene>(options);
        LevelController& lc = *built->lc;
        test::ScriptRecorder rec(*built->world, {kWidth, kHeight});
        ASSERT_TRUE(rec.StepUntil([&] { return lc.started; }));
        ASSERT_EQ(lc.currentLevel, 1);
        Vector2 at;
        // Gives the index of the cell and, through at, the screen point to tap. A negative index
        // means that no cell was found.
        const int cell = test::FindTappableFreeCell(lc, *built->camera, &at);
        ASSERT_GE(cell, 0);
        rec.Tap(at);
        // A 0 in the cell shows that the tap removed its block. The next check makes sure the
        // board is not finished by it, since the test needs a half-played board to be saved.
        ASSERT_EQ(lc.blocks[size_t(cell)], 0);
        ASSERT_FALSE(lc.CheckEndGame());
        for (int i = 0; i < 10; ++i) rec.Step();
        // The picture tells the test that the move has been played; the late event keeps the
        // run going until the signal ends it.
        rec.Command("screenshot " + (dataDir / "moved.png").string());
        script = rec.text() + "3600 move 1 1\n";
        // Saves the half-played board in the recorded scene. The resulting text is what the binary
        // must store when it is hung up after the same move, so it is read before the store
        // closes.
        built->gc->SaveGame();
        expectedBoard = PlayerPrefs::GetString(keys::kCachedLevelData);
        built.reset();
        PlayerPrefs::Close();
    }
    const fs::path scriptFile = dataDir / "move.txt";
    std::ofstream(scriptFile) << script;
    const fs::path save = dataDir / "save";
    fs::create_directories(save);
    ASSERT_TRUE(PlayerPrefs::Open(save));
    PlayerPrefs::SetInt(keys::kCurrentLevel, 1);
    PlayerPrefs::Close();

    const fs::path outFile = dataDir / "out.txt";
    // The exec matters: the shell is replaced by env and then by the game, so the signal reaches
    // the game itself and the exit status read later is the game's, not a shell's. Size and seed
    // repeat those of the recording, or the tap could miss its block.
    const std::string command =
        "exec env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(QUILLOW_BINARY) +
        "' --assets '" + test::ShippedAssetsDir().string() + "' --size " + std::to_string(kWidth) + "x" +
        std::to_string(kHeight) + " --seed " + std::to_string(test::kE2eSeed) + " --data-dir '" +
        save.string() + "' --script '" + scriptFile.string() + "' > '" + outFile.string() + "' 2>&1";
    test::BackgroundProcess game(command);
    ASSERT_TRUE(game.started());
    // Waiting also ends when the game exits, so an early crash does not use up the whole time
    // limit.
    const bool moved = test::BackgroundProcess::WaitFor(
        [&] { return game.Exited() || fs::exists(dataDir / "moved.png"); }, 60);
    game.Signal(SIGHUP);
    const bool ended = test::BackgroundProcess::WaitFor([&] { return game.Exited(); }, 30);
    // Comes before the assertions, which return from the test at once when they fail, so a game
    // that ignored the signal is not left running.
    game.Kill();
    const int status = game.status();
    const std::string out = test::ReadFile(outFile);
    ASSERT_TRUE(moved) << "the move was never played\n" << out;
    ASSERT_TRUE(ended) << "the game did not end on the signal\n" << out;
    // SIGHUP ends a process that does not handle it, and WIFEXITED is then false. A normal exit
    // with code 0 therefore shows that the game took the signal and ended by its own path.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
                                   << "\n"
                                   << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_NE(out.find("Quillow ends after"), std::string::npos) << out;

    const test::SaveFile db(save / "quillow.db");
    EXPECT_TRUE(db.Has(std::string(keys::kCachedLevel))) << "the half-played board is cached";
    EXPECT_EQ(db.Int(std::string(keys::kCachedLevel)), 1) << out;
    EXPECT_EQ(db.Text(std::string(keys::kCachedLevelData)), expectedBoard);
}

TEST_F(Gameplay, BrokenSceneFileEndsTheRunWithTheKeyNamed) {
    const fs::path assets = dataDir / "assets";
    fs::create_directories(assets);
    fs::copy(test::ShippedAssetsDir() / "levels", assets / "levels");
    std::string text = test::ReadFile(test::ShippedAssetsDir() / "scene.json");
    const std::string from = "\"maxClickTime\": 0.2";
    // Needed before the replace below: with npos as its position, string::replace throws instead
    // of failing the test with a clear message.
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), "\"maxClickTime\": -1");
    std::ofstream(assets / "scene.json") << text;

    // The frame limit keeps the run short should the game start in spite of the bad value.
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

// Script lines that ask for too much are refused with the line named, before anything opens.
TEST(InputScriptLimits, OversizedRequestsAreRefusedNamingTheLine) {
    struct Case {
        const char* line;
        const char* expected;  // in the error
    };
    // Each expected text is searched for inside the error, so a short entry checks only that part.
    // "f012" is refused although its number is 12 and "f12" is accepted below: a leading zero is
    // not read away.
    const std::vector<Case> cases = {
        {"0.5 drag 10 10 20 20 100000000",
         "line 1: drag: the duration must be a number of seconds above 0 and at most 60"},
        {"0.5 drag 10 10 20 20 61", "at most 60"},
        {"0.5 key f99999999999", "unknown key \"f99999999999\""},
        {"0.5 key f4294967307", "unknown key"},  // wraps to 11 in 32 bits
        {"0.5 key f012", "unknown key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        std::string error;
        EXPECT_FALSE(InputScript::Parse(c.line, "s.txt", &error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    std::string error;
    auto longest = InputScript::Parse("0 drag 10 10 20 20 60\n1 key f12", "s.txt", &error);
    ASSERT_TRUE(longest) << error;
    // 3600 is the longest drag, 60 seconds, at 60 frames a second; the total is 3605.
    EXPECT_EQ(longest->actions().size(), 2u + 3600u + 1u + 2u);
    // The key line comes last in the script but fires at 1 second, so finding the release at about
    // 60.017 seconds in last place shows that the actions are ordered by time and not by line.
    EXPECT_DOUBLE_EQ(longest->actions().back().time, 60.0 + 1.0 / 60.0)
        << "the release, a frame after the drag";
    EXPECT_TRUE(std::any_of(longest->actions().begin(), longest->actions().end(),
                            [](const ScriptAction& a) { return a.key == KeyCode::F12; }));
}

// press names a button; live hands the run to the live clock and so must come last.
TEST(InputScriptLimits, PressAndLiveAreReadAndLiveMustBeTheLastEvent) {
    std::string error;
    auto ok = InputScript::Parse("0.2 press BtnShop\n0.5 live\n", "s.txt", &error);
    ASSERT_TRUE(ok) << error;
    ASSERT_EQ(ok->actions().size(), 2u);
    EXPECT_EQ(ok->actions()[0].kind, ScriptAction::Kind::Press);
    // A press carries the button's name in the file field.
    EXPECT_EQ(ok->actions()[0].file, "BtnShop");
    EXPECT_EQ(ok->actions()[1].kind, ScriptAction::Kind::Live);
    const struct {
        const char* text;
        const char* expected;
    } bad[] = {
        {"0.5 press", "line 1: press needs a button name"},
        {"0.5 live now", "line 1: live takes no arguments"},
        {"0.5 live\n0.6 key a", "line 1: live must be the last event (line 2 comes after it)"},
    };
    for (const auto& c : bad) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(InputScript::Parse(c.text, "s.txt", &error));
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
}

TEST_F(Gameplay, PressOfAButtonNotShownFailsTheRunNamingIt) {
    const fs::path file = dataDir / "press.txt";
    std::ofstream(file) << "0.2 press NoSuchButton\n";
    std::string out;
    // The name can only be looked up once the scene runs, so this is a failed run with exit code
    // 1, unlike a script the parser refuses, which ends with 2. The 30 frames have to reach past
    // 0.2 seconds, or the press would never be tried.
    EXPECT_EQ(test::RunGame("--data-dir '" + (dataDir / "save").string() + "' --frames 30 --script '" +
                                file.string() + "'",
                            out),
              1)
        << out;
    EXPECT_NE(out.find("press.txt line 1: press: no shown button named \"NoSuchButton\""), std::string::npos)
        << out;
}

TEST_F(Gameplay, OversizedScriptDragEndsTheRunWithUsageError) {
    const fs::path file = dataDir / "long-drag.txt";
    // The first line is valid, yet the whole script is refused because of the second. At 60 frames
    // a second 1e30 seconds would be 6e31 steps, far beyond any integer type.
    std::ofstream(file) << "0.2 tap 50% 50%\n0.5 drag 10 10 20 20 1e30\n";
    std::string out;
    EXPECT_EQ(test::RunGame("--data-dir '" + (dataDir / "save").string() + "' --frames 120 --script '" +
                                file.string() + "'",
                            out),
              2)
        << out;
    EXPECT_NE(out.find("long-drag.txt line 2: drag: the duration"), std::string::npos) << out;
}

// A level file that scene.json names and that cannot serve as levels stops the start with the
// file named, before anything is written.
TEST_F(Gameplay, UnreadableLevelFileEndsTheRunNamingIt) {
    // The damage function gets the case's own copy of the assets, after it is complete, and spoils
    // one thing in it.
    struct Case {
        const char* name;
        std::function<void(const fs::path& assets)> damage;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"missing", [](const fs::path& a) { fs::remove(a / "levels" / "level-hard.txt"); },
         "\"levelController.levelsFile[1]\": level file \"level-hard\" not found"},
        {"empty", [](const fs::path& a) { std::ofstream(a / "levels" / "level-easy.txt", std::ios::trunc); },
         "\"levelController.levelsFile[0]\": level file \"level-easy\" is empty"},
        {"no playable line",
         [](const fs::path& a) { std::ofstream(a / "levels" / "level-easy.txt") << "1|1|1|-1\n3|x|1\n"; },
         "level file \"level-easy\" holds no level that can be played"},
        {"outside the levels folder",
         [](const fs::path& a) {
             std::string text = test::ReadFile(a / "scene.json");
             // 12 is the length of "level-hard" with its two quotes, so the new name lands in the
             // JSON as a whole string.
             text.replace(text.find("\"level-hard\""), 12, "\"../scene\"");
             std::ofstream(a / "scene.json") << text;
         },
         "level file \"../scene\" is not the name of a file in the levels folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own assets and save folder, named after the case, so neither damage
        // nor a database carries over to the next. The names contain spaces, which is why the
        // paths are quoted in the command.
        const fs::path assets = dataDir / c.name / "assets";
        fs::create_directories(assets);
        fs::copy(test::ShippedAssetsDir() / "levels", assets / "levels");
        fs::copy(test::ShippedAssetsDir() / "scene.json", assets / "scene.json");
        c.damage(assets);
        const fs::path save = dataDir / c.name / "save";
        const test::ProcessResult run = test::RunProcess(
            "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(QUILLOW_BINARY) +
            "' --assets '" + assets.string() + "' --data-dir '" + save.string() + "' --frames 5");
        EXPECT_EQ(run.exit, 1) << run.output;
        EXPECT_NE(run.output.find(c.expected), std::string::npos) << run.output;
        EXPECT_FALSE(fs::exists(save / "quillow.db")) << "nothing is written for a run that cannot start";
    }
}

}  // namespace
}  // namespace quillow
