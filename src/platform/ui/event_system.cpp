/*
 * Turns pointer and keyboard input into button clicks, and keeps the pressed, selected, hovered
 * and focused objects between frames. Each Update handles hover, then the press, then the release,
 * then the keys, and this order matters because a press clears the focus that the keys would use.
 * Pointer work goes through RaycastTop and ButtonFor, keyboard work through FocusableBoxes, which
 * also fixes the Tab order. DrawOverlay runs at the end of UiSystem::BuildDrawList and draws the
 * focus ring and tooltip from the same state.
 */
#include "platform/ui/event_system.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/render/font.h"
#include "platform/render/ui_draw_list.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace quillow {

namespace {
// A plain pointer that owns nothing: Awake fills it when empty and OnDestroy clears it, so it does
// not outlive the system it names.
EventSystem* currentSystem = nullptr;

Vector2 PointerPosition() {
    const Vector3 p = Input::mousePosition();
    return Vector2(p.x, p.y);
}
}  // namespace

EventSystem* EventSystem::current() {
    // An inactive system keeps its place but is reported as none, so a second one does not step in
    // for it.
    if (currentSystem && currentSystem->isActiveAndEnabled()) return currentSystem;
    return nullptr;
}

void EventSystem::Awake() {
    if (!currentSystem) currentSystem = this;
}

void EventSystem::OnDestroy() {
    if (currentSystem == this) currentSystem = nullptr;
}

Button* EventSystem::ButtonFor(Graphic* hit) {
    if (!hit) return nullptr;
    // Climbing from the hit lets a label or icon inside a button count as the button. Disabled or
    // inactive buttons are passed over in favour of one further up, but a button that is merely
    // not interactable is still returned.
    for (Transform* t = hit->transform(); t; t = t->parent())
        if (Button* b = t->gameObject()->GetComponent<Button>(); b && b->isActiveAndEnabled()) return b;
    return nullptr;
}

bool EventSystem::IsPointerOverGameObject() const {
    World* world = gameObject()->world();
    return world && UiSystem::RaycastTop(*world, PointerPosition()) != nullptr;
}

bool EventSystem::IsPointerOverGameObject(int fingerId) const {
    World* world = gameObject()->world();
    if (!world) return false;
    for (const Touch& t : Input::touches())
        if (t.fingerId == fingerId) return UiSystem::RaycastTop(*world, t.position) != nullptr;
    return false;
}

GameObject* EventSystem::currentSelectedGameObject() const {
    return selected_.get();
}
void EventSystem::SetSelectedGameObject(GameObject* go) {
    selected_ = go;
}
Button* EventSystem::pressedButton() const {
    return pressed_.get();
}

bool EventSystem::PressedOver(const Button* button) const {
    // The cheap tests come first because the raycast walks every canvas, and each interactable
    // button with a target graphic asks this on its Update.
    if (!button || pressed_.get() != button || !Input::GetMouseButton(0)) return false;
    World* world = gameObject()->world();
    return world && ButtonFor(UiSystem::RaycastTop(*world, PointerPosition())) == button;
}

