// HudLayout: gives the play screen the shape its window asks for. Tall and square windows keep
// the HUD in bars along the top and bottom edges; landscape windows move it into side columns so
// the stack has nearly the whole height between them. Sits on the HUD root: the HUD builders
// register the elements that move, and LateUpdate re-places them when the root's rectangle (the
// safe area above a banner) changes shape.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/render/font.h"
#include "screens/ui_kit.h"

namespace quillow {

class RectTransform;
class Text;

class HudLayout final : public Component {
public:
    // Canvas units of the 1080x1920 reference layout. With bars, each of the top and bottom
    // edges keeps this much free of the stack: the level line, lives or score and the tutorial
    // hints above, the round buttons with their captions below.
    static constexpr float kTopBand = 400.f;
    static constexpr float kBottomBand = 330.f;
    // With columns, the width of each side column, and the free edge above and below the stack.
    static constexpr float kColumn = 420.f;
    static constexpr float kColumnEdge = 40.f;

    // The part of the play area the stack is fitted into, as shares of its width and height; the
    // part is centred, like the camera on the stack.
    struct Band {
        float width = 1.f, height = 1.f;
        bool columns = false;
    };
    // The layout that leaves the stack the larger square, for a play area of that size.
    static Band PlayBand(Vector2 areaSize);

    // One element that moves: its place with bars (as built) and with columns.
    struct Shape {
        UiBox box;
        float scale = 1.f;
        Vector2 pivot{-1.f};  // the box's anchor when negative
        // For an element carrying a Text; an empty text keeps the words it has.
        TextAnchor alignment = TextAnchor::MiddleCenter;
        bool wrap = false;
        std::string text;
        float fontSize = 0.f;  // 0 keeps the size it has

        Shape() = default;
        explicit Shape(const UiBox& place, float scaled = 1.f) : box(place), scale(scaled) {}
        Shape& Pivot(Vector2 p) {
            pivot = p;
            return *this;
        }
        Shape& Align(TextAnchor a) {
            alignment = a;
            return *this;
        }
        Shape& Size(float size) {
            fontSize = size;
            return *this;
        }
        // Wraps the text at the box's width, with other words where given.
        Shape& Wrap(std::string words = {}) {
            wrap = true;
            text = std::move(words);
            return *this;
        }
    };
    struct Entry {
        ObjectRef<RectTransform> rect;
        Shape bars, columns;
    };

    // Registers an element placed as it should stand with bars; `columns` is its other place.
    // A Text on the element takes the shape's alignment and wrapping as well.
    void Add(GameObject* element, const Shape& columns);
    const std::vector<Entry>& entries() const { return entries_; }

    bool columns() const { return applied_ == 1; }
    void LateUpdate() override;
    // Places every element for one layout.
    void Apply(bool columns);

private:
    std::vector<Entry> entries_;
    int applied_ = -1;  // -1 before the first layout, else 0 bars, 1 columns
};

}  // namespace quillow
