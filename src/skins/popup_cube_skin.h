// PopupCubeSkin: the skin shop. This first version slides in and out and counts the refreshes
// the flow asks for (coin amounts after a rewarded advert, colour swatches after a skin change);
// the shop itself comes with the skins work. Registered in Instance while it exists.
#pragma once
#include "screens/sliding_screen.h"

namespace quillow {

class PopupCubeSkin : public SlidingScreen {
public:
    static inline PopupCubeSkin* Instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    // Refreshes the coin amounts shown in the shop.
    void SetCoin();
    // Refreshes the colour swatches of the selected skin.
    void SetColorPick();

    int setCoinCount = 0;
    int setColorPickCount = 0;
    int coinAdd = 0;  // coins a rewarded advert in the shop pays
};

}  // namespace quillow
