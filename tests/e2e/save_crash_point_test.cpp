// Crash points of the save: the real binary plays a recorded session (five levels from a fresh
// install, the board cached twice on the way, a puzzle fragment gained) once counting the
// commits of its save, then once per commit killed right after it (QUILLOW_KILL_AFTER_COMMIT,
// docs/saves.md). Every killed save must be whole and consistent, and the next start must play
// the level it resumes to its end, paying what the game's own scene pays from the same file.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <numeric>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/recorded_play.h"
#include "flow/game_controller.h"
#include "platform/engine/random.h"
#include "platform/prefs/player_prefs.h"
#include "progress/level_end.h"
#include "progress/packed_int_array.h"
#include "progress/stored_keys.h"
#include "support/files.h"
#include "support/test_scene.h"

namespace quillow {
namespace {

namespace fs = std::filesystem;

// Small, because drawing is most of each run's time; the taps are recorded at the same size.
constexpr test::GameWindow kWindow{90, 160};
constexpr int kLevels = 5;       // 0-4: index 4 is the first that carries a puzzle block
constexpr int kPuzzleCount = 4;  // scene.json's puzzleNum
constexpr uint32_t kFreshProcessSeed = test::kE2eSeed;  // RunGame gives every run this seed

struct Recorded {
    std::string script;
    int coin = 0;
    int level = -1;     // the level the session plays through (the one it resumes to)
    int fragments = 0;  // puzzle fragments owned at its end
};

// Plays the game's scene headless from the save in `dataDir` (none: a fresh install): `levels`
// boards to their end, going to the background once on the ones `background` names. The store
// writes to that folder, so give it a copy of a save that must stay as it is.
void RecordSession(const fs::path& dataDir, int levels, const std::function<bool(int)>& background,
                   Recorded& out) {
    ASSERT_TRUE(PlayerPrefs::Open(dataDir));
    Random::Engine().InitState(kFreshProcessSeed);
    {
        test::TestSceneOptions options;
        options.shippedLevels = true;
        options.consentQuestion = true;  // as the binary asks a save that has not answered
        options.width = kWindow.width;
        options.height = kWindow.height;
        test::TestScene built(options);
        LevelController& lc = *built.lc;
        test::ScriptRecorder rec(*built.world, kWindow);
        for (int i = 0; i < levels; ++i) {
            ASSERT_TRUE(rec.StepUntil([&] { return lc.started; })) << "board " << i << " never started";
            if (i == 0) out.level = lc.currentLevel;
            if (background(lc.currentLevel)) rec.BackgroundAndBack();
            ASSERT_NO_FATAL_FAILURE(test::PlayBoardToTheEnd(rec, built.scene));
        }
        ASSERT_TRUE(rec.StepUntil([&] { return lc.checkingInteract || lc.started; }));
        rec.Quit();
        out.script = rec.text();
        out.coin = PlayerPrefs::GetInt(keys::kCoin);
        for (int p = 0; p < kPuzzleCount; ++p) {
            const std::string record = PlayerPrefs::GetString(keys::PuzzleDataKey(p));
            if (!record.empty()) out.fragments += 1 + int(std::count(record.begin(), record.end(), '|'));
        }
    }
    PlayerPrefs::Close();
}

bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// What every save must hold, whenever the game stopped.
void ExpectConsistent(const fs::path& db, const std::string& when) {
    SCOPED_TRACE(when);
    const test::SaveFile save(db);
    ASSERT_EQ(save.IntegrityCheck(), "ok");
    const std::vector<int> complete = save.IntList(std::string(keys::kCompleteLevel));
    const std::vector<int> unlocked = save.IntList(std::string(keys::kUnlockedLevels));
    int64_t owed = 0;
    for (int level : complete) {
        owed += LevelReward(level, false);
        EXPECT_TRUE(Contains(unlocked, level + 1))
            << "level " << level << " completed, the next not unlocked";
    }
    EXPECT_GE(save.Int(std::string(keys::kCoin)), owed)
        << "coins short of the first wins of " << testing::PrintToString(complete);
    // The session plays its levels in order: a level's end moves the save on to the next one in
    // the same commit, so a kill while its popup stands never opens the cleared level again.
    if (!complete.empty()) {
        EXPECT_GT(save.Int(std::string(keys::kCurrentLevel)),
                  *std::max_element(complete.begin(), complete.end()))
            << "completed " << testing::PrintToString(complete) << ", yet the save starts on a cleared level";
    }
    // Each level of the session is cleared once: its clear counts in the statistics in the
    // commit that completes it, never twice and never lost.
    EXPECT_EQ(save.Int(std::string(keys::kStatsTotalClears), 0), int(complete.size()));
    EXPECT_EQ(save.IntList(std::string(keys::kStatsLevelTimes)).size(), 3 * complete.size());
    if (save.Int(std::string(keys::kFirstTimeLevel)) != 0) {
        EXPECT_TRUE(Contains(unlocked, 0)) << "level 0 locked: " << testing::PrintToString(unlocked);
    }
    for (int p = 0; p < kPuzzleCount; ++p) {
        const std::string record = save.Text(keys::PuzzleDataKey(p));
        std::set<std::string> entries;
        std::istringstream in(record);
        for (std::string entry; std::getline(in, entry, '|');)
            EXPECT_TRUE(entry.empty() || entries.insert(entry).second) << "puzzle " << p << ": " << record;
    }
    const int cached = save.Int(std::string(keys::kCachedLevel), -1);
    if (cached != -1) {
        EXPECT_GE(cached, save.Int(std::string(keys::kCurrentLevel)))
            << "a board of an earlier level is still cached";
    }
}

// Runs body(i) for i in [0, count) on a few threads: each run is a process of its own.
void ForEachInParallel(int count, const std::function<void(int)>& body) {
    const int workers = int(std::clamp(std::thread::hardware_concurrency() / 2, 1u, 4u));
    std::atomic<int> next{0};
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back([&] {
            for (int i; (i = next++) < count;) body(i);
        });
    for (std::thread& t : threads) t.join();
}

// Every binary draws with one rendering thread, so that several can run side by side.
const std::string kRunEnv = "LP_NUM_THREADS=1";

TEST(SaveCrashPoints, EveryCommitOfASessionCanBeTheLastAndTheNextStartPlaysOn) {
    test::TempDir temp{"crash"};
    Recorded session;
    {
        test::TempDir none{"fresh"};
        ASSERT_NO_FATAL_FAILURE(RecordSession(
            none.path(), kLevels, [](int level) { return level == 1 || level == kLevels - 1; }, session));
    }
    ASSERT_EQ(session.fragments, 1) << "level 4 gains a fragment";
    ASSERT_EQ(session.coin, [] {
        int sum = 0;
        for (int level = 0; level < kLevels; ++level) sum += LevelReward(level, false);
        return sum;
    }());
    const fs::path script = temp.path() / "session.txt";
    std::ofstream(script) << session.script;
    const std::string play = " --script '" + script.string() + "'";
    auto saveDir = [&](int n) { return temp.path() / ("kill-" + std::to_string(n)); };

    // ---- once through, counting ----
    std::string out;
    ASSERT_EQ(test::RunGame("--data-dir '" + saveDir(0).string() + "'" + play, out, kWindow,
                            kRunEnv + " " + PlayerPrefs::kKillAfterCommitVariable + "=0"),
              0)
        << out;
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, std::regex(R"(Stored settings: (\d+) commit\(s\))"))) << out;
    const int commits = std::stoi(m[1]);
    ExpectConsistent(saveDir(0) / "quillow.db", "the whole session");
    const test::SaveFile whole(saveDir(0) / "quillow.db");
    EXPECT_EQ(whole.Int(std::string(keys::kCoin)), session.coin);
    EXPECT_EQ(whole.Int(std::string(keys::kCurrentLevel)), kLevels);
    std::printf("The session makes %d commits to its save\n", commits);
    ASSERT_GT(commits, 2 * kLevels);

