// ChallengeItem: one entry of the challenge list; its index in GameController::challengeReward
// is its challenge id. It shows the reward, the unlock condition or its lock, and its play
// button starts the challenge. Lives in PopupChallenge's content, refreshed each time the list
// is shown.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace quillow {

class GameObject;
class Text;

class ChallengeItem : public Component {
public:
    // ---- scene values, in declaration order ----
    int id = 0;                     // challenge id (line of "challenges")
    int rewardCoin = 0;             // coins paid the first time the challenge is won
    int levelUnlock = 0;            // level index whose unlocking unlocks the entry
    bool unlocked = false;          // set once found unlocked; never cleared
    ObjectRef<GameObject> coin;     // reward badge, while the reward is unpaid
    ObjectRef<GameObject> claimed;  // badge once the reward has been paid
    ObjectRef<GameObject> locked;   // lock cover
    ObjectRef<Text> coinTxt;        // the reward amount
    ObjectRef<Text> levelTxt;       // the unlock condition

    void Start() override;     // the reward and unlock texts
    void OnEnable() override;  // Refresh
    // Looks at the progress store: unlocks the entry when its level is unlocked and shows
    // whether its reward was paid. A locked entry keeps the look it has.
    void Refresh();
    // Starts the challenge when unlocked (leaving endless mode first); a locked one does nothing.
    void OnButtonPlay();
};

}  // namespace quillow
