// quillow-levels: the designers' tool. One subcommand per level file generator, the shape
// library writer, the builders of the shipped level sets and challenges, and the validator.
// Runs once per invocation on the main thread; everything it writes goes to the resource folder.
#include <CLI/CLI.hpp>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "authoring/model_to_shape.h"
#include "difficulty_plot.h"
#include "generation/level_file_generators.h"
#include "generation/level_generator.h"
#include "generation/shape_library.h"
#include "level_file_check.h"
#include "level_set_builder.h"
#include "platform/engine/random.h"
#include "progress_bar.h"
#include "rules/level_string.h"

namespace quillow {
namespace {

// Parses the command line into one Context, picks the matching entry of the Commands table and
// returns what its handler yields as the process exit code. The generating handlers build a
// Session, which ties the random source, the generator, the file writer and the progress bar to
// the run's seed, so equal seeds start from equal random state. Bad arguments travel as UsageError
// and end in exit code 2, while failed results and other exceptions end in 1; Run catches both
// kinds. CLI11 callbacks fill the Context during parsing, so a handler may start only after
// parsing has finished.
constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

// One row of the command table. DescribeCommandLine builds the CLI11 subcommand from it, and Run
// calls `run` once the Context is complete. The rows are aggregate-initialised, so the field order
// here must match the order of the values in Commands().
struct Command {
    const char* name;
    const char* synopsis;  // arguments after the name
    const char* help;      // one line
    // Names without the leading dashes. Each one needs an entry in OptionInfos(), because its
    // placeholder and help text are looked up there with at(), which throws on an unknown key.
    std::vector<std::string> valueOptions;
    std::vector<std::string> flags;
    // The word `struct` introduces Context here, before its definition further down; a plain
    // `Context&` would not compile at this point.
    int (*run)(struct Context&);
    bool positional = false;  // takes file arguments
    bool random = true;       // draws random numbers, so the run's seed is printed
};

// Everything a handler learns about the run. The options and flags hold just what the user typed,
// keyed without dashes, so the defaults live in the handlers and not here.
struct Context {
    std::string resources = "assets/levels";
    uint32_t seed = 0;
    bool verbose = false;
    std::map<std::string, std::string> options;
    std::set<std::string> flags;
    // Filled for commands marked positional; the others have no file arguments and leave it empty.
    std::vector<std::string> files;
    // Set by the callback of the chosen subcommand and pointing into the static Commands() table.
    // It stays null until parsing has reached a command.
    const Command* command = nullptr;

    bool Has(const std::string& flag) const { return flags.count(flag) != 0; }
    // The fallback stands in for an option that was not given. An option given with an empty value
    // comes back empty, which is why handlers with a required option test the result for empty().
    std::string Get(const std::string& key, const std::string& fallback) const {
        auto it = options.find(key);
        return it == options.end() ? fallback : it->second;
    }
};

// Marks a mistake in the arguments, as opposed to one in a file. It does not derive from
// std::exception, so Run needs a separate catch for it, and a handler that catches std::exception
// would let it pass.
struct UsageError {
    std::string what;
};

// Reads an integer option and insists on lo..hi, both ends included. The range applies to typed
// values alone: the fallback is returned unchecked, so callers must pass one that is in range.
// With 1..64 for "multi", "64" passes and "65" throws a UsageError.
int IntOption(const Context& ctx, const std::string& key, int fallback, int lo, int hi) {
    auto it = ctx.options.find(key);
    if (it == ctx.options.end()) return fallback;
    int v = 0;
    if (!ParseIntField(it->second, v) || v < lo || v > hi)
        throw UsageError{"--" + key + " wants an integer in " + std::to_string(lo) + ".." +
                         std::to_string(hi) + ", got \"" + it->second + "\""};
    return v;
}

// ---- Output helpers ----------------------------------------------------------------------

int Report(const GeneratorResult& r, const std::string& what) {
    if (!r.ok) {
        std::cerr << "quillow-levels: " << r.error << "\n";
        // A generator may fail part way through its input. The lines it had written by then remain
        // in the file, and the user has to know that before running the command again.
        if (r.linesWritten > 0)
            std::cerr << "quillow-levels: " << r.linesWritten
                      << " line(s) written before the error were kept\n";
        return kExitFailed;
    }
    std::cout << what << ": " << r.linesWritten << " line(s)\n";
    return kExitOk;
}

// A generator wired to the run's seed, log and progress bar.
struct Session {
    Random random;
    LevelGenerator generator;
    LevelFileGenerators files;
    ProgressBar bar;

