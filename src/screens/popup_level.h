// PopupLevel: the level list opened from the home screen. This first version only slides in
// and out; the entries come with the home screen work. Scene object under the canvas,
// inactive until GameController::ShowPopupLevel.
#pragma once
#include "screens/sliding_screen.h"

namespace quillow {

class PopupLevel : public SlidingScreen {};

}  // namespace quillow
