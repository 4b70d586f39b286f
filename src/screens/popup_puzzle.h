// PopupPuzzle: the puzzle album, opened from its feature button. This first version only
// slides in and out; the pictures and their fragments come with the album itself.
// Scene object under the canvas, inactive until GameController::ShowPopupPuzzle.
#pragma once
#include "screens/sliding_screen.h"

namespace quillow {

class PopupPuzzle : public SlidingScreen {};

}  // namespace quillow
