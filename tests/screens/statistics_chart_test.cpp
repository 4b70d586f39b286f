/*
 * Checks the arithmetic behind the statistics charts without building a screen: bars per day, the
 * median level time and the staircase of endless bests. Today is passed in as a plain day number,
 * so the tables need no clock. Each table row holds the stored records and the exact result they
 * must give.
 */
#include "screens/statistics_chart.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillow {
namespace {

TEST(StatisticsChart, BarsScaleToTheBusiestDayOfTheSpan) {
    const int t = 20000;  // today
    struct Case {
        const char* what;
        std::vector<DayClears> perDay;
        std::vector<float> heights;  // oldest first, 4 days ending today, full height 100
    };
    // Heights are each day's share of the span's largest count: with 2, 4 and 1 clears the largest
    // is 4, giving 50, 100 and 25 out of 100.
    const Case cases[] = {
        {"no clears", {}, {0, 0, 0, 0}},
        {"one day", {{t - 1, 3}}, {0, 0, 100, 0}},
        {"in proportion", {{t - 3, 2}, {t - 2, 4}, {t, 1}}, {50, 100, 0, 25}},
        // One beside many still shows as a bar.
        {"a small day", {{t - 1, 1}, {t, 200}}, {0, 0, 100 * kMinBarShare, 100}},
        // Days before the span and after today (a clock set back) are not drawn, nor do they scale it.
        {"outside the span", {{t - 10, 50}, {t - 3, 2}, {t + 1, 90}}, {100, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<float> h = ClearBarHeights(c.perDay, t, 4, 100.f);
        ASSERT_EQ(h.size(), c.heights.size());
        for (size_t i = 0; i < h.size(); ++i) EXPECT_NEAR(h[i], c.heights[i], 1e-4f) << i;
    }
    // Days without a record become zeros, so slot i is day t - 3 + i.
    EXPECT_EQ(ClearCounts({{t - 3, 2}, {t, 7}}, t, 4), (std::vector<int>{2, 0, 0, 7}));
}

TEST(StatisticsChart, MedianOfTheKeptTimes) {
    struct Case {
        std::vector<int> tenths;
        int median;
    };
    // The input need not be sorted. An even count averages the middle two and rounds up: 20 and 31
    // give 25.5, so 26.
    const Case cases[] = {
        {{}, 0}, {{40}, 40}, {{90, 10, 50}, 50}, {{10, 20, 31, 41}, 26}, {{360000000, 360000000}, 360000000},
    };
    for (const Case& c : cases) {
        std::vector<LevelClear> clears;
        for (int v : c.tenths) clears.push_back({0, 0, v});
        EXPECT_EQ(MedianTenths(clears), c.median) << c.tenths.size() << " times";
    }
}

TEST(StatisticsChart, TheEndlessBestStepsUpOnItsDays) {
    const int t = 20000;
    struct Case {
        const char* what;
        std::vector<EndlessBest> bests;
        std::vector<BestStep> steps;  // width 100, height 50
    };
    // The width runs from the first best's day to today, and heights scale to the largest best: 10
    // of 40 gives 12.5 of 50. A day after today is pinned to the right edge as a step of no width,
    // yet still sets the scale.
    const Case cases[] = {
        {"none", {}, {}},
        {"today only", {{t, 30}}, {{0, 100, 50}}},
        {"a rise and a long flat", {{t - 4, 10}, {t - 2, 40}}, {{0, 50, 12.5f}, {50, 100, 50}}},
        {"a best stored on a later day than today",
         {{t - 1, 10}, {t + 1, 20}},
         {{0, 100, 25}, {100, 100, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(EndlessBestSteps(c.bests, t, 100.f, 50.f), c.steps);
    }
}

}  // namespace
}  // namespace quillow
