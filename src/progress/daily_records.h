// DailyRecords: the save's record of the daily puzzle: the dates solved (the calendar), the best
// result of each, and the longest streak. Stateless: each call reads or writes the stored
// settings, a clear is one commit. Called by the daily mode when a day's board is cleared and by
// the calendar screen when it is drawn, on the main loop.
#pragma once
#include <optional>
#include <vector>

#include "generation/daily_board.h"

namespace quillow {

// One clear of a day's board: time from the start of play and the taps on a blocked block.
struct DailyResult {
    int tenths = 0;  // tenths of a second
    int wrongTaps = 0;
    bool operator==(const DailyResult&) const = default;
};

// Fewer wrong taps wins; on equal taps the shorter time.
bool BetterDailyResult(const DailyResult& a, const DailyResult& b);

// Consecutive solved days ending on `today`, or on the day before while today is not yet solved
// (a streak stays alive until the day is over). `solvedDays` are day numbers, ascending.
int DailyStreak(const std::vector<int>& solvedDays, int today);
// The longest run of consecutive days in `solvedDays` (ascending).
int LongestDailyRun(const std::vector<int>& solvedDays);

class DailyRecords {
public:
    struct Entry {
        int day = 0;  // DayNumber of the date
        DailyResult best;
    };
    // Every solved day, ascending. A damaged save (lists out of step, days out of range or
    // order, values out of range) is logged and read as the entries that are sound.
    static std::vector<Entry> Read();
    static std::optional<DailyResult> Best(const DailyDate& date);
    // Days of the month (1..31) that were solved.
    static std::vector<int> SolvedDaysOf(int year, int month);
    static int Streak(const DailyDate& today);
    static int BestStreak();

    struct Outcome {
        bool firstClear = false;  // the date had not been solved before
        bool newBest = false;     // this result replaced the stored best (true on a first clear)
        DailyResult best;         // the date's best after this clear
        int streak = 0;           // the streak ending on `today` after this clear
    };
    // Stores a clear of `date` played on `today` (a past date fills the calendar, and so can
    // mend a streak only where it joins the days around it).
    static Outcome RecordClear(const DailyDate& date, DailyResult result, const DailyDate& today);
};

}  // namespace quillow
