// ChallengeHook: what the board asks of the challenge mode while its `challenge` flag is set,
// so the level controller needs nothing from src/modes. The challenge mode implements it and
// the scene builder hands it to the level controller; called from the level controller's frame,
// its ClearAllBlock and its level end, on the main loop.
#pragma once

namespace quillow {

class ChallengeHook {
public:
    // Each frame of play on a challenge board, before the board is tested for clear: ends
    // play when the lives are spent.
    virtual void PlayFrame() = 0;
    // The board was emptied (ClearAllBlock): no challenge is played any more.
    virtual void BoardEmptied() = 0;
    // The challenge being played, for what the level end reports.
    virtual int ChallengeId() const = 0;
    // The board or the lives changed this frame: cache the challenge as it stands, when it is
    // one worth resuming.
    virtual void CacheBoard() = 0;

protected:
    ChallengeHook() = default;
    virtual ~ChallengeHook() = default;
};

}  // namespace quillow
