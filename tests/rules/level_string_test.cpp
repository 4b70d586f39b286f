// The three text forms of a board (plain, coloured, cached) and the reader's answer to bad input:
// every rejection names the offending field, and no input makes it crash or allocate unboundedly.
#include "rules/level_string.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/seed.h"

namespace quillow {
namespace {

// Stores the lists as given, without checking that blocks holds x * y * h codes, so each case has
// to list them all. Leaving colors out gives a board with an empty blockColors.
Board MakeBoard(int x, int y, int h, std::vector<int> blocks, std::vector<int> colors = {}) {
    Board b;
    b.xSize = x;
    b.ySize = y;
    b.height = h;
    b.blocks = std::move(blocks);
    b.blockColors = std::move(colors);
    return b;
}

TEST(LevelString, PlainFormReadsSizesAndCellsInIndexOrder) {
    struct Case {
        const char* text;
        Board board;
    };
    // Fields 0 to 2 are the sizes and cell i is field 3 + i: "2|1|1|4|3" has 2 * 1 * 1 = 2 cells,
    // codes 4 and 3 in fields 3 and 4.
    const Case cases[] = {
        {"2|1|1|4|3", MakeBoard(2, 1, 1, {4, 3})},
        {"1|1|1|2", MakeBoard(1, 1, 1, {2})},
        {"3|1|1|-1|0|7", MakeBoard(3, 1, 1, {-1, 0, 7})},
        // Fields after the last cell are ignored, whatever they hold.
        {"1|1|1|2|5|junk|", MakeBoard(1, 1, 1, {2})},
        // White space around a field (a carriage return at the end of a line) and signs are fine.
        {"1|1|2|1|2\r", MakeBoard(1, 1, 2, {1, 2})},
        {" +2 |1| 1\t|-1| +4 ", MakeBoard(2, 1, 1, {-1, 4})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const LevelParseResult r = ParseLevelString(c.text);
        // A failed ASSERT leaves the whole test, so a rejected text is reported with the reader's
        // reason and its board is not compared.
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.board, c.board);
        EXPECT_TRUE(r.error.empty());
    }
    // The largest board accepted: 64 per axis.
    std::string big = "64|64|64";
    // Adds 262,144 one-digit cells, about half a megabyte of text. Below, the number of cells read
    // is compared, not their codes.
    for (int i = 0; i < 64 * 64 * 64; ++i) big += "|1";
    const LevelParseResult r = ParseLevelString(big);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.board.blocks.size(), size_t(64 * 64 * 64));
}

TEST(LevelString, ColouredFormSplitsEachCellIntoCodeAndColour) {
    // The carriage return ends up in the last colour, so the space around a colour must be
    // tolerated too. Colour 11 shows that colours are not held to the -1..7 range of cell codes.
    const LevelParseResult r = ParseColoredLevelString("3|1|1|4,2|-1,0|7,11\r");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.board.blocks, (std::vector<int>{4, -1, 7}));
    EXPECT_EQ(r.board.blockColors, (std::vector<int>{2, 0, 11}));

    const Board board = MakeBoard(2, 1, 1, {4, 3}, {2, 5});
    // The exact text is compared as well as the round trip, because a writer and a reader sharing
    // the same wrong separator would still agree with each other.
    EXPECT_EQ(WriteColoredLevelString(board), "2|1|1|4,2|3,5");
    EXPECT_EQ(ParseColoredLevelString(WriteColoredLevelString(board)).board, board);
}

TEST(LevelString, CachedFormWritesLeftBlocksAsPlaceholdersAndReadsBack) {
    struct Case {
        Board board;
        const char* cached;
        // The codes expected after reading back. They differ from the board's own wherever it
        // holds 0: {4, 4, 0} is written as 4|4|-1 and comes back as {4, 4, -1}, so a cell that was
        // left and one that was never filled can't be told apart afterwards.
        std::vector<int> restored;
    };
    const Case cases[] = {
        {MakeBoard(3, 1, 1, {4, 4, 4}), "3|1|1|4|4|4", {4, 4, 4}},
        {MakeBoard(3, 1, 1, {4, 4, 0}), "3|1|1|4|4|-1", {4, 4, -1}},             // a block has left
        {MakeBoard(2, 2, 1, {0, -1, 7, 5}), "2|2|1|-1|-1|7|5", {-1, -1, 7, 5}},  // an untapped puzzle stays 7
        {MakeBoard(1, 1, 1, {0}), "1|1|1|-1", {-1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cached);
        EXPECT_EQ(WriteCachedLevelString(c.board), c.cached);
        const LevelParseResult r = ParseLevelString(c.cached);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.board.xSize, c.board.xSize);
        EXPECT_EQ(r.board.ySize, c.board.ySize);
        EXPECT_EQ(r.board.height, c.board.height);
        EXPECT_EQ(r.board.blocks, c.restored);
    }
    // The plain writer keeps codes as they are.
    EXPECT_EQ(WriteLevelString(MakeBoard(3, 1, 1, {4, 0, -1})), "3|1|1|4|0|-1");
}

