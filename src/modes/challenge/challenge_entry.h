// ChallengeEntry: one entry of scene.json's "challenges" list (index = challenge id), read by
// the scene reader; the challenge list and the level end read its reward and unlock level.
#pragma once

namespace quillow {

struct ChallengeEntry {
    int id = 0;
    int rewardCoin = 0;
    int levelUnlock = 0;  // numbered level index whose unlocking opens this challenge
};

}  // namespace quillow
