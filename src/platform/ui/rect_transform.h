// RectTransform: the interface rectangle of an object under a Canvas: anchors in the parent's
// rectangle, a pivot, and a size delta; the anchored position is the object's Transform local
// position (x, y), so moves and tweens of the Transform move the element. Its z rotation and
// x/y scale apply about the pivot. Layout is computed on demand from the parents, in canvas
// units (screen pixels divided by the canvas scale factor).
#pragma once
#include <glm/mat3x3.hpp>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace quillow {

class Canvas;

class RectTransform final : public Component {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 sizeDelta{100.0f, 100.0f};

    // The pivot's offset from the anchors' reference point (the Transform's local x, y).
    Vector2 anchoredPosition() const;
    void SetAnchoredPosition(Vector2 p);

    // Edges relative to the anchors: offsetMin is the lower-left corner's offset from
    // anchorMin, offsetMax the upper-right corner's offset from anchorMax.
    Vector2 offsetMin() const;
    Vector2 offsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);

    // Anchors at the parent's corners and zero offsets: fills the parent.
    void Stretch();
    // Anchors and pivot at one point of the parent (0..1 on each axis), with a size, at a position.
    void Place(Vector2 anchor, Vector2 size, Vector2 position = Vector2(0.0f));

    // The rectangle in this element's own space (origin at the pivot), canvas units.
    Rect rect() const;
    // Maps this element's own space to screen pixels (bottom-left origin).
    glm::mat3 LocalToScreen() const;
    // The corners on the screen in pixels: lower-left, upper-left, upper-right, lower-right.
    void GetWorldCorners(Vector3 corners[4]) const;
    // Whether a screen point (pixels) lies inside the rectangle.
    bool ContainsScreenPoint(Vector2 screenPoint) const;
    // The canvas above this element (nearest ancestor with a Canvas, the top-most counts).
    Canvas* canvas() const;

    // Parent's rectangle and space for layout: the parent RectTransform, else the canvas.
    static Rect ParentRect(const Transform* t);
    // Layout of one node from its parent's rectangle: its own rectangle and the matrix from
    // its space to the parent's space. Objects without a RectTransform fill their parent.
    static void Layout(const Transform* t, const Rect& parentRect, Rect& ownRect, glm::mat3& toParent);
};

}  // namespace quillow
