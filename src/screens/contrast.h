// Contrast: how well one colour reads on another, by the relative luminance of sRGB colours
// (the WCAG measure), and the choice of a readable ink for a background. Pure functions; the
// interface kit, the HUD's board ink and the tests use them.
#pragma once
#include <vector>

#include "platform/engine/math.h"

namespace quillow::contrast {

// The contrast a text needs against what it is drawn on.
inline constexpr float kMinimum = 4.5f;

// Relative luminance of an opaque sRGB colour, 0 (black) to 1 (white); alpha is ignored.
float Luminance(Color c);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
float Ratio(Color a, Color b);
// `top` drawn over the opaque `below` with top's alpha.
Color Over(Color top, Color below);
// The two ends of the board's background: the clear colour at the bottom and the top, lighter
// by `gradient` (the renderer's RenderSettings::backgroundGradient).
std::vector<Color> BackgroundEnds(Color background, float gradient);
// The lowest contrast of `ink` against any of `points` (a gradient's ends, say).
float WorstRatio(Color ink, const std::vector<Color>& points);
// Of `dark` and `light`, the ink whose worst contrast against `points` is higher.
Color ReadableInk(const std::vector<Color>& points, Color dark, Color light);

}  // namespace quillow::contrast
