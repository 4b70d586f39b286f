// End-to-end: endless mode through the real binary. A session started with --start endless
// taps blocks away (the taps recorded on the game's scene played headless from the same save)
// and is killed right after its last commit; the killed save holds stages, score and colour
// offset of one moment, and the next start resumes exactly them: a tap recorded on a scene
// resumed from a copy of that save has, in the binary, the very same effect.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "e2e/recorded_play.h"
#include "flow/game_controller.h"
#include "modes/endless/endless_controller.h"
#include "platform/engine/random.h"
#include "platform/prefs/player_prefs.h"
#include "progress/stored_keys.h"
#include "rules/board.h"
#include "support/files.h"
#include "support/play.h"
#include "support/test_scene.h"

namespace quillow {
namespace {

namespace fs = std::filesystem;

constexpr test::GameWindow kWindow{270, 480};
// With "MaxLevel" 14 a first start unlocks levels 1 to 15, which opens endless mode.
constexpr int kUnlockedUpTo = 14;

// A save in `dataDir` in which endless mode is open.
void UnlockEndless(const fs::path& dataDir) {
    fs::create_directories(dataDir);
    ASSERT_TRUE(PlayerPrefs::Open(dataDir));
    PlayerPrefs::SetInt(keys::kMaxLevel, kUnlockedUpTo);
    PlayerPrefs::Close();
}

struct EndlessState {
    std::vector<std::vector<int>> stages;
    int score = 0, color = 0, cleared = 0;
    bool operator==(const EndlessState&) const = default;
};

EndlessState Stored(const fs::path& db) {
    const test::SaveFile save(db);
    EndlessState s;
    const int count = save.Int(std::string(keys::kEndlessStageCount));
    for (int i = 0; i < count; ++i) s.stages.push_back(save.IntList(keys::EndlessKey(i)));
    s.score = save.Int(std::string(keys::kEndlessScore));
    s.color = save.Int(std::string(keys::kCurrentEndlessColor));
    s.cleared = save.Int(std::string(keys::kEndlessCleared));
    return s;
}

// Plays endless mode on the headless scene from the save in `dataDir`, entering it after the
// first frame as --start does, and taps `taps` blocks of the outermost stage, each until it is
// counted. Returns the script; the save in `dataDir` ends as the binary's will.
std::string Record(const fs::path& dataDir, int taps) {
    std::string script;
    fs::create_directories(dataDir);
    EXPECT_TRUE(PlayerPrefs::Open(dataDir));
    PlayerPrefs::SetInt(keys::kMaxLevel, kUnlockedUpTo);
    Random::Engine().InitState(test::kE2eSeed);
    {
        test::TestSceneOptions options;
        options.shippedLevels = true;
        options.width = kWindow.width;
        options.height = kWindow.height;
        test::TestScene built(options);
        test::ScriptRecorder rec(*built.world, kWindow);
        rec.Step();
        built.gc->LoadEndless();
        EndlessController& ec = *built.scene.endless;
        for (int i = 0; i < taps; ++i) {
            Vector2 at;
            Block* b = test::FindTappableEndlessBlock(*built.stack, *built.camera, 0, &at);
            if (!b) {
                ADD_FAILURE() << "no block of the outermost stage shows";
                break;
            }
            const int score = ec.score;
            rec.Tap(at);
            EXPECT_TRUE(rec.StepUntil([&] { return ec.score > score; }, 3.f)) << "tap " << i << " counted";
        }
        rec.StepUntil([] { return false; }, 0.3f);
        rec.Quit();
        script = rec.text();
    }
    PlayerPrefs::Close();
    return script;
}

TEST(EndlessResume, AKilledSessionResumesWithTheSameStagesScoreAndColourOffset) {
    test::TempDir temp{"endless"};
    const fs::path recorded = temp.path() / "recorded";
    const std::string script = Record(recorded, 5);
    ASSERT_FALSE(HasFatalFailure());
    const EndlessState expected = Stored(recorded / PlayerPrefs::kDatabaseFileName);
    ASSERT_EQ(expected.stages.size(), 3u);
    ASSERT_EQ(expected.score, 25) << "five blocks of the outermost stage, 5 points each";
    const fs::path scriptFile = temp.path() / "session.txt";
    std::ofstream(scriptFile) << script;
    const std::string play = " --start endless --script '" + scriptFile.string() + "'";

    // Counted once through, then killed right after the last commit.
    const fs::path counted = temp.path() / "counted";
    ASSERT_NO_FATAL_FAILURE(UnlockEndless(counted));
    std::string out;
    ASSERT_EQ(test::RunGame("--data-dir '" + counted.string() + "'" + play, out, kWindow,
                            std::string(PlayerPrefs::kKillAfterCommitVariable) + "=0"),
              0)
        << out;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(Stored settings: (\d+) commit\(s\))"))) << out;
    const int commits = std::stoi(m[1]);
    ASSERT_EQ(Stored(counted / PlayerPrefs::kDatabaseFileName), expected)
        << "the binary played what was recorded";

    const fs::path killed = temp.path() / "killed";
    ASSERT_NO_FATAL_FAILURE(UnlockEndless(killed));
    ASSERT_NE(
        test::RunGame("--data-dir '" + killed.string() + "'" + play, out, kWindow,
                      std::string(PlayerPrefs::kKillAfterCommitVariable) + "=" + std::to_string(commits)),
        0);
    const EndlessState atKill = Stored(killed / PlayerPrefs::kDatabaseFileName);
    ASSERT_EQ(test::SaveFile(killed / PlayerPrefs::kDatabaseFileName).IntegrityCheck(), "ok");
    EXPECT_EQ(atKill, expected);
    // Score and stages of one moment: every removed block (a 0) of stage i paid 5 (i + 1).
    int owed = 0;
    for (size_t i = 0; i < atKill.stages.size(); ++i)
        for (int code : atKill.stages[i]) owed += code == 0 ? 5 * int(i + 1) : 0;
    EXPECT_EQ(atKill.score, owed);

    // The next start resumes it: the scene resumed from a copy of the killed save and the
    // binary answer one more tap alike.
    const fs::path copy = temp.path() / "copy";
    fs::create_directories(copy);
    // With its write-ahead log: a killed game's last commits may live there only.
    for (const std::string suffix : {"", "-wal", "-shm"}) {
        const fs::path from = killed / (std::string(PlayerPrefs::kDatabaseFileName) + suffix);
        if (fs::exists(from)) fs::copy_file(from, copy / from.filename());
    }
    const std::string resumeScript = Record(copy, 1);
    ASSERT_FALSE(HasFatalFailure());
    const EndlessState after = Stored(copy / PlayerPrefs::kDatabaseFileName);
    ASSERT_EQ(after.score, expected.score + 5);
    std::ofstream(scriptFile) << resumeScript;
    ASSERT_EQ(test::RunGame("--data-dir '" + killed.string() + "'" + play, out, kWindow), 0) << out;
    EXPECT_NE(out.find("Endless: resumed 3 stages from the save, score 25, colour offset 0"),
              std::string::npos)
        << out;
    EXPECT_EQ(Stored(killed / PlayerPrefs::kDatabaseFileName), after);
}

TEST(EndlessResume, StartRefusesAnUnknownMode) {
    std::string out;
    EXPECT_EQ(test::RunGame("--start nowhere --frames 1", out), 2);
    EXPECT_NE(out.find("--start"), std::string::npos) << out;
}

}  // namespace
}  // namespace quillow
