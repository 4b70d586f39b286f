#include "rules/move_rule.h"

#include <algorithm>

namespace quillow {

MoveCheck CheckMove(int xSize, int ySize, int height, std::span<const int> blocks, int id, int type) {
    MoveCheck result;
    if (!IsArrow(type) || xSize <= 0 || ySize <= 0) return result;
    // Bounded by the grid coordinate, so the scan never runs on into the next row or layer.
    const MoveLine line = LineOf(xSize, ySize, height, id, type);
    const int count = line.count;
    const int step = line.step;
    const long long size = static_cast<long long>(blocks.size());
    // Cells outside the list never block, so the scan only visits the part of the line inside it.
    long long first = 1;
    if (step < 0 && id >= size) first = (id - size) / -step + 1;
    if (step > 0 && id < 0) first = std::max(1LL, (-static_cast<long long>(id) + step - 1) / step);
    for (long long i = first; i <= count; ++i) {
        const long long k = id + i * step;
        if (k < 0 || k >= size) break;  // left the list for good: the rest lies outside too
        if (IsOccupied(blocks[static_cast<size_t>(k)])) {
            result.free = false;
            result.blocker = static_cast<int>(k);
            result.stopCell = static_cast<int>(k - step);
            return result;
        }
    }
    return result;
}

}  // namespace quillow
