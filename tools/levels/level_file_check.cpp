/*
 * Validates text files of boards line by line and renders the findings as short messages.
 * CheckLevelFile settles the kind, splits the text and hands the lines in order to CheckLine,
 * which parses one and then applies the rules of its kind, stopping at the first fault. The
 * resulting LineReport is what FormatLineReport prints. ShapeKey and IsSolidBox stand apart from
 * this path and describe a board's outline.
 */
#include "level_file_check.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "generation/level_file_generators.h"
#include "generation/level_validator.h"
#include "generation/shape_library.h"
#include "rules/level_string.h"

namespace quillow {

const char* LineKindName(LineKind kind) {
    switch (kind) {
        case LineKind::Auto:
            return "auto";
        case LineKind::Level:
            return "levels";
        case LineKind::Shape:
            return "shapes";
        case LineKind::Challenge:
            return "challenges";
    }
    // Covers a value outside the enumerators; the switch has no default.
    return "levels";
}

// Looks at the last path component only, so "shapes/level-easy.txt" holds levels. The prefix match
// is case-sensitive.
LineKind KindFromFileName(const std::string& path) {
    const std::string name = std::filesystem::path(path).filename().string();
    if (name.rfind("shape", 0) == 0) return LineKind::Shape;
    if (name.rfind("challenge", 0) == 0) return LineKind::Challenge;
    return LineKind::Level;
}

bool IsColoredLine(std::string_view line) {
    // The sizes never hold a comma, so any comma is in a cell field.
    return line.find(',') != std::string_view::npos;
}

std::string ShapeKey(const Board& b) {
    auto inside = [&](int x, int y, int h) {
        return b.blocks[size_t(CellIndex(b.xSize, b.ySize, x, y, h))] != kPlaceholderCode;
    };
    // The largest scale whose cubes are each wholly inside or wholly outside.
    int scale = 1;
    // Tries common divisors of the three sides from the largest down and stops at the first that
    // fits. A cell is compared with the low corner of its cube: at m = 2, cell (3,1,0) is checked
    // against (2,0,0).
    for (int m = std::min({b.xSize, b.ySize, b.height}); m > 1 && scale == 1; --m) {
        if (b.xSize % m || b.ySize % m || b.height % m) continue;
        bool whole = true;
        for (int h = 0; h < b.height && whole; ++h)
            for (int y = 0; y < b.ySize && whole; ++y)
                for (int x = 0; x < b.xSize && whole; ++x)
                    whole = inside(x, y, h) == inside(x - x % m, y - y % m, h - h % m);
        if (whole) scale = m;
    }
    // The reduced sizes lead the key because the cell marks alone cannot tell a 2x3 layer from a
    // 3x2 one.
    std::string key = std::to_string(b.xSize / scale) + "|" + std::to_string(b.ySize / scale) + "|" +
                      std::to_string(b.height / scale) + "|";
    // One sample per cube is enough, as the scale guarantees its cells agree. A full 3x3x3 box
    // gives "1|1|1|#".
    for (int h = 0; h < b.height; h += scale)
        for (int y = 0; y < b.ySize; y += scale)
            for (int x = 0; x < b.xSize; x += scale) key += inside(x, y, h) ? '#' : '.';
    return key;
}

bool IsSolidBox(const Board& b) {
    const auto occupied =
        std::count_if(b.blocks.begin(), b.blocks.end(), [](int c) { return IsOccupied(c); });
    // Whole-number form of the 90% test: of 27 cells, 25 occupied pass (250 against 243) and 24 do
    // not.
    return occupied * 10 >= 9LL * b.CellCount();
}

namespace {

std::string CellName(const Board& b, int i) {
    GridPos p = CellCoords(b, i);
    return "cell " + std::to_string(i) + " (" + std::to_string(p.x) + "," + std::to_string(p.y) + "," +
           std::to_string(p.h) + ")";
}

// Any cell but -1 is inside a shape; a shape needs one such cell, and colours start at 0.
std::string ShapeProblem(const LevelParseResult& parsed, int& field) {
    const Board& b = parsed.board;
    int inside = 0;
    for (int i = 0; i < b.CellCount(); ++i) {
        const int code = b.blocks[size_t(i)];
        // The colour test covers cells outside the shape too. An empty colour list means there is
        // nothing to test.
        if (!b.blockColors.empty() && b.blockColors[size_t(i)] < 0) {
            // The three sizes take fields 0 to 2, so cell 5 is field 8.
            field = 3 + i;
            return "field " + std::to_string(field) + ": " + CellName(b, i) + " has colour " +
                   std::to_string(b.blockColors[size_t(i)]) + ", colours start at 0";
        }
        if (code != kOutsideShape) ++inside;  // any value but -1 is a shape cell
    }
    // No single field is to blame here, so the caller's field value stays untouched.
    if (inside == 0) return "the shape has no cell inside (every cell is -1)";
    return {};
}

}  // namespace

// Fills the report as far as the checks get. The parse comes first because the others need a
// board, and the difficulty figures come last.
LineReport CheckLine(std::string_view text, LineKind kind, int lineNumber) {
    LineReport r;
    r.line = lineNumber;
    r.colored = IsColoredLine(text);
    LevelParseOptions options;
    options.checkCellCodes = kind != LineKind::Shape;  // shapes get their own, clearer message
    LevelParseResult parsed =
        r.colored ? ParseColoredLevelString(text, options) : ParseLevelString(text, options);
    // A line that fails to parse keeps sizes of 0 and no difficulty, and carries the parser's own
    // field and message.
    if (!parsed.ok) {
        r.ok = false;
        r.field = parsed.field;
        r.reason = std::string("not a ") + (kind == LineKind::Shape ? "shape" : "level") +
                   " string: " + parsed.error;
        return r;
    }
    r.parsed = true;
    const Board& b = parsed.board;
    r.xSize = b.xSize;
    r.ySize = b.ySize;
    r.height = b.height;
    // Shapes leave here without a solvability check or difficulty figures.
    if (kind == LineKind::Shape) {
        r.reason = ShapeProblem(parsed, r.field);
        r.ok = r.reason.empty();
        return r;
    }
    if (kind == LineKind::Challenge) {
        // A challenge is a plain level string; the game adds no puzzle block to it and reads no colour.
        if (r.colored) {
            r.ok = false;
            r.reason = "a challenge is a plain level string, this line carries colours";
            return r;
        }
        for (int i = 0; i < b.CellCount(); ++i)
            if (b.blocks[size_t(i)] == Code(BlockType::PUZZLE)) {
                r.ok = false;
                r.field = 3 + i;
                r.reason = "field " + std::to_string(r.field) + ": " + CellName(b, i) +
                           " is a puzzle block (7); challenge boards hold none";
                return r;
            }
    }
    // Does nothing for a board without colours.
    for (int i = 0; i < int(b.blockColors.size()); ++i)
        if (b.blockColors[size_t(i)] < 0) {
            r.ok = false;
            r.field = 3 + i;
            r.reason = "field " + std::to_string(r.field) + ": " + CellName(b, i) + " has colour " +
                       std::to_string(b.blockColors[size_t(i)]) + ", colours start at 0";
            return r;
        }
    LevelVerdict verdict = ExplainLevel(b);
    // The figures are stored before the verdict is looked at, so a level refused below still
    // carries them.
    r.hasDifficulty = true;
    r.difficulty = MeasureDifficulty(b);
    if (!verdict.valid) {
        r.ok = false;
        r.reason = verdict.reason;
        return r;
    }
    // A separate check, because a board without blocks can reach this point with a valid verdict.
    if (r.difficulty.blocks == 0) {
        r.ok = false;
        r.reason = "the board has no block to tap (every cell is 0 or -1)";
    }
    return r;
}

// Line numbers and progress counts start at 1, and reports keep the order of the file.
FileReport CheckLevelFile(const std::string& path, LineKind kind,
                          const std::function<void(int, int)>& progress) {
    FileReport report;
    report.kind = kind == LineKind::Auto ? KindFromFileName(path) : kind;
    std::string text;
    // The report comes back with the kind set, no lines and an invalid count of 0, so callers must
    // look at readable before taking that count as success.
    if (!ReadTextFile(path, text)) return report;
    report.readable = true;
    // The views own no characters, so text has to stay alive and unchanged until the loop ends.
    const std::vector<std::string_view> lines = SplitResourceLines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        report.lines.push_back(CheckLine(lines[i], report.kind, int(i) + 1));
        if (!report.lines.back().ok) ++report.invalid;
        // Calling an empty std::function would throw, and the default argument is empty.
        if (progress) progress(int(i) + 1, int(lines.size()));
    }
    return report;
}

std::string FormatLineReport(const LineReport& r) {
    std::string s;
    if (!r.ok) {
        s = "INVALID";
        // Faults of the whole board leave the field at -1 and print only the reason.
        if (r.field >= 0) s += " (field " + std::to_string(r.field) + ")";
        s += ": " + r.reason;
        return s;
    }
    s = "ok " + std::to_string(r.xSize) + "x" + std::to_string(r.ySize) + "x" + std::to_string(r.height);
    if (r.colored) s += " coloured";
    // Without figures, as for shapes, the text ends after the size and the colour note.
    if (r.hasDifficulty) {
        const LevelDifficulty& d = r.difficulty;
        char buf[160];
        // The inward share is a fraction shown as a percentage: 0.25 prints as 25%. Output longer
        // than the buffer would be cut off, not overrun it.
        std::snprintf(buf, sizeof buf,
                      " blocks %d rounds %d meanFree %.1f minFree %d inward %.0f%% score %.1f", d.blocks,
                      d.rounds, d.meanFree, d.minFree, d.inwardShare * 100.0, d.score);
        s += buf;
    }
    return s;
}

}  // namespace quillow
