#include "modes/challenge/challenge_art.h"

#include <algorithm>
#include <memory>

#include "platform/render/texture.h"

namespace quillow {

namespace {

// Inside the classic heart curve (x^2 + y^2 - 1)^3 - x^2 y^3 <= 0, its point at the bottom.
bool InHeart(float x, float y) {
    const float a = x * x + y * y - 1.f;
    return a * a * a - x * x * y * y * y <= 0.f;
}

}  // namespace

Sprite HeartSprite(Color fill) {
    constexpr int n = 96;
    constexpr int samples = 4;  // per axis, for smooth edges
    auto tex = std::make_shared<Texture>(n, n);
    const Color rim(std::min(fill.r + 0.25f, 1.f), std::min(fill.g + 0.25f, 1.f),
                    std::min(fill.b + 0.25f, 1.f), fill.a);
    for (int py = 0; py < n; ++py)
        for (int px = 0; px < n; ++px) {
            int inside = 0, core = 0;
            for (int sy = 0; sy < samples; ++sy)
                for (int sx = 0; sx < samples; ++sx) {
                    // The curve spans about [-1.14, 1.14] x [-1, 1.25]; centred with a margin.
                    const float u = ((float(px) + (float(sx) + 0.5f) / samples) / n) * 2.7f - 1.35f;
                    const float v = ((float(py) + (float(sy) + 0.5f) / samples) / n) * 2.7f - 1.22f;
                    if (InHeart(u, v)) ++inside;
                    if (InHeart(u * 1.12f, v * 1.12f - 0.03f)) ++core;
                }
            const float cover = float(inside) / float(samples * samples);
            Color c = core == samples * samples ? fill : rim;
            c.a *= cover;
            tex->SetPixel(px, py, c);
        }
    return Sprite{tex, Rect{0, 0, 1, 1}};
}

}  // namespace quillow
