// The level file generators: what each writes, in which mode and with which line endings, and
// how a bad input line stops a run without losing what was written.
#include "generation/level_file_generators.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "generation/level_validator.h"
#include "rules/level_string.h"
#include "tool_test_fixtures.h"

namespace quillow {
namespace {

using testing::Generators;
using testing::ResourceFolder;

Board Parse(const std::string& line) {
    LevelParseResult r = ParseLevelString(line);
    EXPECT_TRUE(r.ok) << r.error << " in " << line.substr(0, 60);
    return r.board;
}

bool Solvable(const std::string& line) {
    return CheckValidLevel(Parse(line));
}

std::string Sizes(const Board& b) {
    return std::to_string(b.xSize) + "x" + std::to_string(b.ySize) + "x" + std::to_string(b.height);
}

// Three distinct shapes, told apart by their sizes.
const char* const kThreeShapes = "1|1|2|1|1\n2|2|1|1|1|1|-1\n3|1|1|1|1|1\n";

using LevelFileGeneratorsTest = ResourceFolder;

TEST_F(LevelFileGeneratorsTest, LadderWritesTheFiftyEightSizesIntoANewFile) {
    Write("levels.txt", "old content that the ladder replaces\n");
    Generators g(7, Dir());
    GeneratorResult r = g.files.GenerateLevel();
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.linesWritten, 58);
    const std::string text = Read("levels.txt");
    EXPECT_TRUE(text.ends_with(kPlatformLineTerminator));
    const std::vector<std::string> lines = Lines("levels.txt");
    ASSERT_EQ(lines.size(), 58u);

    std::vector<std::string> sizes;
    for (const std::string& line : lines) sizes.push_back(Sizes(Parse(line)));
    const std::vector<std::string> first = {"1x1x1", "1x2x1", "2x2x1", "2x2x2", "2x3x2", "3x3x2", "3x3x3"};
    EXPECT_EQ(std::vector<std::string>(sizes.begin(), sizes.begin() + 7), first);
    EXPECT_EQ(sizes[55], "19x20x19");
    EXPECT_EQ(sizes[56], "20x20x19");
    EXPECT_EQ(sizes[57], "20x20x20");
    // Each board is one cell larger along exactly one axis than the one before.
    for (size_t i = 1; i < lines.size(); ++i) {
        Board a = Parse(lines[i - 1]), b = Parse(lines[i]);
        int grown = (b.xSize - a.xSize) + (b.ySize - a.ySize) + (b.height - a.height);
        EXPECT_EQ(grown, 1) << "line " << i + 1;
        EXPECT_TRUE(b.xSize >= a.xSize && b.ySize >= a.ySize && b.height >= a.height) << "line " << i + 1;
    }
    // The 1x1x1 board holds one of the six directions.
    Board one = Parse(lines[0]);
    EXPECT_GE(one.blocks[0], 1);
    EXPECT_LE(one.blocks[0], 6);
}

TEST_F(LevelFileGeneratorsTest, NewEasyAppendsEveryShapeOnceInARandomOrder) {
    std::set<std::vector<std::string>> orders;
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        Write("shape.txt", kThreeShapes);
        Write("levelnew.txt", "1|1|1|2\n");  // earlier content stays: the generator appends
        Generators g(seed, Dir());
        GeneratorResult r = g.files.GenerateLevelNewEasy();
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.linesWritten, 3);
        const std::string text = Read("levelnew.txt");
        ASSERT_TRUE(text.starts_with("1|1|1|2\n"));
        EXPECT_TRUE(text.ends_with("\n"));
        std::vector<std::string> lines = Lines("levelnew.txt");
        ASSERT_EQ(lines.size(), 4u);
        std::vector<std::string> order;
        for (size_t i = 1; i < lines.size(); ++i) {
            order.push_back(Sizes(Parse(lines[i])));
            EXPECT_TRUE(Solvable(lines[i])) << lines[i];
        }
        std::vector<std::string> sorted = order;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, (std::vector<std::string>{"1x1x2", "2x2x1", "3x1x1"}));
        orders.insert(order);
    }
    EXPECT_GE(orders.size(), 2u) << "the shapes should not always come in one order";
}

