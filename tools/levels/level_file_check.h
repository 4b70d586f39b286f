// Checks the lines of a level, shape or challenge text file for quillow-levels validate: why a
// line cannot be read or cleared, and the difficulty figures of every level. Pure reads of the
// file; runs once per validated file on the tool's main thread.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "generation/level_difficulty.h"
#include "rules/board.h"

namespace quillow {

// What the lines of a file are meant to be. Auto takes it from the file name: "shape*" files
// hold shapes, "challenge*" files challenges, everything else levels.
enum class LineKind { Auto, Level, Shape, Challenge };

const char* LineKindName(LineKind kind);
LineKind KindFromFileName(const std::string& path);

// True when the line's cell fields carry a colour ("code,colour").
bool IsColoredLine(std::string_view line);

// What the player sees of a board's outline: its inside cells (any cell but -1), brought down
// to the smallest scale that draws them, so a shape and its doubled copy have the same key.
std::string ShapeKey(const Board& board);
// A box filled to 90% or more: the dullest outline a level can have.
bool IsSolidBox(const Board& board);

struct LineReport {
    int line = 0;  // from 1
    bool ok = true;
    bool parsed = false;  // the line was a level or shape string at all
    bool colored = false;
    int field = -1;      // the offending field when the line could not be read, else -1
    std::string reason;  // empty when ok
    int xSize = 0, ySize = 0, height = 0;
    bool hasDifficulty = false;  // levels and challenges that parsed carry their figures
    LevelDifficulty difficulty;
};

struct FileReport {
    bool readable = false;
    LineKind kind = LineKind::Level;
    std::vector<LineReport> lines;
    int invalid = 0;
};

// One line, as the kind says.
LineReport CheckLine(std::string_view text, LineKind kind, int lineNumber);
// Every line of the file (the empty piece after a final line feed is not a line).
FileReport CheckLevelFile(const std::string& path, LineKind kind,
                          const std::function<void(int, int)>& progress = {});

// "ok 3x3x3 ... blocks 12 rounds 4 ..." or "INVALID: reason".
std::string FormatLineReport(const LineReport& report);

}  // namespace quillow
