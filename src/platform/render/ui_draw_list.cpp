#include "platform/render/ui_draw_list.h"

#include <algorithm>

namespace quillow {

namespace {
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
    covers_ = false;
}

void UiDrawList::CoverScreen() {
    // The clip stack stays: the covering quad may be added inside a clip that spans the screen.
    vertices_.clear();
    indices_.clear();
    batches_.clear();
    covers_ = true;
}

void UiDrawList::PushClip(const Rect& rect) {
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
    if (half.x <= 0.0f || half.y <= 0.0f || c.a <= 0.0f) return;
    const bool clipped = !clips_.empty();
    if (clipped && (clips_.back().width <= 0.0f || clips_.back().height <= 0.0f)) return;
    if (batches_.empty() || batches_.back().texture != texture || batches_.back().clipped != clipped ||
        (clipped && !(batches_.back().clip == clips_.back()))) {
        UiBatch b;
        b.texture = texture;
        b.firstIndex = uint32_t(indices_.size());
        b.clipped = clipped;
        if (clipped) b.clip = clips_.back();
        batches_.push_back(b);
    }
    const float radius = std::clamp(cornerRadius, 0.0f, std::min(half.x, half.y));
    const glm::vec4 color(c.r, c.g, c.b, c.a);
    const uint32_t base = uint32_t(vertices_.size());
    const glm::vec2 unit[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        const glm::vec2& k = unit[i];
        UiVertex v;
        v.position = corners[i];
        v.uv = glm::vec2(uv.x + k.x * uv.width, uv.y + k.y * uv.height);
        v.color = color;
        v.local = (k - glm::vec2(0.5f)) * 2.0f * half;
        v.halfSize = half;
        v.radius = radius;
        vertices_.push_back(v);
    }
    indices_.insert(indices_.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    batches_.back().indexCount += 6;
}

}  // namespace quillow
