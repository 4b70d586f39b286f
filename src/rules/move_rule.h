// The move rule: a block may leave when every cell on its line, from its neighbour to the edge
// of the grid, is unoccupied. Pure reads of a board; LevelController, the validator, the hint
// and the Block bump call it on the main loop.
#pragma once
#include <span>

#include "rules/board.h"

namespace quillow {

struct MoveCheck {
    bool free = true;   // the block may leave
    int blocker = -1;   // when not free: the first occupied cell on the line
    int stopCell = -1;  // when not free: the cell just before the blocker (the block's own cell
                        // when the blocker is its neighbour); the bump goes to its centre + 2·d
};

// Scans the line of a block of code `type` standing at cell `id`. Codes other than 1..6 are free
// at once. Cells past the end of `blocks` do not block, so an empty list leaves every block free.
MoveCheck CheckMove(int xSize, int ySize, int height, std::span<const int> blocks, int id, int type);
inline MoveCheck CheckMove(const Board& board, int id, int type) {
    return CheckMove(board.xSize, board.ySize, board.height, board.blocks, id, type);
}

inline bool CheckFreeToMove(int xSize, int ySize, int height, std::span<const int> blocks, int id, int type) {
    return CheckMove(xSize, ySize, height, blocks, id, type).free;
}
inline bool CheckFreeToMove(const Board& board, int id, int type) {
    return CheckMove(board, id, type).free;
}

// The index step of one cell along a code's line (-xSize*ySize for DOWN, +1 for RIGHT, ...);
// 0 for codes without a line. Inline, like LineLength and LineOf, for the generator's search.
constexpr int LineStep(int xSize, int ySize, int type) {
    switch (type) {
        case Code(BlockType::DOWN):
            return -xSize * ySize;
        case Code(BlockType::UP):
            return xSize * ySize;
        case Code(BlockType::LEFT):
            return -1;
        case Code(BlockType::RIGHT):
            return 1;
        case Code(BlockType::BACK):
            return -xSize;
        case Code(BlockType::FRONT):
            return xSize;
        default:
            return 0;
    }
}

// Number of cells on the line of a block of `type` at grid position p (0 on the edge it faces).
constexpr int LineLength(int xSize, int ySize, int height, GridPos p, int type) {
    int n = 0;
    switch (type) {
        case Code(BlockType::DOWN):
            n = p.h;
            break;
        case Code(BlockType::UP):
            n = height - 1 - p.h;
            break;
        case Code(BlockType::LEFT):
            n = p.x;
            break;
        case Code(BlockType::RIGHT):
            n = xSize - 1 - p.x;
            break;
        case Code(BlockType::BACK):
            n = p.y;
            break;
        case Code(BlockType::FRONT):
            n = ySize - 1 - p.y;
            break;
        default:
            n = 0;
    }
    return n > 0 ? n : 0;
}

// The line of a block of `type` at cell `id` as an index walk: cell id + i*step for i = 1..count.
struct MoveLine {
    int step = 0;
    int count = 0;
    bool operator==(const MoveLine&) const = default;
};
constexpr MoveLine LineOf(int xSize, int ySize, int height, int id, int type) {
    return {LineStep(xSize, ySize, type),
            LineLength(xSize, ySize, height, CellCoords(xSize, ySize, id), type)};
}

// The code that leaves the other way along the same line (DOWN <-> UP, LEFT <-> RIGHT,
// BACK <-> FRONT); -1 for codes without a line. Two such blocks facing each other never leave.
constexpr int OppositeType(int type) {
    switch (type) {
        case Code(BlockType::DOWN):
            return Code(BlockType::UP);
        case Code(BlockType::UP):
            return Code(BlockType::DOWN);
        case Code(BlockType::LEFT):
            return Code(BlockType::RIGHT);
        case Code(BlockType::RIGHT):
            return Code(BlockType::LEFT);
        case Code(BlockType::BACK):
            return Code(BlockType::FRONT);
        case Code(BlockType::FRONT):
            return Code(BlockType::BACK);
        default:
            return -1;
    }
}

}  // namespace quillow
