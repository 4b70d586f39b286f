// EventSystem: routes the pointer to the interface. A press on a Button selects and presses
// it; the release over the same button clicks it. IsPointerOverGameObject tells game code that
// the pointer is over an interface element, so taps on buttons never reach the scene behind.
// One per scene, created before the game's components so that its Update runs first.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace quillow {

class Button;
class GameObject;
class Graphic;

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

    // The Button that handles a hit: on the graphic's object or its nearest ancestor.
    static Button* ButtonFor(Graphic* hit);

private:
    ObjectRef<GameObject> selected_;
    ObjectRef<Button> pressed_;
};

}  // namespace quillow
