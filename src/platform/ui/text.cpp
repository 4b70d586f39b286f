/*
 * Draws a label by laying its glyphs out in screen pixels, dividing them back to canvas units and
 * mapping each one to the screen as a quad. The layout is kept between draws together with the
 * inputs it was made from, and is redone when one of those or the font's atlas generation differs.
 */
#include "platform/ui/text.h"

#include <algorithm>
#include <glm/glm.hpp>

#include "platform/engine/log.h"
#include "platform/ui/rect_transform.h"

namespace quillow {

// Labels start out letting the pointer through, unlike other graphics.
Text::Text() {
    raycastTarget = false;
}

Font* Text::ResolveFont() {
    if (!font) {
        std::string error;
        font = Font::Default(&error);
        if (!font) {
            // The flag is shared by all labels, so a missing font is logged once, although loading
            // is tried again on each call.
            static bool reported = false;
            if (!reported) LogError("Text: no font could be loaded: " + error);
            reported = true;
        }
    }
    return font.get();
}

Vector2 Text::PreferredSize() {
    Font* f = ResolveFont();
    if (!f) return Vector2(0.0f);
    // Width stays 0 when the text does not wrap.
    float width = 0.0f;
    if (wrap)
        if (const RectTransform* rt = rectTransform()) width = rt->rect().width;
    return f->Measure(text, fontSize, width);
}

void Text::Populate(UiDrawContext& ctx) {
    Font* f = ResolveFont();
    if (!f || text.empty()) return;
    // Lay out in screen pixels so the glyphs are rasterised at the size they are shown.
    const float ps = std::max(ctx.pixelScale, 1e-4f);
    const Rect box{ctx.rect.x * ps, ctx.rect.y * ps, ctx.rect.width * ps, ctx.rect.height * ps};
    // Font size 32 at 1.5 pixels per unit is laid out at 48 pixels.
    const float pixelSize = fontSize * ps;
    // The box is in the element's own space, so moving a label keeps its layout while resizing or
    // scaling it does not.
    if (laidText_ != text || laidPixelSize_ != pixelSize || !(laidBox_ == box) ||
        laidAlignment_ != alignment || laidWrap_ != wrap || laidSpacing_ != lineSpacing ||
        layout_.atlasGeneration != f->generation()) {
        f->Layout(text, pixelSize, box, alignment, wrap, lineSpacing, layout_);
        laidText_ = text;
        laidPixelSize_ = pixelSize;
        laidBox_ = box;
        laidAlignment_ = alignment;
        laidWrap_ = wrap;
        laidSpacing_ = lineSpacing;
    }
    // A text laid out in this frame may have grown the atlas and reset it for everyone.
    if (layout_.atlasGeneration != f->generation())
        f->Layout(text, pixelSize, box, alignment, wrap, lineSpacing, layout_);
    const Color c = DrawColor(ctx.alpha);
    const glm::mat3 toScreen = ctx.toScreen;
    for (const GlyphQuad& q : layout_.quads) {
        // Back to canvas units, because toScreen applies the scale again.
        const Rect local{q.rect.x / ps, q.rect.y / ps, q.rect.width / ps, q.rect.height / ps};
        const glm::vec2 pts[4] = {{local.x, local.y},
                                  {local.x + local.width, local.y},
                                  {local.x + local.width, local.y + local.height},
                                  {local.x, local.y + local.height}};
        glm::vec2 corners[4];
        for (int i = 0; i < 4; ++i) corners[i] = glm::vec2(toScreen * glm::vec3(pts[i], 1.0f));
        // The half size stays in pixels, as AddQuad gets it from AddElementQuad.
        ctx.list.AddQuad(corners, glm::vec2(q.rect.width * 0.5f, q.rect.height * 0.5f), c, f->atlas(), q.uv,
                         0.0f);
    }
}

}  // namespace quillow
