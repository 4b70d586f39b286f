/*
 * Lays out each root canvas from the top down and uses that one walk to draw the interface, list
 * its buttons and graphics, and find what lies under a point. RootCanvases gives the order,
 * RootNode the starting state, and WalkNodes hands each child a copy of its parent's state with
 * transform, alpha, group flags and clip brought up to date. Drawing and hit testing share this
 * path, so they agree on where an element is. Nothing is kept between calls: the layout is worked
 * out afresh each time.
 */
#include "platform/ui/canvas.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"

namespace quillow {

float CanvasScaler::ScaleFor(int w, int h) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0.0f ? scaleFactor : 1.0f;
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f || w <= 0 || h <= 0) return 1.0f;
    // Blending in log space keeps a 2x wider and 2x taller screen at the same scale.
    const float logW = std::log2(float(w) / referenceResolution.x);
    const float logH = std::log2(float(h) / referenceResolution.y);
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    // With a 1080 x 1920 reference, a 2160 x 1920 screen and a match of 0.5, logW is 1 and logH is
    // 0, so the scale is 2^0.5, about 1.41. A match of 0 would give 2, a match of 1 would give 1.
    return std::exp2(logW + (logH - logW) * m);
}

float Canvas::scaleFactor() const {
    if (const CanvasScaler* s = gameObject()->GetComponent<CanvasScaler>(); s && s->enabled())
        return s->ScaleFor(Screen::width(), Screen::height());
    return 1.0f;
}

Vector2 Canvas::size() const {
    // ScaleFor answers 1 for a missing reference, an empty screen or a constant factor that is not
    // positive, which keeps those cases out of the divisions below.
    const float s = scaleFactor();
    return Vector2(float(Screen::width()) / s, float(Screen::height()) / s);
}

bool Canvas::isRootCanvas() const {
    // Starts at the parent, since starting at the canvas itself would find this very component and
    // no canvas would be a root.
    for (const Transform* p = transform()->parent(); p; p = p->parent())
        if (p->gameObject()->GetComponent<Canvas>()) return false;
    return true;
}

