// The peel view's layers: how deep each cube of a board lies under its surface. Pure reads of a
// board; LevelController computes them once per board change while the player peels the stack.
#pragma once
#include <span>
#include <vector>

#include "rules/board.h"

namespace quillow {

// Per cell the number of face steps (6-neighbour, through occupied cells) from the cube to the
// nearest cube that has an empty or missing face neighbour; those surface cubes are layer 0.
// An empty cell or one past the end of `blocks` is -1. Sizes that do not describe a grid
// (a side <= 0 or more cells than listed) give every cell -1 but still one entry per listed cell.
std::vector<int> PeelLayers(int xSize, int ySize, int height, std::span<const int> blocks);
inline std::vector<int> PeelLayers(const Board& board) {
    return PeelLayers(board.xSize, board.ySize, board.height, board.blocks);
}

// The deepest layer of a layer list (-1 when no cube is listed): peeling steps 0..deepest.
int DeepestLayer(std::span<const int> layers);

}  // namespace quillow
