#include "progress/player_stats.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "generation/daily_board.h"
#include "platform/engine/log.h"
#include "platform/prefs/player_prefs.h"
#include "progress/packed_int_array.h"
#include "progress/saved_boards.h"
#include "progress/stored_keys.h"
#include "support/files.h"
#include "support/prefs_test.h"

namespace quillow {
namespace {

int Day(int y, int m, int d) {
    return int(DayNumber({y, m, d}));
}

class PlayerStatsTest : public test::InMemoryPrefsTest {};

TEST_F(PlayerStatsTest, ClearsCountPerLocalDayWithTheirTimes) {
    const int a = Day(2027, 12, 31), b = Day(2028, 1, 1), c = Day(2028, 1, 3);
    struct Clear {
        int level, tenths, day;
    };
    // Two on New Year's Eve, one the day after, a replay two days later, and one on a clock set
    // back to the 1st: it joins that day's count, and the times stay in the order played.
    const Clear clears[] = {{0, 125, a}, {1, 300, a}, {2, 80, b}, {0, 95, c}, {3, 410, b}};
    for (const Clear& k : clears) PlayerStats::RecordLevelClear(k.level, k.tenths, k.day);

    EXPECT_EQ(PlayerStats::ClearsPerDay(), (std::vector<DayClears>{{a, 2}, {b, 2}, {c, 1}}));
    const std::vector<LevelClear> recent = PlayerStats::RecentClears();
    ASSERT_EQ(recent.size(), std::size(clears));
    for (size_t i = 0; i < recent.size(); ++i)
        EXPECT_EQ(recent[i], (LevelClear{clears[i].day, clears[i].level, clears[i].tenths})) << i;
    EXPECT_EQ(PlayerStats::TotalClears(), 5);
}

TEST_F(PlayerStatsTest, TheListsKeepTheirNewestEntriesWithinTheirBounds) {
    const int first = Day(2028, 3, 1);
    const int clears = PlayerStats::kClearLimit + 1;
    // One clear a day for more days than either list keeps.
    for (int i = 0; i < clears; ++i) PlayerStats::RecordLevelClear(i, 10 * i, first + i);
    const std::vector<LevelClear> recent = PlayerStats::RecentClears();
    ASSERT_EQ(int(recent.size()), PlayerStats::kClearLimit);
    EXPECT_EQ(recent.front().level, 1) << "the oldest clear went first";
    EXPECT_EQ(recent.back().level, clears - 1);
    const std::vector<DayClears> days = PlayerStats::ClearsPerDay();
    ASSERT_EQ(int(days.size()), PlayerStats::kDayLimit);
    EXPECT_EQ(days.front().day, first + clears - PlayerStats::kDayLimit);
    EXPECT_EQ(days.back().day, first + clears - 1);
    EXPECT_EQ(PlayerStats::TotalClears(), clears) << "the total is never cut";

    for (int i = 0; i < PlayerStats::kEndlessLimit + 5; ++i)
        PlayerStats::RecordEndlessScore(100 + i, first + i);
    const std::vector<EndlessBest> bests = PlayerStats::EndlessBests();
    ASSERT_EQ(int(bests.size()), PlayerStats::kEndlessLimit);
    EXPECT_EQ(bests.front(), (EndlessBest{first + 5, 105}));
}

TEST_F(PlayerStatsTest, TheEndlessBestRisesOncePerDay) {
    const int d = Day(2028, 2, 28);
    struct Step {
        int score, day;
        bool newBest;
    };
    const Step steps[] = {
        {0, d, false},       // nothing scored yet
        {40, d, true},       // the first best
        {90, d, true},       // the same day's best rises
        {90, d + 1, false},  // equal is no new best
        {60, d + 2, false},  // a new game below the best
        {150, d + 2, true},  // a new day's best
        {200, d, true},      // a clock set back: the last day's best rises, the order holds
    };
    for (const Step& s : steps)
        EXPECT_EQ(PlayerStats::RecordEndlessScore(s.score, s.day), s.newBest) << s.score << " on " << s.day;
    EXPECT_EQ(PlayerStats::EndlessBests(), (std::vector<EndlessBest>{{d, 90}, {d + 2, 200}}));
}

// Every endless score the game stores passes the best's record, on the progress store's day.
TEST_F(PlayerStatsTest, AStoredEndlessScoreFeedsTheBest) {
    const int score = SavedBoards::ScoreEndlessBlock(0, 0, 0);
    ASSERT_GT(score, 0);
    EXPECT_EQ(PlayerStats::EndlessBests(), (std::vector<EndlessBest>{{PlayerStats::Today(), score}}));
    SavedBoards::StoreEndlessScore(score - 1);  // a new game's lower score keeps the best
    EXPECT_EQ(PlayerStats::EndlessBests().back().score, score);
}

TEST_F(PlayerStatsTest, ADamagedListReadsAsItsSoundEntriesAndLosesNothingElse) {
    const int a = Day(2027, 5, 1);
    struct Case {
        const char* what;
        std::string_view key;
        std::vector<int> stored;  // empty: the text below
        std::string text;
        size_t sound;  // entries read
        const char* logged;
    };
    const Case cases[] = {
        {"cut short", keys::kStatsDayClears, {a, 2, a + 1}, "", 1, "not a whole number of entries of 2"},
        {"day out of order", keys::kStatsDayClears, {a, 1, a + 2, 1, a + 1, 4}, "", 2, "not a day after"},
        {"a zero count", keys::kStatsDayClears, {a, 0, a + 1, 3}, "", 1, "a count out of range"},
        {"a day out of range", keys::kStatsLevelTimes, {5, 1, 20, a, 2, 30}, "", 1, "a day out of range"},
        {"a negative time", keys::kStatsLevelTimes, {a, 1, -20, a, 2, 30}, "", 1, "a time out of range"},
        {"a negative level", keys::kStatsLevelTimes, {a, -1, 20}, "", 0, "a level out of range"},
        {"a best that fell", keys::kStatsEndlessBest, {a, 50, a + 1, 40, a + 2, 70}, "", 2, "a higher score"},
        {"not a list at all", keys::kStatsEndlessBest, {}, "not base64!", 0, "StatsEndlessBest"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::DeleteAll();
        // Sound records under the other keys, which the damage must leave alone.
        PlayerStats::RecordLevelClear(4, 77, a);
        PlayerStats::RecordEndlessScore(30, a);
        if (c.stored.empty())
            PlayerPrefs::SetString(c.key, c.text);
        else
            PackedIntArray::Set(c.key, c.stored);
        LogCapture log;
        const size_t days = PlayerStats::ClearsPerDay().size(), times = PlayerStats::RecentClears().size(),
                     bests = PlayerStats::EndlessBests().size();
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged)) << "the log names why";
        EXPECT_TRUE(log.Contains(std::string(c.key))) << "the log names the key";
        EXPECT_EQ(days, c.key == keys::kStatsDayClears ? c.sound : 1u);
        EXPECT_EQ(times, c.key == keys::kStatsLevelTimes ? c.sound : 1u);
        EXPECT_EQ(bests, c.key == keys::kStatsEndlessBest ? c.sound : 1u);

        // The next record writes the sound entries back with the new one.
        PlayerStats::RecordLevelClear(5, 88, a + 9);
        PlayerStats::RecordEndlessScore(1000, a + 9);
        EXPECT_EQ(PlayerStats::ClearsPerDay().back(), (DayClears{a + 9, 1}));
        EXPECT_EQ(PlayerStats::RecentClears().back(), (LevelClear{a + 9, 5, 88}));
        EXPECT_EQ(PlayerStats::EndlessBests().back(), (EndlessBest{a + 9, 1000}));
        EXPECT_EQ(PlayerStats::TotalClears(), 2);
    }
}

TEST(PlayerStatsSave, AClearIsOneCommit) {
    test::TempDir dir("player-stats");
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    const int before = PlayerPrefs::CommitCount();
    PlayerStats::RecordLevelClear(0, 10, Day(2028, 1, 1));
    EXPECT_EQ(PlayerPrefs::CommitCount(), before + 1) << "the day, the time and the total land together";
    PlayerPrefs::Close();
}

}  // namespace
}  // namespace quillow
