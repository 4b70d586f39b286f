/*
 * Splits a vertical two-color gradient into runs of consecutive pixel rows whose colors round to
 * the same 8-bit RGB.
 */
#include "platform/render/gradient_bands.h"

#include <algorithm>
#include <cmath>

namespace quillow {

namespace {
uint8_t Unorm8(float v) {
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

// Moves each channel the fraction g toward white (0.2 with g 0.5 gives 0.6); alpha becomes 1.
Color GradientTop(const Color& c, float g) {
    return Color(c.r + (1.0f - c.r) * g, c.g + (1.0f - c.g) * g, c.b + (1.0f - c.b) * g, 1.0f);
}

std::vector<ColorBand> GradientBands(const Color& bottom, const Color& top, int firstRow, int rowCount,
                                     float spanY, float spanHeight) {
    std::vector<ColorBand> bands;
    // An empty span leaves t at 0, so all rows take the bottom color.
    const float inv = spanHeight > 0.0f ? 1.0f / spanHeight : 0.0f;
    for (int row = firstRow; row < firstRow + rowCount; ++row) {
        // Samples at the row's center: spanY 0 and spanHeight 4 give row 0 t = 0.125.
        const float t = std::clamp((float(row) + 0.5f - spanY) * inv, 0.0f, 1.0f);
        const uint8_t rgb[3] = {Unorm8(bottom.r + (top.r - bottom.r) * t),
                                Unorm8(bottom.g + (top.g - bottom.g) * t),
                                Unorm8(bottom.b + (top.b - bottom.b) * t)};
        // Compares rounded bytes, not floats, so adjacent bands always differ.
        if (!bands.empty() && std::equal(rgb, rgb + 3, bands.back().rgb)) {
            ++bands.back().rowCount;
            continue;
        }
        ColorBand b;
        b.firstRow = row;
        b.rowCount = 1;
        std::copy(rgb, rgb + 3, b.rgb);
        bands.push_back(b);
    }
    return bands;
}

}  // namespace quillow
