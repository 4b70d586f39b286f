// The statistics screen's charts as pure figures: the height of each day's bar of clears, the
// median of the kept level times, and the steps of the endless best over time. The screen
// turns them into quads when it is shown; tests call them with tables of records.
#pragma once
#include <vector>

#include "progress/player_stats.h"

namespace quillow {

// A day with clears always shows at least this share of the full bar, so one clear beside many
// still reads as a bar.
inline constexpr float kMinBarShare = 0.05f;

// The bars of the `days` days ending on `today`, oldest first: the busiest day `fullHeight`, the
// others in proportion (0 for a day without clears). Days outside the span are left out.
std::vector<float> ClearBarHeights(const std::vector<DayClears>& perDay, int today, int days,
                                   float fullHeight);
// The count of each of those days, oldest first.
std::vector<int> ClearCounts(const std::vector<DayClears>& perDay, int today, int days);

// The median time of the clears in tenths (the mean of the middle two for an even count); 0 for none.
int MedianTenths(const std::vector<LevelClear>& clears);

// One step of the endless best: from x0 to x1 the best stood at height y.
struct BestStep {
    float x0 = 0.f, x1 = 0.f, y = 0.f;
    bool operator==(const BestStep&) const = default;
};
// The steps over a chart `width` x `height` spanning the first best's day to `today` (a single
// day spans the whole width); the highest best is `height`. Empty without bests.
std::vector<BestStep> EndlessBestSteps(const std::vector<EndlessBest>& bests, int today, float width,
                                       float height);

}  // namespace quillow
