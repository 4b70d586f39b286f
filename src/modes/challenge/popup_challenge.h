// PopupChallenge: the challenge list, opened from its feature button or the continue prompt.
// This first version only slides in and out; the entries (ChallengeItem) come with challenge
// mode. Scene object under the canvas, inactive until GameController::OnButtonChallenge.
#pragma once
#include "screens/sliding_screen.h"

namespace quillow {

class PopupChallenge : public SlidingScreen {};

}  // namespace quillow