    Session(const Context& ctx, const std::string& label)
        : random(ctx.seed), generator(random), files(generator, ctx.resources), bar(label) {
        if (ctx.verbose) files.log = [](const std::string& line) { std::cerr << line << "\n"; };
        // The callback captures `this`, so a Session must stay where it was built. A copied or
        // moved one would still update the bar of the first object.
        files.progress = [this](int done, int total) { bar.Update(done, total); };
    }
};

// Reads line `--line` (from 1) of `--board FILE` (relative to the resources, like every name) as
// a board; shape and level lines alike.
Board ReadBoardArgument(const Context& ctx, bool& colored) {
    const std::string name = ctx.Get("board", "");
    if (name.empty()) throw UsageError{"--board FILE is required"};
    const std::string file = ResourceFilePath(ctx.resources, name);
    const int lineNo = IntOption(ctx, "line", 1, 1, 1 << 30);
    std::string text;
    if (!ReadTextFile(file, text)) throw std::runtime_error(file + ": cannot read");
    auto lines = SplitResourceLines(text);
    if (lineNo > int(lines.size()))
        throw std::runtime_error(file + ":" + std::to_string(lineNo) + ": no such line (file has " +
                                 std::to_string(lines.size()) + ")");
    std::string_view line = lines[size_t(lineNo - 1)];
    colored = IsColoredLine(line);
    // The parser's check of cell codes is switched off so that shape lines pass as well as level
    // lines. The tests below therefore have to catch the contents that the commands cannot work
    // with.
    LevelParseOptions relaxed;
    relaxed.checkCellCodes = false;
    LevelParseResult parsed =
        colored ? ParseColoredLevelString(line, relaxed) : ParseLevelString(line, relaxed);
    const std::string where = file + ":" + std::to_string(lineNo) + ": ";
    if (!parsed.ok) throw std::runtime_error(where + parsed.error);
    // Every command that reads a board makes a level or a shape of its cells: it needs one inside,
    // and colours index the palette from 0.
    const Board& b = parsed.board;
    // Colours later serve as palette indices in ShapeData, so a negative one is stopped here with
    // its place in the line. The field number is 3 + i: the colour at index 4 is reported as field
    // 7.
    for (size_t i = 0; i < b.blockColors.size(); ++i)
        if (b.blockColors[i] < 0)
            throw std::runtime_error(where + "field " + std::to_string(3 + i) + ": colour " +
                                     std::to_string(b.blockColors[i]) + " is negative, colours start at 0");
    // all_of is true for an empty range, so a board with no cells at all is turned away here too.
    if (std::all_of(b.blocks.begin(), b.blocks.end(), [](int c) { return c == kOutsideShape; }))
        throw std::runtime_error(where + "the board has no cell inside (every cell is -1)");
    return parsed.board;
}

// ---- Commands ----------------------------------------------------------------------------

int CmdShapes(Context& ctx) {
    const bool color = ctx.Has("color");
    Session s(ctx, "shapes");
    const std::string path = s.files.ResourcePath(ctx.Get("output", color ? "shape-color.txt" : "shape.txt"));
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        std::cerr << "quillow-levels: " << path << ": cannot create\n";
        return kExitFailed;
    }
    const std::vector<Shape> shapes = color ? ShapeLibrary::Colored() : ShapeLibrary::All();
    for (const Shape& shape : shapes)
        out << (color ? ColoredShapeLine(shape) : ShapeLine(shape)) << kPlatformLineTerminator;
    // Writes are buffered, so a full disk may show up only when the buffer is pushed out. Testing
    // the stream before the flush could report success for a file that is cut short.
    out.flush();
    if (!out) {
        std::cerr << "quillow-levels: " << path << ": write failed\n";
        return kExitFailed;
    }
    if (ctx.verbose)
        for (const Shape& shape : shapes)
            std::cerr << shape.name << " " << shape.xSize << "x" << shape.ySize << "x" << shape.height << " "
                      << shape.Count() << "\n";
    std::cout << path << ": " << shapes.size() << " shape(s)\n";
    return kExitOk;
}

// Runs one generator and reports on the file it targets. An argument is evaluated before the call
// it belongs to, so a --multi outside 1..64 throws before the generator has touched any file.
int CmdFromShape(Context& ctx) {
    Session s(ctx, "levels from shapes");
    return Report(
        s.files.GenerateLevelFromShape(ctx.Get("output", "levelnew.txt"), IntOption(ctx, "multi", 1, 1, 64)),
        s.files.ResourcePath(ctx.Get("output", "levelnew.txt")));
}
// Takes no options. The file name is repeated here just for the report, so it must match the one
// GenerateLevelNewEasy writes to.
int CmdNewEasy(Context& ctx) {
    Session s(ctx, "levelnew");
    return Report(s.files.GenerateLevelNewEasy(), s.files.ResourcePath("levelnew.txt"));
}
// The name is read once and passed both to the generator and to the report, so the path printed is
// the one worked on even when the default applies.
int CmdFromShapeColor(Context& ctx) {
    Session s(ctx, "coloured levels");
    const std::string out = ctx.Get("output", "levelnew-color.txt");
    return Report(s.files.GenerateLevelFromShapeWithColor(out, IntOption(ctx, "multi", 1, 1, 64)),
                  s.files.ResourcePath(out));
}
int CmdNewColorEasy(Context& ctx) {
    Session s(ctx, "levelnew-color");
    return Report(s.files.GenerateLevelNewColorEasy(), s.files.ResourcePath("levelnew-color.txt"));
}
// Differs from level-from-shape in its source, the "level-normal" resource, and in its default
// output, levels.txt.
int CmdFromShape2(Context& ctx) {
    Session s(ctx, "levels from level-normal");
    const std::string out = ctx.Get("output", "levels.txt");
    return Report(s.files.GenerateLevelFromShape2(out, IntOption(ctx, "multi", 1, 1, 64)),
                  s.files.ResourcePath(out));
}
int CmdOldEasy(Context& ctx) {
    Session s(ctx, "levels");
    return Report(s.files.GenerateLevelOldEasy(), s.files.ResourcePath("levels.txt"));
}
// Shares levels.txt with level-from-shape2 and level-old-easy, but creates it anew, so running
// this after either of them discards their lines.
int CmdLadder(Context& ctx) {
    Session s(ctx, "size ladder");
    return Report(s.files.GenerateLevel(), s.files.ResourcePath("levels.txt"));
}
int CmdNewTest(Context& ctx) {
    Session s(ctx, "test board");
    return Report(s.files.GenerateNewTest(), s.files.ResourcePath("test.txt"));
}

// Grows one board from given cells. The text of --seeds is checked first, then the board is read,
// and last the seeds are checked against that board, since the valid cell range is known only
// then. The Session is built after all of this, so a bad argument does not start a generator.
int CmdChallenge(Context& ctx) {
    // Parallel lists: ids[i] is the cell and codes[i] its direction. The loop pushes to both or
    // throws, so they keep the same length.
    std::vector<int> ids, codes;
    const std::string seeds = ctx.Get("seeds", "");
    if (seeds.empty()) throw UsageError{"--seeds ID:DIR[,ID:DIR...] is required"};
    std::stringstream ss(seeds);
    std::string item;
    // Splits at commas, then each item at its first colon: "12:3,40:1" gives the cells 12 and 40
    // with the directions 3 and 1. An empty item between two commas has no colon and is refused,
    // while a comma at the very end adds no item.
    while (std::getline(ss, item, ',')) {
        const size_t colon = item.find(':');
        int id = 0, code = 0;
        if (colon == std::string::npos || !ParseIntField(item.substr(0, colon), id) ||
            !ParseIntField(item.substr(colon + 1), code))
            throw UsageError{"--seeds: \"" + item + "\" is not CELL:DIRECTION"};
        ids.push_back(id);
        codes.push_back(code);
    }
    bool colored = false;
    Board board = ReadBoardArgument(ctx, colored);
    // The seeds are the argument's, not the board file's: a wrong one is named as given.
    for (size_t i = 0; i < ids.size(); ++i) {
        // Cells are numbered from 0, so a 3x3x2 board of 18 cells accepts 0..17. Without this test
        // a wrong number would reach the generator as an index outside the board.
        if (ids[i] < 0 || ids[i] >= board.CellCount())
            throw UsageError{"--seeds: cell " + std::to_string(ids[i]) + " is off the board (cells 0.." +
                             std::to_string(board.CellCount() - 1) + ")"};
        if (!IsArrow(codes[i]))
            throw UsageError{"--seeds: direction " + std::to_string(codes[i]) + " of cell " +
                             std::to_string(ids[i]) + " is not 1..6"};
    }
    Session s(ctx, "challenge");
    return Report(
        s.files.GenerateLevelChallenge(board.xSize, board.ySize, board.height, board.blocks, ids, codes),
        s.files.ResourcePath("test.txt"));
}

// Uses the same reader as `challenge` but passes empty seed and direction lists, as this command
// has no --seeds option. The `colored` result is not needed, because just the sizes and cells go
// on to the generator.
int CmdChallengeMulti(Context& ctx) {
    bool colored = false;
    Board board = ReadBoardArgument(ctx, colored);
    Session s(ctx, "challenge");
    return Report(s.files.GenerateLevelChallengeMulti(board.xSize, board.ySize, board.height, board.blocks,
                                                      {}, {}, IntOption(ctx, "multi", 1, 1, 64)),
                  s.files.ResourcePath("test.txt"));
}

// The shape editor's board stands in as the cells of a level or shape line: a block at each cell
// that is not -1, at the local position its row, layer and column give.
int ShapeData(Context& ctx, bool withColor, const std::string& shapeFile) {
    bool colored = false;
    Board board = ReadBoardArgument(ctx, colored);
    // The palette starts at the standard number of colours and grows when the board uses a higher
    // index, so every colour in the board has an entry.
    int maxColor = kShapeColorCount - 1;
    for (int c : board.blockColors) maxColor = std::max(maxColor, c);
    std::vector<glm::vec4> palette;
    // The red channel differs for each index, so no two palette entries are equal and a block's
    // colour points back to one index. With maxColor 4 the red values are 0, 0.2, 0.4, 0.6 and
    // 0.8.
    for (int i = 0; i <= maxColor; ++i)
        palette.push_back(glm::vec4(float(i) / float(maxColor + 1), 0.25f, 0.5f, 1.0f));
    std::vector<EditBlock> blocks;
    for (int i = 0; i < board.CellCount(); ++i) {
        if (board.blocks[size_t(i)] == -1) continue;
        GridPos p = CellCoords(board, i);
        EditBlock b;
        // Neighbouring cells lie 10 units apart, with y on the first axis, the layer on the second
        // and x on the third. The cell x=2, y=1, h=3 lands at (10, 30, 20). Swapping the axes
        // would turn the shape on its side or mirror it.
        b.localPosition = glm::vec3(float(p.y * 10), float(p.h * 10), float(p.x * 10));
        // A board without colours gives every block index 0, so a coloured line can still be made
        // from it.
        int c = colored ? board.blockColors[size_t(i)] : 0;
        b.color = c >= 0 && c <= maxColor ? palette[size_t(c)] : glm::vec4(-1.0f);
        blocks.push_back(b);
    }
    Session s(ctx, "shape");
    return Report(s.files.GenerateShapeData(withColor, shapeFile, blocks, palette),
                  s.files.ResourcePath(shapeFile));
}
// The flag changes the line format and the default file together, so plain and coloured lines do
// not end up in the same file unless --output says so.
int CmdShapeData(Context& ctx) {
    const bool color = ctx.Has("color");
    return ShapeData(ctx, color, ctx.Get("output", color ? "shape-color.txt" : "shape.txt"));
}
int CmdShapeColorData(Context& ctx) {
    return ShapeData(ctx, true, "shape-color.txt");
}

int CmdBoxShapes(Context& ctx) {
    Session s(ctx, "boxes");
    return Report(s.files.BoxShapeGenerate(), s.files.ResourcePath("shape.txt"));
}

// CreateDataFromObject on a model file: one shape line added to --output (and a picture with
// --preview). Everything is computed first, so bad input writes nothing.
int CmdModel(Context& ctx) {
    if (ctx.files.size() != 1) throw UsageError{"model wants one model file"};
    const std::string& file = ctx.files[0];
    const std::string cellsText = ctx.Get("cells", "");
    if (cellsText.empty()) throw UsageError{"model needs --cells N"};
    char* end = nullptr;
    const long cells = std::strtol(cellsText.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so anything left over, as in "12a" or
    // "1.5", means the text was not a whole number.
    if (*end != '\0') throw UsageError{"--cells wants a whole number, got \"" + cellsText + "\""};
    ModelReadLimits limits;
    if (const std::string t = ctx.Get("time-limit", ""); !t.empty()) {
        const double seconds = std::strtod(t.c_str(), &end);
        // Written as !(seconds > 0.0) so that NaN is refused as well, since every comparison with
        // NaN is false. Zero is refused too, and infinity fails the upper limit.
        if (*end != '\0' || !(seconds > 0.0) || seconds > 3600.0)
            throw UsageError{"--time-limit wants seconds from 0 to 3600, got \"" + t + "\""};
        limits.seconds = seconds;
    }
    ModelShape shape;
    {
        ProgressBar bar("model " + std::filesystem::path(file).filename().string());
        // Clamping before the cast keeps a huge number from being mangled when long is wider than
        // int. A request for 5000 arrives as 1000 and -7 arrives as -1, so ModelToShape still gets
        // to see that the number was negative.
        shape = ModelToShape(
            file, int(std::clamp(cells, -1L, 1000L)),
            [&](int done, int total) {
                // A bar only for runs long enough to watch.
                if (total >= 20000) bar.Update(done, total);
            },
            limits);
    }
    if (!shape.ok) {
        std::cerr << "quillow-levels: " << shape.error << "\n";
        return kExitFailed;
    }
    const std::string out = ResourceFilePath(ctx.resources, ctx.Get("output", "shape.txt"));
    const std::string preview = ctx.Get("preview", "");
    std::string error;
    // The preview is written first because it can be deleted again, while a line added to a shared
    // resource is harder to take back.
    if (!preview.empty() && !WriteShapePreview(preview, shape.preview, error)) {
        std::cerr << "quillow-levels: " << error << "\n";
        return kExitFailed;
    }
    if (!AppendShapeLine(out, shape.line, error)) {
        // Removes the picture so that a failed run does not leave a preview of a shape that is not
        // in the resource.
        if (!preview.empty()) std::remove(preview.c_str());
        std::cerr << "quillow-levels: " << error << "\n";
        return kExitFailed;
    }
    // Keeps the text in front of the third '|'. Each inner find locates one separator and the next
    // search begins just behind it, so a line that starts with 10|4|6| gives "10|4|6" for the
    // message.
    const std::string sizes =
        shape.line.substr(0, shape.line.find('|', shape.line.find('|', shape.line.find('|') + 1) + 1));
    std::cout << file << ": " << shape.triangles << " triangles, " << shape.touched << " cubes touched, "
              << shape.filled << " filled; shape " << sizes << " (" << shape.touched + shape.filled
              << " cells) added to " << out << (preview.empty() ? "" : ", preview " + preview) << "\n";
    return kExitOk;
}

// Replaces the file with the given lines. The stream is tested once, at the end: writing to a
// stream that failed to open does nothing and leaves the failure set, so that one test covers
// opening, writing and flushing.
int WriteLines(const std::string& path, const std::vector<std::string>& lines) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    for (const std::string& line : lines) out << line << kPlatformLineTerminator;
    out.flush();
    if (!out) {
        std::cerr << "quillow-levels: " << path << ": cannot write\n";
        return kExitFailed;
    }
    return kExitOk;
}

// Checks the options, builds the set in memory and writes it last, so a failed build leaves an
// existing output file as it was. The summary and the curve table appear after the file has been
// written.
int CmdLevelSet(Context& ctx) {
    LevelSetOptions options;
    const std::string curve = ctx.Get("curve", "easy");
    if (curve == "easy")
        options.curve = LevelSetOptions::Curve::Easy;
    else if (curve == "hard")
        options.curve = LevelSetOptions::Curve::Hard;
    else
        throw UsageError{"--curve wants easy or hard, got \"" + curve + "\""};
    options.count = IntOption(ctx, "count", 300, 1, 100000);
    options.variants = IntOption(ctx, "variants", options.variants, 1, 1000);
    options.maxSide = IntOption(ctx, "max-side", options.maxSide, 1, kMaxBoardSide);
    const std::string output = ctx.Get("output", "");
    if (output.empty()) throw UsageError{"--output FILE is required"};
    Session s(ctx, "level set");
    const std::string shapes = s.files.ResourcePath(ctx.Get("shapes", "shape"));
    LevelSetResult r = BuildLevelSet(s.files, shapes, options);
    // The bar is finished before any message is printed, so that the error or summary does not run
    // into a half-drawn bar.
    s.bar.Finish();
    if (!r.ok) {
        std::cerr << "quillow-levels: " << r.error << "\n";
        return kExitFailed;
    }
    const std::string path = s.files.ResourcePath(output);
    if (int rc = WriteLines(path, r.lines); rc != kExitOk) return rc;
    std::cout << path << ": " << r.lines.size() << " level(s) chosen from " << r.candidates
              << " candidate boards\n";
    std::cout << DifficultyCurveTable(r.scores, r.blockCounts, 25);
    return kExitOk;
}

// Follows the same order as CmdLevelSet: options, build in memory, then write. The sets named by
// --against are required because they supply the scores that the challenges have to beat.
int CmdChallengeSet(Context& ctx) {
    ChallengeSetOptions options;
    if (const std::string list = ctx.Get("unlocks", ""); !list.empty()) {
        // A given list replaces the default unlock levels instead of adding to them. One challenge
        // is built per entry, so "--unlocks 4,9" asks for two.
        options.unlocks.clear();
        std::stringstream ls(list);
        for (std::string item; std::getline(ls, item, ',');) {
            int level = 0;
            if (!ParseIntField(item, level) || level < 0)
                throw UsageError{
                    "--unlocks wants level indices (from 0, as the scene's levelUnlock) joined by commas, "
                    "got \"" +
                    item + "\""};
            options.unlocks.push_back(level);
        }
    }
    options.window = IntOption(ctx, "window", options.window, 0, 1000);
    options.marginPercent = IntOption(ctx, "margin", options.marginPercent, 0, 10000);
    const std::string output = ctx.Get("output", "challenges.txt");
    const std::string against = ctx.Get("against", "");
    if (against.empty()) throw UsageError{"--against FILE[,FILE...] is required (the numbered level sets)"};
    Session s(ctx, "challenges");
    std::vector<std::string> sets;
    std::stringstream ss(against);
    for (std::string item; std::getline(ss, item, ',');) sets.push_back(s.files.ResourcePath(item));
    ChallengeSetResult r =
        BuildChallengeSet(s.files, s.files.ResourcePath(ctx.Get("shapes", "shape")), sets, options);
    s.bar.Finish();
    if (!r.ok) {
        std::cerr << "quillow-levels: " << r.error << "\n";
        return kExitFailed;
    }
    const std::string path = s.files.ResourcePath(output);
    if (int rc = WriteLines(path, r.lines); rc != kExitOk) return rc;
    std::cout << path << ": " << r.lines.size() << " challenge(s)\n" << r.table;
    return kExitOk;
}

// Checks files without building a Session, since nothing is generated. The paths are used as typed
// and not looked up in the resource folder. One bad file does not stop the run: it is counted, the
// rest are still checked, and the exit code tells whether the total stayed at zero.
int CmdValidate(Context& ctx) {
    if (ctx.files.empty()) throw UsageError{"validate needs at least one FILE"};
    std::string kindText = ctx.Get("kind", "auto");
    LineKind kind = LineKind::Auto;
    if (kindText == "level")
        kind = LineKind::Level;
    else if (kindText == "shape")
        kind = LineKind::Shape;
    else if (kindText == "challenge")
        kind = LineKind::Challenge;
    else if (kindText != "auto")
        throw UsageError{"--kind wants auto, level, shape or challenge, got \"" + kindText + "\""};
    const bool quiet = ctx.Has("quiet");
    int invalid = 0;
    for (const std::string& file : ctx.files) {
        // A folder or an empty file holds no level; passing it would hide a wrong path.
        if (std::filesystem::is_directory(file)) {
            std::cout << file << ": is a folder, not a file\n";
            ++invalid;
            continue;
        }
        ProgressBar bar("validate " + file);
        FileReport report = CheckLevelFile(file, kind, [&](int done, int total) { bar.Update(done, total); });
        bar.Finish();
        if (!report.readable) {
            std::cout << file << ": cannot read\n";
            ++invalid;
            continue;
        }
        // A file without lines has no invalid line either, so it would pass unless it were counted
        // here.
        if (report.lines.empty()) {
            std::cout << file << ": holds no line\n";
            ++invalid;
            continue;
        }
        for (const LineReport& line : report.lines) {
            // --quiet hides the valid lines alone; the invalid ones and the summary of each file
            // are still printed.
            if (line.ok && quiet) continue;
            std::cout << file << ":" << line.line << ": " << FormatLineReport(line) << "\n";
        }
        std::cout << file << ": " << report.lines.size() << " line(s), " << report.invalid << " invalid"
                  << " (" << LineKindName(report.kind) << ")\n";
        invalid += report.invalid;
    }
    return invalid == 0 ? kExitOk : kExitFailed;
}

// The scene's numbered level sets and the level (from 1) each challenge opens at. A missing or
// broken scene file is an error only when the caller did not name the sets itself.
struct SceneLevels {
    std::vector<std::string> sets;
    std::vector<int> unlockLevels;  // by challenge id
};

// Throws runtime_error with the path in front for an unreadable file, broken JSON, a missing key
// or a value of the wrong type. The JSON library's own exceptions are converted here, because
// their text does not name the file.
SceneLevels ReadSceneLevels(const std::string& path) {
    std::string text;
    if (!ReadTextFile(path, text)) throw std::runtime_error(path + ": cannot read");
    SceneLevels out;
    try {
        const nlohmann::json scene = nlohmann::json::parse(text);
        for (const auto& name : scene.at("levelController").at("levelsFile"))
            out.sets.push_back(name.get<std::string>());
        // The list of challenges is optional, while levelsFile is required and throws when absent.
        if (scene.contains("challenges"))
            for (const auto& c : scene.at("challenges"))
                out.unlockLevels.push_back(c.at("levelUnlock").get<int>() + 1);
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(path + ": " + e.what());
    }
    return out;
}

// Empty items are dropped, so "a,,b" gives two names and an empty text gives none. CmdReport
// relies on the latter to tell that --sets was not given.
std::vector<std::string> SplitCommas(const std::string& list) {
    std::vector<std::string> out;
    std::stringstream ss(list);
    for (std::string item; std::getline(ss, item, ',');)
        if (!item.empty()) out.push_back(item);
    return out;
}

// Reads a level file for the report; every invalid line is named, and fails the report.
FileReport ReadForReport(const std::string& path, LineKind kind, int& invalid) {
    ProgressBar bar("read " + path);
    FileReport report = CheckLevelFile(path, kind, [&](int done, int total) { bar.Update(done, total); });
    bar.Finish();
    if (!report.readable) throw std::runtime_error(path + ": cannot read");
    for (const LineReport& line : report.lines)
        if (!line.ok) std::cerr << path << ":" << line.line << ": " << FormatLineReport(line) << "\n";
    invalid += report.invalid;
    return report;
}

// Scores each level set and prints its table, then does the same for the challenges, and draws the
// picture last from what was collected. Invalid lines do not stop the report, but they turn the
// exit code into a failure even when the plot was written.
int CmdReport(Context& ctx) {
    const std::string scenePath =
        ctx.Get("scene", (std::filesystem::path(ctx.resources) / ".." / "scene.json").string());
    SceneLevels scene;
    std::vector<std::string> sets = SplitCommas(ctx.Get("sets", ""));
    // The scene is read unless the sets are named and the challenges are left out, since it
    // supplies both the default sets and the unlock levels. With both --sets and --no-challenges
    // the report needs no scene file.
    if (sets.empty() || !ctx.Has("no-challenges")) scene = ReadSceneLevels(scenePath);
    if (sets.empty()) sets = scene.sets;
    if (sets.empty()) throw std::runtime_error(scenePath + ": levelController.levelsFile names no level set");
    const int band = IntOption(ctx, "band", 25, 1, 100000);
    int invalid = 0;
    std::vector<PlotSet> plotSets;
    for (const std::string& name : sets) {
        const std::string path = ResourceFilePath(ctx.resources, name);
        FileReport report = ReadForReport(path, LineKind::Level, invalid);
        PlotSet plot{name, {}};
        std::vector<double> scores;
        std::vector<int> blocks;
        int stuck = 0;
        for (const LineReport& line : report.lines) {
            const bool known = line.hasDifficulty;
            // A score of -1 marks a level that has no difficulty figures or does not clear. The
            // plot keeps the mark, while the table below gets 0 in its place, so that the negative
            // value does not stretch the score range of a band.
            const double score = known && line.difficulty.clears ? line.difficulty.score : -1.0;
            plot.score.push_back(score);
            if (score < 0) ++stuck;
            scores.push_back(std::max(0.0, score));
            // The three lists grow by one entry per line, known or not, so an index means the same
            // level in the plot, the scores and the block counts.
            blocks.push_back(known ? line.difficulty.blocks : 0);
        }
        std::cout << path << ": " << report.lines.size() << " level(s)";
        if (stuck > 0) std::cout << ", " << stuck << " that never clear (drawn as crosses)";
        std::cout << "\n" << DifficultyCurveTable(scores, blocks, band);
        plotSets.push_back(std::move(plot));
    }
    std::vector<PlotChallenge> challenges;
    if (!ctx.Has("no-challenges")) {
        const std::string path = ResourceFilePath(ctx.resources, ctx.Get("challenges", "challenges"));
        FileReport report = ReadForReport(path, LineKind::Challenge, invalid);
        std::cout << path << ": " << report.lines.size() << " challenge(s)\n";
        for (size_t i = 0; i < report.lines.size(); ++i) {
            const LineReport& line = report.lines[i];
            PlotChallenge c;
            c.id = int(i);
            // A challenge the scene gives no unlock level is drawn after the last level.
            c.unlockLevel = i < scene.unlockLevels.size() ? scene.unlockLevels[i] : 0;
            c.score = line.hasDifficulty && line.difficulty.clears ? line.difficulty.score : -1.0;
            char buf[160];
            if (c.unlockLevel > 0)
                std::snprintf(buf, sizeof buf, "  challenge %2d opens at level %3d, score %6.1f\n", c.id,
                              c.unlockLevel, c.score);
            else
                std::snprintf(buf, sizeof buf,
                              "  challenge %2d has no unlock level in the scene, score %6.1f\n", c.id,
                              c.score);
            std::cout << buf;
            // A challenge goes to the plot when it has a level to be placed at; one without an
            // unlock level appears in the printed list alone.
            if (c.unlockLevel > 0) challenges.push_back(c);
        }
    }
    if (const std::string plot = ctx.Get("plot", ""); !plot.empty()) {
        std::ofstream out(plot, std::ios::binary | std::ios::trunc);
        out << DifficultyPlotSvg(plotSets, challenges,
                                 "Difficulty of the numbered levels and the challenges");
        // Closing writes out the rest of the buffer and sets the failure state if that goes wrong,
        // so the test has to come after it. It also catches a file that could not be opened.
        out.close();
        if (!out) {
            std::cerr << "quillow-levels: " << plot << ": cannot write\n";
            return kExitFailed;
        }
        std::cout << plot << ": the plot\n";
    }
    return invalid == 0 ? kExitOk : kExitFailed;
}

// The table is built on first use and does not change afterwards. That matters because
// Context::command and the subcommand callbacks keep pointers into it. To add a command, add a row
// here and an OptionInfos() entry for each new option or flag name.
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"shapes",
         "[--color] [--output FILE]",
         "write the shape library as \"shape\" lines (--color: \"shape-color\")",
         {"output"},
         {"color"},
         CmdShapes},
        {"level-from-shape",
         "[--output FILE] [--multi M]",
         "GenerateLevelFromShape: every \"shape\" line, in random order, appended to FILE",
         {"output", "multi"},
         {},
         CmdFromShape},
        {"level-new-easy", "", "GenerateLevelNewEasy: \"shape\" -> levelnew.txt", {}, {}, CmdNewEasy},
        {"level-from-shape-color",
         "[--output FILE] [--multi M]",
         "GenerateLevelFromShapeWithColor: \"shape-color\" -> FILE (must exist)",
         {"output", "multi"},
         {},
         CmdFromShapeColor},
        {"level-new-color-easy",
         "",
         "GenerateLevelNewColorEasy: \"shape-color\" -> levelnew-color.txt (must exist)",
         {},
         {},
         CmdNewColorEasy},
        {"level-from-shape2",
         "[--output FILE] [--multi M]",
         "GenerateLevelFromShape2: \"level-normal\" -> FILE (must exist), GenBlock filler",
         {"output", "multi"},
         {},
         CmdFromShape2},
        {"level-old-easy",
         "",
         "GenerateLevelOldEasy: \"level-normal\" -> levels.txt (must exist)",
         {},
         {},
         CmdOldEasy},
        {"ladder",
         "",
         "GenerateLevel: the 58-board size ladder 1x1x1 .. 20x20x20 -> levels.txt (created anew)",
         {},
         {},
         CmdLadder},
        {"new-test", "", "GenerateNewTest: one 15x9x12 board -> test.txt (created anew)", {}, {}, CmdNewTest},
        {"challenge",
         "--board FILE [--line K] --seeds CELL:DIR[,...]",
         "GenerateLevelChallenge: a board grown from seeds -> test.txt",
         {"board", "line", "seeds"},
         {},
         CmdChallenge},
        {"challenge-multi",
         "--board FILE [--line K] [--multi M]",
         "GenerateLevelChallengeMulti: a scaled board carved to the shape -> test.txt",
         {"board", "line", "multi"},
         {},
         CmdChallengeMulti},
        {"shape-data",
         "--board FILE [--line K] [--color] [--output FILE]",
         "GenerateShapeData: a board's cells as one shape line added to FILE",
         {"board", "line", "output"},
         {"color"},
         CmdShapeData},
        {"shape-color-data",
         "--board FILE [--line K]",
         "OnButtonGenerateShapeWithColor: the same, coloured, into shape-color.txt",
         {"board", "line"},
         {},
         CmdShapeColorData},
        {"box-shapes",
         "",
         "BoxShapeGenerate: eight solid boxes 10x11x10 .. 13x13x12 added to shape.txt",
         {},
         {},
         CmdBoxShapes},
        {"model",
         "FILE --cells N [--output FILE] [--preview FILE.png] [--time-limit SECONDS]",
         "CreateDataFromObject: a model file (OBJ, STL, PLY, glTF, FBX, ...) as one shape line added to FILE "
         "(default shape.txt); reading the file stops after SECONDS (default 60)",
         {"cells", "output", "preview", "time-limit"},
         {},
         CmdModel,
         true},
        {"level-set",
         "--output FILE [--curve easy|hard] [--count N] [--variants V] [--max-side S] [--shapes NAME]",
         "a numbered level set from the shapes, chosen and ordered by difficulty",
         {"output", "curve", "count", "variants", "max-side", "shapes"},
         {},
         CmdLevelSet},
        {"challenge-set",
         "--against SET[,SET...] [--output FILE] [--unlocks L,L,...] [--window W] [--margin P] [--shapes "
         "NAME]",
         "challenge boards, each harder than the numbered levels around its unlock level",
         {"output", "against", "unlocks", "window", "margin", "shapes"},
         {},
         CmdChallengeSet},
        {"validate",
         "FILE... [--kind auto|level|shape|challenge] [--quiet]",
         "check every line; reasons for invalid ones and a difficulty report per level",
         {"kind"},
         {"quiet"},
         CmdValidate,
         true},
        {"report",
         "[--plot FILE.svg] [--sets NAME[,NAME...]] [--challenges NAME] [--no-challenges] [--scene FILE] "
         "[--band N]",
         "the difficulty of every numbered level set (by default the scene's) and of the challenges at "
         "their unlock levels, as tables and, with --plot, a picture",
         {"plot", "sets", "challenges", "scene", "band"},
         {"no-challenges"},
         CmdReport,
         false,
         false},
    };
    return commands;
}

