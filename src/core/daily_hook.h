// DailyHook: what the board asks of the daily puzzle while its `daily` flag is set, so the level
// controller needs nothing from src/modes. The daily mode implements it and the scene builder
// hands it to the level controller; called from the level controller's level end and its
// ClearAllBlock, on the main loop.
#pragma once

namespace quillow {

class DailyHook {
public:
    // The last block left: inside the level end's save commit, so the day's record joins it.
    virtual void DailyCleared() = 0;
    // The board was emptied (ClearAllBlock): no daily board is played any more.
    virtual void DailyBoardEmptied() = 0;

protected:
    DailyHook() = default;
    virtual ~DailyHook() = default;
};

}  // namespace quillow
