/*
 * Rasterises the icon from a few polygons, a rounded square and a ring, then hands the pixels to
 * SDL. DrawWindowIcon maps sample points of each pixel into the 256-unit view box, asks ColourAt
 * for the colour there and averages the hits. SetWindowIcon wraps that buffer in a surface for the
 * window.
 */
#include "app/window_icon.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/log.h"
#include "platform/render/window.h"

namespace quillow {

namespace {

struct Point {
    float x, y;
};
struct Rgb {
    uint8_t r, g, b;
};

// The shapes of packaging/quillow.svg in its 256 x 256 view box, in painting order; the two
// must change together.
constexpr Rgb kBack{0xdd, 0xe8, 0xf6};
constexpr Rgb kTop{0xf6, 0xa6, 0x95}, kSide{0xd9, 0x73, 0x5f}, kFront{0xef, 0x8d, 0x78};
constexpr Rgb kArrow{0xff, 0xff, 0xff}, kRing{0x6b, 0x8f, 0xf0};
// The three cube faces meet at (128, 124) and repeat each other's corners, so a moved corner must
// change in each face that lists it.
const Point kTopFace[] = {{64, 92}, {128, 60}, {192, 92}, {128, 124}};
const Point kSideFace[] = {{192, 92}, {192, 172}, {128, 204}, {128, 124}};
const Point kFrontFace[] = {{64, 92}, {128, 124}, {128, 204}, {64, 172}};
const Point kArrowShape[] = {{74, 140},  {100, 122}, {100, 132}, {118, 141},
                             {118, 159}, {100, 150}, {100, 160}};

// Even-odd test: counts the edges crossed by a ray going right from p, so concave shapes such as
// the arrow work, in either winding. For the top face, (128, 92) crosses one edge, at x = 192, and
// is inside.
template <size_t N>
bool Inside(const Point (&poly)[N], Point p) {
    bool in = false;
    for (size_t i = 0, j = N - 1; i < N; j = i++) {
        const Point a = poly[i], b = poly[j];
        // The first comparison also rejects horizontal edges, so the division never meets a zero
        // height.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

bool InRoundedSquare(Point p) {
    constexpr float lo = 8, hi = 248, r = 56;
    if (p.x < lo || p.x > hi || p.y < lo || p.y > hi) return false;
    // The nearest point of the inner square 64..192; only near the corners do both differences
    // count. (8, 128) is 56 away and inside, (8, 8) about 79 away and outside.
    const float cx = std::clamp(p.x, lo + r, hi - r), cy = std::clamp(p.y, lo + r, hi - r);
    return (p.x - cx) * (p.x - cx) + (p.y - cy) * (p.y - cy) <= r * r;
}

// The colour at one point of the view box, or none outside the icon.
bool ColourAt(Point p, Rgb& out) {
    bool hit = false;
    auto paint = [&](bool inside, Rgb c) {
        if (inside) {
            out = c;
            hit = true;
        }
    };
    // Later shapes overwrite earlier ones, so this order is the stacking order.
    paint(InRoundedSquare(p), kBack);
    paint(Inside(kTopFace, p), kTop);
    paint(Inside(kSideFace, p), kSide);
    paint(Inside(kFrontFace, p), kFront);
    paint(Inside(kArrowShape, p), kArrow);
    // The ring is 6 units wide around radius 30, centred on (96, 142).
    const float d = std::hypot(p.x - 96.f, p.y - 142.f);
    paint(d >= 27.f && d <= 33.f, kRing);
    return hit;
}

}  // namespace

std::vector<uint8_t> DrawWindowIcon(int size) {
    size = std::max(1, size);
    std::vector<uint8_t> pixels(size_t(size) * size * 4, 0);
    // 4 x 4 samples a pixel smooth the edges at the small sizes a title bar shows.
    constexpr int kSub = 4;
    // At size 64 a pixel spans 4 units, so its samples lie 1 unit apart, the first at 0.5.
    const float unit = 256.f / float(size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float r = 0, g = 0, b = 0;
            int covered = 0;
            for (int sy = 0; sy < kSub; ++sy)
                for (int sx = 0; sx < kSub; ++sx) {
                    Rgb c{};
                    const Point p{(float(x) + (float(sx) + 0.5f) / kSub) * unit,
                                  (float(y) + (float(sy) + 0.5f) / kSub) * unit};
                    if (!ColourAt(p, c)) continue;
                    r += c.r;
                    g += c.g;
                    b += c.b;
                    ++covered;
                }
            uint8_t* px = &pixels[(size_t(y) * size + x) * 4];
            if (covered == 0) continue;
            // Dividing by the covered samples, not all 16, keeps edge colours undarkened; coverage
            // goes to alpha alone. Four hits of 16 give alpha 63.
            px[0] = uint8_t(std::lround(r / covered));
            px[1] = uint8_t(std::lround(g / covered));
            px[2] = uint8_t(std::lround(b / covered));
            px[3] = uint8_t(covered * 255 / (kSub * kSub));
        }
    return pixels;
}

void SetWindowIcon(Window& window) {
    constexpr int kSize = 64;
    std::vector<uint8_t> pixels = DrawWindowIcon(kSize);
    // The surface borrows the vector's memory, so pixels must outlive it.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), kSize, kSize, 32, kSize * 4,
                                                           SDL_PIXELFORMAT_RGBA32);
    if (!icon) {
        LogWarning(std::string("The window's icon could not be made: ") + SDL_GetError());
        return;
    }
    SDL_SetWindowIcon(window.sdl(), icon);  // SDL keeps its own copy
    SDL_FreeSurface(icon);
}

}  // namespace quillow
