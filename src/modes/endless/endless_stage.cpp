#include "modes/endless/endless_stage.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "rules/board.h"

namespace quillow {

bool EndlessStage::CheckAllOut() const {
    // An empty block list also counts as all out.
    return std::none_of(blocks.begin(), blocks.end(), [](int code) { return IsOccupied(code); });
}

namespace endless {

float StageScale(float sizeStep) {
    return std::pow(kStageShrink, sizeStep);
}

float StageStart(int sizeStep) {
    // Each start builds on the one before; they are kept, so placing a stack of n stages takes
    // n steps rather than n squared (main loop only).
    static std::vector<float> starts{-25.f};
    if (sizeStep <= 0) return starts[0];
    while (int(starts.size()) <= sizeStep) {
        const int i = int(starts.size());
        starts.push_back(starts.back() + 5.f * (StageScale(float(i)) + StageScale(float(i - 1))));
    }
    return starts[size_t(sizeStep)];
}

Vector3 StageCellPosition(float startX, float startY, float startH, float sizeStep, int cell) {
    const GridPos p = CellCoords(kStageSide, kStageSide, cell);
    // At step 1 the pitch is 6 and StageStart gives -17, so x and z run from -12 to 12, centred on
    // 0 as at step 0. The 5 must stay unscaled for that.
    const float pitch = 10.f * StageScale(sizeStep);
    // Rows run along local x, layers along y and columns along z, as on a numbered board.
    return Vector3(pitch * float(p.y) + startY + 5.f, pitch * float(p.h) + startH,
                   pitch * float(p.x) + startX + 5.f);
}

}  // namespace endless
}  // namespace quillow
