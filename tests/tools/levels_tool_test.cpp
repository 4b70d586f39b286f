// quillow-levels run as a program on a scratch resource folder: every subcommand's main path,
// replay by seed, one-line errors on a wrong argument, the help, a bad input line, and
// validate's report.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>

#include "generation/level_validator.h"
#include "level_file_check.h"
#include "rules/level_string.h"
#include "tool_test_fixtures.h"

namespace quillow {
namespace {

struct ToolRun {
    int exit = -1;
    std::string out;
    std::string err;
};

class LevelsToolTest : public testing::ResourceFolder {
protected:
    // Runs the tool with the scratch folder as its resources; stdout and stderr are files, so
    // the progress bar (terminals only) stays off.
    ToolRun Run(const std::string& args) {
        const std::string out = Path("run.out"), err = Path("run.err");
        const std::string cmd = std::string("'") + QUILLOW_LEVELS_TOOL + "' --resources '" + Dir() + "' " +
                                args + " >'" + out + "' 2>'" + err + "'";
        const int status = std::system(cmd.c_str());
        ToolRun r;
        r.exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.out = Read("run.out");
        r.err = Read("run.err");
        return r;
    }
    // Every line of the file reads as a level and clears.
    void ExpectAllLevelsValid(const std::string& name) {
        FileReport report = CheckLevelFile(Path(name), LineKind::Level);
        ASSERT_TRUE(report.readable) << name;
        for (const LineReport& line : report.lines)
            EXPECT_TRUE(line.ok) << name << ":" << line.line << ": " << line.reason;
    }
};

const char* const kShapes = "1|1|2|1|1\n2|2|1|1|1|1|-1\n3|3|1|-1|1|-1|1|1|1|-1|1|-1\n";
const char* const kColorShapes = "2|1|1|1,3|1,5\n2|2|1|1,1|1,2|-1,0|1,4\n";

TEST_F(LevelsToolTest, EverySubcommandWritesItsFileInItsMode) {
    using Files = std::vector<std::pair<const char*, const char*>>;  // name, content
    struct Case {
        const char* args;
        Files prepare;
        const char* output;
        int lines;    // lines the output holds afterwards; negative: at least that many
        bool levels;  // the output holds level lines that must clear
    };
    const Files shapes = {{"shape.txt", kShapes}};
    const Case cases[] = {
        {"level-new-easy", {{"shape.txt", kShapes}, {"levelnew.txt", "1|1|1|2\n"}}, "levelnew.txt", 4, true},
        {"level-from-shape --output big.txt --multi 2", shapes, "big.txt", 3, true},
        {"level-new-color-easy",
         {{"shape-color.txt", kColorShapes}, {"levelnew-color.txt", ""}},
         "levelnew-color.txt",
         2,
         true},
        {"level-from-shape-color --output c.txt",
         {{"shape-color.txt", kColorShapes}, {"c.txt", "1|1|1|2,0\n"}},
         "c.txt",
         3,
         true},
        {"level-old-easy",
         {{"level-normal.txt", "2|2|2|1|1|1|1|1|1|1|1\n"}, {"levels.txt", ""}},
         "levels.txt",
         1,
         false},
        {"level-from-shape2 --output o.txt",
         {{"level-normal.txt", kShapes}, {"o.txt", ""}},
         "o.txt",
         3,
         false},
        {"ladder", {{"levels.txt", "replaced\n"}}, "levels.txt", 58, false},
        {"new-test", {}, "test.txt", 1, true},
        {"challenge --board shape.txt --line 1 --seeds 0:1", shapes, "test.txt", 1, true},
        {"challenge-multi --board shape.txt --line 3 --multi 2", shapes, "test.txt", 1, true},
        {"shape-data --board shape.txt --line 3 --output edit.txt",
         {{"shape.txt", kShapes}, {"edit.txt", ""}},
         "edit.txt",
         1,
         false},
        {"shape-color-data --board shape-color.txt --line 2",
         {{"shape-color.txt", kColorShapes}},
         "shape-color.txt",
         3,
         false},
        {"box-shapes", shapes, "shape.txt", 11, false},
        {"shapes", {}, "shape.txt", -40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        for (const auto& [name, text] : c.prepare) Write(name, text);
        ToolRun r = Run(std::string("--seed 5 ") + c.args);
        ASSERT_EQ(r.exit, 0) << r.err;
        const std::vector<std::string> lines = Lines(c.output);
        if (c.lines < 0)
            EXPECT_GE(int(lines.size()), -c.lines);
        else
            EXPECT_EQ(int(lines.size()), c.lines);
        EXPECT_TRUE(Read(c.output).ends_with("\n"));
        EXPECT_EQ(Read(c.output).find('\r'), std::string::npos);
        if (c.levels) ExpectAllLevelsValid(c.output);
    }
    // The shape written from line 3 (a plus sign) is that shape again.
    Write("shape.txt", kShapes);
    Write("edit.txt", "");
    ASSERT_EQ(Run("--seed 1 shape-data --board shape.txt --line 3 --output edit.txt").exit, 0);
    EXPECT_EQ(Read("edit.txt"), "3|3|1|-1|1|-1|1|1|1|-1|1|-1\n");
}

TEST_F(LevelsToolTest, LevelAndChallengeSetsComeFromTheShapesAndReplayBySeed) {
    ASSERT_EQ(Run("--seed 1 shapes").exit, 0);
    ToolRun set = Run("--seed 9 level-set --count 40 --output set.txt");
    ASSERT_EQ(set.exit, 0) << set.err;
    EXPECT_NE(set.out.find("score"), std::string::npos) << "the curve table is printed";
    EXPECT_EQ(set.err.find('\r'), std::string::npos) << "no progress bar when stderr is not a terminal";
    const std::vector<std::string> first = Lines("set.txt");
    ASSERT_EQ(first.size(), 40u);
    ExpectAllLevelsValid("set.txt");
    EXPECT_EQ(MeasureDifficulty(ParseLevelString(first[0]).board).blocks, 1);

    ASSERT_EQ(Run("--seed 9 level-set --count 40 --output again.txt").exit, 0);
    EXPECT_EQ(Read("again.txt"), Read("set.txt"));
    ASSERT_EQ(Run("--seed 10 level-set --count 40 --output other.txt").exit, 0);
    EXPECT_NE(Read("other.txt"), Read("set.txt"));

    ToolRun ch = Run("--seed 3 challenge-set --against set.txt --unlocks 5,20,35 --output ch.txt");
    ASSERT_EQ(ch.exit, 0) << ch.err;
    FileReport report = CheckLevelFile(Path("ch.txt"), LineKind::Challenge);
    ASSERT_EQ(report.lines.size(), 3u);
    EXPECT_EQ(report.invalid, 0);
    // Each beats the hardest level within ten of its unlock level by half again.
    const int unlocks[] = {5, 20, 35};
    for (int j = 0; j < 3; ++j) {
        double bar = 0;
        for (int i = std::max(0, unlocks[j] - 10); i <= std::min(39, unlocks[j] + 10); ++i)
            bar = std::max(bar, MeasureDifficulty(ParseLevelString(first[size_t(i)]).board).score);
        EXPECT_GE(report.lines[size_t(j)].difficulty.score, 1.5 * bar) << "challenge " << j + 1;
    }
}

TEST_F(LevelsToolTest, AWrongArgumentIsOneLineNamingItAndHelpStaysWithin80Columns) {
    const struct {
        const char* args;
        const char* message;
    } cases[] = {
        {"", "no command given"},
        {"no-such-command", "unknown command \"no-such-command\""},
        {"ladder --bogus", "unknown option --bogus for ladder"},
        {"ladder extra", "unexpected argument \"extra\" for ladder"},
        {"--seed minus level-new-easy", "--seed wants an integer in 0..4294967295, got \"minus\""},
        {"--seed", "option --seed needs a value"},
        {"level-from-shape --multi 0", "--multi wants an integer in 1..64, got \"0\""},
        {"level-set --output s.txt --curve medium", "--curve wants easy or hard, got \"medium\""},
        {"challenge --board shape.txt --seeds 0-1", "--seeds: \"0-1\" is not CELL:DIRECTION"},
        {"validate", "validate needs at least one FILE"},
        {"validate --quiet=yes x.txt", "option --quiet takes no value"},
    };
    Write("shape.txt", kShapes);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        ToolRun r = Run(c.args);
        EXPECT_EQ(r.exit, 2);
        // The seed line of a generating command may come first; the error is the last line.
        std::string err = r.err;
        if (err.rfind("quillow-levels: seed ", 0) == 0) err = err.substr(err.find('\n') + 1);
        EXPECT_EQ(err, "quillow-levels: " + std::string(c.message) + " (see quillow-levels --help)\n");
    }
    for (const char* args : {"--help", "model --help", "challenge-set --help"}) {
        ToolRun help = Run(args);
        EXPECT_EQ(help.exit, 0) << args;
        std::istringstream lines(help.out);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), 80u) << args << ": " << line;
    }
    ToolRun help = Run("--help");
    for (const char* name :
         {"ladder", "level-new-easy", "challenge-multi", "box-shapes", "validate", "level-set"})
        EXPECT_NE(help.out.find(name), std::string::npos) << name;
    ToolRun version = Run("--version");
    EXPECT_EQ(version.exit, 0);
    EXPECT_EQ(version.out, std::string("quillow-levels ") + QUILLOW_VERSION + "\n");
}

