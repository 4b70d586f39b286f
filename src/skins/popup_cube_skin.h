// PopupCubeSkin: the skin shop. This first version slides in and out and counts the refreshes
// the flow asks for (coin amounts after a rewarded advert, colour swatches after a skin change);
// the shop itself comes with the skins work. Registered in Instance while it exists.
#pragma once
#include "platform/engine/component.h"

namespace quillow {

class PopupCubeSkin : public Component {
public:
    static inline PopupCubeSkin* Instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // Activates the screen and slides it to its place (local (0, 0, 0)) over 0.2 s.
    void Show();
    // Slides it out to the left (local (-800, 0, 0)) over 0.2 s, then Hide().
    void HideFx();
    // Deactivates the screen.
    void Hide();
    // Refreshes the coin amounts shown in the shop.
    void SetCoin();
    // Refreshes the colour swatches of the selected skin.
    void SetColorPick();

    int showCount = 0;          // for the flow's scene tests
    int setCoinCount = 0;
    int setColorPickCount = 0;
};

}  // namespace quillow
