/*
 * Turns an interface element into coloured, optionally textured quads and answers whether a point
 * lies on it. Image::Populate fits, fills and shades its rectangle in the element's own units;
 * AddElementQuad then carries the result to screen pixels and into the draw list.
 */
#include "platform/ui/graphic.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "platform/engine/game_object.h"
#include "platform/ui/rect_transform.h"

namespace quillow {

RectTransform* Graphic::rectTransform() const {
    return gameObject()->GetComponent<RectTransform>();
}

Color Graphic::DrawColor(float groupAlpha) const {
    return Color(color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a * groupAlpha);
}

// Expects the point in the same units as the rectangle, which RaycastAll sees to. All four edges
// count as inside.
bool Graphic::HitTest(const Rect& r, Vector2 p) const {
    return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.width && p.y <= r.y + r.height;
}

void AddElementQuad(UiDrawContext& ctx, const Rect& r, const Color& color, const Texture* texture,
                    const Rect& uv, float cornerRadius) {
    const glm::vec2 local[4] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    glm::vec2 corners[4];
    for (int i = 0; i < 4; ++i) corners[i] = glm::vec2(ctx.toScreen * glm::vec3(local[i], 1.0f));
    // Half size along the quad's own axes, in screen pixels.
    const glm::vec2 half(glm::length(corners[1] - corners[0]) * 0.5f,
                         glm::length(corners[3] - corners[0]) * 0.5f);
    ctx.list.AddQuad(corners, half, color, texture, uv, cornerRadius * ctx.pixelScale);
}

bool Image::PaintsOpaqueBox() const {
    // Group alpha is left out by passing 1, because CoversScreen tests it separately. An image
    // with a sprite never counts as opaque here, whatever its pixels.
    return !sprite && DrawColor(1.0f).a >= 1.0f && fillAmount >= 1.0f && cornerRadius <= 0.0f &&
           !preserveAspect;
}

void Image::Populate(UiDrawContext& ctx) {
    Rect r = ctx.rect;
    Rect uv = sprite ? sprite.uv : Rect{0, 0, 1, 1};
    if (preserveAspect && sprite && sprite.texture) {
        // Only the part of the texture that uv selects counts: half the width of a 512 x 256
        // texture has an aspect of 1. In a 200 x 100 rectangle it is then drawn 100 wide, moved in
        // by 50.
        const float texAspect = (float(sprite.texture->width()) * uv.width) /
                                std::max(1e-6f, float(sprite.texture->height()) * uv.height);
        const float rectAspect = r.width / std::max(1e-6f, r.height);
        if (rectAspect > texAspect) {
            const float w = r.height * texAspect;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            const float h = r.width / texAspect;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
    if (fill <= 0.0f) return;
    if (fill < 1.0f) {
        // Rectangle and uv shrink together, so a partial fill uncovers the picture from the left
        // instead of squeezing it. This comes after the aspect fit, so the fraction is of the
        // fitted width.
        r.width *= fill;
        uv.width *= fill;
    }
    // Added before the image so that it lies underneath. It takes the already filled rectangle and
    // fades with the image's own alpha.
    if (shadowColor.a > 0.0f) {
        Rect s = r;
        s.x += shadowOffset.x;
        s.y += shadowOffset.y;
        Color sc = shadowColor;
        sc.a *= ctx.alpha * color.a * tint.a;
        AddElementQuad(ctx, s, sc, nullptr, Rect{0, 0, 1, 1}, cornerRadius);
    }
    AddElementQuad(ctx, r, DrawColor(ctx.alpha), sprite ? sprite.texture.get() : nullptr, uv, cornerRadius);
}

}  // namespace quillow
