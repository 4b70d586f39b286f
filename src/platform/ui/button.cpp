#include "platform/ui/button.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"

namespace quillow {

void UiEvent::Invoke() const {
    // A listener may add or remove listeners; call the ones present at the start.
    const auto listeners = listeners_;
    for (const auto& fn : listeners)
        if (fn) fn();
}

bool Button::IsInteractable() const {
    if (!interactable) return false;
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
