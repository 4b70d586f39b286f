#include "generation/level_validator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "generation/generator_fixtures.h"
#include "generation/level_generator.h"
#include "generation/reference/literal_level_validator.h"
#include "rules/level_string.h"
#include "rules/move_rule.h"

namespace quillow {
namespace {

using reference::LiteralCheckValidBoard;
using reference::LiteralCheckValidLevel;
using reference::LiteralNextMove;

Board Read(const std::string& text) {
    const LevelParseResult r = ParseLevelString(text);
    EXPECT_TRUE(r.ok) << text << ": " << r.error;
    return r.board;
}

uint32_t TimeSeed() {
    return uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

struct VerdictCase {
    const char* level;
    bool valid;
    std::vector<int> order;  // the greedy removals, in order
};

TEST(LevelValidator, VerdictsAndGreedyOrderOnSmallBoards) {
    const VerdictCase cases[] = {
        {"2|1|1|4|3", false, {}},  // two cells facing each other
        {"1|1|1|2", true, {0}},
        {"3|1|1|4|4|4", true, {2, 1, 0}},  // the row leaves from its far end
        {"3|1|1|0|-1|0", true, {}},        // nothing to remove
        {"2|1|1|7|3", true, {0, 1}},       // a puzzle cell is free and then frees its neighbour
        {"2|1|1|4|7", true, {1, 0}},       // a puzzle cell blocks until it is taken
        {"3|1|1|4|7|3", false, {1}},       // and then its neighbours face each other
        {"3|1|1|4|-1|3", false, {}},       // a placeholder between does not separate them
        {"3|1|1|3|3|4", true, {0, 1, 2}},  // a freed cell is taken before a higher free one
        {"2|2|1|4|6|5|3", false, {}},      // a four-cycle around the square
        {"2|1|2|2|0|1|0", false, {}},      // facing each other across layers
        {"2|1|2|4|0|4|0", true, {0, 2}},
        {"1|3|1|6|5|1", false, {2}},  // DOWN on the only layer leaves; the others are stuck
    };
    for (const VerdictCase& c : cases) {
        SCOPED_TRACE(c.level);
        const Board board = Read(c.level);
        const auto literal = LiteralCheckValidLevel(c.level);
        ASSERT_TRUE(literal.parsed);
        EXPECT_EQ(literal.valid, c.valid);
        EXPECT_EQ(literal.removed, c.order);
        EXPECT_EQ(CheckValidLevel(board), c.valid);
        EXPECT_EQ(ExplainLevel(board).valid, c.valid);
        EXPECT_EQ(FindMoveSequence(board), c.order);
        EXPECT_EQ(FindNextMove(board), c.order.empty() ? -1 : c.order.front());
    }
}

TEST(LevelValidator, FindNextMoveFollowsThePassesOneByOne) {
    Board board = Read("3|1|1|4|4|4");
    std::vector<int> picked;
    for (int id = FindNextMove(board); id >= 0; id = FindNextMove(board)) {
        picked.push_back(id);
        board.blocks[size_t(id)] = 0;
    }
    EXPECT_EQ(picked, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(FindMoveSequence(Read("3|1|1|4|4|4"), 3), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(FindMoveSequence(Read("3|1|1|4|4|4"), 1), (std::vector<int>{2}));
    EXPECT_TRUE(FindMoveSequence(Read("3|1|1|4|4|4"), 0).empty());
}

TEST(LevelValidator, ExplainNamesTheCycleCells) {
    {
        const LevelVerdict v = ExplainLevel(Read("2|1|1|4|3"));
        EXPECT_FALSE(v.valid);
        EXPECT_EQ(v.cycleCells, (std::vector<int>{0, 1}));
        EXPECT_NE(v.reason.find("(0,0,0)"), std::string::npos) << v.reason;
        EXPECT_NE(v.reason.find("(1,0,0)"), std::string::npos) << v.reason;
        EXPECT_NE(v.reason.find("2 of 2"), std::string::npos) << v.reason;
    }
    {
        // Beside the cycle: a block that leaves once a free one has gone, and one stuck behind it.
        const Board board = Read("3|2|1|6|4|3|1|5|0");
        const LevelVerdict v = ExplainLevel(board);
        EXPECT_FALSE(v.valid);
        // Cells 1 and 2 face each other; cell 0 (FRONT) waits on 3 which is free, cell 4 waits on 1.
        EXPECT_EQ(v.cycleCells, (std::vector<int>{1, 2}));
        EXPECT_NE(v.reason.find("(1,0,0) RIGHT is blocked by (2,0,0)"), std::string::npos) << v.reason;
        EXPECT_NE(v.reason.find("(2,0,0) LEFT is blocked by (1,0,0)"), std::string::npos) << v.reason;
    }
    {
        const LevelVerdict v = ExplainLevel(Read("2|2|1|4|6|5|3"));
        ASSERT_EQ(v.cycleCells.size(), 4u);
        // Each cell is blocked by the next: the cycle is a real one on the board.
        const Board board = Read("2|2|1|4|6|5|3");
        for (size_t i = 0; i < v.cycleCells.size(); ++i) {
            const int cell = v.cycleCells[i];
            const int next = v.cycleCells[(i + 1) % v.cycleCells.size()];
            EXPECT_EQ(CheckMove(board, cell, board.blocks[size_t(cell)]).blocker, next);
        }
    }
    EXPECT_TRUE(ExplainLevel(Read("1|1|1|2")).reason.empty());
}

TEST(LevelValidator, LevelStringsThatAreNotLevels) {
    for (const char* text : {"", "2|1", "2|1|1|4", "2|x|1|4|3", "0|1|1", "2|1|1|4|9"}) {
        SCOPED_TRACE(text);
        const LevelStringVerdict v = ExplainLevelString(text);
        EXPECT_FALSE(v.parsed);
        EXPECT_FALSE(v.verdict.valid);
        EXPECT_NE(v.verdict.reason.find("not a level string"), std::string::npos);
    }
    const LevelStringVerdict ok = ExplainLevelString("3|1|1|4|4|4\r");
    EXPECT_TRUE(ok.parsed);
    EXPECT_TRUE(ok.verdict.valid);
}

TEST(LevelValidator, BoardsWithShortOrOddCellListsAreSafe) {
    Board board;
    board.xSize = 3;
    board.ySize = 1;
    board.height = 1;
    board.blocks = {4, 3};  // the third cell is missing and counts as empty
    EXPECT_FALSE(CheckValidLevel(board));
    board.blocks = {4};
    EXPECT_TRUE(CheckValidLevel(board));
    EXPECT_EQ(FindNextMove(board), 0);
    board.xSize = -2;
    EXPECT_TRUE(CheckValidLevel(board));
    EXPECT_EQ(FindNextMove(board), -1);
    board = Read("2|1|1|4|3");
    board.blocks.push_back(4);  // entries past the grid are not cells
    EXPECT_FALSE(CheckValidLevel(board));
}

TEST(LevelValidator, AllLevelsReport) {
    std::ostringstream report;
    ValidationRunResult r = CheckValidAllLevel("2|1|1|4|3\n1|1|1|2\r\n3|1|1|4|4|4\n", report);
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.linesWritten, 3);
    EXPECT_EQ(report.str(), "1:False\n2:True\n3:True\n");

    // A bad line stops the run; the lines before it stay written.
    std::ostringstream partial;
    r = CheckValidAllLevel("1|1|1|2\n\n1|1|1|2", partial);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.linesWritten, 1);
    EXPECT_EQ(partial.str(), "1:True\n");
    EXPECT_EQ(r.error.rfind("line 2: ", 0), 0u) << r.error;

    const std::string path = ::testing::TempDir() + "quillow_validation_report.txt";
    std::remove(path.c_str());
    EXPECT_TRUE(CheckValidAllLevelToFile("1|1|1|2", path).ok);
    EXPECT_TRUE(CheckValidAllLevelToFile("2|1|1|4|3", path).ok);  // appends, as the report grows
    std::ifstream in(path);
    std::stringstream content;
    content << in.rdbuf();
    EXPECT_EQ(content.str(), "1:True\n1:False\n");
    std::remove(path.c_str());
    const ValidationRunResult bad =
        CheckValidAllLevelToFile("1|1|1|2", ::testing::TempDir() + "no/such/dir/r.txt");
    EXPECT_FALSE(bad.ok);
    EXPECT_NE(bad.error.find("no/such/dir"), std::string::npos);
}

// A random board with a mix of every code, placeholders and holes.
Board RandomBoard(Random& random, int maxSide) {
    Board b;
    b.xSize = random.Range(1, maxSide + 1);
    b.ySize = random.Range(1, maxSide + 1);
    b.height = random.Range(1, maxSide + 1);
    b.blocks.resize(size_t(b.CellCount()));
    const int emptyPercent = random.Range(0, 70);
    for (int& c : b.blocks) {
        const int r = random.Range(0, 100);
        if (r < emptyPercent)
            c = random.Range(-1, 1);
        else
            c = random.Range(0, 100) < 3 ? 7 : random.Range(1, 7);
    }
    return b;
}

// A generated (clearable) board on a corner-seeded shape with holes.
Board GeneratedBoard(Random& random, int x, int y, int h) {
    LevelGenerator gen(random);
    const auto shape = testing::RandomShape(random, x * y * h, random.Range(0, 30));
    const auto setup = testing::CornerSeeded(gen, x, y, h, shape);
    gen.RunGrowthPass(setup.seeds, LevelGenerator::Filler::GenBlockNew);
    Board b;
    b.xSize = x;
    b.ySize = y;
    b.height = h;
    b.blocks = gen.blocks;
    return b;
}

void ExpectSameAsLiteral(const Board& board, const std::string& what) {
    const auto literal = LiteralCheckValidBoard(board.xSize, board.ySize, board.height, board.blocks);
    ASSERT_EQ(CheckValidLevel(board), literal.valid) << what << "\n" << WriteLevelString(board);
    ASSERT_EQ(ExplainLevel(board).valid, literal.valid) << what;
    ASSERT_EQ(FindMoveSequence(board), literal.removed) << what << "\n" << WriteLevelString(board);
    ASSERT_EQ(FindNextMove(board), LiteralNextMove(board.xSize, board.ySize, board.height, board.blocks))
        << what;
    if (!literal.valid) {
        const LevelVerdict v = ExplainLevel(board);
        ASSERT_GE(v.cycleCells.size(), 2u) << what;
        ASSERT_FALSE(v.reason.empty()) << what;
    }
}

TEST(LevelValidatorCompare, FastMatchesLiteralOnRandomGeneratedAndMutatedBoards) {
    const uint32_t seed = TimeSeed();
    std::printf("validator comparison seed %u\n", seed);
    Random random(seed);
    int valid = 0, invalid = 0;
    for (int i = 0; i < 1500; ++i) {
        const Board board = RandomBoard(random, 6);
        ExpectSameAsLiteral(board, "random board " + std::to_string(i) + ", seed " + std::to_string(seed));
        (CheckValidLevel(board) ? valid : invalid)++;
    }
    for (int i = 0; i < 150; ++i) {
        Board board = GeneratedBoard(random, random.Range(1, 8), random.Range(1, 8), random.Range(1, 8));
        ExpectSameAsLiteral(board, "generated board " + std::to_string(i) + ", seed " + std::to_string(seed));
        ASSERT_TRUE(CheckValidLevel(board)) << "generated boards clear, seed " << seed;
        // A few turned arrows usually close a cycle somewhere.
        const int flips = random.Range(1, 4);
        for (int f = 0; f < flips; ++f) {
            const int cell = random.Range(0, board.CellCount());
            if (IsArrow(board.blocks[size_t(cell)])) board.blocks[size_t(cell)] = random.Range(1, 7);
        }
        ExpectSameAsLiteral(board, "mutated board " + std::to_string(i) + ", seed " + std::to_string(seed));
        (CheckValidLevel(board) ? valid : invalid)++;
    }
    // Wider than 64: the counting play serves these.
    for (int i = 0; i < 30; ++i) {
        Board board;
        board.xSize = random.Range(60, 75);
        board.ySize = random.Range(1, 3);
        board.height = random.Range(1, 3);
        board.blocks.resize(size_t(board.CellCount()));
        for (int& c : board.blocks) c = random.Range(0, 100) < 20 ? random.Range(1, 8) : 0;
        ExpectSameAsLiteral(board, "wide board " + std::to_string(i) + ", seed " + std::to_string(seed));
    }
    // Both verdicts must be well represented, or the comparison proves little.
    EXPECT_GT(valid, 200);
    EXPECT_GT(invalid, 200);
}

// Bounded random input for the level-string reader and the validator behind it: mutated level
// lines and raw noise must give either a board or an error naming a field, never a crash.
TEST(LevelStringFuzz, RandomInputGivesABoardOrANamedError) {
    const uint32_t seed = TimeSeed();
    std::printf("level string fuzz seed %u\n", seed);
    Random random(seed);
    const std::string alphabet = "0123456789|-+, \r\n\t7x";
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        if (i % 2 == 0) {
            text = WriteLevelString(RandomBoard(random, 4));
            const int edits = random.Range(0, 4);
            for (int e = 0; e < edits && !text.empty(); ++e) {
                const size_t at = size_t(random.Range(0, int(text.size())));
                switch (random.Range(0, 3)) {
                    case 0:
                        text.erase(at, 1);
                        break;
                    case 1:
                        text.insert(at, 1, alphabet[size_t(random.Range(0, int(alphabet.size())))]);
                        break;
                    default:
                        text[at] = alphabet[size_t(random.Range(0, int(alphabet.size())))];
                }
            }
        } else {
            const int len = random.Range(0, 60);
            for (int k = 0; k < len; ++k) text += alphabet[size_t(random.Range(0, int(alphabet.size())))];
        }
        const LevelParseResult parsed = ParseLevelString(text);
        const LevelStringVerdict verdict = ExplainLevelString(text);
        ASSERT_EQ(parsed.ok, verdict.parsed) << "seed " << seed << " input \"" << text << "\"";
        if (!parsed.ok) {
            ASSERT_FALSE(parsed.error.empty()) << "seed " << seed << " input \"" << text << "\"";
            ASSERT_GE(parsed.field, 0) << "seed " << seed << " input \"" << text << "\"";
            continue;
        }
        ASSERT_EQ(int(parsed.board.blocks.size()), parsed.board.CellCount()) << "seed " << seed;
        const auto literal = LiteralCheckValidLevel(text);
        ASSERT_TRUE(literal.parsed) << "seed " << seed << " input \"" << text << "\"";
        ASSERT_EQ(verdict.verdict.valid, literal.valid) << "seed " << seed << " input \"" << text << "\"";
        ASSERT_EQ(ParseLevelString(WriteLevelString(parsed.board)).board, parsed.board) << "seed " << seed;
    }
}

}  // namespace
}  // namespace quillow
