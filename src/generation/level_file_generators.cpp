/*
 * Grows boards with a LevelGenerator and writes them, or plain shapes, as text lines into files of
 * a resource folder. The usual path reads a shape line, checks it, scales it onto the generator's
 * board, runs a growth pass that gives the cells directions, and stores the result as a level
 * string. The generator holds the working sizes and cells, so they must be set before each pass
 * and are overwritten by the next board. Failures are returned with file, line, field and the
 * number of lines already written; those lines stay in the file.
 */
#include "generation/level_file_generators.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "generation/shape_library.h"
#include "rules/board.h"
#include "rules/level_string.h"
#include "rules/move_rule.h"

namespace quillow {

// On failure `text` is left as it was. The bytes are read in binary mode, so carriage returns
// reach the caller unchanged.
bool ReadTextFile(const std::string& path, std::string& text) {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return false;  // a folder opens, but holds no text
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    // An empty file gives an empty text and still returns true. The generators that need an
    // existing output file depend on this to tell an empty one from a missing one.
    text = ss.str();
    // Editors on some systems start a UTF-8 file with a byte-order mark; it is no part of a line.
    if (text.starts_with("\xEF\xBB\xBF")) text.erase(0, 3);
    return true;
}

// Writes the whole text beside the target and renames it over the old file only when that worked,
// so a failed write leaves the old content in place. A failure after the temporary file was opened
// can leave it behind.
bool WriteFileReplacing(const std::string& path, const std::string& text) {
    const std::string tmp = path + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out << text;
        out.flush();
        // Checked after the flush, since a full disk may show only when buffered text is really
        // written. The block then closes the stream before the rename.
        if (!out) return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

namespace {

GeneratorResult Fail(const std::string& file, int line, int field, const std::string& what, int written) {
    GeneratorResult r;
    r.ok = false;
    r.file = file;
    r.line = line;
    r.field = field;
    r.linesWritten = written;
    r.error = file + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + what;
    return r;
}

GeneratorResult ParseFail(const std::string& file, int line, const LevelParseResult& parsed, int written) {
    return Fail(file, line, parsed.field, parsed.error, written);
}

// "|code" per cell, appended piece by piece.
void AppendCodes(std::string& s, const std::vector<int>& codes) {
    for (int code : codes) {
        s += '|';
        s += std::to_string(code);
    }
}

// A shape line: any cell value other than -1 is a shape cell.
LevelParseResult ParseShape(std::string_view line, bool colored) {
    // With the code check off, a cell may hold any number. This lets GenerateLevelFromShape2 read
    // finished levels as shapes.
    LevelParseOptions relaxed;
    relaxed.checkCellCodes = false;
    return colored ? ParseColoredLevelString(line, relaxed) : ParseLevelString(line, relaxed);
}

// A shape needs a cell inside, and its colours index the palette from 0; a line that breaks
// either would be written as a level nobody can play.
GeneratorResult ShapeFail(const std::string& file, int line, const Board& shape, int written) {
    bool inside = false;
    for (size_t i = 0; i < shape.blocks.size(); ++i) {
        // Fields count from 0 and the three sizes come first, so cell 0 is field 3. Colours of
        // cells outside the shape are checked too, while a shape without colours skips this test.
        if (i < shape.blockColors.size() && shape.blockColors[i] < 0)
            return Fail(file, line, 3 + int(i),
                        "field " + std::to_string(3 + i) + ": colour " +
                            std::to_string(shape.blockColors[i]) + " is negative, colours start at 0",
                        written);
        if (shape.blocks[i] != kOutsideShape) inside = true;
    }
    if (!inside) return Fail(file, line, -1, "the shape has no cell inside (every cell is -1)", written);
    // A default result counts as success, which is what the callers' `bad.ok` test looks at.
    return {};
}

// Old text plus one line and a line feed; a text whose last line lacks its line feed gets one
// first, so the new line never runs into the last old one.
std::string WithLineAdded(std::string text, const std::string& line) {
    // Empty text gets no line feed, so a new file does not begin with a blank line.
    if (!text.empty() && text.back() != '\n') text += '\n';
    text += line;
    text += '\n';
    return text;
}

}  // namespace

// Works on the caller's generator rather than a copy: BuildDailyBoard sets its sizes and cells
// from outside before each call. The generator must therefore outlive this object.
LevelFileGenerators::LevelFileGenerators(LevelGenerator& generator, std::string resourcesDir)
    : generator_(generator), resourcesDir_(std::move(resourcesDir)) {}

std::string ResourceFilePath(const std::string& dir, std::string_view nameOrFile) {
    std::string name(nameOrFile);
    // An absolute path is used exactly as given, without the folder or the ".txt" ending.
    if (!name.empty() && name.front() == '/') return name;
    // A resource name, not a file name, gets ".txt"; a name ending in "/" is a folder and stays one.
    const std::string_view base = std::string_view(name).substr(name.rfind('/') + 1);
    // Only the part after the last slash is searched for a dot: "shape" and "v1.2/shape" get the
    // ending, "shape.txt" stays as it is. Without a slash, npos + 1 wraps to 0 and the whole name
    // is searched.
    if (!base.empty() && base.find('.') == std::string_view::npos) name += ".txt";
    // With no folder set, the name is relative to the working directory.
    if (dir.empty()) return name;
    return dir + (dir.back() == '/' ? "" : "/") + name;
}

std::string LevelFileGenerators::ResourcePath(std::string_view nameOrFile) const {
    return ResourceFilePath(resourcesDir_, nameOrFile);
}

void LevelFileGenerators::Log(const std::string& line) const {
    // The callback is optional; with none set the line is dropped.
    if (log) log(line);
}

void LevelFileGenerators::Progress(int done, int total) const {
    if (progress) progress(done, total);
}

std::string LevelFileGenerators::SizesText() const {
    return std::to_string(generator_.xSize) + "|" + std::to_string(generator_.ySize) + "|" +
           std::to_string(generator_.height);
}

// Starts a growth pass from one or two opposite corners of the board. Sizes and cells must already
// agree and there must be at least one cell, because cell 0 is read and seeded in every case.
void LevelFileGenerators::FillFromCorners(bool newFiller) {
    LevelGenerator& g = generator_;
    const int n = g.xSize * g.ySize * g.height;
    // GenBlockNew boards give cell 0 an outward direction; GenBlock boards leave it as it is, so
    // the growth from it points everything it reaches back at an empty cell.
    if (newFiller && g.blocks[0] != kPlaceholderCode) g.blocks[0] = g.GetCanEscapeBlockType(0);
    std::vector<int> seeds;
    // Boards with both height and ySize at 2 or less grow from cell 0 alone; xSize plays no part
    // in the choice. A 5x2x2 board has one seed, a 2x3x1 board has two.
    if (g.height > 2 || g.ySize > 2) {
        // A corner outside the shape keeps its placeholder but is still handed over as a seed.
        if (g.blocks[n - 1] != kPlaceholderCode) g.blocks[n - 1] = g.GetCanEscapeBlockType(n - 1);
        seeds.push_back(n - 1);
    }
    // Cell 0 follows the last cell. Keep this order: daily boards are made again from their seed,
    // and different input to the pass could give a different board.
    seeds.push_back(0);
    g.RunGrowthPass(seeds,
                    newFiller ? LevelGenerator::Filler::GenBlockNew : LevelGenerator::Filler::GenBlock);
}

// Fills the board the caller has prepared and returns it as a level string. It sets neither sizes
// nor empty cells, so a second call without preparing again would start from the finished board.
std::string LevelFileGenerators::GetLevelData() {
    LevelGenerator& g = generator_;
    // The depth limit follows the sum of the sides up to 30: a 7x7x7 board gets 21, a 15x9x12
    // board gets 30 instead of 36.
    g.maxDepth = std::min(g.xSize + g.ySize + g.height, 30);
    FillFromCorners(true);
    std::string s = SizesText();
    AppendCodes(s, g.blocks);
    return s;
}

// Grows the same way as GetLevelData, then writes each cell as code and colour. The pass runs
// first because the codes are read from its result.
std::string LevelFileGenerators::GetLevelDataWithColor() {
    LevelGenerator& g = generator_;
    g.maxDepth = std::min(g.xSize + g.ySize + g.height, 30);
    FillFromCorners(true);
    std::string s = SizesText();
    for (size_t i = 0; i < g.blocks.size(); ++i) {
        // A cell without a stored colour is written with colour 0, so every cell has both parts,
        // as in "|3,0".
        int color = i < g.blockColors.size() ? g.blockColors[i] : 0;
        s += '|';
        s += std::to_string(g.blocks[i]);
        s += ',';
        s += std::to_string(color);
    }
    return s;
}

// Differs from GetLevelData only in the filler, which also leaves cell 0 without a direction of
// its own. GenerateLevelFromShape2 is its user here.
std::string LevelFileGenerators::GetOldLevelData() {
    LevelGenerator& g = generator_;
    g.maxDepth = std::min(g.xSize + g.ySize + g.height, 30);
    FillFromCorners(false);
    std::string s = SizesText();
    AppendCodes(s, g.blocks);
    return s;
}

namespace {

// Prepares the generator's board as `multi` times the shape: -1 outside, 0 inside, and the
// shape's colours when it has them. Returns an empty string, or what made it impossible.
std::string PrepareScaled(
    LevelGenerator& g, const Board& shape, int multi, bool colored,
    const std::function<void(int cell, int shapeField, int x, int y, int h)>& onCell = {}) {
    // Multiplied in 64 bits, so a large `multi` can't overflow before the limit is tested. Nothing
    // in the generator has changed yet if the size is refused.
    const long long sx = 1LL * shape.xSize * multi, sy = 1LL * shape.ySize * multi,
                    sh = 1LL * shape.height * multi;
    if (sx > kMaxBoardSide || sy > kMaxBoardSide || sh > kMaxBoardSide)
        return "board of " + std::to_string(sx) + "x" + std::to_string(sy) + "x" + std::to_string(sh) +
               " (shape times " + std::to_string(multi) + ") exceeds " + std::to_string(kMaxBoardSide) +
               " per axis";
    g.xSize = int(sx);
    g.ySize = int(sy);
    g.height = int(sh);
    const int n = g.xSize * g.ySize * g.height;
    g.blocks.assign(size_t(n), Code(BlockType::NONE));
    // An uncoloured board empties the list, so colours of the board before it do not carry over.
    g.blockColors.assign(colored ? size_t(n) : 0, 0);
    for (int i = 0; i < n; ++i) {
        GridPos p = CellCoords(g.xSize, g.ySize, i);
        // Integer division sends each block of multi x multi x multi cells back to one shape cell.
        // With multi 2, the cell at x 3, y 0, h 1 reads the shape at 1, 0, 0. A multi of 0 would
        // divide by zero, so callers test it first.
        int src = CellIndex(shape.xSize, shape.ySize, p.x / multi, p.y / multi, p.h / multi);
        // Only inside or outside survives from the shape. A direction stored in the source cell is
        // dropped, and the growth pass chooses a new one.
        g.blocks[size_t(i)] =
            shape.blocks[size_t(src)] == kOutsideShape ? kPlaceholderCode : Code(BlockType::NONE);
        if (colored) g.blockColors[size_t(i)] = shape.blockColors[size_t(src)];
        // The field number skips the three sizes, so it points at the source cell's place in the
        // shape line.
        if (onCell) onCell(i, 3 + src, p.x, p.y, p.h);
    }
    return {};
}

}  // namespace

// Lets a caller prepare the board without any file, and so makes the checks the file generators
// otherwise make themselves.
std::string LevelFileGenerators::PrepareShapeBoard(const Board& shape, int multi, bool colored) {
    if (multi < 1) return "multi must be at least 1, got " + std::to_string(multi);
    // PrepareScaled reads a colour for each source cell, so a shorter list would be read past its
    // end.
    if (colored && shape.blockColors.size() != shape.blocks.size()) return "the shape carries no colours";
    return PrepareScaled(generator_, shape, multi, colored);
}

// Appends one level for each shape line, taking the shapes in random order. It stops at the first
// bad shape, and the levels before it remain in the output.
GeneratorResult LevelFileGenerators::GenerateLevelFromShape(const std::string& output, int multi) {
    const std::string shapePath = ResourcePath("shape");
    const std::string outPath = ResourcePath(output);
    // Tested before any file is touched, so a wrong `multi` leaves the output as it was.
    if (multi < 1) return Fail(outPath, 0, -1, "multi must be at least 1, got " + std::to_string(multi), 0);
    std::string text;
    if (!ReadTextFile(shapePath, text)) return Fail(shapePath, 0, -1, "cannot read the shape resource", 0);
    // The lines are views into `text`, which must stay alive and unchanged until the loop ends.
    const std::vector<std::string_view> lines = SplitResourceLines(text);

    // A file whose last line lacks its line feed gets one first, so the first new line never
    // runs into the last old one.
    std::string old;
    // A missing output file simply needs no line feed; opening for append then creates it. The two
    // generators below want the file to exist already.
    const bool needsLineFeed = ReadTextFile(outPath, old) && !old.empty() && old.back() != '\n';
    std::ofstream out(outPath, std::ios::binary | std::ios::app);
    if (!out) return Fail(outPath, 0, -1, "cannot open for appending", 0);
    if (needsLineFeed) out << '\n';

    // Every line once, in a random order: one draw per line among those not yet used.
    std::vector<int> order;
    for (int i = 0; i < int(lines.size()); ++i) order.push_back(i);
    int written = 0;
    const int total = int(lines.size());
    for (int done = 0; done < total; ++done) {
        // The upper end is exclusive, so r is a valid index into `order`. The draw uses the
        // generator's own random stream, so the order of the shapes and the boards grown from them
        // both follow from the same seed.
        const int r = generator_.GetRandom().Range(0, int(order.size()));
        const int k = order[size_t(r)];
        order.erase(order.begin() + r);
        LevelParseResult shape = ParseShape(lines[size_t(k)], false);
        // Lines are reported counting from 1, by their place in the shape file rather than by the
        // order drawn.
        if (!shape.ok) return ParseFail(shapePath, k + 1, shape, written);
        if (GeneratorResult bad = ShapeFail(shapePath, k + 1, shape.board, written); !bad.ok) return bad;
        std::string why = PrepareScaled(generator_, shape.board, multi, false);
        if (!why.empty()) return Fail(shapePath, k + 1, -1, why, written);
        out << GetLevelData() << '\n';
        // Flushed for each level, so a write error is noticed at the level it hit and `written`
        // counts only levels that passed the check.
        out.flush();
        if (!out) return Fail(outPath, 0, -1, "write failed", written);
        ++written;
        Progress(done + 1, total);
    }
    GeneratorResult r;
    r.linesWritten = written;
    return r;
}

// Works through coloured shapes in file order. Each level rewrites the whole output through a
// temporary file, so a failure midway leaves the file as it was after the last finished level.
GeneratorResult LevelFileGenerators::GenerateLevelFromShapeWithColor(const std::string& output, int multi) {
    const std::string shapePath = ResourcePath("shape-color");
    const std::string outPath = ResourcePath(output);
    if (multi < 1) return Fail(outPath, 0, -1, "multi must be at least 1, got " + std::to_string(multi), 0);
    std::string text;
    if (!ReadTextFile(shapePath, text))
        return Fail(shapePath, 0, -1, "cannot read the shape-color resource", 0);
    const std::vector<std::string_view> lines = SplitResourceLines(text);
    int written = 0;
    const int total = int(lines.size());
    for (int k = 0; k < total; ++k) {
        std::string old;
        // Read afresh for every line, because the previous round replaced the file with a longer
        // one.
        if (!ReadTextFile(outPath, old))
            return Fail(outPath, 0, -1, "output file must exist before the first line (create it empty)",
                        written);
        LevelParseResult shape = ParseShape(lines[size_t(k)], true);
        if (!shape.ok) return ParseFail(shapePath, k + 1, shape, written);
        if (GeneratorResult bad = ShapeFail(shapePath, k + 1, shape.board, written); !bad.ok) return bad;
        std::string why = PrepareScaled(generator_, shape.board, multi, true);
        if (!why.empty()) return Fail(shapePath, k + 1, -1, why, written);
        // PrepareScaled must have run just before, since GetLevelDataWithColor takes its cells and
        // colours from the generator. `old` is given away here, which is fine as each round
        // declares its own.
        if (!WriteFileReplacing(outPath, WithLineAdded(std::move(old), GetLevelDataWithColor())))
            return Fail(outPath, 0, -1, "write failed", written);
        ++written;
        Progress(k + 1, total);
    }
    GeneratorResult r;
    r.linesWritten = written;
    return r;
}

// Uses existing levels as outlines: their directions are discarded and grown again with the
// GenBlock filler. Output is replaced line by line, as in the coloured variant.
GeneratorResult LevelFileGenerators::GenerateLevelFromShape2(const std::string& output, int multi) {
    const std::string shapePath = ResourcePath("level-normal");
    const std::string outPath = ResourcePath(output);
    if (multi < 1) return Fail(outPath, 0, -1, "multi must be at least 1, got " + std::to_string(multi), 0);
    std::string text;
    if (!ReadTextFile(shapePath, text))
        return Fail(shapePath, 0, -1, "cannot read the level-normal resource", 0);
    const std::vector<std::string_view> lines = SplitResourceLines(text);
    int written = 0;
    const int total = int(lines.size());
    for (int k = 0; k < total; ++k) {
        std::string old;
        if (!ReadTextFile(outPath, old))
            return Fail(outPath, 0, -1, "output file must exist before the first line (create it empty)",
                        written);
        LevelParseResult shape = ParseShape(lines[size_t(k)], false);
        if (!shape.ok) return ParseFail(shapePath, k + 1, shape, written);
        if (GeneratorResult bad = ShapeFail(shapePath, k + 1, shape.board, written); !bad.ok) return bad;
        std::function<void(int, int, int, int, int)> onCell;
        // Without a log the callback stays empty, which saves building a string for every cell.
        if (log)
            onCell = [&](int cell, int field, int x, int y, int h) {
                // The height comes before x and y in this line, and all three are shape
                // coordinates. With multi 2, the cell at x 3, y 0, h 1 logs 0, 1, 0 after its
                // index.
                Log(std::to_string(cell) + ":" + std::to_string(h / multi) + ":" + std::to_string(x / multi) +
                    ":" + std::to_string(y / multi) + ":" + std::to_string(field));
            };
        std::string why = PrepareScaled(generator_, shape.board, multi, false, onCell);
        if (!why.empty()) return Fail(shapePath, k + 1, -1, why, written);
        if (!WriteFileReplacing(outPath, WithLineAdded(std::move(old), GetOldLevelData())))
            return Fail(outPath, 0, -1, "write failed", written);
        ++written;
        Progress(k + 1, total);
    }
    GeneratorResult r;
    r.linesWritten = written;
    return r;
}

// Writes a fresh series of full boxes from 1x1x1 to 20x20x20, adding one to a single side each
// time.
GeneratorResult LevelFileGenerators::GenerateLevel() {
    const std::string outPath = ResourcePath("levels.txt");
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    if (!out) return Fail(outPath, 0, -1, "cannot create", 0);
    LevelGenerator& g = generator_;
    g.xSize = g.ySize = g.height = 1;
    int written = 0;
    // The sides sum to 3 for the first board and 60 for the last, rising by one per board, which
    // makes 58. It only feeds the progress total, so it must be changed along with the loop's
    // limits.
    constexpr int kBoards = 58;
    while (g.xSize <= 20 && g.ySize <= 20 && g.height <= 20) {
        const int n = g.xSize * g.ySize * g.height;
        g.blocks.assign(size_t(n), Code(BlockType::NONE));
        // Cell 0 gets an outward direction before the pass, unlike in GetOldLevelData, though both
        // use the GenBlock filler.
        g.blocks[0] = g.GetCanEscapeBlockType(0);
        std::vector<int> seeds;
        // The same corner rule as in FillFromCorners; here no cell can be a placeholder, so the
        // corner is set without a test.
        if (g.height > 2 || g.ySize > 2) {
            g.blocks[size_t(n - 1)] = g.GetCanEscapeBlockType(n - 1);
            seeds.push_back(n - 1);
        }
        seeds.push_back(0);
        g.RunGrowthPass(seeds, LevelGenerator::Filler::GenBlock);
        std::string line = SizesText();
        AppendCodes(line, g.blocks);
        // Ends with the platform's terminator, while the generators that work from shapes write a
        // plain line feed.
        out << line << kPlatformLineTerminator;
        out.flush();
        if (!out) return Fail(outPath, 0, -1, "write failed", written);
        ++written;
        Progress(written, kBoards);
        // ySize leads, then xSize and height catch up: 1x1x1, 1x2x1, 2x2x1, 2x2x2, 2x3x2. After
        // 20x20x20, ySize becomes 21 and the loop ends.
        if (g.xSize < g.ySize)
            ++g.xSize;
        else if (g.height < g.ySize)
            ++g.height;
        else
            ++g.ySize;
    }
    GeneratorResult r;
    r.linesWritten = written;
    return r;
}

// Replaces test.txt with a single 15x9x12 board grown from one seed. The file is emptied before
// the board is made.
GeneratorResult LevelFileGenerators::GenerateNewTest() {
    const std::string outPath = ResourcePath("test.txt");
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    if (!out) return Fail(outPath, 0, -1, "cannot create", 0);
    LevelGenerator& g = generator_;
    g.xSize = 15;
    g.ySize = 9;
    g.height = 12;
    g.maxDepth = std::min(g.xSize + g.ySize + g.height, 30);
    const int n = g.xSize * g.ySize * g.height;
    g.blocks.assign(size_t(n), Code(BlockType::NONE));
    // This is the middle of the index order, not of the box: 1620 / 2 = 810 is the cell at x 0, y
    // 0, h 6.
    const int centre = n / 2;
    // The range excludes its upper end, so one is added to let FRONT be drawn. The seed gets a
    // random direction rather than one picked by GetCanEscapeBlockType.
    g.blocks[size_t(centre)] = g.GetRandom().Range(Code(BlockType::DOWN), Code(BlockType::FRONT) + 1);
    g.RunGrowthPass({centre}, LevelGenerator::Filler::GenBlockNew);
    std::string line = SizesText();
    AppendCodes(line, g.blocks);
    out << line << kPlatformLineTerminator;
    out.flush();
    if (!out) return Fail(outPath, 0, -1, "write failed", 0);
    GeneratorResult r;
    r.linesWritten = 1;
    return r;
}

// Grows a board from given cells, seed cells and seed directions, and returns its level string.
// Input is checked in full before the generator is touched, so a refused call leaves the
// generator's last board intact.
std::string LevelFileGenerators::BuildChallengeBoard(int xSize, int ySize, int height,
                                                     const std::vector<int>& blockList,
                                                     const std::vector<int>& startGenID,
                                                     const std::vector<int>& escapeId, std::string& error) {
    // Callers judge success by an empty `error`, so a message from an earlier call must not
    // remain.
    error.clear();
    if (xSize < 1 || ySize < 1 || height < 1 || xSize > kMaxBoardSide || ySize > kMaxBoardSide ||
        height > kMaxBoardSide) {
        error = "sizes must be 1.." + std::to_string(kMaxBoardSide);
        return {};
    }
    const int n = xSize * ySize * height;
    // The sizes are limited before this, which keeps the product behind n small.
    if (int(blockList.size()) != n) {
        error = "board holds " + std::to_string(blockList.size()) + " cells, sizes need " + std::to_string(n);
        return {};
    }
    // Seeds are checked here: an index off the board or a code without a direction would
    // write outside the board or grow a board no rule can read.
    if (startGenID.size() != escapeId.size()) {
        error = std::to_string(startGenID.size()) + " seed cells but " + std::to_string(escapeId.size()) +
                " seed directions";
        return {};
    }
    if (startGenID.empty()) {
        error = "no seed cell";
        return {};
    }
    for (size_t i = 0; i < startGenID.size(); ++i) {
        if (startGenID[i] < 0 || startGenID[i] >= n) {
            error =
                "seed " + std::to_string(i) + ": cell " + std::to_string(startGenID[i]) + " is off the board";
            return {};
        }
        if (!IsArrow(escapeId[i])) {
            error =
                "seed " + std::to_string(i) + ": direction " + std::to_string(escapeId[i]) + " is not 1..6";
            return {};
        }
    }
    LevelGenerator& g = generator_;
    g.xSize = xSize;
    g.ySize = ySize;
    g.height = height;
    g.blocks = blockList;
    // Seed directions overwrite whatever the list holds, an outside cell included. If a cell is
    // named twice, its later direction stays.
    for (size_t i = 0; i < startGenID.size(); ++i) g.blocks[size_t(startGenID[i])] = escapeId[i];
    g.RunGrowthPass(startGenID, LevelGenerator::Filler::GenBlock);
    std::string line = SizesText();
    AppendCodes(line, g.blocks);
    return line;
}

// Grows a complete scaled box first and cuts the shape out of it afterwards, whereas PrepareScaled
// marks the outside cells before growth. The generator is left untouched if the input is refused.
std::string LevelFileGenerators::BuildChallengeMultiBoard(int xSize, int ySize, int height,
                                                          const std::vector<int>& list, int multi,
                                                          std::string& error) {
    error.clear();
    if (multi < 1) {
        error = "multi must be at least 1, got " + std::to_string(multi);
        return {};
    }
    // The products are formed in 64 bits, so a huge `multi` is refused instead of wrapping into
    // the valid range.
    if (xSize < 1 || ySize < 1 || height < 1 || 1LL * xSize * multi > kMaxBoardSide ||
        1LL * ySize * multi > kMaxBoardSide || 1LL * height * multi > kMaxBoardSide) {
        error = "scaled sizes must be 1.." + std::to_string(kMaxBoardSide);
        return {};
    }
    if (int(list.size()) != xSize * ySize * height) {
        error = "board holds " + std::to_string(list.size()) + " cells, sizes need " +
                std::to_string(xSize * ySize * height);
        return {};
    }
    LevelGenerator& g = generator_;
    g.xSize = xSize * multi;
    g.ySize = ySize * multi;
    g.height = height * multi;
    const int n = g.xSize * g.ySize * g.height;
    // Any code but -1 will do: the pass overwrites every cell it reaches, and it reaches them all.
    g.blocks.assign(size_t(n), Code(BlockType::DOWN));
    // The directions the two corner seeds draw from: the first list serves cell 0, the second the
    // last cell. Range(0, 3) yields 0, 1 or 2.
    const int nearSide[3] = {Code(BlockType::DOWN), Code(BlockType::LEFT), Code(BlockType::BACK)};
    const int farSide[3] = {Code(BlockType::UP), Code(BlockType::RIGHT), Code(BlockType::FRONT)};
    g.blocks[0] = nearSide[g.GetRandom().Range(0, 3)];
    // On a 1x1x1 board both corners are the same cell, and this second draw is the one that stays.
    g.blocks[size_t(n - 1)] = farSide[g.GetRandom().Range(0, 3)];
    g.RunGrowthPass({0, n - 1}, LevelGenerator::Filler::GenBlock);
    // Has to follow the pass, which overwrites the cells it reaches and would fill the gaps again.
    // The remaining cells keep the directions they got in the full box.
    for (int i = 0; i < n; ++i) {
        GridPos p = CellCoords(g.xSize, g.ySize, i);
        // The source index uses the unscaled sizes. With xSize 2, ySize 2 and multi 3, the cell at
        // 4, 1, 5 reads index 1 + 2 * (0 + 2 * 1) = 5.
        int src = (p.x / multi) + xSize * ((p.y / multi) + ySize * (p.h / multi));
        if (list[size_t(src)] == kOutsideShape) g.blocks[size_t(i)] = kPlaceholderCode;
    }
    std::string line = SizesText();
    AppendCodes(line, g.blocks);
    return line;
}

// Stores the board from BuildChallengeBoard as the only line of test.txt.
GeneratorResult LevelFileGenerators::GenerateLevelChallenge(int xSize, int ySize, int height,
                                                            const std::vector<int>& blockList,
                                                            const std::vector<int>& startGenID,
                                                            const std::vector<int>& escapeId) {
    const std::string outPath = ResourcePath("test.txt");
    std::string error;
    std::string line = BuildChallengeBoard(xSize, ySize, height, blockList, startGenID, escapeId, error);
    // Returned before the file is opened, because opening truncates it; a refused board leaves the
    // previous test.txt alone.
    if (!error.empty()) return Fail(outPath, 0, -1, error, 0);
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out << line << kPlatformLineTerminator;
    out.flush();
    // Also catches a file that could not be opened: such a stream stays failed and ignores the
    // writes above.
    if (!out) return Fail(outPath, 0, -1, "cannot write", 0);
    GeneratorResult r;
    r.linesWritten = 1;
    return r;
}

// The seed lists are accepted but not used; BuildChallengeMultiBoard always seeds the two far
// corners itself.
GeneratorResult LevelFileGenerators::GenerateLevelChallengeMulti(int xSize, int ySize, int height,
                                                                 const std::vector<int>& list,
                                                                 const std::vector<int>& /*startGenID*/,
                                                                 const std::vector<int>& /*escapeId*/,
                                                                 int multi) {
    const std::string outPath = ResourcePath("test.txt");
    std::string error;
    std::string line = BuildChallengeMultiBoard(xSize, ySize, height, list, multi, error);
    if (!error.empty()) return Fail(outPath, 0, -1, error, 0);
    std::ofstream out(outPath, std::ios::binary | std::ios::trunc);
    out << line << kPlatformLineTerminator;
    out.flush();
    if (!out) return Fail(outPath, 0, -1, "cannot write", 0);
    GeneratorResult r;
    r.linesWritten = 1;
    return r;
}

// Turns edit blocks, placed 10 units apart, into one shape line and appends it to an existing
// file. Everything is worked out in memory first, so a failure on the way leaves the shape file
// unchanged.
GeneratorResult LevelFileGenerators::GenerateShapeData(bool withColor, const std::string& shapeFile,
                                                       const std::vector<EditBlock>& blockList,
                                                       const std::vector<glm::vec4>& baseColors) {
    const std::string outPath = ResourcePath(shapeFile);
    // Bounds in cells (q = coordinate / 10, truncated) and the lowest coordinates, all starting
    // at 0 so the box always holds the root block's place.
    int lowQ[3] = {0, 0, 0}, highQ[3] = {0, 0, 0}, low[3] = {0, 0, 0};
    for (const EditBlock& b : blockList)
        for (int a = 0; a < 3; ++a) {
            // With blocks at -10, 0 and 10 on an axis, the cell bounds are -1 and 1, so that side
            // is 3 cells long. `low` keeps the lowest coordinate itself, -10, for the placing step
            // below.
            int q = int(b.localPosition[a] / 10.0f);
            lowQ[a] = std::min(lowQ[a], q);
            highQ[a] = std::max(highQ[a], q);
            low[a] = std::min(low[a], int(b.localPosition[a]));
        }
    // Columns run along local z, rows along local x, layers along local y.
    const int xSize = highQ[2] - lowQ[2] + 1, ySize = highQ[0] - lowQ[0] + 1, height = highQ[1] - lowQ[1] + 1;
    if (xSize > kMaxBoardSide || ySize > kMaxBoardSide || height > kMaxBoardSide)
        return Fail(outPath, 0, -1,
                    "edit board of " + std::to_string(xSize) + "x" + std::to_string(ySize) + "x" +
                        std::to_string(height) + " exceeds " + std::to_string(kMaxBoardSide) + " per axis",
                    0);
    const int n = xSize * ySize * height;
    // Every cell starts outside the shape with colour 0; only cells that hold a block are changed.
    std::vector<int> codes(size_t(n), kOutsideShape), colors(size_t(n), 0);

    std::string old;
    if (!ReadTextFile(outPath, old))
        return Fail(outPath, 0, -1, "shape file must exist before the first line (create it empty)", 0);
    Log(std::to_string(low[2]) + ":" + std::to_string(low[0]) + ":" + std::to_string(low[1]));

    for (size_t bi = 0; bi < blockList.size(); ++bi) {
        const EditBlock& b = blockList[bi];
        const int x = int(b.localPosition.x), y = int(b.localPosition.y), z = int(b.localPosition.z);
        // Shifting by the lowest coordinate makes the first cell 0 even for negative positions:
        // with a low of -10, a block at 10 lands in cell 20 / 10 = 2.
        const int cx = (z - low[2]) / 10, cy = (x - low[0]) / 10, ch = (y - low[1]) / 10;
        // Only whole multiples of 10 land on the lattice; anything else would index off the box.
        if (cx < 0 || cx >= xSize || cy < 0 || cy >= ySize || ch < 0 || ch >= height)
            return Fail(outPath, 0, -1, "edit block " + std::to_string(bi) + " is not on the 10-unit lattice",
                        0);
        const int index = cx + xSize * (cy + ySize * ch);
        // Two blocks in the same cell are not an error; the cell is simply marked again, and the
        // later block's colour wins if it matches the palette.
        codes[size_t(index)] = kShapeCell;
        if (withColor) {
            for (size_t c = 0; c < baseColors.size(); ++c) {
                glm::vec4 d = baseColors[c] - b.color;
                // Compares squared distance over all four channels, so tiny rounding differences
                // still match. The first match is taken, and a colour missing from the palette
                // leaves the cell's number unchanged.
                if (d.x * d.x + d.y * d.y + d.z * d.z + d.w * d.w < 1e-10f) {
                    colors[size_t(index)] = int(c);
                    break;
                }
            }
        }
    }
    std::string line = std::to_string(xSize) + "|" + std::to_string(ySize) + "|" + std::to_string(height);
    Log(line);
    for (int i = 0; i < n; ++i) {
        line += '|';
        line += std::to_string(codes[size_t(i)]);
        // Cells outside the shape get a colour as well, so each field has the same two parts when
        // the line is read back.
        if (withColor) line += "," + std::to_string(colors[size_t(i)]);
    }
    if (!WriteFileReplacing(outPath, WithLineAdded(std::move(old), line)))
        return Fail(outPath, 0, -1, "write failed", 0);
    GeneratorResult r;
    r.linesWritten = 1;
    return r;
}

// Appends solid boxes of growing size to shape.txt, the file GenerateLevelFromShape reads its
// shapes from. The file has to exist, and running this twice adds the boxes twice.
GeneratorResult LevelFileGenerators::BoxShapeGenerate() {
    const std::string outPath = ResourcePath("shape.txt");
    int x = 10, y = 11, h = 10;
    int written = 0;
    // The sides sum to 31 for 10x11x10 and 38 for 13x13x12, one more each time, which gives 8. The
    // number serves the progress total only.
    constexpr int kBoxes = 8;
    // Ends once all three sides have reached 13, so 13x13x13 itself is not written.
    while (x < 13 || y < 13 || h < 13) {
        std::string old;
        if (!ReadTextFile(outPath, old))
            return Fail(outPath, 0, -1, "shape file must exist before the first line (create it empty)",
                        written);
        std::string line = std::to_string(x) + "|" + std::to_string(y) + "|" + std::to_string(h);
        Log(line);
        for (int i = 0; i < x * y * h; ++i) line += "|" + std::to_string(kShapeCell);
        if (!WriteFileReplacing(outPath, WithLineAdded(std::move(old), line)))
            return Fail(outPath, 0, -1, "write failed", written);
        ++written;
        Progress(written, kBoxes);
        // Grows in the same order as GenerateLevel: 10x11x10, 11x11x10, 11x11x11, then 11x12x11.
        if (x < y)
            ++x;
        else if (h < y)
            ++h;
        else
            ++y;
    }
    GeneratorResult r;
    r.linesWritten = written;
    return r;
}

}  // namespace quillow
