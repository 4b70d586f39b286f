/*
 * Checks the rules of the daily puzzle's records: how streaks are counted, which of two results is
 * better, and what is stored. The free functions are tested on day numbers and results given
 * directly. The fixture's tests go through DailyRecords, which keeps three lists in the
 * preferences, for days, times and wrong taps, matched by position. An in-memory store stands
 * behind them, so calls within a test build on each other while tests stay apart.
 */
#include "progress/daily_records.h"

#include <gtest/gtest.h>

#include "platform/prefs/player_prefs.h"
#include "progress/packed_int_array.h"
#include "progress/stored_keys.h"
#include "support/prefs_test.h"

namespace quillow {
namespace {

// Turns a date into a running day number, so neighbouring dates differ by 1 across months, leap
// days and years.
int Day(int y, int m, int d) {
    return int(DayNumber({y, m, d}));
}

TEST(DailyStreak, CountsBackFromTodayOrYesterday) {
    struct Case {
        std::vector<int> solved;
        int today;
        int streak;
    };
    const int t = Day(2028, 3, 1);  // the day after a leap day
    const Case cases[] = {
        {{}, t, 0},
        {{t}, t, 1},
        {{t - 2, t - 1, t}, t, 3},
        {{t - 2, t - 1}, t, 2},  // today is not over: yesterday's streak still stands
        {{t - 3, t - 2}, t, 0},  // a whole day missed
        {{t - 5, t - 4, t - 2, t - 1, t}, t, 3},
        {{Day(2028, 2, 28), Day(2028, 2, 29), t}, t, 3},
        {{Day(2027, 12, 31), Day(2028, 1, 1)}, Day(2028, 1, 1), 2},
    };
    // Failures print the number of solved days to tell the cases apart.
    for (const Case& c : cases) EXPECT_EQ(DailyStreak(c.solved, c.today), c.streak) << c.solved.size();
    EXPECT_EQ(LongestDailyRun({1, 2, 3, 7, 8}), 3);
    EXPECT_EQ(LongestDailyRun({}), 0);
}

TEST(DailyResult, FewerWrongTapsWinThenTime) {
    // The first argument is the new result, written as time in tenths and then wrong taps. The
    // last line shows that an equal result is not better.
    EXPECT_TRUE(BetterDailyResult({900, 0}, {300, 1}));
    EXPECT_TRUE(BetterDailyResult({300, 1}, {301, 1}));
    EXPECT_FALSE(BetterDailyResult({300, 1}, {300, 1}));
}

class DailyRecordsTest : public test::InMemoryPrefsTest {};

TEST_F(DailyRecordsTest, KeepsTheBestPerDateTheCalendarAndTheStreak) {
    const DailyDate d1{2028, 2, 28}, d2{2028, 2, 29}, d3{2028, 3, 1};
    DailyRecords::Outcome o = DailyRecords::RecordClear(d1, {1200, 2}, d1);
    EXPECT_TRUE(o.firstClear && o.newBest);
    EXPECT_EQ(o.streak, 1);
    o = DailyRecords::RecordClear(d2, {800, 0}, d2);
    EXPECT_EQ(o.streak, 2);
    // A slower replay keeps the best; a cleaner one replaces it.
    o = DailyRecords::RecordClear(d1, {600, 3}, d2);
    // 600 tenths is faster than 1200, but three wrong taps against two are compared first, so the
    // replay loses.
    EXPECT_FALSE(o.firstClear || o.newBest);
    EXPECT_EQ(o.best, (DailyResult{1200, 2}));
    // The last argument is today: clearing 28 February again on the 29th counts for the 28th.
    o = DailyRecords::RecordClear(d1, {1500, 1}, d2);
    EXPECT_TRUE(o.newBest);
    EXPECT_EQ(DailyRecords::Best(d1), (DailyResult{1500, 1}));
    EXPECT_FALSE(DailyRecords::Best(d3).has_value());

    EXPECT_EQ(DailyRecords::Streak(d3), 2);  // alive until the end of 1 March
    // On 2 March the last solved day is two days back, so the streak is already broken.
    EXPECT_EQ(DailyRecords::Streak(DailyDate{2028, 3, 2}), 0);
    EXPECT_EQ(DailyRecords::SolvedDaysOf(2028, 2), (std::vector<int>{28, 29}));
    EXPECT_TRUE(DailyRecords::SolvedDaysOf(2028, 3).empty());
    o = DailyRecords::RecordClear(d3, {700, 0}, d3);
    EXPECT_EQ(o.streak, 3);
    EXPECT_EQ(DailyRecords::BestStreak(), 3);
    // The longest streak outlives the streak itself.
    EXPECT_EQ(DailyRecords::Streak(DailyDate{2028, 3, 9}), 0);
    EXPECT_EQ(DailyRecords::BestStreak(), 3);
}

TEST_F(DailyRecordsTest, ADamagedSaveReadsAsItsSoundEntries) {
    const int a = Day(2027, 5, 1);
    const std::vector<int> days{a, a + 1, a + 1, 5, a + 3};  // a repeat and a day out of range
    const std::vector<int> times{10, -4, 30, 40, 50, 60};    // one longer, one negative
    const std::vector<int> wrongs{0, 1, 2, 3, 4};
    PackedIntArray::Set(keys::kDailySolved, days);
    PackedIntArray::Set(keys::kDailyBestTime, times);
    PackedIntArray::Set(keys::kDailyBestWrong, wrongs);
    const std::vector<DailyRecords::Entry> entries = DailyRecords::Read();
    // Entries are matched by index before bad ones are dropped. Index 2 repeats a day and index 3
    // is out of range, so index 4 supplies the third entry with 50 and 4. The sixth time has no
    // day and is ignored, and the negative time reads as 0.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].day, a);
    EXPECT_EQ(entries[1].day, a + 1);
    EXPECT_EQ(entries[1].best.tenths, 0);
    EXPECT_EQ(entries[2].day, a + 3);
    EXPECT_EQ(entries[2].best, (DailyResult{50, 4}));
    // A new clear writes the lists back in step, losing no sound day.
    DailyRecords::RecordClear({2027, 5, 3}, {90, 0}, {2027, 5, 3});
    // 3 May is a + 2, which fills the gap and joins the days into a run of four.
    EXPECT_EQ(PackedIntArray::Get(keys::kDailySolved), (std::vector<int>{a, a + 1, a + 2, a + 3}));
    EXPECT_EQ(PackedIntArray::Get(keys::kDailyBestTime).size(), 4u);
    EXPECT_EQ(PackedIntArray::Get(keys::kDailyBestWrong).size(), 4u);
    EXPECT_EQ(DailyRecords::BestStreak(), 4);
}

}  // namespace
}  // namespace quillow
