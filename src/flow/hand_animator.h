// HandAnimator: the animation switch of the on-screen hand pointer (the demo hand that follows
// the pointer when GameController::showHand is set). GameController fires its "Click" trigger
// on every press; the hand's art plays a short press animation from it.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace quillow {

class HandAnimator : public Component {
public:
    // Fires a named trigger; kept in order so the art (and tests) can see each press.
    void SetTrigger(const std::string& name) { triggers.push_back(name); }
    std::vector<std::string> triggers;
};

}  // namespace quillow
