/*
 * Turns stored records into plain numbers for drawing and keeps no state. Daily clears become
 * counts, and those become bar heights scaled to the busiest day. Level times are reduced to a
 * median, and endless bests to steps that join end to end across the chart.
 */
#include "screens/statistics_chart.h"

#include <algorithm>
#include <cstdint>

namespace quillow {

std::vector<int> ClearCounts(const std::vector<DayClears>& perDay, int today, int days) {
    std::vector<int> counts(size_t(std::max(days, 0)), 0);
    // For today = 100 and days = 7 the span starts at 94, so day 94 lands at index 0 and day 100
    // at 6. With days at 0 or below, first lies after today and no record gets in.
    const int first = today - days + 1;
    for (const DayClears& d : perDay)
        if (d.day >= first && d.day <= today) counts[size_t(d.day - first)] += std::max(d.count, 0);
    return counts;
}

std::vector<float> ClearBarHeights(const std::vector<DayClears>& perDay, int today, int days,
                                   float fullHeight) {
    const std::vector<int> counts = ClearCounts(perDay, today, days);
    const int most = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
    std::vector<float> heights;
    heights.reserve(counts.size());
    // A count above 0 means most is above 0 too, so the division is sound. With fullHeight 200,
    // one clear beside 40 would be 5 high and is raised to 10.
    for (int c : counts)
        heights.push_back(c == 0 ? 0.f
                                 : std::max(fullHeight * float(c) / float(most), fullHeight * kMinBarShare));
    return heights;
}

int MedianTenths(const std::vector<LevelClear>& clears) {
    if (clears.empty()) return 0;
    std::vector<int> t;
    t.reserve(clears.size());
    for (const LevelClear& c : clears) t.push_back(c.tenths);
    std::sort(t.begin(), t.end());
    // The added 1 rounds a half up: 10 and 13 give 12.
    const size_t n = t.size();
    // In 64 bits: two times near the top of their range would overflow an int's sum.
    return n % 2 ? t[n / 2] : int((int64_t(t[n / 2 - 1]) + t[n / 2] + 1) / 2);
}

std::vector<BestStep> EndlessBestSteps(const std::vector<EndlessBest>& bests, int today, float width,
                                       float height) {
    std::vector<BestStep> steps;
    if (bests.empty()) return steps;
    // Reads the span from the two ends, so bests must be in order of day.
    const int first = bests.front().day;
    const int last = std::max(today, bests.back().day);
    const float span = float(std::max(last - first, 1));
    int top = 0;
    for (const EndlessBest& b : bests) top = std::max(top, b.score);
    auto x = [&](int day) { return last == first ? 0.f : width * float(day - first) / span; };
    for (size_t i = 0; i < bests.size(); ++i) {
        const float x0 = x(bests[i].day);
        // Bests on days 10 and 14 with today 20 and width 100 give steps 0 to 40 and 40 to 100.
        const float x1 = i + 1 < bests.size() ? x(bests[i + 1].day) : width;
        steps.push_back({x0, x1, top > 0 ? height * float(bests[i].score) / float(top) : 0.f});
    }
    return steps;
}

}  // namespace quillow