TEST(LevelString, BadInputIsRejectedNamingTheField) {
    struct Case {
        const char* text;
        // Picks the reader. "1|1|1|4" is a good plain board, but the coloured form refuses it
        // because its cell has no comma and colour.
        bool colored;
        int field;            // index of the offending field (the field count when too few)
        const char* message;  // part of the error
    };
    // The needed count is 3 sizes plus the cells: "3|3|3|1" needs 3 + 27 = 30 fields and has 4, so
    // field 4 is the first one absent. A trailing separator adds an empty field, so "2|1|1|4|" has
    // its 5 fields and fails on the empty one instead. Sizes are judged before the count:
    // "64|64|65" is refused for its height although it has no cells.
    const Case cases[] = {
        {"", false, 0, "field 0 (xSize) \"\" is not an integer"},
        {"3|3", false, 2, "needs at least 3 sizes"},
        {"3|3|3|1", false, 4, "needs 30"},  // too few cells
        {"2|1|1|4", false, 4, "needs 5"},
        {"2|x|1|4|3", false, 1, "field 1 (ySize) \"x\" is not an integer"},
        {"2|1|1|4|three", false, 4, "field 4 \"three\" is not an integer"},
        {"2|1|1|4|", false, 4, "field 4 \"\" is not an integer"},
        {"2|1|1|4|1.5", false, 4, "not an integer"},
        {"1|1|1|2 3", false, 3, "not an integer"},
        {"1|1|1|--2", false, 3, "not an integer"},
        {"99999999999|1|1|1", false, 0, "(xSize)"},  // does not fit an int
        {"0|1|1", false, 0, "field 0 (xSize) \"0\" is outside 1..64"},
        {"1|-3|1", false, 1, "(ySize) \"-3\" is outside 1..64"},
        {"1|1|0", false, 2, "(height) \"0\" is outside 1..64"},
        {"65|1|1|1", false, 0, "outside 1..64"},  // board too large
        {"64|64|65", false, 2, "outside 1..64"},
        {"1|1|1|8", false, 3, "cell code 8 is outside -1..7"},
        {"2|1|1|1|-2", false, 4, "cell code -2 is outside -1..7"},
        {"1|1|1|4", true, 3, "has no colour"},
        {"1|1|1|4,x", true, 3, "colour is not an integer"},
        {"1|1|1|y,2", true, 3, "cell code is not an integer"},
        {"1|1|1|9,2", true, 3, "outside -1..7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const LevelParseResult r = c.colored ? ParseColoredLevelString(c.text) : ParseLevelString(c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.field, c.field);
        EXPECT_NE(r.error.find(c.message), std::string::npos) << r.error;
        // Checked apart from c.message, since several of those fragments leave out the word.
        EXPECT_NE(r.error.find("field"), std::string::npos) << r.error;
    }
}

TEST(LevelString, AHugeBadFieldGivesAShortMessage) {
    // The bad field is 100,001 characters long, so a message that quoted it whole would break the
    // 120-character bound below.
    const std::string text = "1|1|1|" + std::string(100000, '9') + "x";
    const LevelParseResult r = ParseLevelString(text);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.field, 3);
    EXPECT_LT(r.error.size(), 120u) << r.error;
}

