/*
 * Switches HUD elements between two arrangements, bars above and below the board or columns beside
 * it, by the shape of this object's rectangle. Elements are registered with their column shape,
 * while their bar shape is read from how they stand at that moment, so they must be fully built
 * first. Each late update picks the arrangement again and moves the elements only when the choice
 * changes.
 */
#include "screens/hud_layout.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace quillow {

// Returns shares of the area, not units. If bars leave 1920x680 and columns 1320x1000, the sides
// are 680 and 1000, so columns win; a tie keeps bars.
HudLayout::Band HudLayout::PlayBand(Vector2 areaSize) {
    const float w = areaSize.x, h = areaSize.y;
    if (w <= 0.f || h <= 0.f) return {};
    const Band bars{1.f, std::max(h - 2.f * std::max(kTopBand, kBottomBand), 0.f) / h, false};
    const Band columns{std::max(w - 2.f * kColumn, 0.f) / w, std::max(h - 2.f * kColumnEdge, 0.f) / h, true};
    // The stack is round while it turns: what counts is the side of the square it gets.
    const auto side = [&](const Band& b) { return std::min(b.width * w, b.height * h); };
    return side(columns) > side(bars) ? columns : bars;
}

void HudLayout::Add(GameObject* element, const Shape& columns) {
    auto* rt = element ? element->GetComponent<RectTransform>() : nullptr;
    if (!rt) return;
    Shape bars;
    bars.box = UiBox{rt->sizeDelta, rt->anchoredPosition(), rt->anchorMin};
    bars.scale = element->transform()->localScale().x;
    bars.pivot = rt->pivot;
    if (const Text* t = element->GetComponent<Text>()) {
        bars.alignment = t->alignment;
        bars.wrap = t->wrap;
        // Text and font size are recorded only when the columns replace them, so a switch leaves
        // other labels' current values alone.
        if (!columns.text.empty()) bars.text = t->text;
        if (columns.fontSize > 0.f) bars.fontSize = t->fontSize;
    }
    entries_.push_back({rt, bars, columns});
    // A late addition must take the current arrangement here, since LateUpdate acts only on a
    // change.
    if (applied_ >= 0) Apply(applied_ == 1);
}

void HudLayout::LateUpdate() {
    const RectTransform* area = GetComponent<RectTransform>();
    if (!area) return;
    const Rect r = area->rect();
    const bool wanted = PlayBand(Vector2(r.width, r.height)).columns;
    if (applied_ != int(wanted)) Apply(wanted);
}

void HudLayout::Apply(bool columns) {
    applied_ = columns ? 1 : 0;
    for (const Entry& e : entries_) {
        RectTransform* rt = e.rect.get();
        if (!rt) continue;
        const Shape& s = columns ? e.columns : e.bars;
        rt->Place(s.box.anchor, s.box.size, s.box.position);
        // A negative pivot x means the shape leaves the pivot as it is.
        if (s.pivot.x >= 0.f) rt->pivot = s.pivot;
        // The show and hide tweens scale elements too: only an element shrunk to fit is rescaled.
        if (e.columns.scale != e.bars.scale) rt->transform()->SetLocalScale(Vector3(s.scale, s.scale, 1.f));
        if (Text* t = rt->GetComponent<Text>()) {
            t->alignment = s.alignment;
            t->wrap = s.wrap;
            if (!s.text.empty()) t->text = s.text;
            if (s.fontSize > 0.f) t->fontSize = s.fontSize;
        }
    }
}

}  // namespace quillow
