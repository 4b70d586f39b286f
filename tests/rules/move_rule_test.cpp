// The move rule: a block may leave when its line to the edge of the grid holds no occupied cell;
// when it may not, the first blocker and the stop cell that places the bump.
#include "rules/move_rule.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rules/level_string.h"

namespace quillow {
namespace {

Board Read(const std::string& text) {
    LevelParseResult r = ParseLevelString(text);
    EXPECT_TRUE(r.ok) << text << ": " << r.error;
    return r.board;
}

// The line of the 3x3x3 board of one block at the centre, by code: the cell next to it.
std::string CentreWith(int centreCode, int otherCell = -1, int otherCode = 1) {
    std::string s = "3|3|3";
    for (int i = 0; i < 27; ++i) {
        s += '|';
        s += std::to_string(i == 13 ? centreCode : i == otherCell ? otherCode : -1);
    }
    return s;
}

TEST(MoveRule, FreeWhenTheLineToTheEdgeIsClearBlockedAtTheFirstOccupiedCell) {
    struct Case {
        std::string level;
        int id;
        bool free;
        int blocker = -1;
        int stopCell = -1;
    };
    const std::vector<Case> cases = {
        // On the edge it faces there is nothing to scan.
        {"3|1|1|-1|-1|4", 2, true},  // RIGHT in the last column
        {"3|1|1|3|4|4", 0, true},    // LEFT in column 0
        {"1|1|3|1|2|2", 0, true},    // DOWN in layer 0
        {"1|1|3|1|1|2", 2, true},    // UP in the top layer
        {"1|3|1|5|6|6", 0, true},    // BACK in row 0
        {"1|3|1|5|5|6", 2, true},    // FRONT in the last row
        // Cells that a block has left (0) or that never held one (-1) do not block.
        {"4|1|1|4|0|-1|0", 0, true},
        // Facing each other: each is blocked by the other, the stop cell its own.
        {"2|1|1|4|3", 0, false, 1, 0},
        {"2|1|1|4|3", 1, false, 0, 1},
        // Five columns: LEFT in column 4, only blocker in column 0, stops in column 1.
        {"5|1|1|1|-1|-1|-1|3", 4, false, 0, 1},
        {"5|1|1|4|-1|1|-1|-1", 0, false, 2, 1},  // the nearest blocker counts
        // A puzzle block blocks like any block until it is tapped.
        {"2|1|1|4|7", 0, false, 1, 0},
        {"2|1|1|4|0", 0, true},
        // Each of the six directions from the centre of a 3x3x3 stack, neighbour blocking.
        {CentreWith(1, 4), 13, false, 4, 13},
        {CentreWith(2, 22), 13, false, 22, 13},
        {CentreWith(3, 12), 13, false, 12, 13},
        {CentreWith(4, 14), 13, false, 14, 13},
        {CentreWith(5, 10), 13, false, 10, 13},
        {CentreWith(6, 16), 13, false, 16, 13},
        // ... and a block just off the line does not.
        {CentreWith(1, 3), 13, true},
        {CentreWith(4, 17), 13, true},
        {CentreWith(6, 25), 13, true},
        // The scan follows the grid coordinate, never running on into the next row or layer.
        {"3|2|1|-1|-1|4|1|-1|-1", 2, true},        // RIGHT at the end of row 0; row 1 starts next in the list
        {"3|2|1|-1|-1|1|3|-1|-1", 3, true},        // LEFT at the start of row 1
        {"2|2|2|-1|-1|-1|6|-1|1|-1|-1", 3, true},  // FRONT in the last row; cell 5 opens the next layer
        {"2|2|2|-1|-1|1|-1|5|-1|-1|-1", 4, true},  // BACK in row 0; cell 2 closes the layer below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level + " cell " + std::to_string(c.id));
        const Board board = Read(c.level);
        const int type = board.blocks[size_t(c.id)];
        const MoveCheck check = CheckMove(board, c.id, type);
        EXPECT_EQ(check.free, c.free);
        EXPECT_EQ(check.blocker, c.blocker);
        EXPECT_EQ(check.stopCell, c.stopCell);
        EXPECT_EQ(CheckFreeToMove(board, c.id, type), c.free);
    }
}

TEST(MoveRule, TheLineOfACodeIsAnIndexWalkToTheEdgeItFaces) {
    // A 4x3x5 board (12 cells a layer): cell 45 is x 1, y 2, h 3; cell 0 is the low corner.
    struct Case {
        int id, type;
        MoveLine line;
    };
    const Case cases[] = {
        {45, 1, {-12, 3}}, {45, 2, {12, 1}}, {45, 3, {-1, 1}}, {45, 4, {1, 2}},  {45, 5, {-4, 2}},
        {45, 6, {4, 0}},  // FRONT in the last row: nothing to walk
        {0, 1, {-12, 0}},  {0, 2, {12, 4}},  {0, 3, {-1, 0}},  {0, 4, {1, 3}},   {0, 5, {-4, 0}},
        {0, 6, {4, 2}},    {45, 0, {0, 0}},  {45, 7, {0, 0}},  {45, -1, {0, 0}},  // no line for codes without
                                                                                  // a direction
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "cell " << c.id << " type " << c.type);
        EXPECT_EQ(LineOf(4, 3, 5, c.id, c.type), c.line);
    }
}

TEST(MoveRule, OppositeCodesRunTheSameLineTheOtherWay) {
    // On every cell of an uneven board a code and its opposite step apart and share the line.
    const int xSize = 4, ySize = 3, height = 5;
    for (int type : kArrowCodes) {
        const int opposite = OppositeType(type);
        ASSERT_TRUE(IsArrow(opposite)) << type;
        EXPECT_NE(opposite, type);
        EXPECT_EQ(OppositeType(opposite), type);
        for (int id = 0; id < xSize * ySize * height; ++id) {
            const MoveLine a = LineOf(xSize, ySize, height, id, type),
                           b = LineOf(xSize, ySize, height, id, opposite);
            EXPECT_EQ(a.step, -b.step) << "type " << type << " cell " << id;
            const int side = a.step == 1 || a.step == -1           ? xSize
                             : a.step == xSize || a.step == -xSize ? ySize
                                                                   : height;
            EXPECT_EQ(a.count + b.count, side - 1) << "type " << type << " cell " << id;
        }
    }
    for (int type : {-1, 0, 7, 8}) EXPECT_EQ(OppositeType(type), -1) << type;
}

TEST(MoveRule, CodesWithoutADirectionAreAlwaysFree) {
    const Board full = Read("3|1|1|1|1|1");
    for (int type : {-1, 0, 7, 8, -5}) EXPECT_TRUE(CheckFreeToMove(full, 1, type)) << "type " << type;
}

TEST(MoveRule, AnswersFromTheGivenCodeNotTheCellsOwn) {
    // Cell 0 holds 0 on the board, but a RIGHT block asked for it is still blocked by cell 1.
    const Board board = Read("2|1|1|0|3");
    EXPECT_FALSE(CheckFreeToMove(board, 0, 4));
    EXPECT_TRUE(CheckFreeToMove(board, 0, 3));
}

TEST(MoveRule, AnEmptyListLeavesEveryBlockFree) {
    for (int type = 1; type <= 6; ++type)
        EXPECT_TRUE(CheckFreeToMove(5, 5, 5, std::vector<int>{}, 62, type)) << "type " << type;
}

TEST(MoveRule, TheLastBlockLeftIsFreeWhateverItsDirection) {
    for (int type = 1; type <= 6; ++type) {
        std::string level = "3|3|3";
        for (int i = 0; i < 27; ++i) {
            level += '|';
            level += i == 13 ? std::to_string(type) : (i % 2 ? "0" : "-1");
        }
        EXPECT_TRUE(CheckFreeToMove(Read(level), 13, type)) << "type " << type;
    }
}

TEST(MoveRule, CellsOutsideTheGridAreAnsweredAtOnce) {
    const Board board = Read(CentreWith(1));
    // Indices off the grid come only from corrupt input; the scan visits only cells in the list.
    for (int id : {-1, -30, 27, 1000, 2147483647, -2147483647})
        for (int type = 1; type <= 6; ++type) {
            const MoveCheck check = CheckMove(board, id, type);
            if (!check.free) {
                EXPECT_GE(check.blocker, 0);
                EXPECT_LT(check.blocker, 27);
            }
        }
}

}  // namespace
}  // namespace quillow