// Words wrapped to `width` columns with '\n', which CLI11 indents under the option column.
std::string Wrap(const std::string& text, size_t width) {
    std::istringstream words(text);
    std::string out, line, word;
    while (words >> word) {
        if (!line.empty() && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return out + line;
}

constexpr size_t kColumn = 26;  // help: names in the first 26 columns, descriptions to 80
// The rest of an 80-column line: 80 - 26 leaves 54 for the descriptions.
constexpr size_t kDescriptionWidth = 80 - kColumn;

// The value options and flags the commands share, by name: the value's placeholder and help.
struct OptionInfo {
    const char* value;  // nullptr for a flag
    const char* help;
};
const std::map<std::string, OptionInfo>& OptionInfos() {
    static const std::map<std::string, OptionInfo> infos = {
        {"output", {"FILE", "the file written or added to"}},
        {"multi", {"M", "scale the shapes M times"}},
        {"color", {nullptr, "coloured shapes (\"shape-color\" lines)"}},
        {"board", {"FILE", "the file that holds the board"}},
        {"line", {"K", "the board's line in FILE, from 1 (default 1)"}},
        {"seeds", {"CELL:DIR[,...]", "the cells the board grows from, each with its direction"}},
        {"cells", {"N", "cells along the model's longest side"}},
        {"preview", {"FILE.png", "also write a picture of the shape"}},
        {"time-limit", {"SECONDS", "stop reading the model after SECONDS (default 60)"}},
        {"curve", {"easy|hard", "how fast the difficulty rises (default easy)"}},
        {"count", {"N", "levels in the set"}},
        {"variants", {"V", "boards tried per shape"}},
        {"max-side", {"S", "the largest board side"}},
        {"shapes", {"NAME", "the shape resource to draw from (default shape)"}},
        {"against", {"SET[,SET...]", "the numbered level sets the challenges must beat"}},
        {"unlocks", {"L,L,...", "the level index (from 0) each challenge opens with"}},
        {"window", {"W", "levels on each side of the unlock level compared"}},
        {"margin", {"P", "how much harder than those levels, as a factor"}},
        {"kind", {"auto|level|shape|challenge", "what the lines are (default auto)"}},
        {"quiet", {nullptr, "report only the invalid lines"}},
        {"plot", {"FILE.svg", "also draw the scores as an SVG picture"}},
        {"sets", {"NAME[,NAME...]", "the level sets (default: the scene's levelsFile)"}},
        {"challenges", {"NAME", "the challenge resource (default challenges)"}},
        {"no-challenges", {nullptr, "leave the challenges out"}},
        {"scene", {"FILE", "the scene file (default DIR/../scene.json)"}},
        {"band", {"N", "levels per row of the tables (default 25)"}},
    };
    return infos;
}

const char* const kDescription =
    "Makes and checks the level text resources. Resource \"name\" is the file\n"
    "DIR/name.txt (DIR defaults to assets/levels); file names given to commands\n"
    "other than validate are relative to DIR unless absolute. --seed N replays a\n"
    "run; without it the seed is drawn from the clock and printed.";

// The whole command line; every command is a subcommand whose options fill `ctx`.
void DescribeCommandLine(CLI::App& app, Context& ctx, std::string& seedText) {
    app.description(kDescription);
    app.get_formatter()->column_width(kColumn);
    app.get_formatter()->label("OPTIONS", "options");
    app.get_formatter()->label("SUBCOMMAND", "COMMAND");
    app.set_help_flag("-h,--help", "show this text (COMMAND --help: its options)");
    app.set_version_flag("--version", std::string("quillow-levels ") + QUILLOW_VERSION, "print the version");
    app.add_option("--resources", ctx.resources, "the resource folder (default assets/levels)")
        ->type_name("DIR");
    app.add_option("--seed", seedText, "replay the run that printed this seed")->type_name("N");
    // Without disable_flag_override CLI11 would accept --verbose=false; DescribeParseError words
    // the resulting error.
    app.add_flag("--verbose", ctx.verbose, "report more as the command runs")->disable_flag_override();
    app.require_subcommand(1);
    // The global options may come after the command too.
    app.fallthrough();
    for (const Command& c : Commands()) {
        CLI::App* sub = app.add_subcommand(c.name, Wrap(c.help, kDescriptionWidth));
        sub->group("Commands");
        sub->get_formatter()->column_width(kColumn);
        sub->set_help_flag("-h,--help", "show this text");
        if (*c.synopsis) sub->footer(Wrap(std::string("In short: ") + c.name + " " + c.synopsis, 80));
        // The callback captures this pointer by value. It stays valid after the loop because it
        // points into the static table.
        const Command* command = &c;
        // Records the choice and does not run the command here: Run first has to settle the seed
        // and check --output, and an exception from a handler must not be mistaken for a parse
        // error.
        sub->callback([&ctx, command] { ctx.command = command; });
        for (const std::string& key : c.valueOptions) {
            const OptionInfo& info = OptionInfos().at(key);
            sub->add_option_function<std::string>(
                   "--" + key, [&ctx, key](const std::string& v) { ctx.options[key] = v; },
                   Wrap(info.help, kDescriptionWidth))
                ->type_name(info.value);
        }
        for (const std::string& key : c.flags)
            sub->add_flag_callback(
                   "--" + key, [&ctx, key] { ctx.flags.insert(key); },
                   Wrap(OptionInfos().at(key).help, kDescriptionWidth))
                ->disable_flag_override();
        if (c.positional) sub->add_option("files", ctx.files, "the files to read")->type_name("FILE");
    }
}

// CLI11's messages as one line naming the word that was wrong.
std::string DescribeParseError(const CLI::ParseError& e, const CLI::App& app,
                               const std::vector<std::string>& args) {
    const std::string what = e.what();
    const CLI::App* command = nullptr;
    // get_subcommands() on a parsed app lists the commands found on the line, so `command` stays
    // null when there was none.
    for (const CLI::App* sub : app.get_subcommands()) command = sub;
    if (dynamic_cast<const CLI::RequiredError*>(&e) && !command) {
        // A word where the command goes that names none.
        for (size_t i = 0; i < args.size(); ++i) {
            // The word after --resources or --seed is that option's value and not a command. For
            // "--seed 7 lvl" the loop passes over "--seed" and "7" and reports "lvl". The test i >
            // 0 guards the look back at the first word.
            const bool value = i > 0 && (args[i - 1] == "--resources" || args[i - 1] == "--seed");
            if (!value && args[i].rfind("-", 0) != 0) return "unknown command \"" + args[i] + "\"";
        }
        return "no command given";
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
        for (const std::string& a : args) {
            // The CLI11 message lists the left-over words, so the first argument whose text occurs
            // in it is taken as the culprit.
            if (what.find(a) == std::string::npos) continue;
            if (!command) return "unknown command \"" + a + "\"";
            if (a.rfind("-", 0) == 0) return "unknown option " + a + " for " + command->get_name();
            return "unexpected argument \"" + a + "\" for " + command->get_name();
        }
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
        // The option's name is the part of the message up to the first colon or space. The dashes
        // are added when the message leaves them out, so both forms print as --name.
        const std::string name = what.substr(0, what.find_first_of(": "));
        const std::string option = name.rfind("--", 0) == 0 ? name : "--" + name;
        if (what.find("flag override") != std::string::npos) return "option " + option + " takes no value";
        return "option " + option + " needs a value";
    }
    return what;
}

// The common exit for wrong command lines, whether CLI11, Run or a handler noticed the mistake.
int UsageFailure(const std::string& what) {
    std::cerr << "quillow-levels: " << what << " (see quillow-levels --help)\n";
    return kExitUsage;
}

// Works in two stages, each with its own try block. The first parses and deals with help, version
// and syntax errors; the second settles the seed, checks --output and runs the command. Nothing is
// written before the second stage.
int Run(int argc, char** argv) {
    Context ctx;
    std::string seedText;
    CLI::App app{"", "quillow-levels"};
    DescribeCommandLine(app, ctx, seedText);
    const std::vector<std::string> args(argv + 1, argv + argc);
    try {
        std::vector<std::string> words(args.rbegin(), args.rend());  // CLI11 reads from the back
        app.parse(words);
    } catch (const CLI::CallForHelp&) {
        std::cout << app.help();
        return kExitOk;
    } catch (const CLI::CallForVersion&) {
        std::cout << app.version() << "\n";
        return kExitOk;
    } catch (const CLI::ParseError& e) {
        // A subcommand's own --help arrives as CallForHelp from inside it.
        if (e.get_exit_code() == 0) {
            for (const CLI::App* sub : app.get_subcommands()) std::cout << sub->help();
            return kExitOk;
        }
        return UsageFailure(DescribeParseError(e, app, args));
    }
    try {
        bool seedGiven = false;
        // Asks the parser whether --seed was typed, because an empty seedText alone could also
        // mean an empty value, which is refused below.
        if (app.get_option("--seed")->count() > 0) {
            long long seed = 0;
            char* end = nullptr;
            seed = std::strtoll(seedText.c_str(), &end, 10);
            // strtoll yields the largest or smallest long long when the number overflows, so such
            // input fails the range test too. The upper limit is the largest value that fits the
            // 32-bit seed, which makes the cast below lossless.
            if (seedText.empty() || *end != '\0' || seed < 0 || seed > 0xFFFFFFFFLL)
                throw UsageError{"--seed wants an integer in 0..4294967295, got \"" + seedText + "\""};
            ctx.seed = uint32_t(seed);
            seedGiven = true;
        }
        if (!ctx.command) throw UsageError{"no command given"};
        const Command& cmd = *ctx.command;
        // Every output is one file: a name that is a folder would become a hidden "folder/.txt".
        if (auto it = ctx.options.find("output"); it != ctx.options.end()) {
            const std::string& name = it->second;
            if (name.empty() || name.back() == '/' ||
                std::filesystem::is_directory(ResourceFilePath(ctx.resources, name)))
                throw UsageError{"--output \"" + name + "\" names a folder, not a file"};
        }
        if (!seedGiven) {
            // Keeps the low 32 bits of the clock count, the same range that --seed accepts, so the
            // printed number can be typed back in to repeat the run.
            ctx.seed = uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
            // Goes to stderr to keep stdout for results. It is left out for commands that take
            // file arguments and for those marked as drawing no random numbers.
            if (cmd.random && !cmd.positional) std::cerr << "quillow-levels: seed " << ctx.seed << "\n";
        }
        return cmd.run(ctx);
    } catch (const UsageError& e) {
        // A UsageError from a handler ends like a syntax error, with the hint at --help; the catch
        // below is for failures in files and data, where that hint would not help.
        return UsageFailure(e.what);
    } catch (const std::exception& e) {
        std::cerr << "quillow-levels: " << e.what() << "\n";
        return kExitFailed;
    }
}

}  // namespace
}  // namespace quillow

int main(int argc, char** argv) {
    return quillow::Run(argc, argv);
}
