// SlidingScreen: the show and hide of a full screen that slides in to its place and out to the
// left over 0.2 s. The home screen, level list, puzzle album, challenge list and skin shop build
// on it; each is a scene object under the canvas, inactive until GameController shows it.
#pragma once
#include "platform/engine/component.h"

namespace quillow {

class SlidingScreen : public Component {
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
