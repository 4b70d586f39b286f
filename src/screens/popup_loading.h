// PopupLoading: the cover shown while a mode builds its board (endless mode). Shown and hidden
// by GameController::ShowPopupLoading / HidePopupLoading; this version only (de)activates it.
// It sits on the ScreenStack while shown but lets the back action through to what is beneath.
#pragma once
#include "screens/screen_stack.h"

namespace quillow {

class PopupLoading : public UiScreen {
public:
    void Show();  // activates the cover
    void Hide();  // deactivates it
    bool OnBack() override { return false; }
};

}  // namespace quillow
