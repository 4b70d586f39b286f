// EventSystem: routes the pointer to the interface. A press on a Button selects and presses
// it; the release over the same button clicks it. IsPointerOverGameObject tells game code that
// the pointer is over an interface element, so taps on buttons never reach the scene behind.
// The keyboard reaches the same buttons: Tab / Shift+Tab move a visible focus ring over the
// buttons of the top screen, Return clicks the focused one, a button's shortcut key clicks it,
// and a button the pointer rests on (or that has focus) shows its tooltip.
// One per scene, created before the game's components so that its Update runs first.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/input.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace quillow {

class Button;
class GameObject;
class Graphic;
class UiDrawList;

class EventSystem final : public Component {
public:
    // The enabled EventSystem on an active object, or nullptr.
    static EventSystem* current();

    // Whether the pointer (mouse, or the first touch) is over a raycast-target element.
    bool IsPointerOverGameObject() const;
    // The same for one touch by finger id; false when that finger is not down.
    bool IsPointerOverGameObject(int fingerId) const;

    // The element last pressed; cleared by a press on no selectable element.
    GameObject* currentSelectedGameObject() const;
    void SetSelectedGameObject(GameObject* go);
    // The button held down right now, or nullptr.
    Button* pressedButton() const;
    // Whether the press in progress is over the button it began on.
    bool PressedOver(const Button* button) const;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // The object whose buttons the keyboard reaches (the top screen); every shown button when
    // it returns null. Set by the screens' owner, read every frame.
    static inline std::function<GameObject*()> focusScope;
    float tooltipDelay = 0.5f;  // seconds the pointer rests on a button before its tooltip

    // The keyboard's reach this frame: shown, interactable buttons under the focus scope, in
    // reading order (top row first, left to right).
    std::vector<Button*> FocusableButtons() const;
    // The button with keyboard focus (shown with a ring), or nullptr.
    Button* focusedButton() const;
    void SetFocus(Button* button);
    // Moves focus to the next (or previous) focusable button, wrapping around.
    void FocusNext(bool backward);
    // Whether the keyboard work of this frame took the key (Tab, Return on a focused button, a
    // shortcut), so that game code does not act on it a second time.
    bool UsedKey(KeyCode key) const;
    // The button whose tooltip is shown, or nullptr.
    Button* tooltipButton() const;
    // The focus ring and the tooltip, drawn over every canvas.
    void DrawOverlay(UiDrawList& list);

    // The Button that handles a hit: on the graphic's object or its nearest ancestor.
    static Button* ButtonFor(Graphic* hit);

private:
    void UpdateKeys();
    void UpdateHover();

    ObjectRef<GameObject> selected_;
    ObjectRef<Button> pressed_;
    ObjectRef<Button> focused_;
    ObjectRef<Button> hovered_;
    float hoverSeconds_ = 0.f;
    bool hoverSpent_ = false;  // a press on the hovered button hides its tooltip until it is left
    std::vector<KeyCode> usedKeys_;
};

}  // namespace quillow
