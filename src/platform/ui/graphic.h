// Graphic: something an interface element draws (Image, Text), with a colour, a tint that
// buttons set for their pressed and disabled looks, and whether it catches pointers. The
// UiSystem calls Populate with the element's rectangle and its mapping to the screen.
#pragma once
#include <glm/mat3x3.hpp>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/render/texture.h"
#include "platform/render/ui_draw_list.h"

namespace quillow {

class RectTransform;

// What a Graphic needs to draw itself: its own rectangle (canvas units, origin at the pivot),
// the matrix from that space to screen pixels, the alpha of its CanvasGroups, and how many
// screen pixels one canvas unit covers there (for crisp text and corner radii).
struct UiDrawContext {
    UiDrawList& list;
    glm::mat3 toScreen;
    Rect rect;
    float alpha;
    float pixelScale;
};

class Graphic : public Component {
public:
    using RegistryType = Graphic;
    Color color = Color::White();
    Color tint = Color::White();  // multiplied in; Buttons drive it
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    // The colour as drawn: colour times tint, alpha times the groups' alpha.
    Color DrawColor(float groupAlpha) const;
    virtual void Populate(UiDrawContext& ctx) = 0;
    // Whether a point in the element's own space counts as a hit (inside the rectangle).
    virtual bool HitTest(const Rect& rect, Vector2 localPoint) const;
    // Whether it paints every pixel of its rectangle opaque at full group alpha, so that
    // nothing drawn before it shows through.
    virtual bool PaintsOpaqueBox() const { return false; }
};

// Part of a texture: uv rectangle in 0..1 (origin bottom-left).
struct Sprite {
    TexturePtr texture;
    Rect uv{0, 0, 1, 1};
    explicit operator bool() const { return bool(texture); }
};

class Image final : public Graphic {
public:
    Sprite sprite;              // none: a plain colour
    float cornerRadius = 0.0f;  // canvas units; rounds the corners (buttons, panels)
    bool preserveAspect = false;
    float fillAmount = 1.0f;  // fraction shown from the left (progress bars)
    // A soft shadow drawn under the image, offset in canvas units; transparent colour: none.
    Color shadowColor = Color::Clear();
    Vector2 shadowOffset{0.0f, -6.0f};

    void Populate(UiDrawContext& ctx) override;
    // A plain colour, square-cornered and fully filled: a page background.
    bool PaintsOpaqueBox() const override;
};

// Adds a quad for `rect` (element space) mapped to the screen by ctx.toScreen.
void AddElementQuad(UiDrawContext& ctx, const Rect& rect, const Color& color, const Texture* texture,
                    const Rect& uv, float cornerRadius);

}  // namespace quillow
