// HomeUI: the home screen over the board (home button). This first version only slides in
// and out; its buttons come with the home screen work. Scene object under the canvas,
// inactive until GameController::ShowHome.
#pragma once
#include "platform/engine/component.h"

namespace quillow {

class HomeUI : public Component {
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
