#include "platform/render/gradient_bands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace quillow {
namespace {

// The bands must give each row exactly the 8-bit colour the shaded gradient gave it at its
// pixel centre, cover every row once in order, and merge only rows that agree.
TEST(GradientBands, EachRowGetsTheColourOfItsCentreAndNeighbouringBandsDiffer) {
    struct Case {
        Color bottom;
        float amount;
        int firstRow, rowCount;
        float spanY, spanHeight;
        const char* what;
    };
    const Case cases[] = {
        {Color(0.86f, 0.9f, 0.95f), 0.10f, 0, 960, 0.0f, 960.0f, "the play screen's, full window"},
        {Color(0.2f, 0.1f, 0.5f), 0.5f, 100, 300, 100.0f, 300.0f,
         "a viewport off the bottom, a steep gradient"},
        {Color(0.3f, 0.3f, 0.3f), 0.10f, 40, 200, 40.5f, 199.5f, "off the pixel grid"},
        {Color(1, 1, 1), 0.10f, 0, 50, 0.0f, 50.0f, "white stays white: one band"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Color top = GradientTop(c.bottom, c.amount);
        const auto bands = GradientBands(c.bottom, top, c.firstRow, c.rowCount, c.spanY, c.spanHeight);
        ASSERT_FALSE(bands.empty());
        int row = c.firstRow;
        for (size_t i = 0; i < bands.size(); ++i) {
            const ColorBand& b = bands[i];
            EXPECT_EQ(b.firstRow, row);
            ASSERT_GT(b.rowCount, 0);
            if (i > 0) EXPECT_FALSE(std::equal(b.rgb, b.rgb + 3, bands[i - 1].rgb)) << "band " << i;
            for (int r = b.firstRow; r < b.firstRow + b.rowCount; ++r) {
                const double t = std::clamp((r + 0.5 - c.spanY) / c.spanHeight, 0.0, 1.0);
                const double want[3] = {c.bottom.r + (top.r - c.bottom.r) * t,
                                        c.bottom.g + (top.g - c.bottom.g) * t,
                                        c.bottom.b + (top.b - c.bottom.b) * t};
                // Off by one only where the exact value sits on a rounding boundary.
                for (int k = 0; k < 3; ++k) EXPECT_NEAR(b.rgb[k], want[k] * 255.0, 0.5 + 1e-3) << "row " << r;
            }
            row += b.rowCount;
        }
        EXPECT_EQ(row, c.firstRow + c.rowCount);
        if (c.bottom == Color(1, 1, 1)) EXPECT_EQ(bands.size(), 1u);
    }
}

}  // namespace
}  // namespace quillow
