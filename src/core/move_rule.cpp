#include "core/move_rule.h"

#include <algorithm>

namespace quillow {

int LineStep(int xSize, int ySize, int type) {
    switch (type) {
        case Code(BlockType::DOWN): return -xSize * ySize;
        case Code(BlockType::UP): return xSize * ySize;
        case Code(BlockType::LEFT): return -1;
        case Code(BlockType::RIGHT): return 1;
        case Code(BlockType::BACK): return -xSize;
        case Code(BlockType::FRONT): return xSize;
        default: return 0;
    }
}

int LineLength(int xSize, int ySize, int height, GridPos p, int type) {
    int n = 0;
    switch (type) {
        case Code(BlockType::DOWN): n = p.h; break;
        case Code(BlockType::UP): n = height - 1 - p.h; break;
        case Code(BlockType::LEFT): n = p.x; break;
        case Code(BlockType::RIGHT): n = xSize - 1 - p.x; break;
        case Code(BlockType::BACK): n = p.y; break;
        case Code(BlockType::FRONT): n = ySize - 1 - p.y; break;
        default: n = 0;
    }
    return n > 0 ? n : 0;
}

MoveCheck CheckMove(int xSize, int ySize, int height, std::span<const int> blocks, int id, int type) {
    MoveCheck result;
    if (!IsArrow(type) || xSize <= 0 || ySize <= 0) return result;
    // Bounded by the grid coordinate, so the scan never runs on into the next row or layer.
    const int count = LineLength(xSize, ySize, height, CellCoords(xSize, ySize, id), type);
    const int step = LineStep(xSize, ySize, type);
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
