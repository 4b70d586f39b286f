/*
 * Chooses the next spot in a pressed screen direction and draws a frame around a screen rectangle.
 * The two parts share no state: the choice is a pure scoring pass over a list, while the ring
 * reads its rectangle and ink each time it is populated. The ring maps the rectangle into its own
 * local space and emits eight quads, four for each band.
 */
#include "flow/cube_cursor.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "platform/engine/screen.h"

namespace quillow {

int NextCursorSpot(const std::vector<Vector2>& spots, Vector2 from, Vector2 dir) {
    const float len = glm::length(dir);
    // Written as a negation so that a NaN length is refused along with zero, before the division.
    if (!(len > 0.f)) return -1;
    const Vector2 d = dir / len;
    // Within a pixel sideways-free of `from` is the same place, not a step.
    constexpr float kMinStep = 1.f;
    int best = -1;
    float bestScore = 0.f;
    for (int i = 0; i < int(spots.size()); ++i) {
        const Vector2 v = spots[size_t(i)] - from;
        const float along = glm::dot(v, d);
        if (along < kMinStep) continue;
        // With d at unit length, this cross product is the distance from the spot to the line
        // through the pressed direction.
        const float side = std::fabs(v.x * d.y - v.y * d.x);
        // Beyond 60 degrees off the pressed way a cube is not "that way" any more.
        if (side > along * 1.75f) continue;
        // The lowest score wins. Pressing right from (0, 0), a spot at (100, 0) scores 100 and one
        // at (60, 30) scores 60 + 60 = 120, so the farther one in line is chosen. On a tie the
        // earlier index stays.
        const float score = along + 2.f * side;
        if (best < 0 || score < bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

void CubeCursorRing::Populate(UiDrawContext& ctx) {
    if (screenRect.width <= 0.f || screenRect.height <= 0.f) return;
    const float det = glm::determinant(ctx.toScreen);
    // A transform squashed flat has no inverse, so nothing is drawn.
    if (std::fabs(det) < 1e-12f) return;
    const glm::mat3 toLocal = glm::inverse(ctx.toScreen);
    // The floor keeps the division below finite. With a smaller screen side of 1080 the band is
    // 1080 / 160 = 6.75 pixels, or 3.375 local units at a scale of 2.
    const float ps = std::max(ctx.pixelScale, 1e-4f);
    // Bands follow the screen's smaller side, as the buttons' focus ring does.
    const float band = std::max(2.f, float(std::min(Screen::width(), Screen::height())) / 160.f) / ps;
    const glm::vec3 a = toLocal * glm::vec3(screenRect.x, screenRect.y, 1.f);
    const glm::vec3 b =
        toLocal * glm::vec3(screenRect.x + screenRect.width, screenRect.y + screenRect.height, 1.f);
    // The minimum and absolute values keep the size positive when the transform flips an axis.
    const Rect r{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
    auto frame = [&](Rect f, float t, Color c) {
        c.a *= ctx.alpha;
        const Rect uv{0, 0, 1, 1};
        AddElementQuad(ctx, Rect{f.x, f.y, f.width, t}, c, nullptr, uv, 0);
        AddElementQuad(ctx, Rect{f.x, f.y + f.height - t, f.width, t}, c, nullptr, uv, 0);
        // The side strips stop short of the top and bottom ones; overlapping corners would blend
        // the translucent colour twice.
        AddElementQuad(ctx, Rect{f.x, f.y + t, t, f.height - 2 * t}, c, nullptr, uv, 0);
        AddElementQuad(ctx, Rect{f.x + f.width - t, f.y + t, t, f.height - 2 * t}, c, nullptr, uv, 0);
    };
    const Rect outer{r.x - 2 * band, r.y - 2 * band, r.width + 4 * band, r.height + 4 * band};
    const Rect inner{r.x - band, r.y - band, r.width + 2 * band, r.height + 2 * band};
    // The dark frame runs from two bands outside the rectangle to one band inside it. The ink is
    // drawn second, over the band just outside the edge, so it has dark on both sides.
    frame(outer, 3 * band, Color(0.06f, 0.06f, 0.09f, 0.9f));
    frame(inner, band, ink);
}

}  // namespace quillow
