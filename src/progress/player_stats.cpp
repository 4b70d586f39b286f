/*
 * Keeps play statistics as flat integer lists, cut into pairs or triples on reading and joined
 * again on writing. Each read passes through a check that drops damaged entries, and the recording
 * methods start from that checked list, so their next write also removes the damage from storage.
 * Inputs are held to the same ranges the checks use, so what is recorded is accepted when read
 * back. Lists run from oldest to newest, which the trimming, the day search and the use of the
 * last entry as the current best all depend on.
 */
#include "progress/player_stats.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/log.h"
#include "platform/prefs/player_prefs.h"
#include "progress/data.h"
#include "progress/packed_int_array.h"
#include "progress/stored_keys.h"
#include "progress/stored_range.h"
#include "progress/string_format.h"

namespace quillow {

// Rounds down, not towards zero, so times before 1970 also fall on their own day: 1970-01-02 05:00
// gives 1 and 1969-12-31 23:00 gives -1.
int LocalDayNumber(LocalDateTime time) {
    return int(std::chrono::floor<std::chrono::days>(time).time_since_epoch().count());
}

namespace {

template <size_t N>
using Tuple = std::array<int, N>;

// The stored list under `key` read as tuples of N ints. A tuple `why` refuses (given the sound
// one before it, if any) is logged with its reason and dropped; the others stand.
template <size_t N>
std::vector<Tuple<N>> ReadTuples(std::string_view key,
                                 const std::function<std::string(const Tuple<N>&, const Tuple<N>*)>& why) {
    const std::vector<int> flat = PackedIntArray::Get(key);
    if (flat.size() % N != 0)
        LogError("Stored \"" + std::string(key) + "\" holds " + std::to_string(flat.size()) +
                 " numbers, not a whole number of entries of " + std::to_string(N) +
                 "; the unfinished last entry is dropped");
    std::vector<Tuple<N>> out;
    // Stops before an incomplete tuple: with 7 numbers and N = 3 it reads at 0 and 3, and 6 + 3
    // exceeds 7.
    for (size_t i = 0; i + N <= flat.size(); i += N) {
        Tuple<N> t{};
        std::copy_n(flat.begin() + std::ptrdiff_t(i), N, t.begin());
        // The neighbour handed to the check is the last accepted tuple, not the last one read, so
        // a refused entry cannot cause the sound ones after it to be refused as well.
        if (const std::string reason = why(t, out.empty() ? nullptr : &out.back()); !reason.empty()) {
            std::string text;
            for (int v : t) text += (text.empty() ? "" : ", ") + std::to_string(v);
            LogError("Stored \"" + std::string(key) + "\" entry " + std::to_string(i / N) + " (" + text +
                     ") is " + reason + "; it is dropped");
            continue;
        }
        out.push_back(t);
    }
    return out;
}

template <size_t N>
void WriteTuples(std::string_view key, const std::vector<Tuple<N>>& tuples) {
    std::vector<int> flat;
    flat.reserve(tuples.size() * N);
    for (const Tuple<N>& t : tuples) flat.insert(flat.end(), t.begin(), t.end());
    PackedIntArray::Set(key, flat);
}

std::string DayFault(int day) {
    return keys::kDailyDayRange.Contains(day) ? std::string() : "a day out of range";
}

// Erases from the front, so the list must be oldest first: 92 entries with a limit of 90 lose the
// first 2.
template <class T>
void KeepLast(std::vector<T>& list, size_t limit) {
    if (list.size() > limit) list.erase(list.begin(), list.end() - std::ptrdiff_t(limit));
}

// Days must rise strictly. RecordLevelClear searches this list by bisection and expects one entry
// per day, so a repeated or earlier day is dropped here.
std::vector<Tuple<2>> DayTuples() {
    return ReadTuples<2>(keys::kStatsDayClears, [](const Tuple<2>& t, const Tuple<2>* before) {
        if (std::string f = DayFault(t[0]); !f.empty()) return f;
        if (before && t[0] <= (*before)[0]) return std::string("not a day after the one before it");
        if (t[1] < 1 || !keys::kStatsCountRange.Contains(t[1])) return std::string("a count out of range");
        return std::string();
    });
}

// No order is checked between entries: these stand in the order the clears happened, and a clock
// set back may give a later clear an earlier day.
std::vector<Tuple<3>> TimeTuples() {
    return ReadTuples<3>(keys::kStatsLevelTimes, [](const Tuple<3>& t, const Tuple<3>*) {
        if (std::string f = DayFault(t[0]); !f.empty()) return f;
        if (!keys::kStatsLevelRange.Contains(t[1])) return std::string("a level out of range");
        if (!keys::kDailyTimeRange.Contains(t[2])) return std::string("a time out of range");
        return std::string();
    });
}

// Day and score must both rise, which makes the last entry the best so far; RecordEndlessScore
// compares with that one alone.
std::vector<Tuple<2>> BestTuples() {
    return ReadTuples<2>(keys::kStatsEndlessBest, [](const Tuple<2>& t, const Tuple<2>* before) {
        if (std::string f = DayFault(t[0]); !f.empty()) return f;
        if (!keys::kEndlessScoreRange.Contains(t[1]) || t[1] < 1) return std::string("a score out of range");
        if (before && (t[0] <= (*before)[0] || t[1] <= (*before)[1]))
            return std::string("not a later day and a higher score than the one before it");
        return std::string();
    });
}

}  // namespace

std::vector<DayClears> PlayerStats::ClearsPerDay() {
    std::vector<DayClears> out;
    for (const Tuple<2>& t : DayTuples()) out.push_back({t[0], t[1]});
    return out;
}

std::vector<LevelClear> PlayerStats::RecentClears() {
    std::vector<LevelClear> out;
    for (const Tuple<3>& t : TimeTuples()) out.push_back({t[0], t[1], t[2]});
    return out;
}

int PlayerStats::TotalClears() {
    return ReadClamped(keys::kStatsTotalClears, 0, keys::kStatsCountRange);
}

std::vector<EndlessBest> PlayerStats::EndlessBests() {
    std::vector<EndlessBest> out;
    for (const Tuple<2>& t : BestTuples()) out.push_back({t[0], t[1]});
    return out;
}

void PlayerStats::RecordLevelClear(int level, int tenths, int day) {
    day = std::clamp(day, keys::kDailyDayRange.lo, keys::kDailyDayRange.hi);
    level = std::clamp(level, keys::kStatsLevelRange.lo, keys::kStatsLevelRange.hi);
    tenths = std::clamp(tenths, keys::kDailyTimeRange.lo, keys::kDailyTimeRange.hi);

    std::vector<Tuple<2>> days = DayTuples();
    // Finds the day's entry or the place where it belongs. With 20000 and 20002 stored, a clear on
    // 20001 goes between them, so the order holds even when the clock has moved back.
    auto at =
        std::lower_bound(days.begin(), days.end(), day, [](const Tuple<2>& t, int d) { return t[0] < d; });
    if (at != days.end() && (*at)[0] == day)
        (*at)[1] = std::min((*at)[1] + 1, keys::kStatsCountRange.hi);
    else
        days.insert(at, Tuple<2>{day, 1});
    KeepLast(days, kDayLimit);

    std::vector<Tuple<3>> times = TimeTuples();
    times.push_back({day, level, tenths});
    KeepLast(times, kClearLimit);

    // The day's count, the time and the total land together or not at all.
    PlayerPrefs::WriteGroup group;
    WriteTuples(keys::kStatsDayClears, days);
    WriteTuples(keys::kStatsLevelTimes, times);
    // The total has its own key because both lists are trimmed and can't be summed to get it. It
    // stops at the top of its range.
    PlayerPrefs::SetInt(keys::kStatsTotalClears, std::min(TotalClears() + 1, keys::kStatsCountRange.hi));
}

// An equal score is not a new best. With {20000, 50} last, 70 on day 20001 is appended, while 70
// on day 19999 changes the last entry to {20000, 70}, so the days never step back.
bool PlayerStats::RecordEndlessScore(int score, int day) {
    if (score < 1) return false;
    score = std::min(score, keys::kEndlessScoreRange.hi);
    std::vector<Tuple<2>> bests = BestTuples();
    if (!bests.empty() && score <= bests.back()[1]) return false;
    day = std::clamp(day, keys::kDailyDayRange.lo, keys::kDailyDayRange.hi);
    if (!bests.empty() && day <= bests.back()[0])
        bests.back()[1] = score;  // the same day again (or a clock set back): that day's best rises
    else
        bests.push_back({day, score});
    KeepLast(bests, kEndlessLimit);
    WriteTuples(keys::kStatsEndlessBest, bests);
    return true;
}

// Falls back to the device's clock when there is no Data instance or its clock is unset.
int PlayerStats::Today() {
    const Data* data = Data::Instance;
    return LocalDayNumber(data && data->clock ? data->clock() : StringFormat::LocalNow());
}

}  // namespace quillow
