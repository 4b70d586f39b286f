// PopupSetting: the settings popup opened from the home screen. This first version only shows
// and hides itself; the music and vibration switches come with the settings work. Scene object
// under the canvas, inactive until GameController::ShowPopupSetting; the back action hides it.
#pragma once
#include "screens/screen_stack.h"

namespace quillow {

class PopupSetting : public UiScreen {
public:
    // Activates the popup and pops it in (scale 0 to 1 over 0.2 s).
    void Show();
    // Deactivates it.
    void Hide();
    // The reminders switch: flips the player's consent to reminders, kept in the save.
    void OnButtonReminders();
    bool RemindersOn() const;

    int showCount = 0;  // for the flow's scene tests
};

}  // namespace quillow
