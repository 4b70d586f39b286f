#include "flow/path_preview.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>
#include <vector>

#include "platform/engine/screen.h"

namespace quillow {

std::vector<Vector2> PathDots(Vector2 from, Vector2 to, float spacing) {
    std::vector<Vector2> dots;
    const float length = glm::length(to - from);
    if (!(spacing > 0.f) || !(length >= spacing) || !std::isfinite(length)) return dots;
    // A line across the whole window stays a few hundred dots, whatever the spacing asked.
    spacing = std::max(spacing, length / 512.f);
    const Vector2 step = (to - from) / length * spacing;
    const int count = int((length - 0.5f * spacing) / spacing) + 1;
    dots.reserve(size_t(count));
    for (int i = 0; i < count; ++i) dots.push_back(from + step * float(i));
    return dots;
}

void PathPreviewLine::Populate(UiDrawContext& ctx) {
    if (from == to) return;
    const float det = glm::determinant(ctx.toScreen);
    if (std::fabs(det) < 1e-12f) return;
    const glm::mat3 toLocal = glm::inverse(ctx.toScreen);
    const float ps = std::max(ctx.pixelScale, 1e-4f);
    // Dots follow the screen's smaller side, as the cube cursor's bands do.
    const float dot = std::max(5.f, float(std::min(Screen::width(), Screen::height())) / 80.f);
    const Color edge(0.06f, 0.06f, 0.09f, 0.9f * ctx.alpha);
    // Red: the way is blocked; green: the cube would leave.
    const Color fill =
        blocked ? Color(0.95f, 0.22f, 0.20f, ctx.alpha) : Color(0.25f, 0.85f, 0.40f, ctx.alpha);
    const Rect uv{0, 0, 1, 1};
    for (const Vector2& p : PathDots(from, to, 2.2f * dot)) {
        const glm::vec3 c = toLocal * glm::vec3(p.x, p.y, 1.f);
        // A dark rim under each dot, so the line reads on light and dark skins alike.
        const float outer = (dot + 3.f) * 0.5f / ps, inner = dot * 0.5f / ps;
        AddElementQuad(ctx, Rect{c.x - outer, c.y - outer, 2 * outer, 2 * outer}, edge, nullptr, uv, 0);
        AddElementQuad(ctx, Rect{c.x - inner, c.y - inner, 2 * inner, 2 * inner}, fill, nullptr, uv, 0);
    }
}

}  // namespace quillow
