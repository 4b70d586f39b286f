// Difficulty figures of a board, for ordering generated levels from easy to hard. Pure reads of a
// Board; used by the designers' level file generators and tools, on whichever thread calls them.
#pragma once

#include "rules/board.h"

namespace quillow {

// How the figures are defined (a "block" is an occupied cell, puzzle cells included):
// - rounds: play in rounds where every block free at the start of the round leaves at once;
//   the number of rounds until the board is empty. A board that gets stuck has clears = false
//   and rounds counts the rounds played before it stuck.
// - meanFree / minFree: mean and smallest number of blocks that leave per round (0 for a board
//   with no blocks).
// - inwardShare: share of arrow blocks (codes 1..6) whose arrow points into the stack rather than
//   out the short way: the number of grid cells ahead of it on its line is larger than its
//   distance to the nearest outer face of the grid (cells between it and that face). 0 when there
//   are no arrow blocks.
// - score: rounds * (1 + inwardShare) * (1 + 1 / minFree); higher is harder. It grows with the
//   depth of the escape order, with arrows that face the stack, and with rounds that offer a
//   single way on. 0 for an empty board, -1 for a board that never clears.
struct LevelDifficulty {
    int blocks = 0;            // blocks at the start
    int rounds = 0;            // rounds when every free block leaves at once
    double meanFree = 0.0;     // mean number of free blocks per round
    int minFree = 0;           // fewest free blocks in any round
    double inwardShare = 0.0;  // share of arrow blocks that point into the stack
    double score = 0.0;        // one number combining the above; higher is harder
    bool clears = true;        // the board can be emptied
};

LevelDifficulty MeasureDifficulty(const Board& board);

}  // namespace quillow
