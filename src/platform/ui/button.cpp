/*
 * Turns key codes into labels for players, runs click listeners and keeps a button's look in step
 * with its state. Click checks that the button is interactable and active before onClick calls its
 * listeners. Update asks the same interactability question and writes the answer as a tint on the
 * target graphic, which Awake looks up when none was set.
 */
#include "platform/ui/button.h"

#include <cctype>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"

namespace quillow {

std::string KeyLabel(KeyCode key) {
    switch (key) {
        case KeyCode::None:
            return {};
        case KeyCode::Escape:
            return "Esc";
        case KeyCode::Return:
            return "Enter";
        case KeyCode::Plus:
            return "+";
        case KeyCode::Minus:
            return "-";
        case KeyCode::Slash:
            return "?";
        case KeyCode::LeftArrow:
            return "\u2190";
        case KeyCode::RightArrow:
            return "\u2192";
        case KeyCode::UpArrow:
            return "\u2191";
        case KeyCode::DownArrow:
            return "\u2193";
        default:
            break;
    }
    std::string name(KeyCodeName(key));
    // Names of up to three characters are put wholly in capitals ("f1" gives "F1"); longer ones
    // get only a capital first letter ("space" gives "Space").
    if (name.size() <= 3) {
        for (char& c : name) c = char(std::toupper(static_cast<unsigned char>(c)));
    } else if (!name.empty()) {
        name[0] = char(std::toupper(static_cast<unsigned char>(name[0])));
    }
    return name;
}

std::string Button::TooltipText() const {
    const std::string key = KeyLabel(shortcut);
    if (labelShown && key.empty()) return {};
    if (tooltip.empty()) return key;
    return key.empty() ? tooltip : tooltip + " (" + key + ")";
}

void UiEvent::Invoke() const {
    // A listener may add or remove listeners; call the ones present at the start.
    const auto listeners = listeners_;
    for (const auto& fn : listeners)
        if (fn) fn();
}

bool Button::IsInteractable() const {
    if (!interactable) return false;
    // The walk starts at the button's own object, so a CanvasGroup beside the button counts too; a
    // disabled group is passed over.
    for (const Transform* t = transform(); t; t = t->parent())
        if (const CanvasGroup* g = t->gameObject()->GetComponent<CanvasGroup>();
            g && g->enabled() && !g->interactable)
            return false;
    return true;
}

void Button::Click() {
    if (IsInteractable() && isActiveAndEnabled()) onClick.Invoke();
}

void Button::Awake() {
    if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
}

// The tint is overwritten on every update, so a value set elsewhere does not last. Disabled is
// tested first and wins over a press still in progress.
void Button::Update() {
    Graphic* g = targetGraphic.get();
    if (!g) return;
    const EventSystem* es = EventSystem::current();
    if (!IsInteractable())
        g->tint = disabledColor;
    else if (es && es->PressedOver(this))
        g->tint = pressedColor;
    else
        g->tint = normalColor;
}

}  // namespace quillow
