/*
 * Paints the puzzle pictures in code and hands them out as sprites, along with the small tiles and
 * icons that go with them. Signed distance functions feed Painter, which lays shapes over a
 * backdrop in picture units, and one function per scene calls it from back to front. Views ask for
 * a picture and later release it. A request queues a job for a background thread, and the finished
 * pixels come back through MainThreadQueue into the texture the views already hold. Slots are
 * unlocked main-thread state; the worker's mutex guards just its queue and flags.
 */
#include "screens/puzzle_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/main_thread_queue.h"

namespace quillow {

namespace {

constexpr float kPi = 3.14159265f;
using V = Vector2;

// Splits 0xRRGGBB into channels of 0 to 1; alpha comes separately and bits above the low 24 are
// ignored. For example 0x6EC6F5 is 110, 198, 245, or about 0.43, 0.78, 0.96.
Color Hex(uint32_t rgb, float a = 1.f) {
    return Color(float((rgb >> 16) & 255) / 255.f, float((rgb >> 8) & 255) / 255.f, float(rgb & 255) / 255.f,
                 a);
}

// ---- signed distances in picture units (0..1, y down); negative inside ----

float DCircle(V p, V c, float r) {
    // Subtracting the radius from the distance to the centre gives zero on the rim. Painter relies
    // on that zero for its edge, and on the distance growing at about one unit per unit of travel.
    return glm::length(p - c) - r;
}
// The point is turned by -angle instead of turning the ellipse. With y down, a positive angle
// therefore turns the ellipse clockwise on screen.
float DEllipse(V p, V c, V r, float angle = 0.f) {
    V d = p - c;
    if (angle != 0.f) {
        const float cs = std::cos(-angle), sn = std::sin(-angle);
        d = V(d.x * cs - d.y * sn, d.x * sn + d.y * cs);
    }
    // Scaled-circle estimate: exact enough for a one-pixel edge.
    const V q = d / r;
    // k is 1 on the outline, and dividing by the gradient length g turns the excess into a
    // distance. With radii 0.2 and 0.1 and a point 0.3 to the right of the centre, k = 1.5 and g =
    // 7.5, so the result is 1.5 * 0.5 / 7.5 = 0.1, the true gap.
    const float k = glm::length(q);
    const float g = glm::length(q / r);
    // At the exact centre g is 0 and the division would fail, so the depth there is given as the
    // shorter radius.
    return g > 0.f ? k * (k - 1.f) / g : -std::min(r.x, r.y);
}
float DBox(V p, V c, V half, float radius = 0.f) {
    // Adding the radius back here and subtracting it at the end rounds the corners inward, so
    // `half` stays the full half-size. With half 0.1 and radius 0.02, a point level with the
    // centre and 0.1 to its side gives q.x = 0.02 and a distance of 0.
    const V q = glm::abs(p - c) - half + V(radius);
    // The first term measures points outside the inner box; the second is negative when the point
    // lies inside it on both axes, which keeps the distance signed through the whole interior.
    return glm::length(glm::max(q, V(0.f))) + std::min(std::max(q.x, q.y), 0.f) - radius;
}
float DSegment(V p, V a, V b, float r) {
    const V pa = p - a, ba = b - a;
    // h is the position of the nearest point along the segment, held to 0..1 so that the ends
    // become round caps of radius r. The tiny floor avoids 0 / 0 when a and b coincide, and the
    // result is then a circle.
    const float h = std::clamp(glm::dot(pa, ba) / std::max(glm::dot(ba, ba), 1e-9f), 0.f, 1.f);
    return glm::length(pa - ba * h) - r;
}
// Works for convex and concave outlines in either winding, and the last corner joins the first by
// itself. The list must not be empty, and neighbouring corners must differ, because each edge is
// divided by its squared length.
float DPoly(V p, const std::vector<V>& v) {
    float d = glm::dot(p - v[0], p - v[0]);
    float s = 1.f;
    for (size_t i = 0, j = v.size() - 1; i < v.size(); j = i, ++i) {
        const V e = v[j] - v[i], w = p - v[i];
        // b runs from the nearest point of this edge to p. Squared lengths are compared and the
        // root is taken once at the end.
        const V b = w - e * std::clamp(glm::dot(w, e) / glm::dot(e, e), 0.f, 1.f);
        d = std::min(d, glm::dot(b, b));
        // Even-odd test: each edge that a horizontal ray from p crosses flips the sign, so an odd
        // number of crossings leaves s at -1, inside. Using >= for one end and < for the other
        // counts a corner at the same height as p once rather than twice.
        const bool c1 = p.y >= v[i].y, c2 = p.y<v[j].y, c3 = e.x * w.y> e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = -s;
    }
    return s * std::sqrt(d);
}

// The area a shape may touch, in picture units. It may reach beyond 0..1, since Shape clamps it to
// the canvas.
struct Box2 {
    float x0, y0, x1, y1;
};

// A picture being painted: shapes are laid over each other with anti-aliased edges.
class Painter {
public:
    // px is sized from N, so N has to stay declared before px: members are initialised in
    // declaration order.
    explicit Painter(int size) : N(size), px(size_t(N) * size_t(N)) {}
    const int N;  // pixels per side: shapes are in picture units, so any size paints the same scene
    std::vector<Color> px;

    using ColorFn = std::function<Color(V)>;

    // Overwrites every pixel, taking the colour at the pixel's centre. Scenes begin with this, or
    // with VGradient which calls it, so that later shapes have an opaque colour to blend with.
    void Fill(const ColorFn& col) {
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) px[size_t(y) * N + x] = col(V((x + 0.5f) / N, (y + 0.5f) / N));
    }
    void VGradient(Color top, Color bottom) {
        Fill([&](V p) { return Lerp(top, bottom, p.y); });
    }

    template <class Sdf>
    void Shape(Box2 b, const ColorFn& col, Sdf sdf) {
        // The box limits which pixels are tested, so a box smaller than its shape cuts the shape
        // off. Two extra pixels leave room for the soft edge, and the clamp lets shapes hang over
        // the border. With N = 100, a span of 0.25 to 0.75 visits pixels 23 to 76.
        const int x0 = std::clamp(int(std::floor(b.x0 * N)) - 2, 0, N),
                  x1 = std::clamp(int(std::ceil(b.x1 * N)) + 2, 0, N);
        const int y0 = std::clamp(int(std::floor(b.y0 * N)) - 2, 0, N),
                  y1 = std::clamp(int(std::ceil(b.y1 * N)) + 2, 0, N);
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const V p((x + 0.5f) / N, (y + 0.5f) / N);
                // sdf(p) * N is the distance in pixels. A centre on the outline is covered by
                // half, one half a pixel inside fully, and one half a pixel outside not at all, so
                // edges stay one pixel soft at any size.
                const float cover = std::clamp(0.5f - sdf(p) * N, 0.f, 1.f);
                // Skipped before the colour is asked for, so colour functions run just for pixels
                // the shape touches.
                if (cover <= 0.f) continue;
                const Color c = col(p);
                Color& dst = px[size_t(y) * N + x];
                // The colour's own alpha goes into the blend weight and the target alpha is 1, so
                // a translucent shape over an opaque backdrop leaves it opaque.
                dst = Lerp(dst, Color(c.r, c.g, c.b, 1.f), cover * c.a);
            }
    }
    template <class Sdf>
    void Shape(Box2 b, Color c, Sdf sdf) {
        // A flat colour is wrapped as a colour function, so both overloads share one blending
        // loop.
        Shape(
            b, [c](V) { return c; }, sdf);
    }

    void Circle(V c, float r, Color col) {
        Shape({c.x - r, c.y - r, c.x + r, c.y + r}, col, [=](V p) { return DCircle(p, c, r); });
    }
    void Circle(V c, float r, const ColorFn& col) {
        Shape({c.x - r, c.y - r, c.x + r, c.y + r}, col, [=](V p) { return DCircle(p, c, r); });
    }
    // `half` is half the band's width: taking the absolute distance to the circle and subtracting
    // `half` keeps what lies within that reach of radius r, on both sides.
    void Ring(V c, float r, float half, Color col) {
        const float o = r + half;
        Shape({c.x - o, c.y - o, c.x + o, c.y + o}, col,
              [=](V p) { return std::abs(DCircle(p, c, r)) - half; });
    }
    void Ellipse(V c, V r, Color col, float angle = 0.f) {
        // A square of the longer radius holds the ellipse at any angle, so the box needs no
        // rotation.
        const float m = std::max(r.x, r.y);
        Shape({c.x - m, c.y - m, c.x + m, c.y + m}, col, [=](V p) { return DEllipse(p, c, r, angle); });
    }
    void Ellipse(V c, V r, const ColorFn& col, float angle = 0.f) {
        const float m = std::max(r.x, r.y);
        Shape({c.x - m, c.y - m, c.x + m, c.y + m}, col, [=](V p) { return DEllipse(p, c, r, angle); });
    }
    void Rect(V c, V half, float radius, Color col) {
        Shape({c.x - half.x, c.y - half.y, c.x + half.x, c.y + half.y}, col,
              [=](V p) { return DBox(p, c, half, radius); });
    }
    void Rect(V c, V half, float radius, const ColorFn& col) {
        Shape({c.x - half.x, c.y - half.y, c.x + half.x, c.y + half.y}, col,
              [=](V p) { return DBox(p, c, half, radius); });
    }
    // r is half the thickness. The round caps reach r past both end points, which is why the box
    // grows by r on each side.
    void Line(V a, V b, float r, Color col) {
        Shape(
            {std::min(a.x, b.x) - r, std::min(a.y, b.y) - r, std::max(a.x, b.x) + r, std::max(a.y, b.y) + r},
            col, [=](V p) { return DSegment(p, a, b, r); });
    }
    void Poly(const std::vector<V>& v, Color col) {
        Poly(v, [col](V) { return col; });
    }
    void Poly(const std::vector<V>& v, const ColorFn& col) {
        // Starts inside out so that the first corner sets all four sides.
        Box2 b{1e9f, 1e9f, -1e9f, -1e9f};
        for (V q : v)
            b = {std::min(b.x0, q.x), std::min(b.y0, q.y), std::max(b.x1, q.x), std::max(b.y1, q.y)};
        // The corners are captured by reference, which is enough because Shape finishes with the
        // function before it returns.
        Shape(b, col, [&v](V p) { return DPoly(p, v); });
    }

    // Soft white puffs.
    void Cloud(V c, float s, Color col = Color(1, 1, 1, 0.95f)) {
        // The puffs are laid out for s = 0.1 and scale with s / 0.1. At s = 0.05 the wide base
        // ellipse has radii 0.08 and 0.0275.
        Ellipse(c + V(0, 0.02f) * s / 0.1f, V(0.16f, 0.055f) * s / 0.1f, col);
        Circle(c + V(-0.06f, -0.01f) * s / 0.1f, 0.055f * s / 0.1f, col);
        Circle(c + V(0.03f, -0.035f) * s / 0.1f, 0.075f * s / 0.1f, col);
    }
    void Star(V c, float r, Color col, float inner = 0.45f) {
        std::vector<V> v;
        // Ten corners, 36 degrees apart, alternate between r and r * inner and make five points.
        // Starting at -pi / 2 puts the first tip straight up, since y grows downwards.
        for (int i = 0; i < 10; ++i) {
            const float a = -kPi / 2 + float(i) * kPi / 5;
            const float rr = i % 2 ? r * inner : r;
            v.push_back(c + V(std::cos(a), std::sin(a)) * rr);
        }
        Poly(v, col);
    }
    // `base` is the foot of the tree, which rises from it by h. Three overlapping triangles start
    // a quarter of h lower each time and widen: the first spans h to 0.55h above the base, the
    // last 0.5h to 0.05h with a full width of w. The trunk is drawn first and shows below the last
    // one.
    void Pine(V base, float w, float h, Color col, Color trunk) {
        Rect(base + V(0, -h * 0.06f), V(w * 0.08f, h * 0.08f), 0.f, trunk);
        for (int i = 0; i < 3; ++i) {
            const float top = base.y - h + float(i) * h * 0.25f;
            const float bottom = top + h * 0.45f;
            const float hw = w * (0.28f + 0.11f * float(i));
            Poly({V(base.x, top), V(base.x + hw, bottom), V(base.x - hw, bottom)}, col);
        }
    }