TEST_F(LevelFileGeneratorsTest, FromShapeCreatesItsOutputAndUsesALastLineWithoutLineFeed) {
    Write("shape.txt", "1|1|2|1|1\n2|2|1|1|1|1|-1");  // no final line feed
    Generators g(3, Dir());
    GeneratorResult r = g.files.GenerateLevelFromShape("fresh.txt", 1);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.linesWritten, 2);
    EXPECT_EQ(Lines("fresh.txt").size(), 2u);
    // Appending to a file whose last line has no line feed starts a new line.
    Write("tail.txt", "1|1|1|2");
    ASSERT_TRUE(g.files.GenerateLevelFromShape("tail.txt", 1).ok);
    const std::vector<std::string> lines = Lines("tail.txt");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "1|1|1|2");
}

TEST_F(LevelFileGeneratorsTest, ScalingAndHolesFollowTheShape) {
    // multi 2 turns a one-cell shape into a 2x2x2 board of eight blocks.
    Write("shape.txt", "1|1|1|1\n");
    {
        Generators g(5, Dir());
        ASSERT_TRUE(g.files.GenerateLevelFromShape("scaled.txt", 2).ok);
        Board b = Parse(Lines("scaled.txt").at(0));
        EXPECT_EQ(Sizes(b), "2x2x2");
        EXPECT_EQ(std::count_if(b.blocks.begin(), b.blocks.end(), IsArrow), 8);
    }
    // A shape without its corner cell 0 keeps it empty; the far corner seeds outward.
    std::string shape = "3|3|3|-1";
    for (int i = 1; i < 27; ++i) shape += "|1";
    Write("shape.txt", shape + "\n");
    for (uint32_t seed = 1; seed <= 6; ++seed) {
        Generators g(seed, Dir());
        Write("holes.txt", "");
        ASSERT_TRUE(g.files.GenerateLevelFromShape("holes.txt", 1).ok);
        Board b = Parse(Lines("holes.txt").at(0));
        EXPECT_EQ(b.blocks[0], -1);
        const int far = b.blocks[26];
        EXPECT_TRUE(far == Code(BlockType::UP) || far == Code(BlockType::RIGHT) ||
                    far == Code(BlockType::FRONT))
            << "seed " << seed << " far corner " << far;
    }
}

TEST_F(LevelFileGeneratorsTest, OldEasyLeavesCellZeroEmptyAndNeedsItsFile) {
    Write("level-normal.txt",
          "3|3|3|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1|1\n"
          "2|2|2|-1|4|4|4|4|4|4|4\n");
    Generators g(9, Dir());
    GeneratorResult missing = g.files.GenerateLevelOldEasy();
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.error.find("levels.txt"), std::string::npos) << missing.error;
    EXPECT_FALSE(Exists("levels.txt"));

    Write("levels.txt", "");
    ASSERT_TRUE(g.files.GenerateLevelOldEasy().ok);
    std::vector<std::string> lines = Lines("levels.txt");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(Read("levels.txt").ends_with("\n"));
    EXPECT_EQ(Parse(lines[0]).blocks[0], 0);   // a cell of the shape, given no direction
    EXPECT_EQ(Parse(lines[1]).blocks[0], -1);  // outside the shape
}

TEST_F(LevelFileGeneratorsTest, ColouredLevelsKeepTheShapeColoursAndAddLines) {
    Write("shape-color.txt", "2|1|1|1,3|1,5\n1|1|2|1,2|-1,0\n");
    Write("levelnew-color.txt", "1|1|1|2,1");  // an old last line without its line feed
    Generators g(4, Dir());
    GeneratorResult r = g.files.GenerateLevelNewColorEasy();
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<std::string> lines = Lines("levelnew-color.txt");
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "1|1|1|2,1");
    LevelParseResult first = ParseColoredLevelString(lines[1]);
    ASSERT_TRUE(first.ok) << first.error;
    EXPECT_EQ(first.board.blockColors, (std::vector<int>{3, 5}));
    LevelParseResult second = ParseColoredLevelString(lines[2]);
    ASSERT_TRUE(second.ok) << second.error;
    EXPECT_EQ(second.board.blocks[1], -1);
    EXPECT_EQ(second.board.blockColors, (std::vector<int>{2, 0}));
}

