// Button: calls its listeners when a press that began on it is released over it. Shows the
// pressed and disabled looks by tinting its target graphic. The EventSystem drives presses;
// the button itself only updates its tint once per frame.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/input.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace quillow {

class Graphic;

// How a key is written for a player: "R", "F1", "Esc", "Enter", "+".
std::string KeyLabel(KeyCode key);

// A list of callbacks without arguments, called in the order they were added.
class UiEvent {
public:
    void AddListener(std::function<void()> fn) { listeners_.push_back(std::move(fn)); }
    void Invoke() const;
    size_t listenerCount() const { return listeners_.size(); }

private:
    std::vector<std::function<void()>> listeners_;
};

class Button final : public Component {
public:
    bool interactable = true;
    ObjectRef<Graphic> targetGraphic;  // the Graphic on the same object when unset
    Color normalColor = Color::White();
    Color pressedColor{0.80f, 0.80f, 0.80f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.55f};
    UiEvent onClick;
    // A key that clicks the button while it is on the top screen, and the words shown when
    // the pointer rests on it or keyboard focus reaches it (the key is added to them).
    KeyCode shortcut = KeyCode::None;
    std::string tooltip;
    // The button's name is printed on or under it: a tooltip would only repeat it (and cover the
    // text around), so it shows only to add the key.
    bool labelShown = false;

    // The tooltip as shown: "Restart (R)"; the key alone without words, empty without both, and
    // empty for a labelled button without a key.
    std::string TooltipText() const;

    // Interactable itself and not under a CanvasGroup that forbids interaction.
    bool IsInteractable() const;
    // Fires onClick as a release over the button would (when interactable).
    void Click();

    void Awake() override;
    void Update() override;
};

}  // namespace quillow
