// A literal transcription of the greedy validator and of GetNextMove's pick: N passes, each
// scanning from cell 0 for the first free occupied cell. Slow on purpose; it judges the fast one.
#pragma once
#include <string_view>
#include <vector>

namespace quillow::reference {

struct LiteralValidation {
    bool parsed = false;       // the string held enough integer fields
    bool valid = false;        // CheckEndGame after the passes
    std::vector<int> removed;  // cells in the order the passes removed them
};

// CheckValidLevel(levelTxt) transcribed step by step, on its own split and parse.
LiteralValidation LiteralCheckValidLevel(std::string_view levelTxt);

// The same passes on an already read board.
LiteralValidation LiteralCheckValidBoard(int xSize, int ySize, int height, std::vector<int> blocks);

// One pass: the lowest occupied cell that CheckFreeToMove lets go, or -1.
int LiteralNextMove(int xSize, int ySize, int height, const std::vector<int>& blocks);

}  // namespace quillow::reference
