/*
 * Turns interface rectangles into one vertex list, one index list and a run of batches. AddQuad
 * drops what cannot show, picks the cheapest shade and may split a large rounded panel into parts;
 * StartBatch then opens or continues a batch and PushQuad appends to it. The clip stack in force
 * when a quad is added decides its batch's clip. Clear starts a new frame, while CoverScreen only
 * discards the quads so far.
 */
#include "platform/render/ui_draw_list.h"

#include <algorithm>

namespace quillow {

namespace {
// Rectangles that do not meet give zero width or height rather than a negative one: x 0..100 with
// x 80..200 gives x 80, width 20. AddQuad relies on this to skip quads that are clipped away.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}
}  // namespace

void UiDrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    clips_.clear();
    quads_ = 0;
    covers_ = false;
}

void UiDrawList::CoverScreen() {
    // The clip stack stays: the covering quad may be added inside a clip that spans the screen.
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    quads_ = 0;
    // Stays set until Clear; ViewDigest reads it to leave the 3D scene out.
    covers_ = true;
}

void UiDrawList::PushClip(const Rect& rect) {
    // Each entry is already cut by those below it, so the top alone is the clip in force.
    clips_.push_back(clips_.empty() ? rect : Intersect(clips_.back(), rect));
}

void UiDrawList::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
}

void UiDrawList::AddQuad(const Rect& r, const Color& c, const Texture* texture, const Rect& uv,
                         float cornerRadius) {
    const glm::vec2 corners[4] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    AddQuad(corners, glm::vec2(r.width * 0.5f, r.height * 0.5f), c, texture, uv, cornerRadius);
}

void UiDrawList::AddQuad(const glm::vec2 corners[4], glm::vec2 half, const Color& c, const Texture* texture,
                         const Rect& uv, float cornerRadius) {
    // Dropped quads are not counted and open no batch.
    if (half.x <= 0.0f || half.y <= 0.0f || c.a <= 0.0f) return;
    if (!clips_.empty() && (clips_.back().width <= 0.0f || clips_.back().height <= 0.0f)) return;
    ++quads_;
    // A 200x40 panel asked for radius 50 gets 20, half its shorter side, and becomes a pill.
    const float radius = std::clamp(cornerRadius, 0.0f, std::min(half.x, half.y));
    const UiShade shade = texture ? (radius > 0.0f ? UiShade::TexturedRounded : UiShade::Textured)
                                  : (radius > 0.0f ? UiShade::Rounded : UiShade::Plain);
    const glm::vec2 size(corners[1].x - corners[0].x, corners[3].y - corners[0].y);
    // Rotated, skewed or mirrored quads fail this test, since AddPart places parts by origin and
    // size alone.
    const bool upright = corners[0].y == corners[1].y && corners[1].x == corners[2].x &&
                         corners[2].y == corners[3].y && corners[3].x == corners[0].x && size.x > 0 &&
                         size.y > 0;
    // Inside a rounded panel, more than one unit from its sides and a radius from its top and
    // bottom (or a radius from its sides and one unit from its top and bottom, the larger of the
    // two: a pill's ends are all corner), every pixel is fully covered: that middle is drawn as a
    // plain rectangle and only the rim pays for the corner test. Worth it only for a large middle.
    const glm::vec2 tall(1.0f / (2.0f * half.x), radius / (2.0f * half.y));  // of the quad's size
    const glm::vec2 wide(radius / (2.0f * half.x), 1.0f / (2.0f * half.y));
    // Share of the quad's area left after cutting the inset from both sides. A pill's radius takes
    // half its height, so one of the two insets leaves 0 and the other wins.
    auto middle = [](glm::vec2 in) {
        return in.x < 0.5f && in.y < 0.5f ? (1.0f - 2.0f * in.x) * (1.0f - 2.0f * in.y) : 0.0f;
    };
    // For 200x100 with radius 10, tall leaves 0.99 * 0.8 = 0.792 and wide 0.9 * 0.98 = 0.882. Wide
    // wins, and 20000 * 0.882 = 17640 pixels is above kSplitArea, so the panel is split.
    const glm::vec2 inset = middle(tall) >= middle(wide) ? tall : wide;
    if (shade == UiShade::Rounded && upright && radius >= 0.5f &&
        size.x * size.y * middle(inset) >= kSplitArea) {
        const glm::vec2 lo = inset, hi = glm::vec2(1.0f) - inset;
        // Bottom and top strips run the full width and the side strips fit between them. No parts
        // overlap, as a translucent colour would blend twice there.
        const Rect rim[4] = {{0, 0, 1, lo.y},
                             {0, hi.y, 1, lo.y},
                             {0, lo.y, lo.x, hi.y - lo.y},
                             {hi.x, lo.y, lo.x, hi.y - lo.y}};
        for (const Rect& part : rim) AddPart(corners[0], size, part, half, c, nullptr, uv, radius, shade);
        AddPart(corners[0], size, Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}, half, c, nullptr, uv, radius,
                UiShade::Plain);
        return;
    }
    // Rounded edges are antialiased and a texture may have alpha, so only plain quads can skip
    // blending.
    const bool opaque = shade == UiShade::Plain && c.a >= 1.0f;
    StartBatch(texture, shade, opaque);
    const glm::vec2 unit[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    PushQuad(corners, unit, c, half, uv, radius);
}