    void WriteTo(Texture& tex) const {
        // Pictures count rows from the top and textures from the bottom, so row 0 goes to row N -
        // 1. Without the flip the scene would be upside down. MarkChanged comes once, after all
        // pixels are in.
        for (int y = 0; y < N; ++y)
            for (int x = 0; x < N; ++x) tex.SetPixel(x, N - 1 - y, px[size_t(y) * N + x]);
        tex.MarkChanged();
    }
};

// Polka dots over the whole picture: a plain backdrop would leave pieces with nothing on them.
void Dots(Painter& g, Color dot, float step = 1.f / 12.f, float r = 0.013f) {
    // Odd rows shift by half a step for the staggered pattern. Both loops run past 1 so that the
    // right and bottom edges get their dots too.
    for (int row = 0; row * step < 1.f + step; ++row)
        for (int col = 0; col * step < 1.f + step; ++col)
            g.Circle(V((float(col) + 0.5f * float(row % 2)) * step, (float(row) + 0.5f) * step), r, dot);
}

// A vertical gradient as a colour function over [y0, y1].
Painter::ColorFn Grad(Color a, Color b, float y0, float y1) {
    // The blend factor is 0 at y0 and 1 at y1, so callers pass the shape's own top and bottom to
    // spread the shading across it. The small floor avoids a division by zero when the two are
    // equal.
    return [=](V p) { return Lerp(a, b, (p.y - y0) / std::max(y1 - y0, 1e-6f)); };
}

// ---------------------------------------------------------------------------------------------
// Landscapes

void Meadow(Painter& g) {
    // Scenes are painted from back to front, so the order of calls decides what hides what. They
    // use fixed formulas instead of random numbers, so a picture repainted later, or at another
    // size, shows the same scene.
    g.VGradient(Hex(0x6EC6F5), Hex(0xDFF4FF));
    g.Circle(V(0.78f, 0.2f), 0.13f, Hex(0xFFF3B0, 0.5f));
    g.Circle(V(0.78f, 0.2f), 0.09f, Hex(0xFFD23F));
    g.Cloud(V(0.26f, 0.2f), 0.1f);
    g.Cloud(V(0.55f, 0.32f), 0.07f);
    g.Ellipse(V(0.2f, 0.78f), V(0.6f, 0.25f), Grad(Hex(0x9BD770), Hex(0x6FB64A), 0.55f, 0.8f));
    g.Ellipse(V(0.85f, 0.85f), V(0.6f, 0.28f), Grad(Hex(0x7CC95A), Hex(0x4E9A36), 0.6f, 1.f));
    // A red-roofed cottage on the far hill.
    g.Rect(V(0.3f, 0.56f), V(0.08f, 0.06f), 0.004f, Hex(0xFFF1DC));
    g.Poly({V(0.2f, 0.51f), V(0.3f, 0.43f), V(0.4f, 0.51f)}, Hex(0xD9483B));
    g.Rect(V(0.3f, 0.59f), V(0.02f, 0.035f), 0.004f, Hex(0x8A5A3C));
    g.Rect(V(0.355f, 0.55f), V(0.018f, 0.016f), 0.002f, Hex(0x7CC8F0));
    const std::array<Color, 3> petals{Hex(0xFF6B8A), Hex(0xFFFFFF), Hex(0xFFD23F)};
    for (int i = 0; i < 26; ++i) {
        // The sine shakes the even spacing, and multiples of 0.618 taken modulo 1 spread the
        // heights without visible rows. Flower 1 lands at x = 0.077 + 0.015 = 0.092 and y = 0.82 +
        // 0.12 * 0.618 = 0.894. The other scenes scatter their details in a similar way.
        const float x = 0.04f + 0.037f * float(i) + 0.02f * std::sin(float(i) * 2.3f);
        const float y = 0.82f + 0.12f * std::fmod(float(i) * 0.618f, 1.f);
        g.Circle(V(x, y), 0.012f, petals[size_t(i) % 3]);
        g.Circle(V(x, y), 0.004f, Hex(0xFFB400));
    }
}

void Mountains(Painter& g) {
    g.VGradient(Hex(0x88B8F0), Hex(0xF3E7F5));
    g.Poly({V(-0.1f, 0.7f), V(0.3f, 0.22f), V(0.7f, 0.7f)}, Hex(0x6C7FA8));
    // The snow cap shares the peak's top corner, and its outer corners lie close to the slopes, so
    // it must be moved together with the mountain.
    g.Poly({V(0.3f, 0.22f), V(0.385f, 0.32f), V(0.33f, 0.3f), V(0.29f, 0.34f), V(0.22f, 0.315f)},
           Hex(0xFFFFFF));
    g.Poly({V(0.35f, 0.7f), V(0.72f, 0.14f), V(1.1f, 0.7f)}, Hex(0x56688F));
    g.Poly({V(0.72f, 0.14f), V(0.8f, 0.26f), V(0.75f, 0.24f), V(0.7f, 0.28f), V(0.64f, 0.26f)},
           Hex(0xFFFFFF));
    g.Rect(V(0.5f, 0.72f), V(0.6f, 0.06f), 0.f, Hex(0x5E9E58));
    g.Rect(V(0.5f, 0.88f), V(0.6f, 0.13f), 0.f, Grad(Hex(0x4FA3D9), Hex(0x2E6FB0), 0.75f, 1.f));
    for (int i = 0; i < 6; ++i)
        g.Line(V(0.12f + 0.15f * float(i), 0.82f + 0.025f * float(i % 3)),
               V(0.2f + 0.15f * float(i), 0.82f + 0.025f * float(i % 3)), 0.004f, Hex(0xFFFFFF, 0.6f));
    for (int i = 0; i < 9; ++i)
        g.Pine(V(0.04f + 0.115f * float(i), 0.77f), 0.09f, 0.14f + 0.03f * float(i % 2), Hex(0x2F6B3A),
               Hex(0x6B4A2E));
}

void Beach(Painter& g) {
    g.VGradient(Hex(0xFF9A5A), Hex(0xFFD9A0));
    g.Circle(V(0.5f, 0.58f), 0.16f, Hex(0xFFF0B0, 0.6f));
    g.Circle(V(0.5f, 0.58f), 0.12f, Hex(0xFFE066));
    // The water's top edge is 0.7 - 0.12 = 0.58, the height of the sun's centre. Being drawn
    // later, it hides the lower half and leaves a setting sun.
    g.Rect(V(0.5f, 0.7f), V(0.6f, 0.12f), 0.f, Grad(Hex(0x2E8FBF), Hex(0x1D6A9A), 0.58f, 0.82f));
    for (int i = 0; i < 5; ++i)
        g.Line(V(0.38f + 0.02f * float(i % 2), 0.61f + 0.03f * float(i)),
               V(0.62f - 0.02f * float(i % 2), 0.61f + 0.03f * float(i)), 0.005f, Hex(0xFFE9A0, 0.7f));
    g.Ellipse(V(0.5f, 1.05f), V(0.9f, 0.3f), Grad(Hex(0xF6D38C), Hex(0xE6B563), 0.75f, 1.f));
    // Palm: a bending trunk of segments, then fronds.
    V prev(0.2f, 0.95f);
    // The trunk bends because x grows with t squared while y falls evenly, and it thins from 0.022
    // towards 0.016. After the last segment `prev` is the top, (0.32, 0.4), and the fronds and
    // coconuts below hang from it.
    for (int i = 1; i <= 8; ++i) {
        const float t = float(i) / 8.f;
        V next(0.2f + 0.12f * t * t, 0.95f - 0.55f * t);
        g.Line(prev, next, 0.022f - 0.006f * t, i % 2 ? Hex(0x8B5E34) : Hex(0x74492A));
        prev = next;
    }
    for (int i = 0; i < 7; ++i) {
        // Seven fronds fan out over half a turn above the trunk. Flattening the sine by 0.6 and
        // adding 0.05 makes them droop, and each ellipse is turned to its own direction.
        const float a = -kPi + float(i) * kPi / 6.f + 0.1f;
        g.Ellipse(prev + V(std::cos(a), std::sin(a) * 0.6f + 0.05f) * 0.12f, V(0.14f, 0.03f), Hex(0x2F8F3F),
                  a);
    }
    g.Circle(prev + V(-0.015f, 0.02f), 0.02f, Hex(0x6B3F1E));
    g.Circle(prev + V(0.02f, 0.025f), 0.02f, Hex(0x6B3F1E));
    g.Line(V(0.7f, 0.3f), V(0.73f, 0.28f), 0.005f, Hex(0x5A3A2A));  // two gulls
    g.Line(V(0.73f, 0.28f), V(0.76f, 0.3f), 0.005f, Hex(0x5A3A2A));
    g.Line(V(0.8f, 0.22f), V(0.82f, 0.205f), 0.004f, Hex(0x5A3A2A));
    g.Line(V(0.82f, 0.205f), V(0.84f, 0.22f), 0.004f, Hex(0x5A3A2A));
}

void NightForest(Painter& g) {
    g.VGradient(Hex(0x0E1A40), Hex(0x3B3F7A));
    for (int i = 0; i < 40; ++i) {
        const float x = std::fmod(float(i) * 0.377f, 1.f), y = std::fmod(float(i) * 0.619f, 0.6f);
        g.Circle(V(x, y), 0.003f + 0.003f * float(i % 3), Hex(0xFFF8D0, 0.85f));
    }
    g.Star(V(0.2f, 0.18f), 0.025f, Hex(0xFFF3A0));
    g.Circle(V(0.74f, 0.22f), 0.14f, Hex(0xFFF6C8, 0.15f));
    // A crescent: max with the negated second circle removes that circle from the first. The faint
    // disc drawn before it is the glow.
    g.Shape({0.6f, 0.1f, 0.86f, 0.34f}, Hex(0xFFF1B5), [](V p) {
        return std::max(DCircle(p, V(0.74f, 0.22f), 0.1f), -DCircle(p, V(0.79f, 0.18f), 0.085f));
    });
    // The far trees are lighter and taller; the ground strip then covers their feet, and a darker
    // row in front gives depth.
    for (int i = 0; i < 8; ++i)
        g.Pine(V(0.06f + 0.13f * float(i), 0.86f), 0.16f, 0.38f + 0.05f * float(i % 3), Hex(0x1E3B4A),
               Hex(0x1A2630));
    g.Rect(V(0.5f, 0.93f), V(0.6f, 0.08f), 0.f, Hex(0x14262E));
    for (int i = 0; i < 7; ++i) g.Pine(V(0.13f * float(i), 0.99f), 0.18f, 0.3f, Hex(0x10202A), Hex(0x0C161C));
    for (int i = 0; i < 6; ++i)
        g.Circle(V(0.15f + 0.14f * float(i), 0.62f + 0.05f * float(i % 2)), 0.006f, Hex(0xE8FF7A, 0.9f));
}

