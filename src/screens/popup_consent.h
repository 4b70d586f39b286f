// PopupConsent: the one card that asks the player, once, whether the game may share anonymous
// usage data and remind an absent player to come back. Both switches start off; whatever way the
// card is left (Done, the back action, Return) stores what they show, so closing it is a no.
// Built inactive under the canvas; NotificationController shows it over the level-complete popup
// of the first cleared level. Settings changes either answer later.
#pragma once
#include <array>

#include "platform/engine/object.h"
#include "screens/screen_stack.h"

namespace quillow {

class GameObject;
class UiKit;

class PopupConsent : public UiScreen {
public:
    PopupConsent() { modal = true; }  // the answer comes before the next move

    bool usage = false;      // "Share anonymous usage data" as the switch shows it
    bool reminders = false;  // "Reminders" as the switch shows it
    std::array<ObjectRef<GameObject>, 2> usageLook, remindersLook;  // off, on
    ObjectRef<GameObject> doneBtn;

    // Shows the card with the stored answers (off where none is stored).
    void Show();
    void OnButtonUsage();
    void OnButtonReminders();
    // Stores both choices and closes the card.
    void OnButtonDone();
    bool OnBack() override;
    void OnSubmit() override;

private:
    void Refresh();
};

// Builds the card under `canvas` with the interface kit, inactive.
PopupConsent* BuildPopupConsent(GameObject* canvas, const UiKit& kit);

}  // namespace quillow
