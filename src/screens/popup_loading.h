// PopupLoading: the cover shown while a mode builds its board (endless mode). Shown and hidden
// by GameController::ShowPopupLoading / HidePopupLoading; this version only (de)activates it.
#pragma once
#include "platform/engine/component.h"

namespace quillow {

class PopupLoading : public Component {
public:
    void Show();  // activates the cover
    void Hide();  // deactivates it
};

}  // namespace quillow
