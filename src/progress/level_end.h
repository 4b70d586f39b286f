// The rules of a finished board, on the progress owners alone: what a level or a challenge
// pays, and the record of it. GameController applies them when a board ends; tests call them
// with nothing but the stored settings open.
#pragma once
#include <vector>

namespace quillow {

class Wallet;
class ChallengeRewards;

// The coin reward of a finished numbered level (index `level`), without paying it.
int LevelReward(int level, bool alreadyCompleted);

// Adds `level` to the completed list and stores it; false when it was there already.
bool RecordCompletion(std::vector<int>& completed, int level);

struct LevelEnd {
    bool challenge = false;  // a challenge board rather than a numbered level
    int challengeId = -1;
    bool won = true;        // a challenge pays only when won
    int level = 0;          // the numbered level's index
    int levelCount = 0;     // levels in the set (0: unknown); the index is held to it
    int challengeCoin = 0;  // the challenge's reward entry
};

// Pays a finished board, as one commit: a won challenge not claimed before is claimed and pays
// its coins; a numbered level pays its first-win or replay reward and is recorded as completed.
// Returns the coins paid.
int PayLevelEnd(const LevelEnd& end, Wallet& wallet, ChallengeRewards& claimed, std::vector<int>& completed);

}  // namespace quillow
