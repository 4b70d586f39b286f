// End-to-end: endless mode through the real binary. A session started with --start endless
// taps blocks away (the taps recorded on the game's scene played headless from the same save)
// and is killed right after its last commit; the killed save holds stages, score and colour
// offset of one moment, and the next start resumes exactly them: a tap recorded on a scene
// resumed from a copy of that save has, in the binary, the very same effect. A stage cleared
// in one session moves the colour offset on, and the next start shows the stages in the colours
// they had.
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
#include "platform/render/screenshot.h"
#include "progress/packed_int_array.h"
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

// Copies the save in `from` (with its write-ahead log) into a new folder `to`.
void CopySave(const fs::path& from, const fs::path& to) {
    fs::create_directories(to);
    for (const std::string suffix : {"", "-wal", "-shm"}) {
        const fs::path file = from / (std::string(PlayerPrefs::kDatabaseFileName) + suffix);
        if (fs::exists(file)) fs::copy_file(file, to / file.filename());
    }
}

// A stored endless game of a fresh game's three stages in which the outermost stage has one
// block left, one that a tap sends out of the play area. Its colour offset is 0.
void StoreGameOneBlockFromAClearedStage(const fs::path& dataDir) {
    fs::create_directories(dataDir);
    ASSERT_TRUE(PlayerPrefs::Open(dataDir));
    PlayerPrefs::SetInt(keys::kMaxLevel, kUnlockedUpTo);
    Random::Engine().InitState(test::kE2eSeed);
    std::vector<std::vector<int>> stages;
    {
        test::TestSceneOptions options;
        options.shippedLevels = true;
        options.width = kWindow.width;
        options.height = kWindow.height;
        test::TestScene built(options);
        built.world->Step();
        built.gc->LoadEndless();
        const EndlessController& ec = *built.scene.endless;
        ASSERT_EQ(ec.stages.size(), 3u);
        Block* last = test::FindTappableEndlessBlock(*built.stack, *built.camera, 0);
        ASSERT_TRUE(last) << "no block of the outermost stage shows";
        for (const EndlessStage& stage : ec.stages) stages.push_back(stage.blocks);
        for (size_t i = 0; i < stages[0].size(); ++i)
            if (int(i) != last->id && stages[0][i] > 0) stages[0][i] = 0;
    }
    for (size_t i = 0; i < stages.size(); ++i) PackedIntArray::Set(keys::EndlessKey(int(i)), stages[i]);
    PlayerPrefs::SetInt(keys::kEndlessStageCount, int(stages.size()));
    PlayerPrefs::SetInt(keys::kEndlessScore, 95);
    PlayerPrefs::SetInt(keys::kEndlessCleared, 0);
    PlayerPrefs::SetInt(keys::kCurrentEndlessColor, 0);
    PlayerPrefs::Close();
}

// Resumes the stored game in `dataDir` on the headless scene, taps the outermost stage's last
// block, waits for the rebuild that clearing it brings and for the zoom to settle, then asks
// for a screenshot into `picture` and quits. Returns the script.
std::string RecordClearingTheOutermostStage(const fs::path& dataDir, const fs::path& picture) {
    std::string script;
    EXPECT_TRUE(PlayerPrefs::Open(dataDir));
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
        Vector2 at;
        if (!test::FindTappableEndlessBlock(*built.stack, *built.camera, 0, &at)) {
            ADD_FAILURE() << "the last block of the outermost stage does not show";
            PlayerPrefs::Close();
            return script;
        }
        rec.Tap(at);
        EXPECT_TRUE(rec.StepUntil([&] { return ec.cleared == 1; }, 3.f)) << "the outermost stage cleared";
        EXPECT_TRUE(rec.StepUntil([&] { return !ec.scaleCam; }, 3.f)) << "the zoom settled";
        rec.StepUntil([] { return false; }, 0.2f);
        rec.Command("screenshot " + picture.string());
        rec.Quit();
        script = rec.text();
    }
    PlayerPrefs::Close();
    return script;
}

PixelImage Picture(const fs::path& file) {
    PixelImage image;
    std::string error;
    EXPECT_TRUE(ReadImage(file, image, &error)) << error;
    return image;
}

// The colour offset moved on by play survives the end of the session: the next start shows
// every stage in the colour it had and keeps the stored offset.
TEST(EndlessResume, AClearedStagesColourOffsetComesBackAtTheNextStart) {
    test::TempDir temp{"endless-colour"};
    const fs::path prepared = temp.path() / "prepared";
    ASSERT_NO_FATAL_FAILURE(StoreGameOneBlockFromAClearedStage(prepared));
    const fs::path recorded = temp.path() / "recorded", played = temp.path() / "played";
    CopySave(prepared, recorded);
    CopySave(prepared, played);
    const fs::path before = temp.path() / "before.png";
    const std::string script = RecordClearingTheOutermostStage(recorded, before);
    ASSERT_FALSE(HasFailure());
    const fs::path scriptFile = temp.path() / "clear.txt";
    std::ofstream(scriptFile) << script;

    std::string out;
    ASSERT_EQ(test::RunGame("--data-dir '" + played.string() + "' --start endless --script '" +
                                scriptFile.string() + "'",
                            out, kWindow),
              0)
        << out;
    const EndlessState atEnd = Stored(played / PlayerPrefs::kDatabaseFileName);
    ASSERT_EQ(atEnd, Stored(recorded / PlayerPrefs::kDatabaseFileName))
        << "the binary played what was recorded";
    ASSERT_EQ(atEnd.stages.size(), 2u) << "the cleared stage is dropped";
    ASSERT_EQ(atEnd.color, 1) << "clearing a stage moves the offset on";
    ASSERT_EQ(atEnd.cleared, 1);

    // The next start: the same stages in the same colours, and the offset still stored.
    const fs::path after = temp.path() / "after.png";
    const std::string resume = " --start endless --frames 20 --screenshot ";
    ASSERT_EQ(test::RunGame("--data-dir '" + played.string() + "'" + resume + "'" + after.string() + "'", out,
                            kWindow),
              0)
        << out;
    EXPECT_NE(
        out.find("Endless: resumed 2 stages from the save, score 100, colour offset 1, stages cleared 1"),
        std::string::npos)
        << out;
    EXPECT_EQ(Stored(played / PlayerPrefs::kDatabaseFileName), atEnd);
    const PixelImage shown = Picture(after);
    EXPECT_TRUE(shown.rgba == Picture(before).rgba) << "the resumed stages look as they did";

    // The same stages at offset 0 look different, so the picture tells the offset apart.
    const fs::path unshifted = temp.path() / "unshifted";
    CopySave(played, unshifted);
    ASSERT_TRUE(PlayerPrefs::Open(unshifted));
    PlayerPrefs::SetInt(keys::kCurrentEndlessColor, 0);
    PlayerPrefs::Close();
    const fs::path atZero = temp.path() / "offset0.png";
    ASSERT_EQ(test::RunGame("--data-dir '" + unshifted.string() + "'" + resume + "'" + atZero.string() + "'",
                            out, kWindow),
              0)
        << out;
    EXPECT_FALSE(shown.rgba == Picture(atZero).rgba) << "the colour offset shows on screen";
}

TEST(EndlessResume, StartRefusesAnUnknownMode) {
    std::string out;
    EXPECT_EQ(test::RunGame("--start nowhere --frames 1", out), 2);
    EXPECT_NE(out.find("--start"), std::string::npos) << out;
}

}  // namespace
}  // namespace quillow
