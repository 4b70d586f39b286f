// HomeUI: the home screen over the board (home button). This first version only slides in
// and out; its buttons come with the home screen work. Scene object under the canvas,
// inactive until GameController::ShowHome.
#pragma once
#include "screens/sliding_screen.h"

namespace quillow {

class HomeUI : public SlidingScreen {};

}  // namespace quillow
