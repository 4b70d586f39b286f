#include "platform/ui/event_system.h"

#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"

namespace quillow {

namespace {
EventSystem* currentSystem = nullptr;

Vector2 PointerPosition() {
    const Vector3 p = Input::mousePosition();
    return Vector2(p.x, p.y);
}
}  // namespace

EventSystem* EventSystem::current() {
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
    if (!button || pressed_.get() != button || !Input::GetMouseButton(0)) return false;
    World* world = gameObject()->world();
    return world && ButtonFor(UiSystem::RaycastTop(*world, PointerPosition())) == button;
}

void EventSystem::Update() {
    World* world = gameObject()->world();
    if (!world) return;
    if (Input::GetMouseButtonDown(0)) {
        Graphic* hit = UiSystem::RaycastTop(*world, PointerPosition());
        Button* b = ButtonFor(hit);
        if (b && b->IsInteractable()) {
            pressed_ = b;
            selected_ = b->gameObject();
        } else {
            // A press on a plain panel or on the scene leaves no selection, as on a phone.
            pressed_ = nullptr;
            selected_ = nullptr;
        }
    }
    if (Input::GetMouseButtonUp(0)) {
        Button* b = pressed_.get();
        pressed_ = nullptr;
        if (b) {
            Button* over = ButtonFor(UiSystem::RaycastTop(*world, PointerPosition()));
            if (over == b) b->Click();
        }
    }
}

}  // namespace quillow
