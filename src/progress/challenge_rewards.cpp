/*
 * Keeps the paid challenge ids in memory and writes the whole list back on a new claim, so Load
 * has to run before the first Claim.
 */
#include "progress/challenge_rewards.h"

#include <algorithm>

#include "progress/packed_int_array.h"
#include "progress/stored_keys.h"

namespace quillow {

void ChallengeRewards::Load() {
    // Appends without clearing: a second call would list the ids twice.
    for (int v : PackedIntArray::Get(keys::kChallengeClaimed)) claimed_.push_back(v);
}

bool ChallengeRewards::IsClaimed(int challengeId) const {
    return std::find(claimed_.begin(), claimed_.end(), challengeId) != claimed_.end();
}

bool ChallengeRewards::Claim(int challengeId) {
    if (IsClaimed(challengeId)) return false;
    claimed_.push_back(challengeId);
    PackedIntArray::Set(keys::kChallengeClaimed, claimed_);
    return true;
}

}  // namespace quillow
