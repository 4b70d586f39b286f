#include "screens/popup_level_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "platform/render/texture.h"

namespace quillow {

namespace {

constexpr int kSize = 64;

float Segment(Vector2 p, Vector2 a, Vector2 b, float r) {
    const Vector2 pa = p - a, ba = b - a;
    const float h = std::clamp(glm::dot(pa, ba) / glm::dot(ba, ba), 0.f, 1.f);
    return glm::length(pa - ba * h) - r;
}

float Box(Vector2 p, Vector2 c, Vector2 half, float radius) {
    const Vector2 q = glm::abs(p - c) - half + Vector2(radius);
    return glm::length(glm::max(q, Vector2(0.f))) + std::min(std::max(q.x, q.y), 0.f) - radius;
}

// White where the distance (in pixels, negative inside) says so, with a one-pixel soft edge.
Sprite Paint(const std::function<float(Vector2)>& distance) {
    auto tex = std::make_shared<Texture>(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // y down in the drawing, as a reader sees the mark; the texture's rows run up.
            const Vector2 p(float(x) + 0.5f, float(kSize - 1 - y) + 0.5f);
            const float a = std::clamp(0.5f - distance(p), 0.f, 1.f);
            tex->SetPixel(x, y, Color(1.f, 1.f, 1.f, a));
        }
    tex->MarkChanged();
    return Sprite{tex};
}

}  // namespace

Sprite LevelTickSprite() {
    static const Sprite s = Paint([](Vector2 p) {
        return std::min(Segment(p, Vector2(14, 33), Vector2(26, 45), 5.5f),
                        Segment(p, Vector2(26, 45), Vector2(50, 19), 5.5f));
    });
    return s;
}

Sprite LevelLockSprite() {
    static const Sprite s = Paint([](Vector2 p) {
        // The shackle: a ring's upper half and two short legs into the body.
        const Vector2 c(32, 26);
        const float ring = std::abs(glm::length(p - c) - 12.f) - 4.f;
        const float shackle = p.y <= c.y ? ring : std::abs(std::abs(p.x - c.x) - 12.f) - 4.f;
        const float upper = std::max(shackle, p.y - 36.f);
        const float body = Box(p, Vector2(32, 44), Vector2(18, 14), 4.f);
        const float hole =
            std::min(glm::length(p - Vector2(32, 41)) - 4.f, Box(p, Vector2(32, 48), Vector2(2, 5), 1.f));
        return std::max(std::min(upper, body), -hole);
    });
    return s;
}

}  // namespace quillow
