// The text forms of a board: the plain level string "x|y|h|c0|c1|...", the coloured one
// "x|y|h|c0,k0|c1,k1|..." and the cached one (left blocks written as -1). Pure functions, used
// by LevelController, the validator and the designers' tools. Readers never throw.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "rules/board.h"

namespace quillow {

// Bounds on what a reader accepts, so outside input can never ask for unbounded memory.
inline constexpr int kMaxBoardSide = 64;
inline constexpr int kMaxBoardCells = kMaxBoardSide * kMaxBoardSide * kMaxBoardSide;
// What the game plays: the shipped boards are at most 10 a side and 1,000 cells; these leave a
// wide margin and keep a frame well under a millisecond. A bigger board (a hand-edited cache, a
// foreign level file) is refused before its cells are read.
inline constexpr int kMaxPlayableSide = 24;
inline constexpr int kMaxPlayableCells = 8000;

struct LevelParseResult {
    bool ok = false;
    Board board;        // filled when ok
    std::string error;  // when not ok: what was wrong, naming the field by index and text
    int field = -1;     // when not ok: index of the offending field (the field count when too few)
};

// Options for readers of lines that are not quite levels (shape lines accept any cell value)
// and for the game, which plays smaller boards than the tools read.
struct LevelParseOptions {
    bool checkCellCodes = true;     // reject cell codes outside -1..7
    int maxSide = kMaxBoardSide;    // each of the three sizes is 1..maxSide
    int maxCells = kMaxBoardCells;  // and their product at most maxCells
};

// The bounds of a board the game plays (level lines and cached boards).
inline constexpr LevelParseOptions kPlayableBoard{true, kMaxPlayableSide, kMaxPlayableCells};

// Plain form; also reads the cached form, which is plain. Fields after the last cell are ignored.
LevelParseResult ParseLevelString(std::string_view text, LevelParseOptions options = {});
// Coloured form: each cell field is "code,colour".
LevelParseResult ParseColoredLevelString(std::string_view text, LevelParseOptions options = {});

// Reads one decimal integer field with optional sign; white space around it is tolerated.
bool ParseIntField(std::string_view field, int& value);

// "x|y|h" then "|code" per cell, codes as they are.
std::string WriteLevelString(const Board& board);
// "x|y|h" then "|code,colour" per cell; a missing colour is written as 0.
std::string WriteColoredLevelString(const Board& board);
// "x|y|h" then "|code" per occupied cell and "|-1" for every cell that holds 0 or -1.
std::string WriteCachedLevelString(const Board& board);

// The text of a level resource split on the line feed. The empty piece after a final line feed
// is the end of the text, not a line; every other piece is a line.
std::vector<std::string_view> SplitResourceLines(std::string_view text);

}  // namespace quillow
