// PopupLoading: the cover shown while a mode builds its board (endless mode). Shown and hidden
// by its callers (GameController::ShowPopupLoading / HidePopupLoading, EndlessController); a
// cover nobody hides removes itself after 10 seconds. On the ScreenStack while shown, it lets
// the back action through to what is beneath.
#pragma once
#include "screens/screen_stack.h"

namespace quillow {

class GameObject;
class UiKit;

class PopupLoading : public UiScreen {
public:
    float timeCount = 0;  // seconds left before the cover removes itself

    void Show();  // starts the 10-second limit and activates the cover
    void Hide();  // deactivates it
    void Update() override;
    bool OnBack() override { return false; }

    static constexpr float kLimitSeconds = 10.f;
};

// Builds the cover under the screen canvas (dimmed, with a "Loading..." line), inactive.
PopupLoading* BuildPopupLoading(GameObject* canvas, const UiKit& kit);

}  // namespace quillow
