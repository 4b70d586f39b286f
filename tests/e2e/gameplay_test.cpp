// End-to-end: the real game binary plays the first three levels of level-easy from a --script
// of taps, offscreen, with a temporary data folder; a second run finds the progress and coins
// intact. The taps are found by building the same scene headless here (same code, same window
// size, same fixed clock) and playing it frame by frame, so the script hits real blocks.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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
// The seed of the scripted runs; the headless scene that records their taps draws from it too.
constexpr uint32_t kSeed = 0x5EED1234u;

// Runs the game binary with arguments; returns its exit code, its output in `output`.
int RunGame(const std::string& args, std::string& output) {
    const test::ProcessResult r =
        test::RunProcess("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(QUILLOW_BINARY) +
                         "' --assets '" + test::ShippedAssetsDir().string() + "' --size " +
                         std::to_string(kWidth) + "x" + std::to_string(kHeight) + " " + args);
    output = r.output;
    return r.exit;
}

// A setting straight from the game's database file, as text; empty when the key is absent.
std::optional<std::string> StoredText(const fs::path& db, const std::string& key) {
    sqlite3* h = nullptr;
    std::optional<std::string> value;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(h, "SELECT value FROM prefs WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW)
                value = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(h);
    return value;
}

// The seed a run logged ("Random seed N ..."); empty when it logged none.
std::optional<uint32_t> LoggedSeed(const std::string& output) {
    const std::string mark = "Random seed ";
    const size_t at = output.find(mark);
    if (at == std::string::npos) return std::nullopt;
    return uint32_t(std::stoul(output.substr(at + mark.size())));
}

// An int setting straight from the game's database file; `found` false when the key is absent.
int StoredInt(const fs::path& db, const std::string& key, bool& found) {
    found = false;
    sqlite3* h = nullptr;
    if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(h);
        return 0;
    }
    sqlite3_stmt* st = nullptr;
    int value = 0;
    if (sqlite3_prepare_v2(h, "SELECT value FROM prefs WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW) {
            found = true;
            value = sqlite3_column_int(st, 0);
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(h);
    return value;
}

// Plays the headless scene frame by frame, the way the app's main loop plays a script: each
// frame first takes the actions due by its end, then steps the world once.
class ScriptRecorder {
public:
    explicit ScriptRecorder(World& world) : world_(world) {}

    void Step() {
        world_.Step();
        ++frames_;
    }
    // Steps until `done` holds; false after `seconds` without it.
    template <class F>
    bool StepUntil(F done, float seconds = 10.f) {
        for (int i = 0; i < int(seconds * 60.f); ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    // A tap at a screen point (pixels from the bottom-left), written in script form (pixels from
    // the top-left) and played on this scene at the point the app will read back.
    void Tap(Vector2 at) {
        std::ostringstream line;
        line << std::fixed << std::setprecision(4) << (double(frames_) + 0.5) / 60.0 << " tap "
             << std::setprecision(2) << at.x << " " << (float(kHeight) - at.y);
        text_ += line.str() + "\n";
        std::string error;
        auto parsed = InputScript::Parse(line.str(), "recorded", &error);
        ASSERT_TRUE(parsed) << error;
        std::vector<InputEvent> events;
        for (const ScriptAction& a : parsed->actions())
            if (a.IsInput()) events.push_back(a.ToInputEvent(kWidth, kHeight));
        // The app queues the move, the press and the release together and the engine keeps the
        // release for the next frame: the same two frames as a tap here.
        ASSERT_EQ(events.size(), 3u);
        ASSERT_EQ(events[0].type, InputEvent::Type::PointerMove);
        ASSERT_EQ(events[1].type, InputEvent::Type::PointerDown);
        ASSERT_EQ(events[2].type, InputEvent::Type::PointerUp);
        ASSERT_TRUE(events[0].position == events[1].position && events[1].position == events[2].position);
        test::Tap(world_, events[1].position);
        frames_ += 2;
    }
    // Any other script command at the current frame.
    void Command(const std::string& command) {
        std::ostringstream line;
        line << std::fixed << std::setprecision(4) << (double(frames_) + 0.5) / 60.0 << " " << command;
        text_ += line.str() + "\n";
    }
    void Quit() { Command("quit"); }
    const std::string& text() const { return text_; }

private:
    World& world_;
    int frames_ = 0;
    std::string text_;
};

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
        Random::Engine().InitState(kSeed);  // the draws of the run given --seed kSeed
        test::TestSceneOptions options;
        options.shippedLevels = true;
        options.width = kWidth;
        options.height = kHeight;
        auto built = std::make_unique<test::TestScene>(options);
        GameScene& scene = built->scene;
        LevelController& lc = *scene.levelController;
        ScriptRecorder rec(*built->world);

        for (int level = 0; level < kLevelsToPlay; ++level) {
            ASSERT_TRUE(rec.StepUntil([&] { return lc.started; })) << "level " << level << " never started";
            ASSERT_EQ(lc.currentLevel, level);
            while (lc.started && !lc.CheckEndGame()) {
                // A neighbour nudged by the last block may still be on its way home.
                Vector2 at;
                int cell = -1;
                ASSERT_TRUE(rec.StepUntil(
                    [&] { return (cell = test::FindTappableFreeCell(lc, *scene.camera, &at)) >= 0; }, 3.f))
                    << "level " << level << ": no free block can be tapped from the resting view";
                rec.Tap(at);
                ASSERT_EQ(lc.blocks[size_t(cell)], 0)
                    << "level " << level << ": the tap missed cell " << cell;
            }
            PopupComplete* popup = scene.popupComplete;
            ASSERT_TRUE(rec.StepUntil([&] {
                return popup->continueBtn && popup->continueBtn->activeInHierarchy();
            })) << "level "
                << level << ": no continue button";
            rec.Tap(test::ScreenCentre(popup->continueBtn.get()));
            ASSERT_TRUE(rec.StepUntil([&] { return !popup->gameObject()->activeSelf(); }));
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
    ASSERT_EQ(
        RunGame(data + " --seed " + std::to_string(kSeed) + " --script '" + scriptFile.string() + "'", out),
        0)
        << out;
    EXPECT_NE(out.find("Complete_Level_2"), std::string::npos) << out;
    const fs::path db = dataDir / "save" / "quillow.db";
    bool found = false;
    EXPECT_EQ(StoredInt(db, "CurrentLevel", found), kLevelsToPlay) << out;
    EXPECT_TRUE(found);
    EXPECT_EQ(StoredInt(db, "Coin", found), expectedCoin) << out;

    // ---- a second start finds everything where the first left it ----
    const fs::path shot = dataDir / "restart.png";
    ASSERT_EQ(RunGame(data + " --frames 90 --screenshot '" + shot.string() + "'", out), 0) << out;
    EXPECT_TRUE(fs::exists(shot) && fs::file_size(shot) > 1000) << out;
    EXPECT_EQ(StoredInt(db, "CurrentLevel", found), kLevelsToPlay);
    EXPECT_EQ(StoredInt(db, "Coin", found), expectedCoin);
    EXPECT_EQ(out.find("Complete_Level_"), std::string::npos) << "nothing is replayed on a restart\n" << out;
}

TEST_F(Gameplay, EachRunDrawsFromAFreshSeedAndAGivenSeedRepeatsTheRun) {
    // Level index 5 carries a puzzle block once the progress store has listed the puzzle
    // levels; the restart draws its cell and fragment, and the pause caches both.
    const std::string script = "3.0 key r\n6.0 pause\n6.1 quit\n";
    const fs::path scriptFile = dataDir / "puzzle.txt";
    std::ofstream(scriptFile) << script;
    struct Run {
        std::string output;
        std::optional<uint32_t> seed;
        std::optional<std::string> board, fragment;
    };
    int runs = 0;
    auto run = [&](const std::string& extra) {
        const fs::path save = dataDir / ("save" + std::to_string(++runs));
        fs::create_directories(save);
        EXPECT_TRUE(PlayerPrefs::Open(save));
        PlayerPrefs::SetInt(keys::kCurrentLevel, 5);
        PlayerPrefs::Close();
        Run r;
        EXPECT_EQ(
            RunGame("--data-dir '" + save.string() + "' --script '" + scriptFile.string() + "' " + extra,
                    r.output),
            0)
            << r.output;
        r.seed = LoggedSeed(r.output);
        r.board = StoredText(save / "quillow.db", std::string(keys::kCachedLevelData));
        r.fragment = StoredText(save / "quillow.db", std::string(keys::kPuzzleFragId));
        return r;
    };
    const Run first = run(""), second = run("");
    ASSERT_TRUE(first.seed && second.seed) << first.output;
    EXPECT_NE(*first.seed, *second.seed) << "two launches draw from different seeds";
    ASSERT_TRUE(first.board && first.fragment) << first.output;
    EXPECT_NE(first.board->find('7'), std::string::npos)
        << "the cached board holds the puzzle block: " << *first.board;
    EXPECT_GE(std::stoi(*first.fragment), 0);

    const Run again = run("--seed " + std::to_string(*first.seed));
    ASSERT_TRUE(again.seed) << again.output;
    EXPECT_EQ(*again.seed, *first.seed);
    EXPECT_NE(again.output.find("(from --seed)"), std::string::npos) << again.output;
    EXPECT_EQ(again.board, first.board) << "the same puzzle cell";
    EXPECT_EQ(again.fragment, first.fragment) << "the same fragment";

    // And the draws follow the seed: of two other seeds, one at least gives another cell or
    // fragment (both matching by chance is about one in four million).
    const Run other = run("--seed " + std::to_string(*first.seed ^ 1u));
    EXPECT_TRUE(second.board != first.board || second.fragment != first.fragment ||
                other.board != first.board || other.fragment != first.fragment);
}

TEST_F(Gameplay, HangUpSavesTheBoardAndEndsTheRunCleanly) {
    // Level index 1 has two blocks: after one move the board is half played.
    std::string script, expectedBoard;
    {
        PlayerPrefs::OpenInMemory();
        PlayerPrefs::SetInt(keys::kCurrentLevel, 1);
        Random::Engine().InitState(kSeed);
        test::TestSceneOptions options;
        options.shippedLevels = true;
        options.width = kWidth;
        options.height = kHeight;
        auto built = std::make_unique<test::TestScene>(options);
        LevelController& lc = *built->lc;
        ScriptRecorder rec(*built->world);
        ASSERT_TRUE(rec.StepUntil([&] { return lc.started; }));
        ASSERT_EQ(lc.currentLevel, 1);
        Vector2 at;
        const int cell = test::FindTappableFreeCell(lc, *built->camera, &at);
        ASSERT_GE(cell, 0);
        rec.Tap(at);
        ASSERT_EQ(lc.blocks[size_t(cell)], 0);
        ASSERT_FALSE(lc.CheckEndGame());
        for (int i = 0; i < 10; ++i) rec.Step();
        // The picture tells the test that the move has been played; the late event keeps the
        // run going until the signal ends it.
        rec.Command("screenshot " + (dataDir / "moved.png").string());
        script = rec.text() + "3600 move 1 1\n";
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
    const std::string command =
        "exec env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(QUILLOW_BINARY) +
        "' --assets '" + test::ShippedAssetsDir().string() + "' --size " + std::to_string(kWidth) + "x" +
        std::to_string(kHeight) + " --seed " + std::to_string(kSeed) + " --data-dir '" + save.string() +
        "' --script '" + scriptFile.string() + "' > '" + outFile.string() + "' 2>&1";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    auto waitFor = [](const std::function<bool()>& done, double seconds) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return true;
    };
    int status = 0;
    bool exited = false;
    auto reaped = [&] { return exited || (exited = waitpid(pid, &status, WNOHANG) == pid); };
    const bool moved = waitFor([&] { return reaped() || fs::exists(dataDir / "moved.png"); }, 60);
    if (!exited) kill(pid, SIGHUP);
    const bool ended = waitFor(reaped, 30);
    if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
    }
    const std::string out = test::ReadFile(outFile);
    ASSERT_TRUE(moved) << "the move was never played\n" << out;
    ASSERT_TRUE(ended) << "the game did not end on the signal\n" << out;
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0)
                                   << "\n"
                                   << out;
    EXPECT_EQ(WEXITSTATUS(status), 0) << out;
    EXPECT_NE(out.find("Quillow ends after"), std::string::npos) << out;

    const fs::path db = save / "quillow.db";
    bool found = false;
    EXPECT_EQ(StoredInt(db, std::string(keys::kCachedLevel), found), 1) << out;
    EXPECT_TRUE(found) << "the half-played board is cached";
    EXPECT_EQ(StoredText(db, std::string(keys::kCachedLevelData)), expectedBoard);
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
