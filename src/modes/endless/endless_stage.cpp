#include "modes/endless/endless_stage.h"

#include <algorithm>
#include <cmath>

#include "rules/board.h"

namespace quillow {

bool EndlessStage::CheckAllOut() const {
    return std::none_of(blocks.begin(), blocks.end(), [](int code) { return IsOccupied(code); });
}

namespace endless {

float StageScale(float sizeStep) {
    return std::pow(kStageShrink, sizeStep);
}

float StageStart(int sizeStep) {
    float start = -25.f;
    for (int i = 1; i <= sizeStep; ++i) start += 5.f * (StageScale(float(i)) + StageScale(float(i - 1)));
    return start;
}

Vector3 StageCellPosition(float startX, float startY, float startH, float sizeStep, int cell) {
    const GridPos p = CellCoords(kStageSide, kStageSide, cell);
    const float pitch = 10.f * StageScale(sizeStep);
    // Rows run along local x, layers along y and columns along z, as on a numbered board.
    return Vector3(pitch * float(p.y) + startY + 5.f, pitch * float(p.h) + startH,
                   pitch * float(p.x) + startX + 5.f);
}

}  // namespace endless
}  // namespace quillow
