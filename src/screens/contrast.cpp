/*
 * Measures how well two colours contrast through their linearised luminance, and uses that to
 * choose between a dark and a light ink. BackgroundEnds turns a clear colour and a gradient into
 * two opaque points, and ReadableInk compares the inks by their WorstRatio over such points. The
 * functions keep no state.
 */
#include "screens/contrast.h"

#include <algorithm>
#include <cmath>

namespace quillow::contrast {

namespace {
float Linear(float c) {
    c = std::clamp(c, 0.f, 1.f);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
}  // namespace

float Luminance(Color c) {
    return 0.2126f * Linear(c.r) + 0.7152f * Linear(c.g) + 0.0722f * Linear(c.b);
}

float Ratio(Color a, Color b) {
    const float la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

Color Over(Color top, Color below) {
    const float t = std::clamp(top.a, 0.f, 1.f);
    return Color(top.r * t + below.r * (1.f - t), top.g * t + below.g * (1.f - t),
                 top.b * t + below.b * (1.f - t), 1.f);
}

std::vector<Color> BackgroundEnds(Color background, float gradient) {
    const float g = std::clamp(gradient, 0.f, 1.f);
    // Moves a channel the fraction g of its way to white: 0.2 with g 0.5 becomes 0.6.
    const Color top(background.r + (1.f - background.r) * g, background.g + (1.f - background.g) * g,
                    background.b + (1.f - background.b) * g, 1.f);
    return {Color(background.r, background.g, background.b, 1.f), top};
}

float WorstRatio(Color ink, const std::vector<Color>& points) {
    float worst = 21.f;
    for (const Color& p : points) worst = std::min(worst, Ratio(ink, p));
    return worst;
}

Color ReadableInk(const std::vector<Color>& points, Color dark, Color light) {
    // A tie goes to dark, and so does an empty list, where both inks score 21.
    return WorstRatio(light, points) > WorstRatio(dark, points) ? light : dark;
}

}  // namespace quillow::contrast