void UiDrawList::AddPart(glm::vec2 origin, glm::vec2 size, const Rect& part, glm::vec2 half, const Color& c,
                         const Texture* texture, const Rect& uv, float radius, UiShade shade) {
    StartBatch(texture, shade, shade == UiShade::Plain && c.a >= 1.0f);
    const glm::vec2 unit[4] = {{part.x, part.y},
                               {part.x + part.width, part.y},
                               {part.x + part.width, part.y + part.height},
                               {part.x, part.y + part.height}};
    glm::vec2 corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = origin + unit[i] * size;
    PushQuad(corners, unit, c, half, uv, radius);
}

void UiDrawList::PushQuad(const glm::vec2 corners[4], const glm::vec2 unit[4], const Color& c, glm::vec2 half,
                          const Rect& uv, float radius) {
    const glm::vec4 color(c.r, c.g, c.b, c.a);
    const uint32_t base = uint32_t(vertices_.size());
    for (int i = 0; i < 4; ++i) {
        const glm::vec2& k = unit[i];
        UiVertex v;
        v.position = corners[i];
        v.uv = glm::vec2(uv.x + k.x * uv.width, uv.y + k.y * uv.height);
        v.color = color;
        // Maps 0..1 to pixels from the centre of the whole quad: with half 100, k.x 0.05 gives
        // -90. A rim part therefore gets the same corner distances as the unsplit panel.
        v.local = (k - glm::vec2(0.5f)) * 2.0f * half;
        v.halfSize = half;
        v.radius = radius;
        vertices_.push_back(v);
    }
    // Two triangles sharing the diagonal from corner 0 to corner 2.
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    // Needs a current batch, so StartBatch must run before every PushQuad.
    batches_.back().indexCount += 6;
}

// Only the last batch is ever continued, which keeps quads in the order they were added: textures
// A, B, A make three batches.
void UiDrawList::StartBatch(const Texture* texture, UiShade shade, bool opaque) {
    const bool clipped = !clips_.empty();
    if (!batches_.empty() && batches_.back().texture == texture && batches_.back().shade == shade &&
        batches_.back().opaque == opaque && batches_.back().clipped == clipped &&
        (!clipped || batches_.back().clip == clips_.back()))
        return;
    UiBatch b;
    b.texture = texture;
    b.shade = shade;
    b.opaque = opaque;
    // Taken before the quad's indices are appended, so each batch begins where the previous one
    // ends.
    b.firstIndex = uint32_t(indices_.size());
    b.clipped = clipped;
    if (clipped) b.clip = clips_.back();
    batches_.push_back(b);
}

}  // namespace quillow
