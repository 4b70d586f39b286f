// The line masks shared by the generator's growth pass and the validator's play: on random
// boards each query must give what a walk of the move rule gives, cell by cell and code by code.
#include "generation/line_masks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <tuple>
#include <vector>

#include "platform/engine/random.h"
#include "rules/board.h"
#include "rules/move_rule.h"

namespace quillow {
namespace {

// QUILLOW_TEST_SEED replays a failing run.
uint32_t Seed() {
    if (const char* s = std::getenv("QUILLOW_TEST_SEED")) return uint32_t(std::strtoul(s, nullptr, 10));
    return uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
}

struct RandomBoard {
    int x, y, h;
    std::vector<int> cells;
};

// Every code -1..7 appears, so placeholders, left cells and puzzle blocks are all on the lines.
RandomBoard MakeBoard(Random& random, int x, int y, int h) {
    RandomBoard b{x, y, h, std::vector<int>(size_t(x * y * h))};
    for (int& c : b.cells) c = random.Range(kMinCellCode, kMaxCellCode + 1);
    return b;
}

// The occupied cells on the line, nearest first, by a walk of the board.
std::vector<int> Walk(const RandomBoard& b, int cell, int code) {
    std::vector<int> out;
    const MoveLine line = LineOf(b.x, b.y, b.h, cell, code);
    for (int i = 1; i <= line.count; ++i)
        if (IsOccupied(b.cells[size_t(cell + i * line.step)])) out.push_back(cell + i * line.step);
    return out;
}

TEST(LineMasks, AgreeWithTheMoveRuleOnRandomBoardsAndAfterRemovals) {
    const uint32_t seed = Seed();
    std::printf("line masks seed %u (QUILLOW_TEST_SEED replays it)\n", seed);
    Random random(seed);
    struct Size {
        int x, y, h;
    };
    // Thin boards, uneven ones, and sides of 63 and 64 where the top bit of a line is in use.
    const Size sizes[] = {{1, 1, 1}, {1, 1, 7},  {5, 1, 1},  {3, 4, 5},
                          {6, 6, 6}, {64, 2, 1}, {1, 63, 2}, {2, 1, 64}};
    for (const Size& s : sizes) {
        SCOPED_TRACE(testing::Message() << s.x << "x" << s.y << "x" << s.h << " seed " << seed);
        RandomBoard b = MakeBoard(random, s.x, s.y, s.h);
        LineMasks masks;
        masks.Build(s.x, s.y, s.h, b.cells, true);
        const int n = int(b.cells.size());
        for (int cell = 0; cell < n; ++cell) {
            const GridPos p = CellCoords(s.x, s.y, cell);
            ASSERT_EQ(GridPos({masks.X(cell), masks.Y(cell), masks.H(cell)}), p);
            for (int code = kMinCellCode; code <= kMaxCellCode; ++code) {
                int base = 0, stride = 0;
                const uint64_t bits = masks.LineBits(cell, code, base, stride);
                std::vector<int> got;
                ForEachBit(bits, base, stride, [&](int c) { got.push_back(c); });
                std::vector<int> want = Walk(b, cell, code);
                std::sort(want.begin(), want.end());
                ASSERT_EQ(got, want) << "cell " << cell << " code " << code;
                ASSERT_EQ(masks.LineClear(cell, code), CheckFreeToMove(s.x, s.y, s.h, b.cells, cell, code))
                    << "cell " << cell << " code " << code;
            }
            // The arrow blocks whose line crosses the cell.
            // Of those, the nearest of each code: the fewest steps along its line to the cell.
            std::set<int> pointing, want, nearest, wantNearest;
            masks.ForEachPointingAt(cell, [&](int c) { pointing.insert(c); });
            masks.ForEachNearestPointingAt(cell, [&](int c) { nearest.insert(c); });
            int bestSteps[kMaxCellCode + 1] = {};
            int bestCell[kMaxCellCode + 1] = {};
            for (int c = 0; c < n; ++c) {
                const int code = b.cells[size_t(c)];
                if (!IsArrow(code)) continue;
                const MoveLine line = LineOf(s.x, s.y, s.h, c, code);
                for (int i = 1; i <= line.count; ++i) {
                    if (c + i * line.step != cell) continue;
                    want.insert(c);
                    if (bestSteps[code] == 0 || i < bestSteps[code]) bestSteps[code] = i, bestCell[code] = c;
                }
            }
            for (int code : kArrowCodes)
                if (bestSteps[code] > 0) wantNearest.insert(bestCell[code]);
            ASSERT_EQ(pointing, want) << "cell " << cell;
            ASSERT_EQ(nearest, wantNearest) << "cell " << cell;
        }

        // Emptying cells one by one (the validator's play): the nearest occupied cell on each
        // side is the first blocker of a block facing back, and the line queries follow.
        LineMasks play;
        play.Build(s.x, s.y, s.h, b.cells, false);
        for (int round = 0; round < 3 * n; ++round) {
            const int cell = random.Range(0, n);
            if (!IsOccupied(b.cells[size_t(cell)])) continue;
            b.cells[size_t(cell)] = Code(BlockType::NONE);
            play.Clear(cell);
            int sides = 0;
            play.ForEachNearest(cell, [&](int c, int facing) {
                ++sides;
                ASSERT_TRUE(IsOccupied(b.cells[size_t(c)])) << "cell " << c;
                const std::vector<int> back = Walk(b, cell, OppositeType(facing));
                ASSERT_FALSE(back.empty());
                ASSERT_EQ(back.front(), c) << "removed " << cell << " facing " << facing;
            });
            int expected = 0;
            for (int code : kArrowCodes) expected += Walk(b, cell, code).empty() ? 0 : 1;
            ASSERT_EQ(sides, expected) << "removed " << cell;
            const int probe = random.Range(0, n), code = random.Range(kMinCellCode, kMaxCellCode + 1);
            ASSERT_EQ(play.LineClear(probe, code), CheckFreeToMove(s.x, s.y, s.h, b.cells, probe, code))
                << "after removing " << cell << ": cell " << probe << " code " << code;
        }
    }
}

// The validator's play asks the masks only for line ends: before any removal the free arrow
// blocks are the line ends holding their line's code, and a removal frees exactly the new ends
// that face the emptied cell.
TEST(LineMasks, LineEndsAreTheFreeBlocksBeforeAndAfterEachRemoval) {
    const uint32_t seed = Seed();
    std::printf("line ends seed %u (QUILLOW_TEST_SEED replays it)\n", seed);
    Random random(seed);
    for (auto [x, y, h] : {std::tuple{1, 1, 1}, {4, 3, 5}, {7, 7, 7}, {64, 1, 3}, {2, 63, 2}, {1, 2, 64}}) {
        SCOPED_TRACE(testing::Message() << x << "x" << y << "x" << h << " seed " << seed);
        RandomBoard b = MakeBoard(random, x, y, h);
        const int n = int(b.cells.size());
        auto freeArrows = [&] {
            std::set<int> out;
            for (int c = 0; c < n; ++c)
                if (IsArrow(b.cells[size_t(c)]) && CheckFreeToMove(x, y, h, b.cells, c, b.cells[size_t(c)]))
                    out.insert(c);
            return out;
        };
        LineMasks masks;
        masks.Build(x, y, h, b.cells, false);
        std::set<int> ends;
        masks.ForEachLineEnd([&](int c, int freeCode) {
            ASSERT_TRUE(IsOccupied(b.cells[size_t(c)])) << "cell " << c;
            if (b.cells[size_t(c)] == freeCode) {
                ASSERT_TRUE(ends.insert(c).second) << "cell " << c << " twice";
            }
        });
        ASSERT_EQ(ends, freeArrows());

        for (int round = 0; round < 2 * n; ++round) {
            const int cell = random.Range(0, n);
            if (!IsOccupied(b.cells[size_t(cell)])) continue;
            std::set<int> before = freeArrows();
            before.erase(cell);
            b.cells[size_t(cell)] = Code(BlockType::NONE);
            std::set<int> freed;
            masks.ClearAndForEachNewEnd(cell, [&](int c, int facing) {
                ASSERT_TRUE(IsOccupied(b.cells[size_t(c)])) << "cell " << c;
                if (b.cells[size_t(c)] == facing) freed.insert(c);
            });
            std::set<int> want;
            for (int c : freeArrows())
                if (!before.count(c)) want.insert(c);
            ASSERT_EQ(freed, want) << "removed " << cell;
        }
    }
}

TEST(LineMasks, ACellListShorterThanTheGridLeavesTheMissingCellsEmpty) {
    // Four columns but a list of three cells: cell 3 is missing, so it blocks no one.
    const std::vector<int> cells = {Code(BlockType::RIGHT), -1, Code(BlockType::LEFT)};
    LineMasks masks;
    masks.Build(4, 1, 1, cells, false);
    EXPECT_FALSE(masks.LineClear(0, Code(BlockType::RIGHT)));
    EXPECT_TRUE(masks.LineClear(2, Code(BlockType::RIGHT)));
    EXPECT_FALSE(masks.LineClear(3, Code(BlockType::LEFT)));
    // Cut inside the second row: the row before it is whole, the rest is empty.
    const std::vector<int> cut = {1, 1, 1, 1, Code(BlockType::LEFT), 0, Code(BlockType::RIGHT)};
    masks.Build(4, 3, 1, cut, false);
    EXPECT_TRUE(masks.LineClear(4, Code(BlockType::LEFT)));
    EXPECT_TRUE(masks.LineClear(6, Code(BlockType::RIGHT)));
    EXPECT_FALSE(masks.LineClear(4, Code(BlockType::BACK)));
    EXPECT_TRUE(masks.LineClear(3, Code(BlockType::FRONT)));  // cells 7 and 11 are missing
    EXPECT_FALSE(masks.LineClear(2, Code(BlockType::FRONT)));
}

TEST(LineMasks, OnlyBoardsOfOneTo64CellsASideFit) {
    EXPECT_TRUE(LineMasks::Fits(1, 1, 1));
    EXPECT_TRUE(LineMasks::Fits(64, 64, 64));
    for (auto [x, y, h] :
         {std::tuple{0, 5, 5}, {5, 0, 5}, {5, 5, 0}, {65, 1, 1}, {1, 65, 1}, {1, 1, 65}, {-1, 3, 3}})
        EXPECT_FALSE(LineMasks::Fits(x, y, h)) << x << "x" << y << "x" << h;
}

}  // namespace
}  // namespace quillow
