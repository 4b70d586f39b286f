// EndlessStage: one stage of endless mode (its list position and 125 cell codes), and the
// stage geometry every endless block is placed by. Plain data and pure functions: the endless
// controller, the level controller and the tests share them.
#pragma once
#include <vector>

#include "platform/engine/math.h"

namespace quillow {

struct EndlessStage {
    int stageId = 0;          // list position when a new game or a reload built it
    std::vector<int> blocks;  // 125 codes of a 5x5x5 grid; core -1, removed blocks 0

    // None of its cells is occupied (every code 0 or -1).
    bool CheckAllOut() const;
};

namespace endless {

inline constexpr int kStageSide = 5;
inline constexpr int kStageCells = 125;
inline constexpr float kStageShrink = 0.6f;  // each stage is this times the one around it
// The most stages a game holds: far past what can be seen or tapped (0.6^63 of the outer one),
// and the bound a stored count is checked against.
inline constexpr int kMaxStages = 64;

// Scale factor s = 0.6^i of the stage at list position (size step) i.
float StageScale(float sizeStep);
// start_0 = -25, start_i = start_(i-1) + 5 (0.6^i + 0.6^(i-1)).
float StageStart(int sizeStep);
// Local position in the block parent of cell (x, y, h) of the stage at size step i, placed
// with the given start (the callers pass StageStart(i) for all three).
Vector3 StageCellPosition(float startX, float startY, float startH, float sizeStep, int cell);

}  // namespace endless
}  // namespace quillow