// A bad line stops the run at that line, names file, line and field, and keeps earlier lines.
TEST_F(LevelFileGeneratorsTest, BadShapeLineStopsTheRunAndKeepsWhatWasWritten) {
    struct Case {
        const char* bad;
        int field;
    };
    const Case cases[] = {
        {"2|1", 2},             // too few fields
        {"2|x|1|1,0|1,0", 1},   // a size that is not a number
        {"0|1|1", 0},           // a size below 1
        {"65|1|1|1,0", 0},      // a size above the bound
        {"2|1|1|1,0|oops", 4},  // a cell that is not a number
        {"2|1|1|1,0|1", 4},     // a coloured cell without its colour
        {"", 0},                // an empty line in the middle of the file
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("bad line \"") + c.bad + "\"");
        Write("shape-color.txt", std::string("1|1|1|1,2\n") + c.bad + "\n1|1|1|1,4\n");
        Write("out.txt", "");
        Generators g(1, Dir());
        GeneratorResult r = g.files.GenerateLevelFromShapeWithColor("out.txt", 1);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.line, 2);
        EXPECT_EQ(r.field, c.field) << r.error;
        EXPECT_NE(r.error.find("shape-color.txt:2:"), std::string::npos) << r.error;
        EXPECT_EQ(r.linesWritten, 1);
        EXPECT_EQ(Lines("out.txt").size(), 1u);
    }
    // The same through the appending generator, which takes its lines in a random order.
    Write("shape.txt", "1|1|1|1\n1|1|1|1\n1|1|1|1\nbroken\n1|1|1|1\n");
    Generators g(2, Dir());
    GeneratorResult r = g.files.GenerateLevelNewEasy();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.line, 4);
    EXPECT_EQ(int(Lines("levelnew.txt").size()), r.linesWritten);
}

TEST_F(LevelFileGeneratorsTest, TestBoardIsOneSolvableFifteenByNineByTwelveLine) {
    Write("test.txt", "something\nelse\n");
    Generators g(11, Dir());
    ASSERT_TRUE(g.files.GenerateNewTest().ok);
    std::vector<std::string> lines = Lines("test.txt");
    ASSERT_EQ(lines.size(), 1u);
    Board b = Parse(lines[0]);
    EXPECT_EQ(Sizes(b), "15x9x12");
    EXPECT_TRUE(IsArrow(b.blocks[810]));
    EXPECT_TRUE(CheckValidLevel(b));
}

TEST_F(LevelFileGeneratorsTest, ScaledChallengeBoardsAreSolvableAndCarvedToTheShape) {
    // A plus sign: its corners are outside.
    const std::vector<int> plus = {-1, 1, -1, 1, 1, 1, -1, 1, -1};
    for (uint32_t seed = 1; seed <= 20; ++seed) {
        for (int multi : {1, 2, 3}) {
            Generators g(seed, Dir());
            ASSERT_TRUE(g.files.GenerateLevelChallengeMulti(3, 3, 1, plus, {}, {}, multi).ok);
            Board b = Parse(Lines("test.txt").at(0));
            ASSERT_EQ(b.xSize, 3 * multi);
            for (int i = 0; i < b.CellCount(); ++i) {
                GridPos p = CellCoords(b, i);
                bool inside = plus[size_t(p.x / multi + 3 * (p.y / multi))] != -1;
                EXPECT_EQ(b.blocks[size_t(i)] != -1, inside) << "cell " << i;
                if (inside) {
                    EXPECT_TRUE(IsArrow(b.blocks[size_t(i)]));
                }
            }
            EXPECT_TRUE(CheckValidLevel(b)) << "seed " << seed << " multi " << multi;
        }
    }
}