    // ---- killed right after each commit in turn ----
    std::vector<std::string> killOutput(size_t(commits) + 1);
    std::vector<int> killExit(size_t(commits) + 1);
    ForEachInParallel(commits, [&](int i) {
        const int n = i + 1;
        killExit[size_t(n)] =
            test::RunGame("--data-dir '" + saveDir(n).string() + "'" + play, killOutput[size_t(n)], kWindow,
                          kRunEnv + " " + PlayerPrefs::kKillAfterCommitVariable + "=" + std::to_string(n));
    });

    // ---- the next start of each: the game's scene plays on from a copy, the binary follows ----
    std::vector<Recorded> resumed(size_t(commits) + 1);
    for (int n = 1; n <= commits; ++n) {
        SCOPED_TRACE("killed after commit " + std::to_string(n) + " of " + std::to_string(commits));
        const std::string& log = killOutput[size_t(n)];
        ASSERT_NE(killExit[size_t(n)], 0) << log;
        ASSERT_NE(log.find("killed after commit " + std::to_string(n) + " "), std::string::npos) << log;
        ExpectConsistent(saveDir(n) / "quillow.db", "after the kill");

        const fs::path copy = temp.path() / ("copy-" + std::to_string(n));
        fs::copy(saveDir(n), copy);
        ASSERT_NO_FATAL_FAILURE(RecordSession(
            copy, 1, [](int) { return false; }, resumed[size_t(n)]));
        const fs::path resumeScript = temp.path() / ("resume-" + std::to_string(n) + ".txt");
        std::ofstream(resumeScript) << resumed[size_t(n)].script;
    }
    std::vector<std::string> resumeOutput(size_t(commits) + 1);
    std::vector<int> resumeExit(size_t(commits) + 1);
    ForEachInParallel(commits, [&](int i) {
        const int n = i + 1;
        const fs::path resumeScript = temp.path() / ("resume-" + std::to_string(n) + ".txt");
        resumeExit[size_t(n)] =
            test::RunGame("--data-dir '" + saveDir(n).string() + "' --script '" + resumeScript.string() + "'",
                          resumeOutput[size_t(n)], kWindow, kRunEnv);
    });
    for (int n = 1; n <= commits; ++n) {
        SCOPED_TRACE("the start after the kill after commit " + std::to_string(n));
        const std::string& log = resumeOutput[size_t(n)];
        ASSERT_EQ(resumeExit[size_t(n)], 0) << log;
        const fs::path db = saveDir(n) / "quillow.db";
        ExpectConsistent(db, "after playing on");
        const test::SaveFile save(db);
        const int level = resumed[size_t(n)].level;
        EXPECT_TRUE(Contains(save.IntList(std::string(keys::kCompleteLevel)), level))
            << "level " << level << " was played to its end\n"
            << log;
        EXPECT_EQ(save.Int(std::string(keys::kCoin)), resumed[size_t(n)].coin) << log;
        EXPECT_EQ(save.Int(std::string(keys::kCurrentLevel)), level + 1) << log;
    }
}

}  // namespace
}  // namespace quillow
