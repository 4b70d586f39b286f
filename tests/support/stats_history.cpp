#include "support/stats_history.h"

#include <vector>

#include "platform/prefs/player_prefs.h"
#include "progress/packed_int_array.h"
#include "progress/player_stats.h"
#include "progress/stored_keys.h"

namespace quillow::test {

void WriteStatsHistory(int today) {
    // A first start with "MaxLevel" 20 unlocks levels 1 to 21.
    PlayerPrefs::SetInt(keys::kMaxLevel, 20);
    std::vector<int> completed;
    for (int level = 0; level < 20; ++level) completed.push_back(level);
    PackedIntArray::Set(keys::kCompleteLevel, completed);
    // Clears per day over the last two weeks, oldest first (a rest day or two between).
    const int perDay[14] = {2, 0, 3, 5, 1, 0, 0, 4, 6, 2, 3, 0, 5, 3};
    int level = 0;
    for (int i = 0; i < 14; ++i)
        for (int k = 0; k < perDay[i]; ++k, ++level)
            PlayerStats::RecordLevelClear(level % 21, 180 + (level * 137) % 900, today - 13 + i);
    const struct {
        int daysAgo, score;
    } bests[] = {{30, 420}, {26, 980}, {21, 1510}, {15, 1740}, {9, 2630}, {4, 3105}, {1, 3980}};
    for (const auto& b : bests) PlayerStats::RecordEndlessScore(b.score, today - b.daysAgo);
}

}  // namespace quillow::test
