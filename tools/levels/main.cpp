// quillow-levels: the designers' tool. One subcommand per level file generator, the shape
// library writer, the builders of the shipped level sets and challenges, and the validator.
// Runs once per invocation on the main thread; everything it writes goes to the resource folder.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "authoring/model_to_shape.h"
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

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

struct Command {
    const char* name;
    const char* synopsis;  // arguments after the name
    const char* help;      // one line
    std::vector<std::string> valueOptions;
    std::vector<std::string> flags;
    int (*run)(struct Context&);
    bool positional = false;  // takes file arguments
};

struct Context {
    std::string resources = "assets/levels";
    uint32_t seed = 0;
    bool verbose = false;
    std::map<std::string, std::string> options;
    std::set<std::string> flags;
    std::vector<std::string> files;
    const Command* command = nullptr;

    bool Has(const std::string& flag) const { return flags.count(flag) != 0; }
    std::string Get(const std::string& key, const std::string& fallback) const {
        auto it = options.find(key);
        return it == options.end() ? fallback : it->second;
    }
};

struct UsageError {
    std::string what;
};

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
    LevelParseOptions relaxed;
    relaxed.checkCellCodes = false;
    LevelParseResult parsed =
        colored ? ParseColoredLevelString(line, relaxed) : ParseLevelString(line, relaxed);
    const std::string where = file + ":" + std::to_string(lineNo) + ": ";
    if (!parsed.ok) throw std::runtime_error(where + parsed.error);
    // Every command that reads a board makes a level or a shape of its cells: it needs one inside,
    // and colours index the palette from 0.
    const Board& b = parsed.board;
    for (size_t i = 0; i < b.blockColors.size(); ++i)
        if (b.blockColors[i] < 0)
            throw std::runtime_error(where + "field " + std::to_string(3 + i) + ": colour " +
                                     std::to_string(b.blockColors[i]) + " is negative, colours start at 0");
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

int CmdFromShape(Context& ctx) {
    Session s(ctx, "levels from shapes");
    return Report(
        s.files.GenerateLevelFromShape(ctx.Get("output", "levelnew.txt"), IntOption(ctx, "multi", 1, 1, 64)),
        s.files.ResourcePath(ctx.Get("output", "levelnew.txt")));
}
int CmdNewEasy(Context& ctx) {
    Session s(ctx, "levelnew");
    return Report(s.files.GenerateLevelNewEasy(), s.files.ResourcePath("levelnew.txt"));
}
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
int CmdLadder(Context& ctx) {
    Session s(ctx, "size ladder");
    return Report(s.files.GenerateLevel(), s.files.ResourcePath("levels.txt"));
}
int CmdNewTest(Context& ctx) {
    Session s(ctx, "test board");
    return Report(s.files.GenerateNewTest(), s.files.ResourcePath("test.txt"));
}

int CmdChallenge(Context& ctx) {
    std::vector<int> ids, codes;
    const std::string seeds = ctx.Get("seeds", "");
    if (seeds.empty()) throw UsageError{"--seeds ID:DIR[,ID:DIR...] is required"};
    std::stringstream ss(seeds);
    std::string item;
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
    int maxColor = kShapeColorCount - 1;
    for (int c : board.blockColors) maxColor = std::max(maxColor, c);
    std::vector<glm::vec4> palette;
    for (int i = 0; i <= maxColor; ++i)
        palette.push_back(glm::vec4(float(i) / float(maxColor + 1), 0.25f, 0.5f, 1.0f));
    std::vector<EditBlock> blocks;
    for (int i = 0; i < board.CellCount(); ++i) {
        if (board.blocks[size_t(i)] == -1) continue;
        GridPos p = CellCoords(board, i);
        EditBlock b;
        b.localPosition = glm::vec3(float(p.y * 10), float(p.h * 10), float(p.x * 10));
        int c = colored ? board.blockColors[size_t(i)] : 0;
        b.color = c >= 0 && c <= maxColor ? palette[size_t(c)] : glm::vec4(-1.0f);
        blocks.push_back(b);
    }
    Session s(ctx, "shape");
    return Report(s.files.GenerateShapeData(withColor, shapeFile, blocks, palette),
                  s.files.ResourcePath(shapeFile));
}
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
    if (*end != '\0') throw UsageError{"--cells wants a whole number, got \"" + cellsText + "\""};
    ModelReadLimits limits;
    if (const std::string t = ctx.Get("time-limit", ""); !t.empty()) {
        const double seconds = std::strtod(t.c_str(), &end);
        if (*end != '\0' || !(seconds > 0.0) || seconds > 3600.0)
            throw UsageError{"--time-limit wants seconds from 0 to 3600, got \"" + t + "\""};
        limits.seconds = seconds;
    }
    ModelShape shape;
    {
        ProgressBar bar("model " + std::filesystem::path(file).filename().string());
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
    if (!preview.empty() && !WriteShapePreview(preview, shape.preview, error)) {
        std::cerr << "quillow-levels: " << error << "\n";
        return kExitFailed;
    }
    if (!AppendShapeLine(out, shape.line, error)) {
        if (!preview.empty()) std::remove(preview.c_str());
        std::cerr << "quillow-levels: " << error << "\n";
        return kExitFailed;
    }
    const std::string sizes =
        shape.line.substr(0, shape.line.find('|', shape.line.find('|', shape.line.find('|') + 1) + 1));
    std::cout << file << ": " << shape.triangles << " triangles, " << shape.touched << " cubes touched, "
              << shape.filled << " filled; shape " << sizes << " (" << shape.touched + shape.filled
              << " cells) added to " << out << (preview.empty() ? "" : ", preview " + preview) << "\n";
    return kExitOk;
}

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