TEST_F(LevelFileGeneratorsTest, ChallengeSeedsAreCheckedBeforeAnythingIsWritten) {
    const std::vector<int> box(27, 1);
    Generators g(1, Dir());
    EXPECT_FALSE(g.files.GenerateLevelChallenge(3, 3, 3, box, {0, 26}, {1}).ok);  // lengths differ
    EXPECT_FALSE(g.files.GenerateLevelChallenge(3, 3, 3, box, {27}, {1}).ok);     // off the board
    EXPECT_FALSE(g.files.GenerateLevelChallenge(3, 3, 3, box, {0}, {0}).ok);      // no direction
    EXPECT_FALSE(g.files.GenerateLevelChallenge(3, 3, 2, box, {0}, {1}).ok);      // board size
    EXPECT_FALSE(Exists("test.txt"));
    // Grown from one corner with an outward direction, every block points back toward it.
    ASSERT_TRUE(g.files.GenerateLevelChallenge(3, 3, 3, box, {0}, {Code(BlockType::DOWN)}).ok);
    Board b = Parse(Lines("test.txt").at(0));
    EXPECT_TRUE(CheckValidLevel(b));
    EXPECT_EQ(std::count(b.blocks.begin(), b.blocks.end(), 0), 0);
}

TEST_F(LevelFileGeneratorsTest, ShapeDataWritesTheEditBoardAsOneLine) {
    const std::vector<glm::vec4> palette = {{1, 1, 1, 1}, {1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    Generators g(1, Dir());
    EXPECT_FALSE(g.files.GenerateShapeData(false, "edit.txt", {EditBlock{}}, palette).ok);  // must exist
    Write("edit.txt", "");
    ASSERT_TRUE(g.files.GenerateShapeData(false, "edit.txt", {EditBlock{}}, palette).ok);
    EditBlock blue;
    blue.color = palette[3];
    ASSERT_TRUE(g.files.GenerateShapeData(true, "edit.txt", {blue}, palette).ok);
    EditBlock unknown;
    unknown.color = {0.5f, 0.5f, 0.5f, 1};
    ASSERT_TRUE(g.files.GenerateShapeData(true, "edit.txt", {unknown}, palette).ok);
    // Rows follow local x, layers local y and columns local z; the box always holds the root.
    std::vector<EditBlock> four(4);
    four[1].localPosition = {10, 0, 0};
    four[2].localPosition = {0, 10, 0};
    four[3].localPosition = {0, 0, -10};
    ASSERT_TRUE(g.files.GenerateShapeData(false, "edit.txt", four, palette).ok);
    EXPECT_EQ(Read("edit.txt"), "1|1|1|1\n1|1|1|1,3\n1|1|1|1,0\n2|2|2|1|1|-1|1|-1|1|-1|-1\n");
}

TEST_F(LevelFileGeneratorsTest, BoxShapesAddEightSolidBoxes) {
    Write("shape.txt", "1|1|1|1\n");
    Generators g(1, Dir());
    GeneratorResult r = g.files.BoxShapeGenerate();
    ASSERT_TRUE(r.ok) << r.error;
    std::vector<std::string> lines = Lines("shape.txt");
    ASSERT_EQ(lines.size(), 9u);
    std::vector<std::string> sizes;
    for (size_t i = 1; i < lines.size(); ++i) {
        Board b = Parse(lines[i]);
        EXPECT_EQ(std::count(b.blocks.begin(), b.blocks.end(), 1), b.CellCount());
        sizes.push_back(Sizes(b));
    }
    EXPECT_EQ(sizes, (std::vector<std::string>{"10x11x10", "11x11x10", "11x11x11", "11x12x11", "12x12x11",
                                               "12x12x12", "12x13x12", "13x13x12"}));
}

TEST(SplitResourceLines, FinalLineFeedEndsTheTextAndOtherEmptyLinesStay) {
    EXPECT_EQ(SplitResourceLines("a\nb\n"), (std::vector<std::string_view>{"a", "b"}));
    EXPECT_EQ(SplitResourceLines("a\nb"), (std::vector<std::string_view>{"a", "b"}));
    EXPECT_EQ(SplitResourceLines("a\n\nb\n"), (std::vector<std::string_view>{"a", "", "b"}));
    EXPECT_EQ(SplitResourceLines("a\r\n"), (std::vector<std::string_view>{"a\r"}));
    EXPECT_TRUE(SplitResourceLines("").empty());
}

}  // namespace
}  // namespace quillow
