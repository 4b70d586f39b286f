// ChallengeRewards: the challenges whose reward was paid (the stored "ChallengeClaimed"). Held by
// Data; loaded at the game's start-up, and a claim is stored at once.
#pragma once
#include <vector>

namespace quillow {

class ChallengeRewards {
public:
    void Load();
    const std::vector<int>& Claimed() const { return claimed_; }
    bool IsClaimed(int challengeId) const;
    // Records the claim and stores the list; false when it was claimed already.
    bool Claim(int challengeId);

private:
    std::vector<int> claimed_;
};

}  // namespace quillow
