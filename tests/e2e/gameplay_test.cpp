// End-to-end: the real game binary plays the first three levels of level-easy from a --script
// of taps, offscreen, with a temporary data folder; a second run finds the progress and coins
// intact. The taps are found by building the same scene headless here (same code, same window
// size, same fixed clock) and playing it frame by frame, so the script hits real blocks.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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
#include "scene/play_helpers.h"
#include "scene/scene_builder.h"
#include "screens/popup_complete.h"

namespace quillow {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 540, kHeight = 960;
constexpr int kLevelsToPlay = 3;

fs::path AssetsDir() {
    const char* env = std::getenv("QUILLOW_ASSETS_DIR");
    return env && *env ? fs::path(env) : fs::path(QUILLOW_DEFAULT_ASSETS_DIR);
}

// Runs the game binary with arguments; returns its exit code, its output in `output`.
int RunGame(const std::string& args, std::string& output) {
    const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                            std::string(QUILLOW_BINARY) + "' --assets '" + AssetsDir().string() +
                            "' --size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) + " " +
                            args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return -1;
    char buf[4096];
    output.clear();
    while (size_t n = fread(buf, 1, sizeof buf, p)) output.append(buf, n);
    const int status = pclose(p);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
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
    // the top-left) and fed to this scene exactly as the app will read it back.
    void Tap(Vector2 at) {
        std::ostringstream line;
        line << std::fixed << std::setprecision(4) << (double(frames_) + 0.5) / 60.0 << " tap "
             << std::setprecision(2) << at.x << " " << (float(kHeight) - at.y);
        Feed(line.str());
        Step();  // the press
        Step();  // the release, which the engine keeps for the next frame
    }
    void Quit() {
        std::ostringstream line;
        line << std::fixed << std::setprecision(4) << (double(frames_) + 0.5) / 60.0 << " quit";
        text_ += line.str() + "\n";
    }
    const std::string& text() const { return text_; }

private:
    void Feed(const std::string& line) {
        text_ += line + "\n";
        std::string error;
        auto parsed = InputScript::Parse(line, "recorded", &error);
        ASSERT_TRUE(parsed) << error;
        for (const ScriptAction& a : parsed->actions())
            if (a.IsInput()) Input::Enqueue(a.ToInputEvent(kWidth, kHeight));
    }

    World& world_;
    int frames_ = 0;
    std::string text_;
};

class Gameplay : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir = fs::temp_directory_path() / ("quillow_e2e_" + std::to_string(getpid()));
        fs::remove_all(dataDir);
        fs::create_directories(dataDir);
    }
    void TearDown() override { fs::remove_all(dataDir); }
    fs::path dataDir;
};

TEST_F(Gameplay, ThreeLevelsByScriptThenProgressSurvivesARestart) {
    // ---- find the taps by playing the same scene headless ----
    std::string script;
    int expectedCoin = 0;
    {
        PlayerPrefs::OpenInMemory();
        Resources::SetAssetsDir(AssetsDir());
        Random::Engine().InitState(0x5EED1234u);  // a fresh process's draws
        std::string error;
        auto config = LoadSceneConfig(AssetsDir() / "scene.json", &error);
        ASSERT_TRUE(config) << error;
        auto world = std::make_unique<World>();
        world->SetFixedClock(1.f / 60.f);
        Screen::SetSize(kWidth, kHeight);
        GameScene scene = BuildGameScene(*config);
        LevelController& lc = *scene.levelController;
        ScriptRecorder rec(*world);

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
            rec.Tap(test::ScreenCentre(*popup->continueBtn->GetComponent<RectTransform>()));
            ASSERT_TRUE(rec.StepUntil([&] { return !popup->gameObject()->activeSelf(); }));
        }
        ASSERT_TRUE(rec.StepUntil([&] { return lc.checkingInteract || lc.started; }));
        rec.Quit();
        script = rec.text();
        expectedCoin = PlayerPrefs::GetInt(keys::kCoin);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kCurrentLevel), kLevelsToPlay);
        world.reset();
        PlayerPrefs::Close();
        Resources::SetAssetsDir({});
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
    fs::copy(AssetsDir() / "levels", assets / "levels");
    std::ifstream in(AssetsDir() / "scene.json");
    std::stringstream ss;
    ss << in.rdbuf();
    std::string text = ss.str();
    const std::string from = "\"maxClickTime\": 0.2";
    ASSERT_NE(text.find(from), std::string::npos);
    text.replace(text.find(from), from.size(), "\"maxClickTime\": -1");
    std::ofstream(assets / "scene.json") << text;

    const std::string cmd = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                            std::string(QUILLOW_BINARY) + "' --assets '" + assets.string() +
                            "' --data-dir '" + (dataDir / "save").string() + "' --frames 5 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_TRUE(p);
    std::string out;
    char buf[1024];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    const int status = pclose(p);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(out.find("scene.json: \"gameController.maxClickTime\" must be a number > 0"), std::string::npos)
        << out;
    EXPECT_FALSE(fs::exists(dataDir / "save" / "quillow.db"))
        << "nothing is written for a run that cannot start";
}

}  // namespace
}  // namespace quillow