namespace {

using UiSystem::ButtonBox;

bool Under(const Transform* t, const GameObject* root) {
    for (; t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}

std::vector<ButtonBox> FocusableBoxes(World& world) {
    std::vector<ButtonBox> boxes;
    UiSystem::Buttons(world, boxes);
    // The scope limits the keyboard to one subtree; without a hook, or when it returns null, every
    // button in the world stays reachable.
    GameObject* scope = EventSystem::focusScope ? EventSystem::focusScope() : nullptr;
    if (scope)
        boxes.erase(std::remove_if(boxes.begin(), boxes.end(),
                                   [&](const ButtonBox& b) { return !Under(b.button->transform(), scope); }),
                    boxes.end());
    // Reading order: rows from the top (centres within a quarter of a button's height share a
    // row), left to right within a row.
    std::stable_sort(boxes.begin(), boxes.end(), [](const ButtonBox& a, const ButtonBox& b) {
        // Screen y grows upwards, so the larger centre comes first. Heights of 40 and 60 give a
        // tolerance of 10: centres at 500 and 492 share a row and are ordered by x, while 500 and
        // 480 do not.
        const float ay = a.rect.y + a.rect.height * 0.5f, by = b.rect.y + b.rect.height * 0.5f;
        const float tolerance = 0.25f * std::min(a.rect.height, b.rect.height);
        if (std::abs(ay - by) > tolerance) return ay > by;
        return a.rect.x < b.rect.x;
    });
    return boxes;
}

const ButtonBox* BoxOf(const std::vector<ButtonBox>& boxes, const Button* b) {
    for (const ButtonBox& box : boxes)
        if (box.button == b) return &box;
    return nullptr;
}

}  // namespace

std::vector<Button*> EventSystem::FocusableButtons() const {
    std::vector<Button*> out;
    World* world = gameObject()->world();
    if (!world) return out;
    for (const ButtonBox& b : FocusableBoxes(*world)) out.push_back(b.button);
    return out;
}

Button* EventSystem::focusedButton() const {
    return focused_.get();
}

void EventSystem::SetFocus(Button* button) {
    focused_ = button;
}

void EventSystem::FocusNext(bool backward) {
    const std::vector<Button*> buttons = FocusableButtons();
    if (buttons.empty()) {
        focused_ = nullptr;
        return;
    }
    const auto at = std::find(buttons.begin(), buttons.end(), focused_.get());
    const int n = int(buttons.size());
    // Without a reachable focus, Tab starts at the first button and Shift+Tab at the last. The %
    // operator keeps the sign in C++, so n is added before the second one: with three buttons,
    // stepping back from 0 gives -1, then 2.
    int i = at == buttons.end() ? (backward ? n - 1 : 0) : int(at - buttons.begin()) + (backward ? -1 : 1);
    focused_ = buttons[size_t((i % n + n) % n)];
}

bool EventSystem::UsedKey(KeyCode key) const {
    return std::find(usedKeys_.begin(), usedKeys_.end(), key) != usedKeys_.end();
}

Button* EventSystem::tooltipButton() const {
    // A hover takes over only after the delay and before a press; until then the focused button,
    // if there is one, keeps its tooltip.
    if (Button* h = hovered_.get(); h && !hoverSpent_ && hoverSeconds_ >= tooltipDelay) return h;
    return focused_.get();
}

void EventSystem::UpdateKeys() {
    // Holds the keys taken in this pass only, so UsedKey answers for the latest update.
    usedKeys_.clear();
    const std::vector<Button*> buttons = FocusableButtons();
    // Focus stays only on a button the keyboard can still reach (a closed popup's is gone).
    if (focused_ && std::find(buttons.begin(), buttons.end(), focused_.get()) == buttons.end())
        focused_ = nullptr;
    if (Input::GetKeyDown(KeyCode::Tab)) {
        FocusNext(Input::GetKey(KeyCode::LeftShift) || Input::GetKey(KeyCode::RightShift));
        usedKeys_.push_back(KeyCode::Tab);
    }
    // Modifier chords (Alt+Enter, Ctrl+Z) belong to the window and the editor.
    const bool chord = Input::GetKey(KeyCode::LeftAlt) || Input::GetKey(KeyCode::RightAlt) ||
                       Input::GetKey(KeyCode::LeftControl) || Input::GetKey(KeyCode::RightControl);
    // Tab has been handled by now, so it moves the focus even with Ctrl or Alt held; Return and
    // the shortcuts do not act.
    if (chord) return;
    if (Input::GetKeyDown(KeyCode::Return) && focused_) {
        // Noted before the click, so a listener that asks UsedKey already gets true.
        usedKeys_.push_back(KeyCode::Return);
        focused_->Click();
        return;  // the click may have changed every screen: shortcuts wait for their own press
    }
    for (Button* b : buttons) {
        // Tab is the only key that can already be marked as used here, which stops a button with
        // Tab as its shortcut from firing on the press that moved the focus. If two buttons share
        // a key, the first in reading order gets it.
        if (b->shortcut == KeyCode::None || !Input::GetKeyDown(b->shortcut) || UsedKey(b->shortcut)) continue;
        usedKeys_.push_back(b->shortcut);
        b->Click();
        // One shortcut per update: the click may change the interface, and the rest of this list
        // was gathered before it.
        return;
    }
}

void EventSystem::UpdateHover() {
    World* world = gameObject()->world();
    Button* over = world ? ButtonFor(UiSystem::RaycastTop(*world, PointerPosition())) : nullptr;
    if (Input::touchCount() > 0) over = nullptr;  // a finger has no hover
    if (over != hovered_.get()) {
        hovered_ = over;
        hoverSeconds_ = 0.f;
        hoverSpent_ = false;
    } else if (over) {
        // Unscaled time lets tooltips appear while the game's time is slowed or stopped. The frame
        // in which the pointer arrives adds nothing.
        hoverSeconds_ += Time::unscaledDeltaTime();
    }
    // A press hides the tooltip until the pointer leaves this button and comes back.
    if (over && Input::GetMouseButtonDown(0)) hoverSpent_ = true;
}

void EventSystem::DrawOverlay(UiDrawList& list) {
    World* world = gameObject()->world();
    if (!world) return;
    const Button* focus = focused_.get();
    const Button* tip = tooltipButton();
    if (!focus && !tip) return;
    // Boxes are worked out afresh for each drawing, so the ring follows a moving button. A button
    // that is no longer focusable has no box, and neither its ring nor its tooltip is drawn.
    const std::vector<ButtonBox> boxes = FocusableBoxes(*world);
    // Sizes follow the screen's smaller side, so the ring and the words keep their look from a
    // small window to a 4K one and at any pixel density.
    const float unit = std::clamp(std::min(Screen::width(), Screen::height()) / 540.f, 0.6f, 4.f);
    if (const ButtonBox* box = BoxOf(boxes, focus)) {
        const float t = 3.f * unit, gap = 4.f * unit;
        const Rect r{box->rect.x - gap, box->rect.y - gap, box->rect.width + 2 * gap,
                     box->rect.height + 2 * gap};
        const Color ring{1.f, 0.80f, 0.15f, 1.f};
        // Four bars inside the enlarged rectangle. With a gap of 4 and a thickness of 3, one unit
        // stays free between ring and button.
        list.AddQuad(Rect{r.x, r.y, r.width, t}, ring);
        list.AddQuad(Rect{r.x, r.y + r.height - t, r.width, t}, ring);
        list.AddQuad(Rect{r.x, r.y, t, r.height}, ring);
        list.AddQuad(Rect{r.x + r.width - t, r.y, t, r.height}, ring);
    }
    const ButtonBox* box = BoxOf(boxes, tip);
    if (!box) return;
    const std::string words = tip->TooltipText();
    std::shared_ptr<Font> font = Font::Default();
    if (words.empty() || !font) return;
    const float size = 17.f * unit, pad = 7.f * unit;
    const Vector2 need = font->Measure(words, size);
    const float w = need.x + 2 * pad, h = need.y + 2 * pad;
    const float sw = float(Screen::width()), sh = float(Screen::height());
    float x = box->rect.x + box->rect.width * 0.5f - w * 0.5f;
    float y = box->rect.y + box->rect.height + 8.f * unit;  // above the button
    if (y + h > sh) y = box->rect.y - 8.f * unit - h;       // else below it
    // The inner max matters when the tooltip is wider than the screen: std::clamp is undefined if
    // its upper bound lies below its lower one.
    x = std::clamp(x, 0.f, std::max(0.f, sw - w));
    y = std::clamp(y, 0.f, std::max(0.f, sh - h));
    // The panel is added before the glyphs so that the words are drawn over it.
    list.AddQuad(Rect{x, y, w, h}, Color(0.10f, 0.12f, 0.20f, 0.92f), nullptr, Rect{0, 0, 1, 1}, 6.f * unit);
    TextLayout layout;
    font->Layout(words, size, Rect{x, y, w, h}, TextAnchor::MiddleCenter, false, 1.f, layout);
    for (const GlyphQuad& q : layout.quads) list.AddQuad(q.rect, Color::White(), font->atlas(), q.uv);
}

void EventSystem::Update() {
    World* world = gameObject()->world();
    if (!world) return;
    UpdateHover();
    if (Input::GetMouseButtonDown(0)) {
        Graphic* hit = UiSystem::RaycastTop(*world, PointerPosition());
        Button* b = ButtonFor(hit);
        if (b && b->IsInteractable()) {
            // Only remembered here; the click waits for the release. As the press is handled
            // before the release, a tap that does both within one frame still clicks.
            pressed_ = b;
            selected_ = b->gameObject();
        } else {
            // A press on a plain panel or on the scene leaves no selection, as on a phone.
            pressed_ = nullptr;
            selected_ = nullptr;
        }
        focused_ = nullptr;  // the pointer took over: the ring goes until the next Tab
    }
    if (Input::GetMouseButtonUp(0)) {
        Button* b = pressed_.get();
        // Cleared before the click, so listeners find no pressed button, and a release elsewhere
        // drops the press for good.
        pressed_ = nullptr;
        if (b) {
            Button* over = ButtonFor(UiSystem::RaycastTop(*world, PointerPosition()));
            if (over == b) b->Click();
        }
    }
    // Comes last, so a Return in the same frame as a pointer press finds the focus already cleared
    // and does not click the old button.
    UpdateKeys();
}

}  // namespace quillow