void Desert(Painter& g) {
    g.VGradient(Hex(0xFFB86B), Hex(0xFFE7B8));
    g.Circle(V(0.72f, 0.3f), 0.1f, Hex(0xFFF3C8));
    g.Ellipse(V(0.25f, 0.85f), V(0.65f, 0.28f), Grad(Hex(0xF2BF73), Hex(0xDE9E52), 0.6f, 1.f));
    g.Ellipse(V(0.9f, 0.95f), V(0.6f, 0.3f), Grad(Hex(0xE9A95E), Hex(0xC9823F), 0.66f, 1.f));
    g.Poly({V(0.05f, 0.62f), V(0.16f, 0.47f), V(0.27f, 0.62f)}, Hex(0xC98D4F));
    // The shaded face shares the top and the right corner with the pyramid before it, so the two
    // have to move together.
    g.Poly({V(0.16f, 0.47f), V(0.27f, 0.62f), V(0.19f, 0.62f)}, Hex(0xA9733C));
    const Color cactus = Hex(0x3E9B56);
    // The cactus is made of thick segments that meet at shared points. Their round caps fill the
    // elbows, so the joints need no shapes of their own.
    g.Line(V(0.6f, 0.88f), V(0.6f, 0.45f), 0.045f, cactus);
    g.Line(V(0.6f, 0.7f), V(0.5f, 0.7f), 0.028f, cactus);
    g.Line(V(0.5f, 0.7f), V(0.5f, 0.57f), 0.028f, cactus);
    g.Line(V(0.6f, 0.64f), V(0.7f, 0.64f), 0.028f, cactus);
    g.Line(V(0.7f, 0.64f), V(0.7f, 0.52f), 0.028f, cactus);
    for (int i = 0; i < 5; ++i)
        g.Line(V(0.59f, 0.48f + 0.08f * float(i)), V(0.59f, 0.52f + 0.08f * float(i)), 0.004f, Hex(0x2E7A42));
    g.Circle(V(0.6f, 0.42f), 0.018f, Hex(0xFF6F91));
    for (V b : {V(0.12f, 0.14f), V(0.22f, 0.2f), V(0.3f, 0.1f)}) {  // birds over the dunes
        g.Line(b, b + V(0.025f, 0.015f), 0.005f, Hex(0x7A4A2A));
        g.Line(b + V(0.025f, 0.015f), b + V(0.05f, 0.f), 0.005f, Hex(0x7A4A2A));
    }
    for (int i = 0; i < 12; ++i)  // pebbles and tufts along the foot of the picture
        g.Ellipse(V(0.04f + 0.085f * float(i), 0.8f + 0.12f * std::fmod(float(i) * 0.618f, 1.f)),
                  V(0.022f, 0.012f), i % 3 ? Hex(0xA86A33) : Hex(0x6FA84E));
}

void Winter(Painter& g) {
    g.VGradient(Hex(0x9FC8EE), Hex(0xE9F4FF));
    g.Ellipse(V(0.5f, 1.0f), V(0.9f, 0.32f), Grad(Hex(0xFFFFFF), Hex(0xD8E6F5), 0.7f, 1.f));
    g.Pine(V(0.13f, 0.74f), 0.18f, 0.4f, Hex(0x2F7D5B), Hex(0x6B4A2E));
    g.Pine(V(0.87f, 0.76f), 0.16f, 0.34f, Hex(0x2F7D5B), Hex(0x6B4A2E));
    const Color snow = Hex(0xFFFFFF), shade = Hex(0xDDE8F4);
    // The balls go from the bottom up so that each overlaps the one beneath, and each has its
    // gradient over its own height, such as 0.78 - 0.15 to 0.78 + 0.15 here.
    g.Circle(V(0.5f, 0.78f), 0.15f, Grad(snow, shade, 0.63f, 0.93f));
    g.Circle(V(0.5f, 0.56f), 0.11f, Grad(snow, shade, 0.45f, 0.67f));
    g.Circle(V(0.5f, 0.38f), 0.08f, Grad(snow, shade, 0.3f, 0.46f));
    g.Rect(V(0.5f, 0.47f), V(0.1f, 0.018f), 0.015f, Hex(0xE0413A));
    g.Rect(V(0.56f, 0.53f), V(0.018f, 0.05f), 0.012f, Hex(0xE0413A));
    g.Rect(V(0.5f, 0.295f), V(0.085f, 0.012f), 0.005f, Hex(0x2B2B36));
    g.Rect(V(0.5f, 0.245f), V(0.055f, 0.05f), 0.006f, Hex(0x2B2B36));
    g.Circle(V(0.47f, 0.36f), 0.01f, Hex(0x222222));
    g.Circle(V(0.53f, 0.36f), 0.01f, Hex(0x222222));
    g.Poly({V(0.5f, 0.38f), V(0.58f, 0.395f), V(0.5f, 0.4f)}, Hex(0xFF8A2A));
    for (float y : {0.53f, 0.59f, 0.72f}) g.Circle(V(0.5f, y), 0.011f, Hex(0x333340));
    g.Line(V(0.4f, 0.55f), V(0.28f, 0.47f), 0.007f, Hex(0x7A5236));
    g.Line(V(0.6f, 0.55f), V(0.72f, 0.46f), 0.007f, Hex(0x7A5236));
    for (int i = 0; i < 30; ++i)
        g.Circle(V(std::fmod(float(i) * 0.31f, 1.f), std::fmod(float(i) * 0.53f, 0.9f)), 0.006f,
                 Hex(0xFFFFFF, 0.9f));
}

// ---------------------------------------------------------------------------------------------
// Animals

void Cat(Painter& g) {
    g.VGradient(Hex(0xC8E7F2), Hex(0x9FD0E4));
    g.Ellipse(V(0.5f, 1.0f), V(0.4f, 0.2f), Hex(0xF09A3E));
    const Color fur = Hex(0xF5A54A), inner = Hex(0xFFC2C8);
    // The ears come before the head, which covers their lower ends; the pink inner triangles have
    // to follow the fur ones to be seen.
    g.Poly({V(0.22f, 0.42f), V(0.26f, 0.14f), V(0.45f, 0.3f)}, fur);
    g.Poly({V(0.78f, 0.42f), V(0.74f, 0.14f), V(0.55f, 0.3f)}, fur);
    g.Poly({V(0.27f, 0.36f), V(0.285f, 0.21f), V(0.39f, 0.3f)}, inner);
    g.Poly({V(0.73f, 0.36f), V(0.715f, 0.21f), V(0.61f, 0.3f)}, inner);
    g.Ellipse(V(0.5f, 0.55f), V(0.3f, 0.26f), Grad(Hex(0xF8B560), Hex(0xEE9538), 0.3f, 0.8f));
    g.Ellipse(V(0.5f, 0.66f), V(0.14f, 0.1f), Hex(0xFFF1DE));
    // s mirrors the eyes and whiskers about x = 0.5, so one set of offsets serves both sides.
    // Other scenes use the same loop for their pairs.
    for (float s : {-1.f, 1.f}) {
        const V e(0.5f + 0.11f * s, 0.5f);
        g.Ellipse(e, V(0.045f, 0.055f), Hex(0x7BC96F));
        g.Ellipse(e, V(0.015f, 0.045f), Hex(0x1E2A22));
        g.Circle(e + V(0.012f, -0.02f), 0.01f, Hex(0xFFFFFF));
        for (float k : {-0.02f, 0.02f})
            g.Line(V(0.5f + 0.1f * s, 0.64f + k), V(0.5f + 0.3f * s, 0.62f + 2.f * k), 0.003f, Hex(0x6B4A3A));
    }
    g.Poly({V(0.47f, 0.6f), V(0.53f, 0.6f), V(0.5f, 0.635f)}, Hex(0xF27A8A));
    // The mouth is two thin rings side by side, joined with min and cut with max so that just the
    // arcs below y = 0.65 remain.
    g.Shape({0.42f, 0.62f, 0.58f, 0.7f}, Hex(0x6B4A3A), [](V p) {
        const float a = std::abs(DCircle(p, V(0.47f, 0.64f), 0.03f)) - 0.004f;
        const float b = std::abs(DCircle(p, V(0.53f, 0.64f), 0.03f)) - 0.004f;
        return std::max(std::min(a, b), 0.65f - p.y);
    });
    for (float x : {0.36f, 0.44f, 0.56f, 0.64f})
        g.Line(V(x, 0.32f), V(x + (x < 0.5f ? 0.02f : -0.02f), 0.37f), 0.008f, Hex(0xD9822E));
}

void Fish(Painter& g) {
    g.VGradient(Hex(0x4FC3E8), Hex(0x1B5E9E));
    g.Ellipse(V(0.5f, 1.02f), V(0.7f, 0.12f), Hex(0xE8CF8E));
    for (int i = 0; i < 4; ++i) {
        const float x = 0.1f + 0.27f * float(i);
        for (int k = 0; k < 5; ++k)
            g.Circle(V(x + 0.02f * std::sin(float(k) * 1.4f), 0.92f - 0.06f * float(k)), 0.025f,
                     Hex(0x3FA860));
    }
    const V c(0.48f, 0.48f);
    // The tail and fin are drawn before the body, which hides where they join it.
    g.Poly({V(0.7f, 0.48f), V(0.9f, 0.32f), V(0.86f, 0.48f), V(0.9f, 0.64f)}, Hex(0xF0782F));
    g.Poly({V(0.45f, 0.3f), V(0.6f, 0.22f), V(0.6f, 0.34f)}, Hex(0xF0782F));
    g.Ellipse(c, V(0.26f, 0.17f), Grad(Hex(0xFFB347), Hex(0xF27B2A), 0.3f, 0.65f));
    // Each stripe is a band of half-width 0.022 whose middle sways by up to 0.02 with height.
    // Taking max with the body's own ellipse ends it at the outline, so both ellipses must keep
    // the same centre and radii.
    for (float x : {0.42f, 0.56f})
        g.Shape({x - 0.04f, 0.28f, x + 0.04f, 0.68f}, Hex(0xFFFFFF), [c, x](V p) {
            return std::max(DEllipse(p, c, V(0.26f, 0.17f)),
                            std::abs(p.x - x - 0.02f * std::sin((p.y - 0.48f) * 9.f)) - 0.022f);
        });
    g.Circle(V(0.32f, 0.44f), 0.035f, Hex(0xFFFFFF));
    g.Circle(V(0.315f, 0.445f), 0.02f, Hex(0x1A1A2A));
    g.Ellipse(V(0.52f, 0.55f), V(0.06f, 0.025f), Hex(0xF0782F), 0.5f);
    for (int i = 0; i < 4; ++i)
        g.Ring(V(0.2f - 0.02f * float(i % 2), 0.35f - 0.08f * float(i)), 0.014f + 0.005f * float(i), 0.003f,
               Hex(0xE8FAFF, 0.85f));
    for (int i = 0; i < 6; ++i)  // bubbles from a second fish out of sight
        g.Ring(V(0.78f + 0.08f * std::fmod(float(i) * 0.618f, 1.f), 0.3f - 0.05f * float(i)),
               0.012f + 0.004f * float(i % 3), 0.003f, Hex(0xE8FAFF, 0.85f));
}

