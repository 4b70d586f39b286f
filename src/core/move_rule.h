// The move rule: a block may leave when every cell on its line, from its neighbour to the edge
// of the grid, is unoccupied. Pure reads of a board; LevelController, the validator, the hint
// and the Block bump call it on the main loop.
#pragma once
#include <span>

#include "core/board.h"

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
inline bool CheckFreeToMove(const Board& board, int id, int type) { return CheckMove(board, id, type).free; }

// The index step of one cell along a code's line (-xSize*ySize for DOWN, +1 for RIGHT, ...);
// 0 for codes without a line.
int LineStep(int xSize, int ySize, int type);

// Number of cells on the line of a block of `type` at grid position p (0 on the edge it faces).
int LineLength(int xSize, int ySize, int height, GridPos p, int type);

}  // namespace quillow
