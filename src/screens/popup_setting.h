// PopupSetting: the settings popup opened from the home screen. For now it holds the
// "Share anonymous usage data" switch and a close button; the music and vibration switches come
// with the settings work. Scene object under the canvas, inactive until
// GameController::ShowPopupSetting; the back action hides it.
#pragma once
#include <string>

#include "screens/screen_stack.h"

namespace quillow {

class GameObject;
class Text;
class UiKit;

class PopupSetting : public UiScreen {
public:
    // Activates the popup and pops it in (scale 0 to 1 over 0.2 s).
    void Show();
    // Deactivates it.
    void Hide();
    // Flips the stored usage-data choice and the switch's caption.
    void OnButtonShareUsage();
    // The reminders switch: flips the player's consent to reminders, kept in the save.
    void OnButtonReminders();
    bool RemindersOn() const;

    int showCount = 0;  // for the flow's scene tests
    GameObject* btnShareUsage = nullptr;
    Text* shareUsageState = nullptr;  // "On" or "Off"

private:
    void ShowShareUsage();
};

// The popup's card with its rows, inactive under the canvas.
PopupSetting* BuildPopupSetting(GameObject* canvas, const UiKit& kit);

}  // namespace quillow