void Penguin(Painter& g) {
    g.VGradient(Hex(0xBFE3F7), Hex(0xF2FAFF));
    g.Poly({V(-0.05f, 0.8f), V(0.15f, 0.5f), V(0.28f, 0.62f), V(0.36f, 0.55f), V(0.45f, 0.8f)},
           Hex(0xDCEFFA));
    g.Ellipse(V(0.5f, 1.0f), V(0.8f, 0.2f), Hex(0xFFFFFF));
    const Color body = Hex(0x263248);
    // The flippers sit behind the body with opposite tilts. The white face follows the dark body,
    // and the dark cap follows the face to cover its upper part.
    g.Ellipse(V(0.32f, 0.6f), V(0.06f, 0.16f), body, 0.35f);
    g.Ellipse(V(0.68f, 0.6f), V(0.06f, 0.16f), body, -0.35f);
    g.Ellipse(V(0.5f, 0.57f), V(0.2f, 0.3f), body);
    g.Ellipse(V(0.5f, 0.63f), V(0.14f, 0.22f), Hex(0xFFFFFF));
    g.Ellipse(V(0.5f, 0.38f), V(0.13f, 0.1f), Hex(0xFFFFFF));
    g.Ellipse(V(0.5f, 0.3f), V(0.16f, 0.08f), body);
    for (float s : {-1.f, 1.f}) {
        g.Circle(V(0.5f + 0.055f * s, 0.37f), 0.022f, Hex(0x1A1A2A));
        g.Circle(V(0.5f + 0.055f * s + 0.007f, 0.362f), 0.007f, Hex(0xFFFFFF));
        g.Ellipse(V(0.5f + 0.07f * s, 0.87f), V(0.065f, 0.025f), Hex(0xFF9A2E));
        g.Circle(V(0.5f + 0.1f * s, 0.43f), 0.02f, Hex(0xFFB0B8, 0.7f));
    }
    g.Poly({V(0.46f, 0.41f), V(0.54f, 0.41f), V(0.5f, 0.46f)}, Hex(0xFF9A2E));
    for (int i = 0; i < 40; ++i)  // falling snow, clear of the bird
        g.Circle(V(std::fmod(float(i) * 0.377f, 1.f), 0.02f + std::fmod(float(i) * 0.619f, 0.5f)),
                 0.006f + 0.003f * float(i % 2), Hex(0x8FB8DA));
}

void Ladybug(Painter& g) {
    g.VGradient(Hex(0xE9F7D8), Hex(0xC3E6A4));
    g.Ellipse(V(0.5f, 0.55f), V(0.48f, 0.26f), Grad(Hex(0x6CC04A), Hex(0x3E9530), 0.3f, 0.8f), -0.6f);
    g.Line(V(0.12f, 0.85f), V(0.88f, 0.25f), 0.006f, Hex(0x9ADB7A));
    const V c(0.52f, 0.55f);
    // Legs and feelers start from the middle and are drawn first; the head and shell then cover
    // their inner ends.
    for (float s : {-1.f, 1.f}) {
        g.Line(V(0.52f + 0.05f * s, 0.3f), V(0.52f + 0.11f * s, 0.2f), 0.006f, Hex(0x1E1E1E));
        g.Circle(V(0.52f + 0.11f * s, 0.2f), 0.016f, Hex(0x1E1E1E));
        for (float y : {0.45f, 0.56f, 0.67f})
            g.Line(V(0.52f, y), V(0.52f + 0.27f * s, y + 0.05f), 0.008f, Hex(0x1E1E1E));
    }
    g.Circle(V(0.52f, 0.34f), 0.09f, Hex(0x1E1E1E));
    g.Circle(c, 0.22f, Grad(Hex(0xF2453D), Hex(0xC72A2A), 0.33f, 0.77f));
    g.Line(V(0.52f, 0.36f), V(0.52f, 0.77f), 0.006f, Hex(0x1E1E1E));
    for (V d : {V(-0.1f, -0.08f), V(0.1f, -0.08f), V(-0.14f, 0.04f), V(0.14f, 0.04f), V(-0.07f, 0.13f),
                V(0.07f, 0.13f)})
        g.Circle(c + d, 0.035f, Hex(0x1E1E1E));
    g.Ellipse(V(0.45f, 0.42f), V(0.04f, 0.02f), Hex(0xFFFFFF, 0.5f), -0.6f);
    g.Circle(V(0.49f, 0.31f), 0.013f, Hex(0xFFFFFF));
    g.Circle(V(0.55f, 0.31f), 0.013f, Hex(0xFFFFFF));
    for (V f : {V(0.14f, 0.15f), V(0.86f, 0.86f)}) {  // daisies in the grass
        for (int i = 0; i < 8; ++i) {
            const float a = float(i) * kPi / 4.f;
            // The petal's long axis is turned to the angle it stands at, so it points away from
            // the flower's middle.
            g.Ellipse(f + V(std::cos(a), std::sin(a)) * 0.045f, V(0.03f, 0.013f), Hex(0xFFFFFF), a);
        }
        g.Circle(f, 0.022f, Hex(0xFFC928));
    }
}

void Chick(Painter& g) {
    g.VGradient(Hex(0xFFF2C4), Hex(0xFFE29A));
    g.Ellipse(V(0.5f, 1.02f), V(0.8f, 0.2f), Hex(0x8FD16A));
    for (int i = 0; i < 14; ++i) {
        const float x = 0.05f + 0.07f * float(i);
        g.Poly({V(x - 0.02f, 0.88f), V(x + 0.005f, 0.8f), V(x + 0.02f, 0.88f)}, Hex(0x6DBA4C));
    }
    const Color yellow = Hex(0xFFD43B);
    g.Circle(V(0.5f, 0.55f), 0.2f, Grad(Hex(0xFFE066), Hex(0xF5B921), 0.35f, 0.75f));
    g.Circle(V(0.5f, 0.33f), 0.13f, Grad(Hex(0xFFE680), yellow, 0.2f, 0.46f));
    g.Ellipse(V(0.66f, 0.54f), V(0.07f, 0.1f), Hex(0xF5B921), 0.5f);
    g.Poly({V(0.46f, 0.18f), V(0.5f, 0.12f), V(0.51f, 0.2f)}, Hex(0xF5B921));
    g.Poly({V(0.46f, 0.36f), V(0.54f, 0.36f), V(0.5f, 0.42f)}, Hex(0xFF8A2A));
    g.Circle(V(0.45f, 0.31f), 0.018f, Hex(0x2A1E14));
    g.Circle(V(0.55f, 0.31f), 0.018f, Hex(0x2A1E14));
    g.Circle(V(0.4f, 0.37f), 0.02f, Hex(0xFF9A8A, 0.7f));
    g.Circle(V(0.6f, 0.37f), 0.02f, Hex(0xFF9A8A, 0.7f));
    for (int i = 0; i < 10; ++i) {  // the sun at the top right
        const float a = float(i) * kPi / 5.f;
        g.Line(V(0.84f, 0.15f) + V(std::cos(a), std::sin(a)) * 0.08f,
               V(0.84f, 0.15f) + V(std::cos(a), std::sin(a)) * 0.11f, 0.006f, Hex(0xFF9F1C));
    }
    g.Circle(V(0.84f, 0.15f), 0.06f, Hex(0xFF9F1C));
    for (V b : {V(0.1f, 0.12f), V(0.2f, 0.22f)}) {  // a butterfly pair at the top left
        g.Ellipse(b + V(-0.022f, 0.f), V(0.022f, 0.03f), Hex(0x6EC6F5), 0.4f);
        g.Ellipse(b + V(0.022f, 0.f), V(0.022f, 0.03f), Hex(0x6EC6F5), -0.4f);
        g.Line(b + V(0.f, -0.02f), b + V(0.f, 0.02f), 0.004f, Hex(0x2A1E14));
    }
    // The shell it came from: the lower half of an egg with a zigzag rim.
    std::vector<V> shell{V(0.25f, 0.68f)};
    for (int i = 1; i < 10; ++i) shell.push_back(V(0.25f + 0.05f * float(i), i % 2 ? 0.62f : 0.69f));
    g.Poly(shell, [](V) { return Hex(0xFFFFFF); });
    // max with 0.68 - p.y keeps the part of the ellipse below y = 0.68. Drawn last, it covers the
    // bird's lower body so that the bird sits in the shell.
    g.Shape({0.24f, 0.6f, 0.76f, 0.95f}, Grad(Hex(0xFFFFFF), Hex(0xE7E2D6), 0.66f, 0.93f),
            [](V p) { return std::max(DEllipse(p, V(0.5f, 0.7f), V(0.25f, 0.22f)), 0.68f - p.y); });
}

void Frog(Painter& g) {
    g.VGradient(Hex(0x74CBE0), Hex(0x3A8FB8));
    for (int i = 0; i < 5; ++i)
        g.Ring(V(0.2f + 0.17f * float(i), 0.25f + 0.1f * float(i % 2)), 0.05f, 0.004f, Hex(0xFFFFFF, 0.35f));
    g.Shape({0.05f, 0.5f, 0.95f, 1.f}, Hex(0x4CAF50), [](V p) {
        const V d = p - V(0.5f, 0.78f);
        // atan2(d.x, -d.y) is the angle from straight up, so `wedge` is negative within 0.25
        // radians of the top. Negating it inside max cuts that sector out of the pad, and the
        // factor 0.2 turns radians into lengths, exact at 0.2 from the centre.
        const float wedge = std::abs(std::atan2(d.x, -d.y)) - 0.25f;  // the notch of the pad, at the top
        return std::max(DEllipse(p, V(0.5f, 0.78f), V(0.44f, 0.18f)), -wedge * 0.2f);
    });
    const Color skin = Hex(0x7ED957);
    g.Ellipse(V(0.5f, 0.66f), V(0.2f, 0.14f), Grad(skin, Hex(0x5DBB3A), 0.52f, 0.8f));
    g.Ellipse(V(0.5f, 0.52f), V(0.23f, 0.13f), skin);
    for (float s : {-1.f, 1.f}) {
        g.Circle(V(0.5f + 0.13f * s, 0.4f), 0.075f, skin);
        g.Circle(V(0.5f + 0.13f * s, 0.4f), 0.05f, Hex(0xFFFFFF));
        g.Circle(V(0.5f + 0.135f * s, 0.41f), 0.026f, Hex(0x1A1A1A));
        g.Circle(V(0.5f + 0.15f * s, 0.5f), 0.025f, Hex(0xFF8FA0, 0.6f));
        g.Ellipse(V(0.5f + 0.17f * s, 0.78f), V(0.07f, 0.03f), Hex(0x5DBB3A));
    }
    g.Shape({0.38f, 0.5f, 0.62f, 0.6f}, Hex(0x2E6B20),
            [](V p) { return std::max(std::abs(DCircle(p, V(0.5f, 0.47f), 0.09f)) - 0.005f, 0.5f - p.y); });
    g.Circle(V(0.8f, 0.66f), 0.03f, Hex(0xFF8FC8));
    g.Circle(V(0.8f, 0.66f), 0.012f, Hex(0xFFE066));
}

// ---------------------------------------------------------------------------------------------
// Food

void Tablecloth(Painter& g, Color a, Color b) {
    g.Fill([&](V p) {
        // Eight squares a side: the parity of column plus row picks the colour. At (0.2, 0.1) the
        // sum is 1 + 0, odd, so a; at (0.3, 0.1) it is 2 + 0, so b.
        const bool odd = (int(p.x * 8) + int(p.y * 8)) % 2;
        return odd ? a : b;
    });
}

