#include "flow/tap_or_turn.h"

#include "flow/game_controller_settings.h"

namespace quillow {

bool PressIsTap(float seconds, float travel, float density, const GameControllerSettings& limits) {
    // A swipe turns the stack from its first frames; counting it as a tap too would send (or,
    // in a challenge, charge for) the cube it started on.
    const float scale = density >= 1.f ? density : 1.f;
    if (!(travel < limits.maxClickMove * scale)) return false;  // also a spent (infinite) press
    return seconds <= limits.maxClickTime || seconds <= limits.maxLongClickTime;
}

}  // namespace quillow
