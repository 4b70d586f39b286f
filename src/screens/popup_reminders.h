// PopupReminders: the one-time question whether the game may remind an absent player to come
// back. A modal card under the canvas, inactive until NotificationController asks on a later
// level; either answer (and the back action, as a no) is kept, and Settings can change it later.
#pragma once
#include "screens/screen_stack.h"

namespace quillow {

class GameObject;
class UiKit;

class PopupReminders : public UiScreen {
public:
    void Show();
    void OnButtonYes();
    void OnButtonNo();
    bool OnBack() override;
};

// Builds the popup under `canvas` with the interface kit, inactive.
PopupReminders* BuildPopupReminders(GameObject* canvas, const UiKit& kit);

}  // namespace quillow