// The game's bound: up to 24 a side and 8,000 cells, refused from the sizes alone.
TEST(LevelString, ThePlayableBoundRefusesBoardsLargerThanTheGamePlays) {
    // Writes all x * y * h cells, so a refusal can't come from a lack of fields and must come from
    // the sizes.
    auto board = [](int x, int y, int h, bool colored) {
        std::string s = std::to_string(x) + "|" + std::to_string(y) + "|" + std::to_string(h);
        for (int i = 0; i < x * y * h; ++i) s += colored ? "|2,1" : "|2";
        return s;
    };
    struct Case {
        int x, y, h;
        const char* error;  // nullptr: accepted
    };
    // The two limits are tried apart. 25x1x1 has just 25 cells but a side over 24; 20x20x21 keeps
    // each side within 24 but exceeds 8,000 cells, while 20x20x20 lands exactly on that limit.
    // 64x64x64 breaks both, and the side is the one reported.
    const Case cases[] = {
        {24, 1, 1, nullptr},
        {20, 20, 20, nullptr},
        {10, 10, 10, nullptr},  // the largest shipped boards
        {25, 1, 1, "field 0 (xSize) \"25\" is outside 1..24"},
        {1, 1, 25, "field 2 (height) \"25\" is outside 1..24"},
        {20, 20, 21, "20x20x21 = 8400 cells, more than 8000"},
        {64, 64, 64, "field 0 (xSize) \"64\" is outside 1..24"},
    };
    for (const Case& c : cases) {
        for (bool colored : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << c.x << "x" << c.y << "x" << c.h << (colored ? " coloured" : ""));
            const std::string text = board(c.x, c.y, c.h, colored);
            // The same text is read here under the playable bound and again below with the default
            // options, so the bound alone explains a different answer.
            const LevelParseResult r = colored ? ParseColoredLevelString(text, kPlayableBoard)
                                               : ParseLevelString(text, kPlayableBoard);
            EXPECT_EQ(r.ok, c.error == nullptr) << r.error;
            if (c.error) {
                EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
                EXPECT_NE(r.error.find("field"), std::string::npos) << r.error;
            }
            // The tools keep reading up to 64 a side.
            EXPECT_TRUE(colored ? ParseColoredLevelString(text).ok : ParseLevelString(text).ok);
        }
    }
}

TEST(LevelString, ShapeLinesMayCarryAnyCellValueWhenAsked) {
    LevelParseOptions any;
    // Lifts the -1..7 check on cell codes, which would otherwise refuse both 12 and -5.
    any.checkCellCodes = false;
    const LevelParseResult r = ParseLevelString("2|1|1|12|-5", any);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.board.blocks, (std::vector<int>{12, -5}));
}

// Random lines of level-like characters: the reader answers every one, and what it accepts is a
// well-formed board of in-range codes.
TEST(LevelString, RandomInputNeverBreaksTheReader) {
    const unsigned seed = test::TestSeed();
    // Puts the seed into each failure message so that the run can be repeated. The standard fixes
    // the output of mt19937 but not that of the distributions, so another standard library may
    // build other lines from the same seed.
    SCOPED_TRACE(testing::Message() << "QUILLOW_TEST_SEED=" << seed);
    std::mt19937 rng(seed);
    // A repeated character is drawn more often: the separator fills 4 of the 22 places, which
    // gives lines with several fields.
    const std::string alphabet = "0123456789||||,,--+ x\r";
    // Both bounds are inclusive, hence the size minus one.
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> length(0, 40);
    for (int n = 0; n < 5000; ++n) {
        // The first two sizes are valid and small, so that some lines get past them and can hold
        // enough cells: n = 5 gives "3|2|". The height and the cells are left to chance.
        std::string text = std::to_string(1 + n % 3) + "|" + std::to_string(1 + n % 2) + "|";
        const int len = length(rng);
        for (int i = 0; i < len; ++i) text += alphabet[pick(rng)];
        for (bool colored : {false, true}) {
            const LevelParseResult r = colored ? ParseColoredLevelString(text) : ParseLevelString(text);
            // A refusal is a fine answer here as long as it carries a message and a field index;
            // the board is then left unread.
            if (!r.ok) {
                EXPECT_FALSE(r.error.empty()) << text;
                EXPECT_GE(r.field, 0) << text;
                continue;
            }
            // The sizes and the list must agree, as code that indexes blocks by cell relies on it.
            ASSERT_EQ(int(r.board.blocks.size()), r.board.CellCount()) << text;
            for (int code : r.board.blocks) ASSERT_TRUE(code >= -1 && code <= 7) << text;
            if (colored) {
                ASSERT_EQ(r.board.blockColors.size(), r.board.blocks.size()) << text;
            }
        }
    }
}

TEST(LevelString, IntegerFieldsAcceptSignsAndSurroundingSpaceOnly) {
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    // The int limits are tried on both sides. The lowest value is spelled -2147483647 - 1 because
    // 2147483648 alone does not fit an int before the minus is applied.
    const Case cases[] = {
        {"7", true, 7},
        {" -1\r\n", true, -1},
        {"+3", true, 3},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"1 2", false, 0},
        {"0x1", false, 0},
        {"+-1", false, 0},
    };
    for (const Case& c : cases) {
        // A value no case expects, so a success that stored nothing would show up. After a failure
        // v is not checked, and the value column is unused.
        int v = 12345;
        EXPECT_EQ(ParseIntField(c.text, v), c.ok) << '"' << c.text << '"';
        if (c.ok) {
            EXPECT_EQ(v, c.value) << c.text;
        }
    }
}

}  // namespace
}  // namespace quillow
