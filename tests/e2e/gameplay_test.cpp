// End-to-end: the real game binary plays the first three levels of level-easy from a --script
// of taps, offscreen, with a temporary data folder; a second run finds the progress and coins
// intact. The taps are found by building the same scene headless here (same code, same window
// size, same fixed clock) and playing it frame by frame, so the script hits real blocks.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <sstream>
#include <string>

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

// Runs the game binary with arguments; returns its exit code, its output in `output`.
int RunGame(const std::string& args, std::string& output) {
    const test::ProcessResult r =
        test::RunProcess("SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(QUILLOW_BINARY) +
                         "' --assets '" + test::ShippedAssetsDir().string() + "' --size " +
                         std::to_string(kWidth) + "x" + std::to_string(kHeight) + " " + args);
    output = r.output;
    return r.exit;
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
    void Quit() {
        std::ostringstream line;
        line << std::fixed << std::setprecision(4) << (double(frames_) + 0.5) / 60.0 << " quit";
        text_ += line.str() + "\n";
    }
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
        Random::Engine().InitState(0x5EED1234u);  // a fresh process's draws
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
                // A block that has just left may still stand in front of the next one.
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
    ASSERT_EQ(RunGame(data + " --script '" + scriptFile.string() + "'", out), 0) << out;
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

// Script lines that ask for too much are refused with the line named, before anything opens.
TEST(InputScriptLimits, OversizedRequestsAreRefusedNamingTheLine) {
    struct Case {
        const char* line;
        const char* expected;  // in the error
    };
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
    EXPECT_EQ(longest->actions().size(), 2u + 3600u + 1u + 2u);
    EXPECT_DOUBLE_EQ(longest->actions().back().time, 60.0 + 1.0 / 60.0)
        << "the release, a frame after the drag";
    EXPECT_TRUE(std::any_of(longest->actions().begin(), longest->actions().end(),
                            [](const ScriptAction& a) { return a.key == KeyCode::F12; }));
}

TEST_F(Gameplay, OversizedScriptDragEndsTheRunWithUsageError) {
    const fs::path file = dataDir / "long-drag.txt";
    std::ofstream(file) << "0.2 tap 50% 50%\n0.5 drag 10 10 20 20 1e30\n";
    std::string out;
    EXPECT_EQ(RunGame("--data-dir '" + (dataDir / "save").string() + "' --frames 120 --script '" +
                          file.string() + "'",
                      out),
              2)
        << out;
    EXPECT_NE(out.find("long-drag.txt line 2: drag: the duration"), std::string::npos) << out;
}

// A level file that scene.json names and that cannot serve as levels stops the start with the
// file named, before anything is written.
TEST_F(Gameplay, UnreadableLevelFileEndsTheRunNamingIt) {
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
             text.replace(text.find("\"level-hard\""), 12, "\"../scene\"");
             std::ofstream(a / "scene.json") << text;
         },
         "level file \"../scene\" is not the name of a file in the levels folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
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