void Pizza(Painter& g) {
    Tablecloth(g, Hex(0xF3D6D6), Hex(0xFFFFFF));
    g.Circle(V(0.5f, 0.52f), 0.44f, Hex(0x000000, 0.12f));
    g.Circle(V(0.5f, 0.5f), 0.44f, Hex(0xF4F4F4));
    g.Circle(V(0.5f, 0.5f), 0.38f, Hex(0xD99A4E));
    g.Circle(V(0.5f, 0.5f), 0.33f, Hex(0xFFCF4A));
    // A second layer over the cheese whose alpha ripples between 0 and 0.25, giving browned
    // patches without hard edges.
    g.Circle(V(0.5f, 0.5f), 0.33f, [](V p) {
        return Hex(0xF0A030, 0.25f * (0.5f + 0.5f * std::sin(p.x * 40.f) * std::sin(p.y * 37.f)));
    });
    for (V d : {V(0.f, -0.18f), V(0.16f, -0.08f), V(0.14f, 0.13f), V(-0.05f, 0.2f), V(-0.18f, 0.05f),
                V(-0.12f, -0.14f), V(0.02f, 0.02f)}) {
        g.Circle(V(0.5f, 0.5f) + d, 0.05f, Hex(0xC8322E));
        g.Circle(V(0.5f, 0.5f) + d + V(-0.012f, -0.012f), 0.014f, Hex(0xE55A50));
    }
    for (V d : {V(0.08f, -0.2f), V(0.22f, 0.03f), V(-0.2f, 0.18f), V(-0.1f, 0.05f)})
        g.Ellipse(V(0.5f, 0.5f) + d, V(0.03f, 0.014f), Hex(0x3E9B3E), d.x * 5.f);
    // Each cut is a whole diameter, so three of them, 60 degrees apart, make six slices. At 0.37
    // they stop just short of the crust's rim at 0.38.
    for (int i = 0; i < 3; ++i) {
        const float a = float(i) * kPi / 3.f;
        const V dir(std::cos(a), std::sin(a));
        g.Line(V(0.5f) - dir * 0.37f, V(0.5f) + dir * 0.37f, 0.004f, Hex(0xB87A38, 0.7f));
    }
}

void IceCream(Painter& g) {
    g.VGradient(Hex(0xD8F1FF), Hex(0xFCE3F2));
    Dots(g, Hex(0xFFFFFF));
    const std::vector<V> cone{V(0.33f, 0.52f), V(0.67f, 0.52f), V(0.5f, 0.95f)};
    g.Poly(cone, Hex(0xE9B169));
    // The waffle lines repeat each 0.06 along both diagonals; min joins the two sets and max with
    // the cone trims them. The added 10 keeps fmod's argument positive, because fmod keeps the
    // sign and x - y can be negative.
    g.Shape({0.33f, 0.52f, 0.67f, 0.95f}, Hex(0xC98B45), [&cone](V p) {
        const float a = std::abs(std::fmod(p.x + p.y + 10.f, 0.06f) - 0.03f) - 0.004f;
        const float b = std::abs(std::fmod(p.x - p.y + 10.f, 0.06f) - 0.03f) - 0.004f;
        return std::max(std::min(a, b), DPoly(p, cone));
    });
    g.Circle(V(0.4f, 0.47f), 0.12f, Grad(Hex(0xA8EBC8), Hex(0x7FD6A8), 0.35f, 0.59f));
    g.Circle(V(0.6f, 0.47f), 0.12f, Grad(Hex(0x9B6A4B), Hex(0x7A4E34), 0.35f, 0.59f));
    g.Circle(V(0.5f, 0.32f), 0.14f, Grad(Hex(0xFFB7D0), Hex(0xF58BB0), 0.18f, 0.46f));
    g.Ellipse(V(0.45f, 0.26f), V(0.04f, 0.02f), Hex(0xFFFFFF, 0.55f), -0.5f);
    const std::array<Color, 4> sprinkle{Hex(0xFFE066), Hex(0x6EC6F5), Hex(0xFFFFFF), Hex(0x8ADB6A)};
    // Steps of 2.4 radians keep neighbouring sprinkles apart. They start 0.04 to 0.11 from a point
    // near the scoop's middle, so they stay on its radius of 0.14.
    for (int i = 0; i < 12; ++i) {
        const float a = float(i) * 2.4f;
        const V c =
            V(0.5f, 0.33f) + V(std::cos(a), std::sin(a)) * (0.04f + 0.07f * std::fmod(float(i) * 0.37f, 1.f));
        g.Line(c, c + V(std::cos(a * 3.f), std::sin(a * 3.f)) * 0.018f, 0.006f, sprinkle[size_t(i) % 4]);
    }
    g.Line(V(0.5f, 0.16f), V(0.54f, 0.08f), 0.005f, Hex(0x6B8E23));
    g.Circle(V(0.5f, 0.17f), 0.04f, Hex(0xD62839));
    g.Circle(V(0.488f, 0.158f), 0.011f, Hex(0xFFFFFF, 0.6f));
}

void Watermelon(Painter& g) {
    g.VGradient(Hex(0xFFF6D6), Hex(0xFFE3B0));
    Dots(g, Hex(0xA8DC8C));
    const V c(0.5f, 0.38f);
    // Builds a half disc: max with c.y - p.y drops everything above the cut. The calls below use
    // it with shrinking radii, from the rind inwards, so each layer leaves a rim of the one
    // before.
    auto half = [c](float r) { return [c, r](V p) { return std::max(DCircle(p, c, r), c.y - p.y); }; };
    g.Shape({0.0f, 0.38f, 1.f, 0.84f}, Hex(0x000000, 0.1f),
            [c](V p) { return std::max(DCircle(p, c + V(0, 0.025f), 0.43f), c.y + 0.025f - p.y); });
    g.Shape({0.05f, 0.38f, 0.95f, 0.82f}, Hex(0x2E8B3E), half(0.43f));
    g.Shape({0.05f, 0.38f, 0.95f, 0.82f}, Hex(0x8ED16A), half(0.39f));
    g.Shape({0.05f, 0.38f, 0.95f, 0.82f}, Hex(0xF4FBE5), half(0.37f));
    g.Shape({0.05f, 0.38f, 0.95f, 0.82f}, Grad(Hex(0xFF6B6B), Hex(0xE83E4C), 0.38f, 0.74f), half(0.345f));
    for (int i = 0; i < 9; ++i) {
        // The seeds run from 0.12 to 0.88 of a half turn, which lies below the cut because y grows
        // downwards. The ellipse is taller than wide, so a - pi / 2 points it at the centre: seed
        // 4 has a = pi / 2, no tilt, and sits at (0.5, 0.58).
        const float a = kPi * (0.12f + 0.76f * float(i) / 8.f);
        const float r = 0.2f + 0.06f * float(i % 2);
        const V s = c + V(std::cos(a), std::sin(a)) * r;
        g.Ellipse(s, V(0.012f, 0.024f), Hex(0x2A1A1A), a - kPi / 2);
    }
    g.Rect(V(0.5f, 0.378f), V(0.35f, 0.006f), 0.003f, Hex(0xFF9A9A));
}

void Cupcake(Painter& g) {
    g.VGradient(Hex(0xE4DAFF), Hex(0xFFE0EE));
    Dots(g, Hex(0xFFFFFF));
    const std::vector<V> wrap{V(0.28f, 0.58f), V(0.72f, 0.58f), V(0.64f, 0.9f), V(0.36f, 0.9f)};
    g.Poly(wrap, Hex(0x6EC6F5));
    for (int i = 0; i < 7; ++i) {
        const float x = 0.31f + 0.063f * float(i);
        // Each pleat leans in towards x = 0.5 as the paper cup narrows: one at 0.31 on the top
        // edge reaches 0.5 - 0.19 * 0.65 = 0.3765 at y = 0.9. DPoly trims the pleats to the cup.
        g.Shape({0.25f, 0.55f, 0.75f, 0.92f}, Hex(0x4CA8DD), [&wrap, x](V p) {
            return std::max(
                std::abs(p.x - (0.5f + (x - 0.5f) * (1.f - 0.35f * (p.y - 0.58f) / 0.32f))) - 0.012f,
                DPoly(p, wrap));
        });
    }
    const Color cream = Hex(0xFFF4F8), pink = Hex(0xFFB3CF);
    g.Ellipse(V(0.5f, 0.56f), V(0.26f, 0.07f), pink);
    g.Ellipse(V(0.5f, 0.47f), V(0.22f, 0.075f), cream);
    g.Ellipse(V(0.5f, 0.39f), V(0.17f, 0.07f), pink);
    g.Ellipse(V(0.5f, 0.31f), V(0.11f, 0.06f), cream);
    g.Ellipse(V(0.5f, 0.25f), V(0.05f, 0.05f), pink);
    g.Line(V(0.5f, 0.17f), V(0.55f, 0.1f), 0.005f, Hex(0x6B8E23));
    g.Circle(V(0.5f, 0.18f), 0.045f, Hex(0xD62839));
    g.Circle(V(0.487f, 0.165f), 0.012f, Hex(0xFFFFFF, 0.6f));
    const std::array<Color, 4> sprinkle{Hex(0xFFE066), Hex(0x6EC6F5), Hex(0x8ADB6A), Hex(0xB070F0)};
    for (int i = 0; i < 16; ++i) {
        const float x = 0.3f + 0.4f * std::fmod(float(i) * 0.618f, 1.f),
                    y = 0.3f + 0.26f * std::fmod(float(i) * 0.381f, 1.f);
        // Points outside the frosting are skipped, so changing the loop count or the ellipse
        // changes how many sprinkles show, not merely where they are.
        if (DEllipse(V(x, y), V(0.5f, 0.44f), V(0.2f, 0.13f)) > 0) continue;
        g.Line(V(x, y), V(x + 0.015f, y + 0.008f * float(i % 3 - 1)), 0.005f, sprinkle[size_t(i) % 4]);
    }
}

void Burger(Painter& g) {
    g.VGradient(Hex(0xFFE9C2), Hex(0xFFCF8A));
    g.Ellipse(V(0.5f, 0.86f), V(0.4f, 0.05f), Hex(0x000000, 0.12f));
    g.Rect(V(0.5f, 0.78f), V(0.33f, 0.06f), 0.05f, Hex(0xE0A04E));
    g.Rect(V(0.5f, 0.68f), V(0.35f, 0.055f), 0.05f, Hex(0x6B3A22));
    std::vector<V> cheese{V(0.16f, 0.6f),  V(0.84f, 0.6f),  V(0.8f, 0.64f),  V(0.7f, 0.7f),
                          V(0.62f, 0.64f), V(0.42f, 0.64f), V(0.32f, 0.71f), V(0.24f, 0.64f)};
    g.Poly(cheese, Hex(0xFFC928));
    g.Rect(V(0.5f, 0.575f), V(0.33f, 0.022f), 0.02f, Hex(0xE8413A));
    for (int i = 0; i < 9; ++i) g.Circle(V(0.16f + 0.085f * float(i), 0.54f), 0.04f, Hex(0x6CC04A));
    // max with p.y - 0.52 keeps the upper half of the ellipse as the bun's dome. Coming after the
    // lettuce, it covers the tops of those circles and leaves a wavy edge.
    g.Shape({0.14f, 0.22f, 0.86f, 0.53f}, Grad(Hex(0xF2B562), Hex(0xD98A34), 0.24f, 0.52f),
            [](V p) { return std::max(DEllipse(p, V(0.5f, 0.52f), V(0.36f, 0.29f)), p.y - 0.52f); });
    for (int i = 0; i < 9; ++i) {
        const float x = 0.3f + 0.4f * std::fmod(float(i) * 0.618f, 1.f),
                    y = 0.3f + 0.15f * std::fmod(float(i) * 0.41f, 1.f);
        g.Ellipse(V(x, y), V(0.014f, 0.008f), Hex(0xFFF6DC), float(i));
    }
    g.Ellipse(V(0.38f, 0.32f), V(0.07f, 0.025f), Hex(0xFFFFFF, 0.3f), -0.3f);
}

