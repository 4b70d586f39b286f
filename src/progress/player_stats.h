// PlayerStats: the save's record of how the player plays, for the statistics screen: the
// numbered levels cleared per local day, the times of the latest clears, the total of clears,
// and the endless best with the day it was reached. Stateless: each call reads or writes the
// stored settings, on the main loop. The level end records a clear inside its one commit and the
// endless score's store records a new best, so a kill never counts a clear twice.
#pragma once
#include <vector>

#include "platform/engine/local_time.h"

namespace quillow {

struct DayClears {
    int day = 0;  // days since 1970-01-01, local date
    int count = 0;
    bool operator==(const DayClears&) const = default;
};

struct LevelClear {
    int day = 0;
    int level = 0;   // level index, 0-based
    int tenths = 0;  // from the board's first frame to its clear
    bool operator==(const LevelClear&) const = default;
};

struct EndlessBest {
    int day = 0;
    int score = 0;  // the best reached by the end of that day
    bool operator==(const EndlessBest&) const = default;
};

// The local day (days since 1970-01-01) of a wall-clock time.
int LocalDayNumber(LocalDateTime time);

class PlayerStats {
public:
    // Bounds of the stored lists: the oldest entries go first.
    static constexpr int kDayLimit = 90;       // days with clears
    static constexpr int kClearLimit = 100;    // clears whose time is kept
    static constexpr int kEndlessLimit = 100;  // days on which the endless best rose

    // Each read logs what is damaged (a tuple cut short, a day or value out of range or order)
    // and returns the entries that are sound.
    static std::vector<DayClears> ClearsPerDay();   // ascending days
    static std::vector<LevelClear> RecentClears();  // oldest first
    static int TotalClears();
    static std::vector<EndlessBest> EndlessBests();  // ascending days, rising scores

    // A numbered level cleared on `day` in `tenths`: its day's count, its time and the total, as
    // one commit (inside the caller's, at the level end).
    static void RecordLevelClear(int level, int tenths, int day);
    // An endless score stored on `day`: a score above the best so far becomes that day's best.
    // Returns whether it did. A clock set back never puts a day before the last one stored.
    static bool RecordEndlessScore(int score, int day);

    // Today's local day by the progress store's clock (Data::clock in tests), else the device's.
    static int Today();
};

}  // namespace quillow
