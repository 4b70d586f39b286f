/*
 * Joins three stored lists (days, times, wrong taps) into entries by index, and answers the
 * calendar and streak questions from them. Read is the one way in: it drops or clamps damaged
 * values and yields strictly ascending days, which the binary searches and run counts rely on.
 * RecordClear edits that repaired list and writes it all back, so entries Read dropped leave the
 * save at the next clear.
 */
#include "progress/daily_records.h"

#include <algorithm>
#include <string>

#include "platform/engine/log.h"
#include "platform/prefs/player_prefs.h"
#include "progress/packed_int_array.h"
#include "progress/stored_keys.h"
#include "progress/stored_range.h"

namespace quillow {

bool BetterDailyResult(const DailyResult& a, const DailyResult& b) {
    if (a.wrongTaps != b.wrongTaps) return a.wrongTaps < b.wrongTaps;
    return a.tenths < b.tenths;
}

int DailyStreak(const std::vector<int>& solvedDays, int today) {
    auto solved = [&](int day) { return std::binary_search(solvedDays.begin(), solvedDays.end(), day); };
    // With days 3, 4, 5 solved and today 6, counting starts at 5 and gives 3; with today 7 it
    // starts at 6, which is unsolved, and gives 0.
    int day = solved(today) ? today : today - 1;
    int streak = 0;
    while (solved(day)) {
        ++streak;
        --day;
    }
    return streak;
}

int LongestDailyRun(const std::vector<int>& solvedDays) {
    int longest = 0, run = 0;
    for (size_t i = 0; i < solvedDays.size(); ++i) {
        // A gap or a repeated day restarts the run at 1: days 1, 2, 4, 5, 6 count 1, 2, 1, 2, 3,
        // so the longest is 3.
        run = i > 0 && solvedDays[i] == solvedDays[i - 1] + 1 ? run + 1 : 1;
        longest = std::max(longest, run);
    }
    return longest;
}

std::vector<DailyRecords::Entry> DailyRecords::Read() {
    const std::vector<int> days = PackedIntArray::Get(keys::kDailySolved);
    const std::vector<int> times = PackedIntArray::Get(keys::kDailyBestTime);
    const std::vector<int> wrongs = PackedIntArray::Get(keys::kDailyBestWrong);
    if (days.size() != times.size() || days.size() != wrongs.size())
        LogWarning("Stored daily records out of step (" + std::to_string(days.size()) + " days, " +
                   std::to_string(times.size()) + " times, " + std::to_string(wrongs.size()) +
                   " wrong-tap counts): the days without all three are dropped");
    // Entries pair up by index, so only the length all three lists share can be used.
    const size_t n = std::min({days.size(), times.size(), wrongs.size()});
    std::vector<Entry> entries;
    entries.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        const int day = days[i];
        // Compared with the last day kept, not the last one stored: 10, 12, 11, 13 reads as 10,
        // 12, 13.
        if (!keys::kDailyDayRange.Contains(day) || (!entries.empty() && day <= entries.back().day)) {
            LogStoredRefused(keys::kDailySolved, day, "not a day after the one before it",
                             "nothing (dropped)");
            continue;
        }
        // An out-of-range result is clamped rather than dropped, so the day still counts as
        // solved.
        Entry e{day,
                {std::clamp(times[i], keys::kDailyTimeRange.lo, keys::kDailyTimeRange.hi),
                 std::clamp(wrongs[i], keys::kDailyWrongRange.lo, keys::kDailyWrongRange.hi)}};
        if (e.best.tenths != times[i] || e.best.wrongTaps != wrongs[i])
            LogStoredRefused(keys::kDailyBestTime, times[i], "a daily result out of range",
                             "the nearest end");
        entries.push_back(e);
    }
    return entries;
}

namespace {

std::vector<int> DaysOf(const std::vector<DailyRecords::Entry>& entries) {
    std::vector<int> days;
    days.reserve(entries.size());
    for (const DailyRecords::Entry& e : entries) days.push_back(e.day);
    return days;
}

}  // namespace

std::optional<DailyResult> DailyRecords::Best(const DailyDate& date) {
    const int day = int(DayNumber(date));
    for (const Entry& e : Read())
        if (e.day == day) return e.best;
    return std::nullopt;
}

std::vector<int> DailyRecords::SolvedDaysOf(int year, int month) {
    std::vector<int> out;
    for (const Entry& e : Read()) {
        const DailyDate d = DateFromDayNumber(e.day);
        if (d.year == year && d.month == month) out.push_back(d.day);
    }
    return out;
}

int DailyRecords::Streak(const DailyDate& today) {
    return DailyStreak(DaysOf(Read()), int(DayNumber(today)));
}

int DailyRecords::BestStreak() {
    // Never below what the calendar itself shows, whatever the stored figure says.
    return std::max(ReadClamped(keys::kDailyBestStreak, 0, keys::kDailyStreakRange),
                    LongestDailyRun(DaysOf(Read())));
}

DailyRecords::Outcome DailyRecords::RecordClear(const DailyDate& date, DailyResult result,
                                                const DailyDate& today) {
    // Clamped before the comparison, so the new result is weighed in the same ranges as the stored
    // ones Read returns.
    result.tenths = std::clamp(result.tenths, keys::kDailyTimeRange.lo, keys::kDailyTimeRange.hi);
    result.wrongTaps = std::clamp(result.wrongTaps, keys::kDailyWrongRange.lo, keys::kDailyWrongRange.hi);
    std::vector<Entry> entries = Read();
    const int day = int(DayNumber(date));
    Outcome out;
    // The first entry not before this day: either the day itself or the place where inserting it
    // keeps the order.
    auto at = std::lower_bound(entries.begin(), entries.end(), day,
                               [](const Entry& e, int d) { return e.day < d; });
    if (at == entries.end() || at->day != day) {
        // Inserting may move the vector's storage, so the iterator is taken anew; it is read again
        // below.
        at = entries.insert(at, Entry{day, result});
        out.firstClear = out.newBest = true;
    } else if (BetterDailyResult(result, at->best)) {
        at->best = result;
        out.newBest = true;
    }
    out.best = at->best;
    const std::vector<int> days = DaysOf(entries);
    // Counted back from today, not from the date cleared: filling an old day changes it only if
    // that day touches the current run.
    out.streak = DailyStreak(days, int(DayNumber(today)));
    std::vector<int> times, wrongs;
    for (const Entry& e : entries) {
        times.push_back(e.best.tenths);
        wrongs.push_back(e.best.wrongTaps);
    }
    // The three lists and the longest streak land together or not at all.
    PlayerPrefs::WriteGroup group;
    PackedIntArray::Set(keys::kDailySolved, days);
    PackedIntArray::Set(keys::kDailyBestTime, times);
    PackedIntArray::Set(keys::kDailyBestWrong, wrongs);
    // The run in the new list covers this clear, and BestStreak brings in the stored figure, so a
    // longer past streak is not lowered.
    PlayerPrefs::SetInt(keys::kDailyBestStreak, std::max(LongestDailyRun(days), BestStreak()));
    return out;
}

}  // namespace quillow
