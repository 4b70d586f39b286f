/*
 * Computes where an element lies by walking from its Transform up to the root canvas and then
 * laying the nodes out from the top down, each rectangle serving as the parent of the next.
 * ParentRect stops one node short of the element, while LocalToScreen goes through it and
 * multiplies the matrices as well. Nothing is cached, so each query sees the current anchors and
 * Transforms but pays for the whole walk again.
 */
#include "platform/ui/rect_transform.h"

#include <cmath>
#include <glm/glm.hpp>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"

namespace quillow {

namespace {

glm::mat3 Translate2D(Vector2 t) {
    glm::mat3 m(1.0f);
    m[2] = glm::vec3(t, 1.0f);
    return m;
}

// Local transform of a node in 2D: the z rotation and x/y scale of its Transform.
glm::mat3 RotateScale2D(const Transform* t) {
    const Quaternion& q = t->localRotation();
    const Vector3 x = q * Vector3(1, 0, 0);
    // The angle is read from where the rotation sends the x axis, so a pure tilt about x gives 0.
    const float angle = std::atan2(x.y, x.x);
    const float c = std::cos(angle), s = std::sin(angle);
    const Vector3& sc = t->localScale();
    glm::mat3 m(1.0f);
    // The columns are the images of the x and y axes: scale acts first, then rotation.
    m[0] = glm::vec3(c * sc.x, s * sc.x, 0.0f);
    m[1] = glm::vec3(-s * sc.y, c * sc.y, 0.0f);
    return m;
}

Canvas* RootCanvasOf(const Transform* t) {
    Canvas* found = nullptr;
    // The walk goes on past the first canvas found, so a nested canvas is laid out like an
    // ordinary node.
    for (const Transform* p = t; p; p = p->parent())
        if (Canvas* c = p->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

// The chain from just below the root canvas down to t, and the canvas's rectangle and matrix.
void ChainFromCanvas(const Transform* t, std::vector<const Transform*>& chain, Rect& rootRect,
                     glm::mat3& rootM) {
    Canvas* canvas = RootCanvasOf(t);
    const Transform* stop = canvas ? canvas->transform() : nullptr;
    // The chain starts at t and ends below the canvas, so callers loop over it backwards to go
    // from parent to child.
    for (const Transform* p = t; p && p != stop; p = p->parent()) chain.push_back(p);
    if (canvas) {
        const Vector2 size = canvas->size();
        rootRect = Rect{0, 0, size.x, size.y};
        const float s = canvas->scaleFactor();
        rootM = glm::mat3(1.0f);
        // With a scale factor of 2, canvas point (100, 50) lands on pixel (200, 100).
        rootM[0][0] = s;
        rootM[1][1] = s;
    } else {
        rootRect = Rect{0, 0, float(Screen::width()), float(Screen::height())};
        rootM = glm::mat3(1.0f);
    }
}

}  // namespace

Vector2 RectTransform::anchoredPosition() const {
    const Vector3& p = transform()->localPosition();
    return Vector2(p.x, p.y);
}

void RectTransform::SetAnchoredPosition(Vector2 p) {
    const Vector3& old = transform()->localPosition();
    transform()->SetLocalPosition(Vector3(p.x, p.y, old.z));
}

Vector2 RectTransform::offsetMin() const {
    return anchoredPosition() - sizeDelta * pivot;
}
Vector2 RectTransform::offsetMax() const {
    return anchoredPosition() + sizeDelta * (Vector2(1.0f) - pivot);
}

// Moves the lower-left corner and leaves offsetMax alone. With size 100, pivot 0.5 and position 0,
// setting -30 gives offset 20, size 80 and position 10, so the upper edge stays at 50. The offset
// must be taken before sizeDelta changes, because offsetMin depends on it.
void RectTransform::SetOffsetMin(Vector2 v) {
    const Vector2 offset = v - offsetMin();
    sizeDelta -= offset;
    SetAnchoredPosition(anchoredPosition() + offset * (Vector2(1.0f) - pivot));
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 offset = v - offsetMax();
    sizeDelta += offset;
    // The position moves by the pivot's share of the growth, which keeps offsetMin where it was.
    SetAnchoredPosition(anchoredPosition() + offset * pivot);
}

void RectTransform::Stretch() {
    anchorMin = Vector2(0.0f);
    anchorMax = Vector2(1.0f);
    sizeDelta = Vector2(0.0f);
    SetAnchoredPosition(Vector2(0.0f));
}

void RectTransform::Place(Vector2 anchor, Vector2 size, Vector2 position) {
    // Sharing one point makes the element hug that spot: anchor (1, 1) with position (-20, -20)
    // sits 20 units inside the parent's top right corner.
    anchorMin = anchorMax = pivot = anchor;
    sizeDelta = size;
    SetAnchoredPosition(position);
}

void RectTransform::Layout(const Transform* t, const Rect& parent, Rect& own, glm::mat3& toParent) {
    const RectTransform* rt = t->gameObject()->GetComponent<RectTransform>();
    const Vector3& lp = t->localPosition();
    if (!rt) {
        // The parent's rectangle passes through unchanged, yet the node's own move, rotation and
        // scale still apply to its children.
        own = parent;
        toParent = Translate2D(Vector2(lp.x, lp.y)) * RotateScale2D(t);
        return;
    }
    const Vector2 pOrigin(parent.x, parent.y), pSize(parent.width, parent.height);
    // For a parent 400 wide, anchors 0.25 to 0.75 and sizeDelta 20 give 0.5 * 400 + 20 = 220.
    const Vector2 size = (rt->anchorMax - rt->anchorMin) * pSize + rt->sizeDelta;
    // The parent's origin is its pivot, so its lower-left corner has to be added in.
    const Vector2 anchorRef = pOrigin + (rt->anchorMin + (rt->anchorMax - rt->anchorMin) * rt->pivot) * pSize;
    const Vector2 pivotPos = anchorRef + Vector2(lp.x, lp.y);
    own = Rect{-rt->pivot.x * size.x, -rt->pivot.y * size.y, size.x, size.y};
    toParent = Translate2D(pivotPos) * RotateScale2D(t);
}

Rect RectTransform::ParentRect(const Transform* t) {
    std::vector<const Transform*> chain;
    Rect rect;
    glm::mat3 m;
    ChainFromCanvas(t, chain, rect, m);
    // Index 0 is t itself and is left out; an empty chain returns the root rectangle.
    for (size_t i = chain.size(); i-- > 1;) {
        Rect own;
        glm::mat3 toParent;
        Layout(chain[i], rect, own, toParent);
        rect = own;
    }
    return rect;
}

Rect RectTransform::rect() const {
    Rect own;
    glm::mat3 toParent;
    Layout(transform(), ParentRect(transform()), own, toParent);
    return own;
}

glm::mat3 RectTransform::LocalToScreen() const {
    std::vector<const Transform*> chain;
    Rect rect;
    glm::mat3 m;
    ChainFromCanvas(transform(), chain, rect, m);
    for (size_t i = chain.size(); i-- > 0;) {
        Rect own;
        glm::mat3 toParent;
        Layout(chain[i], rect, own, toParent);
        // Multiplying on the right applies the child's matrix first, then its ancestors', then the
        // canvas scale.
        m = m * toParent;
        rect = own;
    }
    return m;
}

void RectTransform::GetWorldCorners(Vector3 corners[4]) const {
    const Rect r = rect();
    const glm::mat3 m = LocalToScreen();
    // This order differs from the one AddElementQuad uses, so the two corner arrays are not
    // interchangeable.
    const Vector2 local[4] = {
        {r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i) {
        const glm::vec3 p = m * glm::vec3(local[i], 1.0f);
        corners[i] = Vector3(p.x, p.y, 0.0f);
    }
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    // Bringing the point into the element's own space lets a plain edge test work for rotated
    // elements too.
    const glm::mat3 inv = glm::inverse(LocalToScreen());
    const glm::vec3 p = inv * glm::vec3(screenPoint, 1.0f);
    const Rect r = rect();
    return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.width && p.y <= r.y + r.height;
}

Canvas* RectTransform::canvas() const {
    return RootCanvasOf(transform());
}

}  // namespace quillow
