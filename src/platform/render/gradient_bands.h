// The background's vertical gradient as runs of rows of one 8-bit colour each. The GL renderer
// fills each run with a scissored clear every frame instead of shading the screen pixel by
// pixel: the window stores 8 bits a channel, and a gentle gradient changes only every few rows.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/math.h"

namespace quillow {

struct ColorBand {
    int firstRow = 0;
    int rowCount = 0;
    uint8_t rgb[3] = {0, 0, 0};
};

// The top colour of a gradient that lightens `bottom` towards white by `amount` (0..1).
Color GradientTop(const Color& bottom, float amount);

// Rows firstRow .. firstRow + rowCount - 1 (window rows, counted up from the bottom) of a
// gradient that runs from `bottom` at window height spanY to `top` at spanY + spanHeight, read
// at each row's pixel centre and rounded to 8 bits, merged where neighbouring rows agree.
std::vector<ColorBand> GradientBands(const Color& bottom, const Color& top, int firstRow, int rowCount,
                                     float spanY, float spanHeight);

}  // namespace quillow
