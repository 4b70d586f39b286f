// PopupChallenge: the challenge list, opened from its feature button or the continue prompt.
// This first version only slides in and out; the entries (ChallengeItem) come with challenge
// mode. Scene object under the canvas, inactive until GameController::OnButtonChallenge.
#pragma once
#include "platform/engine/component.h"

namespace quillow {

class PopupChallenge : public Component {
public:
    // Activates the screen and slides it to its place (local (0, 0, 0)) over 0.2 s.
    void Show();
    // Slides it out to the left (local (-800, 0, 0)) over 0.2 s, then Hide().
    void HideFx();
    // Deactivates the screen.
    void Hide();

    int showCount = 0;  // times Show ran, for the flow's scene tests
};

}  // namespace quillow
