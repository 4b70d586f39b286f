// HudColors: the play screen's colours, scene.json's "hud" block. UiStyle::FromHud turns them
// into the house style every screen is built with.
#pragma once
#include "platform/engine/math.h"

namespace quillow {

struct HudColors {
    Color ink, panel, accent, coin, restart, hint, home;
};

}  // namespace quillow