void Apple(Painter& g) {
    g.VGradient(Hex(0xE5F6D9), Hex(0xC7E9B4));
    Dots(g, Hex(0xFFFFFF));
    g.Ellipse(V(0.5f, 0.88f), V(0.3f, 0.05f), Hex(0x000000, 0.1f));
    const auto red = Grad(Hex(0xFF5A4E), Hex(0xC41E2A), 0.3f, 0.85f);
    // Two side lobes and a lower ellipse are joined with min, then a circle above them is cut away
    // with max to make the dip for the stalk. One joined shape lets a single gradient cross it
    // without seams.
    g.Shape({0.15f, 0.25f, 0.85f, 0.9f}, red, [](V p) {
        const float a = DCircle(p, V(0.39f, 0.55f), 0.23f), b = DCircle(p, V(0.61f, 0.55f), 0.23f);
        const float body = std::min(std::min(a, b), DEllipse(p, V(0.5f, 0.64f), V(0.26f, 0.22f)));
        return std::max(body, -DCircle(p, V(0.5f, 0.22f), 0.1f));
    });
    g.Ellipse(V(0.36f, 0.48f), V(0.035f, 0.07f), Hex(0xFFFFFF, 0.45f), 0.3f);
    g.Line(V(0.5f, 0.34f), V(0.53f, 0.2f), 0.012f, Hex(0x6B4226));
    g.Ellipse(V(0.61f, 0.24f), V(0.08f, 0.035f), Grad(Hex(0x7ED957), Hex(0x3E9B3E), 0.2f, 0.28f), -0.4f);
    g.Line(V(0.55f, 0.265f), V(0.67f, 0.215f), 0.003f, Hex(0x2E7A2E));
}

// ---------------------------------------------------------------------------------------------
// Vehicles

void Car(Painter& g) {
    g.VGradient(Hex(0x8ED0F7), Hex(0xE8F6FF));
    g.Cloud(V(0.25f, 0.22f), 0.08f);
    g.Cloud(V(0.75f, 0.15f), 0.06f);
    g.Ellipse(V(0.2f, 0.7f), V(0.5f, 0.16f), Hex(0x9BD770));
    g.Ellipse(V(0.85f, 0.72f), V(0.45f, 0.14f), Hex(0x86C95F));
    g.Rect(V(0.5f, 0.86f), V(0.6f, 0.12f), 0.f, Hex(0x5A5F6E));
    for (int i = 0; i < 5; ++i)
        g.Rect(V(0.1f + 0.2f * float(i), 0.87f), V(0.05f, 0.008f), 0.004f, Hex(0xFFFFFF));
    g.Shape({0.28f, 0.4f, 0.72f, 0.6f}, Hex(0xE63946), [](V p) {
        // Subtracting 0.012 moves the outline outwards by that much and rounds the corners. The
        // car's body comes later and covers the cabin's lower edge.
        return DPoly(p, {V(0.3f, 0.58f), V(0.36f, 0.42f), V(0.64f, 0.42f), V(0.72f, 0.58f)}) - 0.012f;
    });
    g.Poly({V(0.36f, 0.565f), V(0.395f, 0.455f), V(0.49f, 0.455f), V(0.49f, 0.565f)}, Hex(0xBDE6FA));
    g.Poly({V(0.51f, 0.565f), V(0.51f, 0.455f), V(0.62f, 0.455f), V(0.66f, 0.565f)}, Hex(0xBDE6FA));
    g.Rect(V(0.5f, 0.64f), V(0.33f, 0.075f), 0.05f, Grad(Hex(0xF25563), Hex(0xC7283A), 0.57f, 0.72f));
    g.Rect(V(0.5f, 0.615f), V(0.3f, 0.006f), 0.003f, Hex(0xFFFFFF, 0.4f));
    g.Circle(V(0.81f, 0.625f), 0.022f, Hex(0xFFE066));
    g.Rect(V(0.185f, 0.63f), V(0.012f, 0.018f), 0.006f, Hex(0xFF8A2A));
    for (float x : {0.32f, 0.68f}) {
        g.Circle(V(x, 0.72f), 0.075f, Hex(0x22232B));
        g.Circle(V(x, 0.72f), 0.035f, Hex(0xC9CED8));
        g.Circle(V(x, 0.72f), 0.012f, Hex(0x6A7080));
    }
}

void Rocket(Painter& g) {
    g.VGradient(Hex(0x120B3A), Hex(0x3A1F6E));
    for (int i = 0; i < 45; ++i)
        g.Circle(V(std::fmod(float(i) * 0.413f, 1.f), std::fmod(float(i) * 0.271f, 1.f)),
                 0.002f + 0.0025f * float(i % 3), Hex(0xFFFFFF, 0.85f));
    g.Circle(V(0.18f, 0.2f), 0.1f, Grad(Hex(0xFFB36B), Hex(0xE0644A), 0.1f, 0.3f));
    g.Ellipse(V(0.18f, 0.2f), V(0.17f, 0.03f), Hex(0xFFE0B0, 0.8f), -0.3f);
    g.Circle(V(0.85f, 0.8f), 0.06f, Hex(0x7FD6F5));
    const float tilt = 0.5f;
    // The rocket is described upright and tilted about (0.52, 0.5). `rot` brings a picture point
    // back into the upright frame, so the distance functions can use plain coordinates.
    auto rot = [tilt](V p) {
        const V c(0.52f, 0.5f), d = p - c;
        const float cs = std::cos(tilt), sn = std::sin(tilt);
        return c + V(d.x * cs + d.y * sn, -d.x * sn + d.y * cs);
    };
    // The opposite turn to `rot`, for corners that go to Poly: upright to tilted. The point (0.52,
    // 0.26) near the nose moves to about (0.635, 0.289), leaning right. Both must use the same
    // centre and tilt or the fins come away from the body.
    auto rp = [&](const std::vector<V>& v) {
        std::vector<V> out;
        for (V q : v) {
            const V d = q - V(0.52f, 0.5f);
            const float cs = std::cos(-tilt), sn = std::sin(-tilt);
            out.push_back(V(0.52f, 0.5f) + V(d.x * cs + d.y * sn, -d.x * sn + d.y * cs));
        }
        return out;
    };
    // Tilted parts pass the whole canvas as their box, which saves working out turned bounds and
    // just costs more pixels to test. The flames come first so that the hull covers their upper
    // ends.
    g.Shape({0.f, 0.f, 1.f, 1.f}, Hex(0xFFB020),
            [&](V p) { return DEllipse(rot(p), V(0.52f, 0.83f), V(0.06f, 0.14f)); });
    g.Shape({0.f, 0.f, 1.f, 1.f}, Hex(0xFFF06A),
            [&](V p) { return DEllipse(rot(p), V(0.52f, 0.8f), V(0.035f, 0.09f)); });
    g.Poly(rp({V(0.43f, 0.58f), V(0.34f, 0.74f), V(0.44f, 0.7f)}), Hex(0xE63946));
    g.Poly(rp({V(0.61f, 0.58f), V(0.7f, 0.74f), V(0.6f, 0.7f)}), Hex(0xE63946));
    // The hull is an ellipse cut flat at y = 0.72. Its shading runs from x = 0.44 to 0.6 in the
    // upright frame, so it follows the tilt. The nose after it is the same ellipse kept above y =
    // 0.26.
    g.Shape(
        {0.f, 0.f, 1.f, 1.f},
        [&](V p) { return Lerp(Hex(0xFFFFFF), Hex(0xC9D3E3), (rot(p).x - 0.44f) / 0.16f); },
        [&](V p) { return std::max(DEllipse(rot(p), V(0.52f, 0.45f), V(0.1f, 0.3f)), rot(p).y - 0.72f); });
    g.Shape({0.f, 0.f, 1.f, 1.f}, Hex(0xE63946), [&](V p) {
        return std::max(DEllipse(rot(p), V(0.52f, 0.45f), V(0.1f, 0.3f)), rot(p).y - 0.26f);
    });
    g.Shape({0.f, 0.f, 1.f, 1.f}, Hex(0x5A6B8C),
            [&](V p) { return DCircle(rot(p), V(0.52f, 0.42f), 0.055f); });
    g.Shape({0.f, 0.f, 1.f, 1.f}, Hex(0x7FD6F5),
            [&](V p) { return DCircle(rot(p), V(0.52f, 0.42f), 0.04f); });
    g.Shape({0.f, 0.f, 1.f, 1.f}, Hex(0x5A6B8C),
            [&](V p) { return DBox(rot(p), V(0.52f, 0.7f), V(0.06f, 0.02f), 0.01f); });
}

void Balloon(Painter& g) {
    g.VGradient(Hex(0x7CC3F2), Hex(0xFFE7CF));
    g.Cloud(V(0.2f, 0.7f), 0.09f);
    g.Cloud(V(0.82f, 0.35f), 0.07f);
    g.Ellipse(V(0.3f, 1.05f), V(0.6f, 0.16f), Hex(0x8CCB6A));
    g.Ellipse(V(0.85f, 1.08f), V(0.5f, 0.16f), Hex(0x6FB64A));
    const std::array<Color, 4> stripes{Hex(0xFF5A5F), Hex(0xFFD23F), Hex(0x3FB7E8), Hex(0xFFFFFF)};
    const V c(0.5f, 0.37f);
    g.Shape(
        {0.2f, 0.05f, 0.8f, 0.7f},
        [&](V p) {
            // asin turns the sideways offset into an angle around a sphere, and seven equal angles
            // make the stripes. They look curved because they narrow: the middle one is about
            // 0.125 wide, the outermost 0.028. At the right rim k comes out as 7, hence the clamp
            // to 6.
            const float u = std::asin(std::clamp((p.x - c.x) / 0.28f, -1.f, 1.f));
            const int k = int(std::floor((u + kPi / 2) / (kPi / 7.f)));
            Color col = stripes[size_t(std::clamp(k, 0, 6)) % 4];
            // Darkens towards the right rim by up to 18 percent; the left half keeps its plain
            // colours.
            return Lerp(col, Hex(0x000000), 0.18f * std::max(0.f, (p.x - c.x) / 0.28f));
        },
        [c](V p) {
            const float body = DCircle(p, c, 0.28f);
            const float neck = DPoly(p, {V(0.25f, 0.42f), V(0.75f, 0.42f), V(0.56f, 0.7f), V(0.44f, 0.7f)});
            // min joins the round top and the tapering neck into one shape, so the stripes run
            // through both.
            return std::min(body, neck);
        });
    g.Ellipse(V(0.4f, 0.25f), V(0.04f, 0.07f), Hex(0xFFFFFF, 0.35f), 0.4f);
    for (float s : {-1.f, 1.f})
        g.Line(V(0.5f + 0.055f * s, 0.7f), V(0.5f + 0.045f * s, 0.79f), 0.003f, Hex(0x6B4A2E));
    g.Rect(V(0.5f, 0.82f), V(0.055f, 0.04f), 0.01f, Hex(0xA5703F));
    g.Rect(V(0.5f, 0.79f), V(0.06f, 0.01f), 0.005f, Hex(0x7A4E2A));
}