namespace {

// The state inherited on the way down the tree. rect is in the element's own units and toScreen
// takes them to pixels, while clip is already in pixels and has meaning only while clipped is
// true.
struct Node {
    glm::mat3 toScreen;
    Rect rect;
    float alpha;
    bool interactable;
    bool blocks;
    bool clipped;
    Rect clip;
};

// The upright box around the transformed rectangle. All four corners are needed because a rotation
// can make any of them the outermost; for a rotated element the box is larger than the element.
Rect ScreenBox(const glm::mat3& m, const Rect& r) {
    const glm::vec2 c[4] = {
        {r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const auto& p : c) {
        const glm::vec3 s = m * glm::vec3(p, 1.0f);
        lo = glm::min(lo, glm::vec2(s));
        hi = glm::max(hi, glm::vec2(s));
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    // Rectangles that do not meet give a width or height of 0, never a negative one, so a nested
    // mask outside its parent leaves an empty clip.
    return Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

float PixelScale(const glm::mat3& m) {
    // The determinant is the factor by which areas grow, so its root is an average length scale:
    // stretching by 2 and 8 gives 4. The absolute value keeps mirrored elements from yielding the
    // root of a negative number.
    return std::sqrt(std::abs(glm::determinant(glm::mat2(m))));
}

bool ContainsScreen(const Rect& r) {
    // Half a pixel of slack: a stretched page lands on the edges up to rounding.
    const float w = float(Screen::width()), h = float(Screen::height());
    return r.x <= 0.5f && r.y <= 0.5f && r.x + r.width >= w - 0.5f && r.y + r.height >= h - 0.5f;
}

// Whether the graphic hides the whole screen: an opaque box, unrotated, over every pixel.
bool CoversScreen(const Graphic& g, const Node& node) {
    if (node.alpha < 1.0f || !g.PaintsOpaqueBox()) return false;
    // These two terms are zero without rotation or skew. With either, the screen box would be
    // larger than the painted shape and could claim corners that stay uncovered.
    if (std::abs(node.toScreen[0][1]) > 1e-6f || std::abs(node.toScreen[1][0]) > 1e-6f) return false;
    if (node.clipped && !ContainsScreen(node.clip)) return false;
    return ContainsScreen(ScreenBox(node.toScreen, node.rect));
}

// Walks a canvas tree in drawing order, calling visit(transform, node) for every shown object.
template <class F>
void WalkNodes(const Transform* t, const Node& parent, bool isRoot, F& visit) {
    const GameObject* go = t->gameObject();
    // An inactive object ends the walk here, so its whole subtree is left out.
    if (!go->activeInHierarchy()) return;
    Node node = parent;
    // The root's rectangle and scale come ready from RootNode; only descendants are laid out
    // against their parent's rectangle.
    if (!isRoot) {
        glm::mat3 toParent;
        RectTransform::Layout(t, parent.rect, node.rect, toParent);
        node.toScreen = parent.toScreen * toParent;
    }
    if (const CanvasGroup* g = go->GetComponent<CanvasGroup>(); g && g->enabled()) {
        // Nested groups multiply: 0.5 inside 0.5 leaves 0.25. The two flags below can only be
        // turned off on the way down, so an inner group cannot re-enable what an outer one
        // forbids.
        node.alpha *= std::clamp(g->alpha, 0.0f, 1.0f);
        node.interactable = node.interactable && g->interactable;
        node.blocks = node.blocks && g->blocksRaycasts;
    }
    visit(t, node);
    // The mask is applied after the visit, so it clips the children but not the graphics on its
    // own object. A mask inside another narrows the clip and never widens it.
    if (const RectMask* mask = go->GetComponent<RectMask>(); mask && mask->enabled()) {
        const Rect box = ScreenBox(node.toScreen, node.rect);
        node.clip = node.clipped ? Intersect(node.clip, box) : box;
        node.clipped = true;
    }
    for (const Transform* child : t->children()) WalkNodes(child, node, false, visit);
}

// The same walk, calling visit(graphic, node) for every enabled graphic.
template <class F>
void Walk(const Transform* t, const Node& parent, bool isRoot, F& visit) {
    auto graphics = [&visit](const Transform* shown, const Node& node) {
        for (const auto& c : shown->gameObject()->components()) {
            auto* graphic = dynamic_cast<Graphic*>(c.get());
            if (graphic && graphic->enabled()) visit(*graphic, node);
        }
    };
    WalkNodes(t, parent, isRoot, graphics);
}

std::vector<Canvas*> RootCanvases(World& world) {
    std::vector<Canvas*> roots;
    world.ForEachActive<Canvas>([&](Canvas& c) {
        if (c.isRootCanvas()) roots.push_back(&c);
    });
    // The sort must be stable: canvases with equal sortingOrder keep the order in which the world
    // listed them.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return roots;
}

Node RootNode(const Canvas& canvas) {
    Node n;
    const float s = canvas.scaleFactor();
    n.toScreen = glm::mat3(1.0f);
    n.toScreen[0][0] = s;
    n.toScreen[1][1] = s;
    const Vector2 size = canvas.size();
    n.rect = Rect{0, 0, size.x, size.y};
    n.alpha = 1.0f;
    n.interactable = true;
    n.blocks = true;
    n.clipped = false;
    return n;
}

}  // namespace

namespace UiSystem {

void BuildDrawList(World& world, UiDrawList& list) {
    for (Canvas* canvas : RootCanvases(world)) {
        auto visit = [&](Graphic& g, const Node& node) {
            if (node.alpha <= 0.0f) return;
            if (CoversScreen(g, node)) list.CoverScreen();
            UiDrawContext ctx{list, node.toScreen, node.rect, node.alpha, PixelScale(node.toScreen)};
            // The clip is pushed and popped around each graphic, so none is left in force for the
            // next element or for the overlay.
            if (node.clipped) list.PushClip(node.clip);
            g.Populate(ctx);
            if (node.clipped) list.PopClip();
        };
        Walk(canvas->transform(), RootNode(*canvas), true, visit);
    }
    // Keyboard focus and the tooltip go over every canvas.
    if (EventSystem* es = EventSystem::current()) es->DrawOverlay(list);
}

void Buttons(World& world, std::vector<ButtonBox>& out) {
    out.clear();
    for (Canvas* canvas : RootCanvases(world)) {
        auto visit = [&](const Transform* t, const Node& node) {
            Button* b = t->gameObject()->GetComponent<Button>();
            if (!b || !b->isActiveAndEnabled() || !node.interactable || !node.blocks || node.alpha <= 0.f ||
                !b->IsInteractable())
                return;
            Rect box = ScreenBox(node.toScreen, node.rect);
            // The box is cut to the visible part, and a button wholly outside its mask is dropped
            // by the size test below.
            if (node.clipped) box = Intersect(box, node.clip);
            if (box.width <= 0.f || box.height <= 0.f) return;
            out.push_back({b, box});
        };
        WalkNodes(canvas->transform(), RootNode(*canvas), true, visit);
    }
}

void ShownGraphics(World& world, std::vector<GraphicBox>& out) {
    out.clear();
    for (Canvas* canvas : RootCanvases(world)) {
        auto visit = [&](Graphic& g, const Node& node) {
            if (node.alpha <= 0.0f) return;
            // Here the box is the full one, not cut to the clip, so a graphic scrolled out of its
            // mask is still listed.
            out.push_back({&g, ScreenBox(node.toScreen, node.rect)});
        };
        Walk(canvas->transform(), RootNode(*canvas), true, visit);
    }
}

void RaycastAll(World& world, Vector2 point, std::vector<Graphic*>& hits) {
    hits.clear();
    for (Canvas* canvas : RootCanvases(world)) {
        auto visit = [&](Graphic& g, const Node& node) {
            // Alpha is not consulted: a graphic faded to 0 still takes hits unless blocksRaycasts
            // is off for it.
            if (!g.raycastTarget || !node.blocks) return;
            if (node.clipped && !node.clip.Contains(point)) return;
            const glm::mat3 inv = glm::inverse(node.toScreen);
            // The point is brought into the element's own units rather than the element to the
            // screen, so a rotated element is hit by its true shape and not by its bounding box.
            const glm::vec3 local = inv * glm::vec3(point, 1.0f);
            if (g.HitTest(node.rect, Vector2(local.x, local.y))) hits.push_back(&g);
        };
        Walk(canvas->transform(), RootNode(*canvas), true, visit);
    }
    // The walk collects hits in drawing order, bottom first; callers such as RaycastTop rely on
    // the top-most being at the front.
    std::reverse(hits.begin(), hits.end());
}

Graphic* RaycastTop(World& world, Vector2 point) {
    std::vector<Graphic*> hits;
    RaycastAll(world, point, hits);
    return hits.empty() ? nullptr : hits.front();
}

void SafeAreaAnchors(Vector2& anchorMin, Vector2& anchorMax) {
    const Rect a = Screen::safeArea();
    // At least 1 keeps a screen without size from dividing by zero. On a 1080 x 1920 screen, a
    // safe area starting at y 96 with height 1824 gives anchors from (0, 0.05) to (1, 1).
    const float w = float(std::max(Screen::width(), 1)), h = float(std::max(Screen::height(), 1));
    anchorMin = Vector2(a.x / w, a.y / h);
    anchorMax = Vector2((a.x + a.width) / w, (a.y + a.height) / h);
}

}  // namespace UiSystem

}  // namespace quillow
