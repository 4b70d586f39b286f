#include "progress/level_end.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/prefs/player_prefs.h"
#include "progress/challenge_rewards.h"
#include "progress/packed_int_array.h"
#include "progress/stored_keys.h"
#include "progress/wallet.h"

namespace quillow {

int LevelReward(int level, bool alreadyCompleted) {
    // Replays: the integer part of (20L + 90) * 0.1, which is 2L + 9 for every level index.
    // Worked in 64 bits and capped, so an absurd level index cannot wrap the coin count.
    const int64_t l = std::max(level, 0);
    const int64_t reward = alreadyCompleted ? 2 * l + 9 : (l == 0 ? 1 : l * l) + 98;
    return int(std::min<int64_t>(reward, std::numeric_limits<int>::max()));
}

bool RecordCompletion(std::vector<int>& completed, int level) {
    if (std::find(completed.begin(), completed.end(), level) != completed.end()) return false;
    completed.push_back(level);
    PackedIntArray::Set(keys::kCompleteLevel, completed);
    return true;
}

int PayLevelEnd(const LevelEnd& end, Wallet& wallet, ChallengeRewards& claimed, std::vector<int>& completed) {
    PlayerPrefs::WriteGroup group;
    int reward = 0;
    if (end.challenge) {
        if (end.won && claimed.Claim(end.challengeId)) reward = end.challengeCoin;
    } else {
        int level = end.level;
        // The reward grows with the square of the index: an index past the set is held to it.
        if (end.levelCount > 0) level = std::clamp(level, 0, end.levelCount - 1);
        const bool done = std::find(completed.begin(), completed.end(), level) != completed.end();
        reward = LevelReward(level, done);
        if (!done) RecordCompletion(completed, level);
    }
    wallet.Add(reward);
    return reward;
}

}  // namespace quillow