void Train(Painter& g) {
    g.VGradient(Hex(0xA8DDF7), Hex(0xEAF7FF));
    g.Ellipse(V(0.3f, 0.72f), V(0.55f, 0.2f), Hex(0x9BD770));
    g.Ellipse(V(0.9f, 0.75f), V(0.5f, 0.2f), Hex(0x7CC95A));
    g.Rect(V(0.5f, 0.9f), V(0.6f, 0.1f), 0.f, Hex(0xB49A7A));
    for (int i = 0; i < 11; ++i)
        g.Rect(V(0.05f + 0.1f * float(i), 0.86f), V(0.02f, 0.012f), 0.f, Hex(0x7A5A3C));
    g.Rect(V(0.5f, 0.845f), V(0.6f, 0.006f), 0.f, Hex(0x6A7080));
    // Each puff is further left, higher and larger than the last, as if the smoke trails behind;
    // the last one runs over the picture's top edge.
    for (int i = 0; i < 4; ++i)
        g.Circle(V(0.3f - 0.05f * float(i), 0.26f - 0.07f * float(i)), 0.04f + 0.015f * float(i),
                 Hex(0xFFFFFF, 0.9f));
    g.Rect(V(0.32f, 0.4f), V(0.035f, 0.07f), 0.01f, Hex(0x2B2B36));
    g.Rect(V(0.32f, 0.33f), V(0.05f, 0.015f), 0.008f, Hex(0x2B2B36));
    g.Rect(V(0.42f, 0.6f), V(0.2f, 0.13f), 0.03f, Grad(Hex(0x3A7BD5), Hex(0x2A5AA8), 0.5f, 0.72f));
    g.Rect(V(0.69f, 0.54f), V(0.1f, 0.2f), 0.02f, Hex(0xE63946));
    g.Rect(V(0.69f, 0.335f), V(0.13f, 0.02f), 0.01f, Hex(0x2B2B36));
    g.Rect(V(0.69f, 0.47f), V(0.06f, 0.06f), 0.01f, Hex(0xBDE6FA));
    g.Rect(V(0.42f, 0.5f), V(0.2f, 0.012f), 0.006f, Hex(0xFFD23F));
    g.Poly({V(0.2f, 0.7f), V(0.12f, 0.8f), V(0.24f, 0.8f)}, Hex(0x2B2B36));
    g.Circle(V(0.23f, 0.55f), 0.04f, Hex(0xFFE066));
    for (float x : {0.32f, 0.5f}) {
        g.Circle(V(x, 0.77f), 0.065f, Hex(0xE63946));
        g.Circle(V(x, 0.77f), 0.025f, Hex(0x2B2B36));
    }
    g.Circle(V(0.7f, 0.76f), 0.075f, Hex(0xE63946));
    g.Circle(V(0.7f, 0.76f), 0.028f, Hex(0x2B2B36));
    g.Line(V(0.32f, 0.77f), V(0.7f, 0.76f), 0.01f, Hex(0xC9CED8));
}

void Plane(Painter& g) {
    g.VGradient(Hex(0x4FA8EC), Hex(0xCFEAFF));
    g.Cloud(V(0.2f, 0.78f), 0.1f);
    g.Cloud(V(0.8f, 0.85f), 0.08f);
    g.Cloud(V(0.78f, 0.18f), 0.06f);
    g.Line(V(0.02f, 0.56f), V(0.25f, 0.5f), 0.008f, Hex(0xFFFFFF, 0.6f));
    g.Line(V(0.02f, 0.6f), V(0.25f, 0.54f), 0.008f, Hex(0xFFFFFF, 0.6f));
    // This wing is drawn before the fuselage and the other one after it, which puts one behind the
    // plane and one in front.
    g.Poly({V(0.48f, 0.5f), V(0.4f, 0.78f), V(0.5f, 0.78f), V(0.62f, 0.5f)}, Hex(0xC9D3E3));
    g.Poly({V(0.3f, 0.46f), V(0.22f, 0.3f), V(0.3f, 0.3f), V(0.38f, 0.44f)}, Hex(0xE63946));
    g.Shape({0.2f, 0.35f, 0.9f, 0.55f}, Grad(Hex(0xFFFFFF), Hex(0xD5DCE8), 0.4f, 0.54f), [](V p) {
        return std::min(DSegment(p, V(0.3f, 0.47f), V(0.78f, 0.44f), 0.055f),
                        DEllipse(p, V(0.8f, 0.445f), V(0.08f, 0.052f)));
    });
    g.Poly({V(0.5f, 0.45f), V(0.42f, 0.25f), V(0.5f, 0.25f), V(0.62f, 0.44f)}, Hex(0xE9EEF5));
    g.Rect(V(0.55f, 0.475f), V(0.25f, 0.008f), 0.004f, Hex(0xE63946));
    for (int i = 0; i < 6; ++i) g.Circle(V(0.4f + 0.055f * float(i), 0.44f), 0.013f, Hex(0x3A7BD5));
    g.Shape({0.78f, 0.4f, 0.9f, 0.46f}, Hex(0x2A4A7A),
            [](V p) { return std::max(DEllipse(p, V(0.82f, 0.43f), V(0.05f, 0.028f)), p.y - 0.44f); });
}

void Ship(Painter& g) {
    g.VGradient(Hex(0x9ED8F5), Hex(0xFFF0D6));
    g.Circle(V(0.8f, 0.22f), 0.08f, Hex(0xFFE066));
    g.Rect(V(0.5f, 0.82f), V(0.6f, 0.2f), 0.f, Grad(Hex(0x3F9BD6), Hex(0x1D5F98), 0.62f, 1.f));
    g.Line(V(0.5f, 0.18f), V(0.5f, 0.64f), 0.008f, Hex(0x7A4E2A));
    g.Poly({V(0.48f, 0.2f), V(0.48f, 0.58f), V(0.22f, 0.58f)}, Hex(0xFFFFFF));
    g.Poly({V(0.52f, 0.25f), V(0.52f, 0.58f), V(0.74f, 0.58f)}, Hex(0xF4F0E6));
    g.Poly({V(0.5f, 0.16f), V(0.6f, 0.18f), V(0.5f, 0.2f)}, Hex(0xE63946));
    g.Poly({V(0.2f, 0.62f), V(0.8f, 0.62f), V(0.7f, 0.74f), V(0.3f, 0.74f)},
           Grad(Hex(0xD9483B), Hex(0xA8302A), 0.62f, 0.74f));
    g.Rect(V(0.5f, 0.645f), V(0.3f, 0.01f), 0.005f, Hex(0xFFFFFF));
    for (int i = 0; i < 3; ++i) g.Circle(V(0.4f + 0.1f * float(i), 0.69f), 0.014f, Hex(0xFFE9A0));
    for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 6; ++i) {
            // Odd rows shift by half the spacing of 0.18. Each wave is a thin ring centred 0.04
            // below c with radius 0.05, cut to the part above c.y + 0.005, which leaves a low
            // arch.
            const V c(0.08f + 0.18f * float(i) + 0.09f * float(row % 2), 0.8f + 0.07f * float(row));
            g.Shape({c.x - 0.05f, c.y - 0.02f, c.x + 0.05f, c.y + 0.02f}, Hex(0xFFFFFF, 0.6f), [c](V p) {
                return std::max(std::abs(DCircle(p, c + V(0, 0.04f), 0.05f)) - 0.004f, p.y - c.y - 0.005f);
            });
        }
    for (float x : {0.2f, 0.3f}) {
        g.Line(V(x, 0.3f), V(x + 0.025f, 0.285f), 0.004f, Hex(0x4A4A5A));
        g.Line(V(x + 0.025f, 0.285f), V(x + 0.05f, 0.3f), 0.004f, Hex(0x4A4A5A));
    }
}

using PaintFn = void (*)(Painter&);
// Indexed by puzzle, then picture; the rows must stay in step with the names in PuzzleTheme. A
// missing entry would be a null pointer that PaintPixels calls. The painters use nothing but the
// Painter they are given, so the worker and another thread may run them at once.
constexpr PaintFn kPictures[kPuzzleArtPuzzles][kPuzzleArtPictures] = {
    {Meadow, Mountains, Beach, NightForest, Desert, Winter},
    {Cat, Fish, Penguin, Ladybug, Chick, Frog},
    {Pizza, IceCream, Watermelon, Cupcake, Burger, Apple},
    {Car, Rocket, Balloon, Train, Plane, Ship},
};

}  // namespace

namespace {

// One texture per picture for the whole run, handed out as a placeholder and painted only while
// a view shows it: all 24 at full size held up the album's first frame and 24 MB (more in GL).
struct PictureSlot {
    // Copies of this sprite share its texture, and a finished picture or the placeholder replaces
    // that texture's contents in place, so a view needs no new sprite.
    Sprite sprite;
    // Requests not yet released; the picture is dropped when this returns to 0.
    int users = 0;
    int size = 0;          // painted or being painted at this many pixels; 0: the placeholder
    uint32_t request = 0;  // bumped on every new paint or release, so a stale result is dropped
};

constexpr int kSlots = kPuzzleArtPuzzles * kPuzzleArtPictures;

// The plain card a view shows until its picture arrives: the album's page colour, a shade darker.
void ShowPlaceholder(Texture& tex) {
    // Shrinking to one pixel is also what gives up the full-size pixels when a picture is
    // released.
    tex.Replace(1, 1, {226, 223, 214, 255});
}

// Returns null for ids out of range, which the public functions use as their check. No lock guards
// the array, so it belongs to the main thread; the worker is given plain numbers and does not
// touch it while painting.
PictureSlot* Slot(int puzzleId, int picId) {
    if (puzzleId < 0 || puzzleId >= kPuzzleArtPuzzles || picId < 0 || picId >= kPuzzleArtPictures)
        return nullptr;
    static std::array<PictureSlot, size_t(kSlots)> slots;
    // Row by row: puzzle 2, picture 3 is slot 2 * 6 + 3 = 15.
    PictureSlot& slot = slots[size_t(puzzleId * kPuzzleArtPictures + picId)];
    // The sprite is made on first use and then kept, so the texture stays the same object through
    // every request and release.
    if (!slot.sprite) {
        slot.sprite = Sprite{std::make_shared<Texture>(1, 1)};
        ShowPlaceholder(*slot.sprite.texture);
    }
    return &slot;
}

// Checks nothing: the ids must already be valid and the size at least 1. The temporary Texture
// turns colours into bytes in the texture's own row order, and its pixels are moved out. It shares
// no state, so it can run on any thread.
std::vector<uint8_t> PaintPixels(int puzzleId, int picId, int size) {
    Painter g(size);
    kPictures[puzzleId][picId](g);
    Texture tex(size, size);
    g.WriteTo(tex);
    return std::move(tex.pixels());
}

// The art worker: one thread that paints asked pictures in order and posts each result to the
// main thread. Lives for the run; started by the first request, joined at exit.
class ArtWorker {
public:
    // Plain values, so the worker needs nothing from the slot. `request` is the slot's number at
    // the time of asking and is compared again when the result arrives.
    struct Job {
        int puzzleId, picId, size;
        uint32_t request;
    };