TEST_F(LevelsToolTest, ABadInputLineStopsTheRunNamingFileLineAndFieldAndKeepsEarlierLines) {
    Write("shape-color.txt", "1|1|1|1,2\n2|1|1|1,0|1\n1|1|1|1,4\n");
    Write("levelnew-color.txt", "");
    ToolRun r = Run("--seed 1 level-new-color-easy");
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("shape-color.txt:2:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("field 4"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("1 line(s) written before the error were kept"), std::string::npos) << r.err;
    EXPECT_EQ(Lines("levelnew-color.txt").size(), 1u);

    // A missing input file and an output that must exist are named too.
    ToolRun missing = Run("--seed 1 level-old-easy");
    EXPECT_EQ(missing.exit, 1);
    EXPECT_NE(missing.err.find("level-normal.txt"), std::string::npos) << missing.err;
    Write("shape.txt", kShapes);
    ToolRun noLine = Run("--seed 1 challenge-multi --board shape.txt --line 9");
    EXPECT_EQ(noLine.exit, 1);
    EXPECT_NE(noLine.err.find("shape.txt:9: no such line"), std::string::npos) << noLine.err;
}

TEST_F(LevelsToolTest, ValidateNamesTheReasonOfEveryInvalidLineAndReportsDifficulty) {
    Write("levels.txt",
          "3|1|1|4|4|4\n"
          "2|1|1|4|3\n"     // two blocks facing each other
          "3|1|1|4|x|4\n"   // not a number
          "1|1|1|9\n"       // not a cell code
          "2|1|1|0|-1\n");  // nothing to tap
    Write("good.txt", "1|1|1|2\n3|1|1|4|4|4\n");
    ToolRun r = Run("validate " + Path("levels.txt") + " " + Path("good.txt"));
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.out.find("levels.txt:1: ok 3x1x1 blocks 3 rounds 3"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("levels.txt:2: INVALID"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("cycle"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("(0,0,0)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("levels.txt:3: INVALID (field 4)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("levels.txt:4: INVALID (field 3)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("levels.txt:5: INVALID"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("levels.txt: 5 line(s), 4 invalid"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("good.txt: 2 line(s), 0 invalid"), std::string::npos) << r.out;

    EXPECT_EQ(Run("validate " + Path("good.txt")).exit, 0);
    // Shapes and challenges are checked as what they are.
    Write("shape-x.txt", "1|1|1|1\n2|1|1|-1|-1\n");
    ToolRun shapes = Run("validate " + Path("shape-x.txt"));
    EXPECT_EQ(shapes.exit, 1);
    EXPECT_NE(shapes.out.find("shape-x.txt:2: INVALID: the shape has no cell inside"), std::string::npos)
        << shapes.out;
    Write("challenges-x.txt", "2|1|1|7|4\n");
    ToolRun ch = Run("validate " + Path("challenges-x.txt"));
    EXPECT_EQ(ch.exit, 1);
    EXPECT_NE(ch.out.find("puzzle block"), std::string::npos) << ch.out;
    EXPECT_EQ(Run("validate " + Path("absent.txt")).exit, 1);
}

// report: a table per numbered set of the scene, the challenges at their unlock levels, and the
// same figures as a picture; a level that never clears is named and drawn, not hidden.
TEST_F(LevelsToolTest, ReportTablesTheScenesSetsAndPlotsTheChallengesAtTheirUnlockLevels) {
    Write("scene.json",
          R"({"levelController": {"levelsFile": ["a", "b"]},
              "challenges": [{"levelUnlock": 1}, {"levelUnlock": 0}]})");
    Write("a.txt", "1|1|1|2\n3|1|1|4|4|4\n");
    Write("b.txt", "3|1|1|4|4|4\n");
    Write("challenges.txt", "3|1|1|4|4|4\n1|1|1|2\n");
    const std::string scene = " --scene " + Path("scene.json");
    ToolRun r = Run("report --plot " + Path("p.svg") + scene);
    ASSERT_EQ(r.exit, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("a.txt: 2 level(s)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("b.txt: 1 level(s)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("challenge  0 opens at level   2"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("challenge  1 opens at level   1"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("seed"), std::string::npos) << "report draws nothing at random: " << r.err;
    const std::string svg = Read("p.svg");
    auto count = [&](const std::string& what) {
        size_t n = 0;
        for (size_t at = svg.find(what); at != std::string::npos; at = svg.find(what, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(svg.rfind("<svg", 0), 0u) << svg;
    EXPECT_EQ(count("<polyline"), 2u) << svg;
    EXPECT_EQ(count("<title>challenge "), 2u) << svg;
    EXPECT_NE(svg.find("challenge 0, opens at level 2"), std::string::npos) << svg;

    // A level that never clears fails the report, named by file and line, and shows as a cross.
    Write("b.txt", "3|1|1|4|4|4\n2|1|1|4|3\n");
    r = Run("report --plot " + Path("p.svg") + scene);
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("b.txt:2: INVALID"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("1 that never clear"), std::string::npos) << r.out;
    EXPECT_NE(Read("p.svg").find("b level 2 never clears"), std::string::npos);

    // Sets named on the command line need no scene; without them a broken scene is named.
    EXPECT_EQ(Run("report --sets a --no-challenges").exit, 0);
    Write("scene.json", "{ not json");
    r = Run("report" + scene);
    EXPECT_EQ(r.exit, 1);
    EXPECT_NE(r.err.find("scene.json"), std::string::npos) << r.err;
}

// Each wrong result the tool could make stops it with a reason and a failing exit, and leaves no
// file behind that looks like a result.
TEST_F(LevelsToolTest, WrongResultsFailWithAReason) {
    using Files = std::vector<std::pair<const char*, std::string>>;  // name, content
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        const char* args;
        Files prepare;
        const char* before;  // a run that prepares more files, or ""
        int exit;
        const char* says;      // in stdout or stderr
        const char* notSays;   // nowhere in them, or ""
        const char* noOutput;  // a file that must not exist or stay empty afterwards, or ""
    };
    const Case cases[] = {
        // The library has too few large boards for so many hard levels: the set would flatten.
        {"level-set --count 1000 --curve hard --output s.txt",
         {},
         "--seed 1 shapes",
         1,
         "no unused board near",
         "",
         "s.txt"},
        {"challenge-set --against set.txt --unlocks 2,7 --output ch.txt",
         {{"shape.txt", kShapes}, {"set.txt", "1|1|1|2\n1|1|1|1\n2|1|1|4|4\n1|1|1|3\n1|1|1|6\n"}},
         "",
         1,
         "set.txt: unlock level 8 is past the end of the set (5 levels)",
         "",
         "ch.txt"},
        {"validate DIR", {}, "", 1, ": is a folder, not a file", "0 invalid", ""},
        {"validate DIR/empty.txt", {{"empty.txt", ""}}, "", 1, "empty.txt: holds no line", "0 invalid", ""},
        {"level-from-shape --output adir/",
         {{"shape.txt", kShapes}},
         "",
         2,
         "names a folder",
         "",
         "adir/.txt"},
        {"level-from-shape-color --output c.txt",
         {{"shape-color.txt", "2|1|1|1,-3|1,2\n"}, {"c.txt", ""}},
         "",
         1,
         "shape-color.txt:1: field 3: colour -3 is negative",
         "",
         "c.txt"},
        {"level-from-shape --output o.txt",
         {{"shape.txt", "2|1|1|-1|-1\n"}},
         "",
         1,
         "shape.txt:1: the shape has no cell inside",
         "",
         "o.txt"},
        {"level-from-shape2 --output o.txt",
         {{"level-normal.txt", "2|1|1|-1|-1\n"}, {"o.txt", ""}},
         "",
         1,
         "level-normal.txt:1: the shape has no cell inside",
         "",
         "o.txt"},
        {"challenge-multi --board shape.txt",
         {{"shape.txt", "2|1|1|-1|-1\n"}},
         "",
         1,
         "shape.txt:1: the board has no cell inside",
         "",
         "test.txt"},
        {"shape-color-data --board c.txt",
         {{"c.txt", "1|1|1|1,-2\n"}, {"shape-color.txt", ""}},
         "",
         1,
         "colour -2 is negative",
         "",
         "shape-color.txt"},
        // The seeds are an argument: their errors name it, not the board or the output file.
        {"challenge --board shape.txt --seeds 99999:1",
         {{"shape.txt", kShapes}},
         "",
         2,
         "--seeds: cell 99999 is off the board (cells 0..1)",
         "test.txt:",
         "test.txt"},
        {"challenge --board shape.txt --seeds 0:9",
         {{"shape.txt", kShapes}},
         "",
         2,
         "--seeds: direction 9 of cell 0 is not 1..6",
         "test.txt:",
         "test.txt"},
        // A byte-order mark before the first line is no part of it.
        {"validate DIR/bom.txt",
         {{"bom.txt", bom + "3|1|1|4|4|4\n"}},
         "",
         0,
         "bom.txt:1: ok 3x1x1",
         "INVALID",
         ""},
        {"level-from-shape --output o.txt", {{"shape.txt", bom + "2|1|1|1|1\n"}}, "", 0, "1 line(s)", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "adir");
        for (const auto& [name, text] : c.prepare) Write(name, text);
        if (*c.before) ASSERT_EQ(Run(c.before).exit, 0);
        std::string args = c.args;
        if (const size_t at = args.find("DIR"); at != std::string::npos) args.replace(at, 3, Dir());
        ToolRun r = Run("--seed 5 " + args);
        const std::string said = r.out + r.err;
        EXPECT_EQ(r.exit, c.exit) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        if (*c.notSays) EXPECT_EQ(said.find(c.notSays), std::string::npos) << said;
        if (*c.noOutput) EXPECT_TRUE(!Exists(c.noOutput) || Read(c.noOutput).empty()) << c.noOutput;
    }
}

// A board and the same board drawn at double scale have one outline; another shape has another.
TEST(ShapeKeyTest, ScaledCopiesShareTheirOutline) {
    auto key = [](const char* line) { return ShapeKey(ParseLevelString(line).board); };
    EXPECT_EQ(key("1|1|1|1"), key("2|2|2|1|1|1|1|1|1|1|1"));
    EXPECT_EQ(key("2|1|1|1|-1"), key("4|2|2|1|1|-1|-1|1|1|-1|-1|1|1|-1|-1|1|1|-1|-1"));
    EXPECT_NE(key("2|1|1|1|-1"), key("2|1|1|1|1"));
    EXPECT_NE(key("2|1|1|1|1"), key("1|2|1|1|1"));  // a bar across is not a bar into the screen
    EXPECT_EQ(key("2|1|1|4|3"), key("2|1|1|1|1")) << "directions are no part of the outline";
    EXPECT_TRUE(IsSolidBox(ParseLevelString("2|2|1|1|1|1|1").board));
    EXPECT_FALSE(IsSolidBox(ParseLevelString("2|2|1|1|1|1|-1").board));
}

}  // namespace
}  // namespace quillow
