// SlidingScreen: the show and hide of a full screen that slides in to its place and out to the
// left over 0.2 s. The home screen, level list, puzzle album, challenge list and skin shop build
// on it; each is a scene object under the canvas, inactive until GameController shows it, and
// on the canvas's ScreenStack while shown (the back action slides it out).
#pragma once
#include "screens/screen_stack.h"

namespace quillow {

class SlidingScreen : public UiScreen {
public:
    // Activates the screen and slides it to its place (local (0, 0, 0)) over 0.2 s.
    void Show();
    // Slides it out to the left (local (-800, 0, 0)) over 0.2 s, then Hide().
    void HideFx();
    // Deactivates the screen.
    void Hide();
    // The back action slides it out.
    bool OnBack() override;

    int showCount = 0;  // times Show ran, for the flow's scene tests
};

}  // namespace quillow