    // Waiting jobs are dropped, but a picture already being painted is finished before join
    // returns; Run then sees stop_ and posts nothing. The join is required, since destroying a
    // running std::thread ends the program.
    ~ArtWorker() {
        {
            std::lock_guard lock(mutex_);
            // Set under the mutex so that the worker cannot miss it between testing its condition
            // and going to sleep.
            stop_ = true;
            jobs_.clear();
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void Add(Job job) {
        {
            std::lock_guard lock(mutex_);
            // Started at the first job under the same lock, so two callers cannot both start it.
            // The new thread waits for the mutex until this block ends and then finds the job
            // queued.
            if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
            jobs_.push_back(job);
        }
        wake_.notify_all();
    }

    void WaitIdle() {
        std::unique_lock lock(mutex_);
        // Both parts are needed: while the last job is being painted the queue is already empty
        // and busy_ alone shows the work. If nothing was ever asked for, this returns at once.
        idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
    }

private:
    // Holds the mutex except while painting or waiting. One thread takes jobs from the front, so
    // results are posted in the order they were asked for.
    void Run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            // The condition is tested again after each wake, which covers spurious wakes and jobs
            // added before the wait began.
            wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
            if (stop_) return;
            const Job job = jobs_.front();
            jobs_.pop_front();
            // Has to be set before the unlock, otherwise WaitIdle could find an empty queue and
            // return while this picture is still unpainted.
            busy_ = true;
            // Painting is the slow part; with the lock held, Add would stall the main thread for a
            // whole picture.
            lock.unlock();
            // Held by a shared pointer so that copying the posted closure does not copy the
            // pixels.
            auto pixels =
                std::make_shared<std::vector<uint8_t>>(PaintPixels(job.puzzleId, job.picId, job.size));
            lock.lock();
            busy_ = false;
            if (stop_) return;
            // Posted under the lock: the waiter sees the result queued once the worker is idle.
            MainThreadQueue::Post([job, pixels] {
                PictureSlot* slot = Slot(job.puzzleId, job.picId);
                // Runs on the main thread. A picture asked for, released and asked for again takes
                // the numbers 1, 2 and 3, so the result carrying 1 is dropped and the one carrying
                // 3 is shown.
                if (slot && slot->request == job.request)
                    slot->sprite.texture->Replace(job.size, job.size, std::move(*pixels));
            });
            // busy_ was cleared under this lock, so a waiter that wakes finds its condition true
            // unless another job has been added meanwhile.
            if (jobs_.empty()) idle_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::deque<Job> jobs_;
    bool busy_ = false, stop_ = false;
    std::thread thread_;
};

// Built on first use and destroyed at exit, where its destructor stops and joins the thread.
ArtWorker& Worker() {
    static ArtWorker worker;
    return worker;
}

}  // namespace

// Starts no painting: the sprite shows the placeholder, or whatever its slot holds, until
// RequestPuzzlePicture has a result. Ids out of range give an empty sprite.
Sprite PuzzlePictureSprite(int puzzleId, int picId) {
    const PictureSlot* slot = Slot(puzzleId, picId);
    return slot ? slot->sprite : Sprite{};
}

// Paints at once on the calling thread into a texture of its own, leaving the slot's picture,
// count and size alone. The size is not capped here as it is in a request. Bad ids or a size below
// 1 give null.
TexturePtr PaintPuzzlePicture(int puzzleId, int picId, int size) {
    if (!Slot(puzzleId, picId) || size < 1) return nullptr;
    auto tex = std::make_shared<Texture>(size, size);
    tex->Replace(size, size, PaintPixels(puzzleId, picId, size));
    return tex;
}

// Each call with valid ids must be matched by one ReleasePuzzlePicture, even when it starts no
// painting. Asking for 100, 200 and then 50 pixels, all within the cap, paints twice and counts
// three users.
void RequestPuzzlePicture(int puzzleId, int picId, int size) {
    PictureSlot* slot = Slot(puzzleId, picId);
    if (!slot) return;
    // Counted before the early return below; otherwise a view that shares an existing copy could
    // lose it when another view lets go.
    ++slot->users;
    size = std::clamp(size, 1, kPuzzlePictureSize);
    if (slot->size >= size) return;  // a sharper copy is already there or on its way
    // Recorded when asked, not when done, so a second request for the same size does not queue the
    // work twice.
    slot->size = size;
    // The new number also makes a smaller copy still being painted stale, so it cannot land on top
    // of the sharper one. What the texture shows meanwhile stays until the result arrives.
    Worker().Add({puzzleId, picId, size, ++slot->request});
}

// Just the last user's release clears the picture, and a release with no users is ignored, so the
// count cannot fall below 0.
void ReleasePuzzlePicture(int puzzleId, int picId) {
    PictureSlot* slot = Slot(puzzleId, picId);
    if (!slot || slot->users == 0 || --slot->users > 0) return;
    slot->size = 0;
    // A job still queued or being painted is not cancelled; the changed number makes its result be
    // dropped instead of overwriting the placeholder. Size 0 above makes the next request paint
    // afresh.
    ++slot->request;
    ShowPlaceholder(*slot->sprite.texture);
}

// On return the results are queued for the main thread but not necessarily applied; the textures
// change when that queue runs.
void WaitForPuzzlePictures() {
    Worker().WaitIdle();
}

namespace {

// One pixel of a fragment icon: a dark tile under a 3x3 grid whose cell `position` is lit gold
// (-1: none lit).
constexpr int kIconSize = 256;
// Leaves (256 - 52) / 3 = 68 pixels for each cell.
constexpr float kIconPad = 26.f, kIconCell = (kIconSize - 2 * kIconPad) / 3.f;

// Gives the cell 0 to 8, row by row from the top left, for a texture pixel whose y counts up. The
// margin belongs to the nearest cell through the clamp. At (100, 100) the flipped y is 155.5, so
// column and row are both 1 and the cell is 4. This division must match the one in IconPixel.
int IconCellAt(int x, int y) {
    const float px = float(x) + 0.5f, py = float(kIconSize) - 0.5f - float(y);
    const int cx = std::clamp(int((px - kIconPad) / kIconCell), 0, 2),
              cy = std::clamp(int((py - kIconPad) / kIconCell), 0, 2);
    return cy * 3 + cx;
}

Color IconPixel(int x, int y, int position) {
    static const Color tileTop = Hex(0x4A5A96), tileBottom = Hex(0x2E3A6A), cellColor = Hex(0xFFFFFF, 0.28f);
    static const Color litTop = Hex(0xFFE27A), litBottom = Hex(0xF5A623), shine = Hex(0xFFFFFF);
    const int n = kIconSize;
    const float pad = kIconPad, cell = kIconCell;
    const V p(x + 0.5f, n - 0.5f - float(y));  // y down, so position 0 is the top left
    // Distances are in pixels here, so the coverage below needs no scaling by size. The tile sits
    // 2 pixels inside the edge, and its alpha falls to 0 around the rounded corners.
    const float tile = DBox(p, V(n / 2.f), V(n / 2.f - 2.f), 44.f);
    Color col = Lerp(tileTop, tileBottom, p.y / float(n));
    const float alpha = std::clamp(0.5f - tile, 0.f, 1.f);
    const int cx = std::clamp(int((p.x - pad) / cell), 0, 2), cy = std::clamp(int((p.y - pad) / cell), 0, 2);
    const V c(pad + (float(cx) + 0.5f) * cell, pad + (float(cy) + 0.5f) * cell);
    const bool lit = cy * 3 + cx == position;
    // A cell's square is 2 * (34 - 6) = 56 pixels wide, which leaves 12 between neighbours.
    const float d = DBox(p, c, V(cell * 0.5f - 6.f), 14.f);
    const float in = std::clamp(0.5f - d, 0.f, 1.f);
    Color piece = cellColor;
    if (lit) {
        piece = Lerp(litTop, litBottom, (p.y - c.y + cell * 0.5f) / cell);
        // d + 6 climbs from 0 to 1 between 6 and 5 pixels inside the outline, so the shine is a
        // rim about 6 pixels wide at 60 percent white, in the upper half of the cell.
        piece = Lerp(piece, shine, 0.6f * std::clamp(d + 6.f, 0.f, 1.f) * (p.y < c.y ? 1.f : 0.f));
    }
    // Unlit squares carry an alpha of 0.28, so the tile's gradient shows through them; the lit one
    // is opaque.
    col = Lerp(col, Color(piece.r, piece.g, piece.b, 1.f), in * piece.a);
    return Color(col.r, col.g, col.b, alpha);
}

}  // namespace

Sprite PuzzleFragmentIconSprite(int position) {
    if (position < 0 || position > 8) return {};
    // The nine icons differ only in their lit cell, and the play screen asks for all of them
    // at start-up: the unlit icon is painted once, each copy repaints its own cell, and the
    // unlit one is not kept.
    static const std::array<Sprite, 9> icons = [] {
        Texture unlit(kIconSize, kIconSize);
        // Position -1 matches no cell, as the cells run from 0 to 8.
        for (int y = 0; y < kIconSize; ++y)
            for (int x = 0; x < kIconSize; ++x) unlit.SetPixel(x, y, IconPixel(x, y, -1));
        std::array<Sprite, 9> made;
        for (int k = 0; k < 9; ++k) {
            auto tex = std::make_shared<Texture>(kIconSize, kIconSize);
            tex->pixels() = unlit.pixels();
            // Relies on `position` changing nothing outside its own cell; a glow that spilled over
            // would be cut at the border. The middle cell is 68 by 68, so 4624 of 65536 pixels are
            // computed again.
            for (int y = 0; y < kIconSize; ++y)
                for (int x = 0; x < kIconSize; ++x)
                    if (IconCellAt(x, y) == k) tex->SetPixel(x, y, IconPixel(x, y, k));
            // Needed after writing pixels directly, as in WriteTo; it follows the last write.
            tex->MarkChanged();
            made[size_t(k)] = Sprite{tex};
        }
        return made;
    }();
    // All nine are built by the first valid call, and later calls return copies that share those
    // textures.
    return icons[size_t(position)];
}

Sprite PuzzleCoverSprite() {
    static Sprite s;
    // Built on the first call and kept. Neither this check nor the assignment at the end is
    // locked, so calls belong on one thread.
    if (s) return s;
    const int n = 128;
    auto tex = std::make_shared<Texture>(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const V p(x + 0.5f, y + 0.5f);
            // Opaque to the last pixel: covers abut, and nothing of the hidden picture may show
            // between them. A darker rim tells the tiles apart instead of a gap.
            const float edge = DBox(p, V(n / 2.f), V(n / 2.f), 0.f);
            // A faint raised piece: a knob-topped square drawn a little lighter.
            const float piece = std::min(DBox(p, V(n / 2.f, n / 2.f - 6.f), V(26.f), 6.f),
                                         DCircle(p, V(n / 2.f, n / 2.f + 28.f), 13.f));
            const float shade = 1.f - 0.1f * std::clamp(0.5f - piece, 0.f, 1.f) -
                                0.08f * std::clamp(1.5f - std::abs(piece), 0.f, 1.f);
            // edge is negative inside the tile: the rim is 0 from 4 pixels in and full from 3
            // pixels in to the border, where it takes 16 percent off the brightness.
            const float rim = std::clamp(edge + 4.f, 0.f, 1.f);
            const float v = shade * (1.f - 0.16f * rim);
            tex->SetPixel(x, y, Color(v, v, v, 1.f));
        }
    s = Sprite{tex};
    return s;
}

Sprite PuzzleHighlightSprite() {
    static Sprite s;
    if (s) return s;
    const int n = 128;
    auto tex = std::make_shared<Texture>(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const V p(x + 0.5f, y + 0.5f);
            // Distance to the outline of a rounded square set 6 pixels in, the same on both sides
            // of the line. The middle of the tile stays transparent, so what lies under it shows.
            const float ring = std::abs(DBox(p, V(n / 2.f), V(n / 2.f - 6.f), 12.f));
            const float band = ring - 4.f, glow = ring - 1.f;
            // The stronger of a solid band, about 4 pixels to each side, and a glow that fades out
            // at 7. At 5 pixels the band is gone and the glow gives 0.35 * (1 - 4 / 6), about
            // 0.12.
            const float a =
                std::max(std::clamp(0.5f - band, 0.f, 1.f), 0.35f * std::clamp(1.f - glow / 6.f, 0.f, 1.f));
            tex->SetPixel(x, y, Color(1.f, 0.82f, 0.25f, a));
        }
    s = Sprite{tex};
    return s;
}

std::string PuzzleTheme(int puzzleId) {
    static const char* const kThemes[kPuzzleArtPuzzles] = {"Landscapes", "Animals", "Treats", "On the move"};
    // An id outside the table still gets a name counted from one: 4 gives "Puzzle 5".
    return puzzleId >= 0 && puzzleId < kPuzzleArtPuzzles ? kThemes[puzzleId]
                                                         : "Puzzle " + std::to_string(puzzleId + 1);
}

}  // namespace quillow
