// The level validator and hint finder: the greedy "can this board be cleared" verdict, the reason
// when it cannot, and the next free block. Pure reads of a Board, shared by LevelController (the
// hint), the designers' tools and the level file generators; runs on whichever thread calls it.
#pragma once
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "rules/board.h"

namespace quillow {

// True when the greedy play (each pass removes the free occupied cell of lowest index) empties
// the board. Equal to "no cycle in the blocking graph", which is how it is computed. A board
// whose cell list is shorter than its sizes treats the missing cells as empty.
bool CheckValidLevel(const Board& board);

struct LevelVerdict {
    bool valid = true;
    std::string reason;           // empty when valid; otherwise says why, naming cells (x,y,h)
    std::vector<int> cycleCells;  // cells that block each other in a cycle (one cycle suffices),
                                  // in blocking order: each is blocked by the next, the last by the first
};
LevelVerdict ExplainLevel(const Board& board);

// Reads a plain level string and validates it. When the text is not a level string, `valid` is
// false and `reason` carries the parser's error (`cycleCells` stays empty).
struct LevelStringVerdict {
    bool parsed = false;  // the text was a level string
    LevelVerdict verdict;
};
LevelStringVerdict ExplainLevelString(std::string_view levelTxt);

// The free occupied cell of lowest index (the one GetNextMove and each hint pass pick); -1 when
// no occupied cell is free. A puzzle cell counts as free.
int FindNextMove(const Board& board);

// The cells the greedy play removes, in order, stopping after maxMoves removals (a negative
// maxMoves means no limit) or when no cell is free. The hint uses maxMoves 3.
std::vector<int> FindMoveSequence(const Board& board, int maxMoves = -1);

// The play in rounds where every block free at the start of a round leaves at once: the cells of
// each round, in index order. Stops when a round finds no free block (the rest never leaves).
std::vector<std::vector<int>> FindRemovalRounds(const Board& board);

// CheckValidAllLevel: validates every line of a level resource `levelsText` (split on '\n') and
// writes one report line per level to `report`: its 1-based number, ":", "True" or "False", "\n".
// A line that is not a level string stops the run; the lines already written stay, and `error`
// names the line and what was wrong. An empty last piece after a final line feed ends the file
// and is not an error.
struct ValidationRunResult {
    bool ok = true;
    int linesWritten = 0;
    std::string error;  // when not ok: "line <n>: <parser error>"
};
ValidationRunResult CheckValidAllLevel(std::string_view levelsText, std::ostream& report);
// The same, appending to the report file at `reportPath` (created when missing). Fails with an
// error naming the path when the file cannot be opened.
ValidationRunResult CheckValidAllLevelToFile(std::string_view levelsText, const std::string& reportPath);

}  // namespace quillow
