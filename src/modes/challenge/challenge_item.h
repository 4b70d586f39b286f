// ChallengeItem: one entry of the challenge list; index in GameController::challengeReward is
// its challenge id. This first version carries the values the flow reads (the coin reward);
// its play button and looks come with challenge mode.
#pragma once
#include "platform/engine/component.h"

namespace quillow {

class ChallengeItem : public Component {
public:
    int id = 0;           // challenge id
    int rewardCoin = 0;   // coins paid the first time the challenge is won
    int levelUnlock = 0;  // level index that unlocks the entry
};

}  // namespace quillow