int CmdChallengeSet(Context& ctx) {
    ChallengeSetOptions options;
    if (const std::string list = ctx.Get("unlocks", ""); !list.empty()) {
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
        if (report.lines.empty()) {
            std::cout << file << ": holds no line\n";
            ++invalid;
            continue;
        }
        for (const LineReport& line : report.lines) {
            if (line.ok && quiet) continue;
            std::cout << file << ":" << line.line << ": " << FormatLineReport(line) << "\n";
        }
        std::cout << file << ": " << report.lines.size() << " line(s), " << report.invalid << " invalid"
                  << " (" << LineKindName(report.kind) << ")\n";
        invalid += report.invalid;
    }
    return invalid == 0 ? kExitOk : kExitFailed;
}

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
    };
    return commands;
}

void PrintUsage(std::ostream& out) {
    out << "usage: quillow-levels [--resources DIR] [--seed N] [--verbose] COMMAND [OPTIONS]\n"
           "       quillow-levels --help\n\n"
           "Makes and checks the level text resources. Resource \"name\" is the file DIR/name.txt\n"
           "(DIR defaults to assets/levels); file names given to commands other than validate\n"
           "are relative to DIR unless absolute.\n"
           "--seed N replays a run; without it the seed is drawn from the clock and printed.\n\n"
           "commands:\n";
    for (const Command& c : Commands())
        out << "  " << c.name << std::string(24 - std::min<size_t>(23, std::string(c.name).size()), ' ')
            << c.help << "\n";
    out << "\noptions per command:\n";
    for (const Command& c : Commands())
        if (*c.synopsis) out << "  " << c.name << " " << c.synopsis << "\n";
}

int Run(int argc, char** argv) {
    Context ctx;
    bool seedGiven = false;
    try {
        std::vector<std::string> args(argv + 1, argv + argc);
        // Global options come first or anywhere; the first bare word is the command.
        std::vector<std::string> rest;
        for (size_t i = 0; i < args.size(); ++i) {
            const std::string& a = args[i];
            if (a == "--help" || a == "-h") {
                PrintUsage(std::cout);
                return kExitOk;
            }
            if (a == "--verbose") {
                ctx.verbose = true;
            } else if (a == "--resources" || a == "--seed") {
                if (i + 1 >= args.size()) throw UsageError{a + " needs a value"};
                const std::string v = args[++i];
                if (a == "--resources") {
                    ctx.resources = v;
                } else {
                    long long seed = 0;
                    char* end = nullptr;
                    seed = std::strtoll(v.c_str(), &end, 10);
                    if (v.empty() || *end != '\0' || seed < 0 || seed > 0xFFFFFFFFLL)
                        throw UsageError{"--seed wants an integer in 0..4294967295, got \"" + v + "\""};
                    ctx.seed = uint32_t(seed);
                    seedGiven = true;
                }
            } else {
                rest.push_back(a);
            }
        }
        if (rest.empty()) throw UsageError{"no command given"};
        for (const Command& c : Commands())
            if (rest[0] == c.name) ctx.command = &c;
        if (!ctx.command) throw UsageError{"unknown command \"" + rest[0] + "\""};
        const Command& cmd = *ctx.command;
        for (size_t i = 1; i < rest.size(); ++i) {
            const std::string& a = rest[i];
            if (a.rfind("--", 0) == 0) {
                const std::string key = a.substr(2);
                if (std::find(cmd.flags.begin(), cmd.flags.end(), key) != cmd.flags.end()) {
                    ctx.flags.insert(key);
                } else if (std::find(cmd.valueOptions.begin(), cmd.valueOptions.end(), key) !=
                           cmd.valueOptions.end()) {
                    if (i + 1 >= rest.size()) throw UsageError{a + " needs a value"};
                    ctx.options[key] = rest[++i];
                } else {
                    throw UsageError{"unknown option " + a + " for " + cmd.name};
                }
            } else if (cmd.positional) {
                ctx.files.push_back(a);
            } else {
                throw UsageError{"unexpected argument \"" + a + "\" for " + cmd.name};
            }
        }
        // Every output is one file: a name that is a folder would become a hidden "folder/.txt".
        if (auto it = ctx.options.find("output"); it != ctx.options.end()) {
            const std::string& name = it->second;
            if (name.empty() || name.back() == '/' ||
                std::filesystem::is_directory(ResourceFilePath(ctx.resources, name)))
                throw UsageError{"--output \"" + name + "\" names a folder, not a file"};
        }
        if (!seedGiven) {
            ctx.seed = uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
            if (!cmd.positional) std::cerr << "quillow-levels: seed " << ctx.seed << "\n";
        }
        return cmd.run(ctx);
    } catch (const UsageError& e) {
        std::cerr << "quillow-levels: " << e.what << "\n\n";
        PrintUsage(std::cerr);
        return kExitUsage;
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
