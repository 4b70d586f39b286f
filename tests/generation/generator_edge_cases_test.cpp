// The generator's single-cell operations on hand-made boards, run on both the fast generator and
// its literal reference so that each case also checks that the two agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "generation/level_generator.h"
#include "generation/reference/literal_level_generator.h"
#include "rules/board.h"

namespace quillow {
namespace {

using reference::LiteralLevelGenerator;

template <class Gen>
class GeneratorEdgeCases : public ::testing::Test {};
using Generators = ::testing::Types<LevelGenerator, LiteralLevelGenerator>;
TYPED_TEST_SUITE(GeneratorEdgeCases, Generators);

template <class Gen>
void SetBoard(Gen& gen, int x, int y, int h, std::vector<int> blocks, int maxDepth = 30) {
    gen.xSize = x;
    gen.ySize = y;
    gen.height = h;
    gen.blocks = std::move(blocks);
    gen.maxDepth = maxDepth;
}

void Grow(LevelGenerator& gen, const std::vector<int>& seeds, bool withNew) {
    gen.RunGrowthPass(seeds,
                      withNew ? LevelGenerator::Filler::GenBlockNew : LevelGenerator::Filler::GenBlock);
}
void Grow(LiteralLevelGenerator& gen, const std::vector<int>& seeds, bool withNew) {
    gen.RunGrowthPass(seeds, withNew);
}

constexpr int kCandidates[6] = {2, 1, 4, 3, 6, 5};  // the order GetBlockType tries them in

// The draw GetBlockType makes picks entry r of the passing list; a twin stream predicts r.
int Predicted(uint32_t seed, const std::vector<int>& passing) {
    Random twin(seed);
    return passing[size_t(twin.Range(0, int(passing.size())))];
}

TYPED_TEST(GeneratorEdgeCases, GetBlockTypePassingCandidates) {
    struct Case {
        const char* what;
        int x, y, h;
        std::vector<int> blocks;
        int cell;
        std::vector<int> passing;  // in candidate order
    };
    const std::vector<Case> cases = {
        {"empty board offers all six", 3, 3, 3, std::vector<int>(27, 0), 13, {2, 1, 4, 3, 6, 5}},
        // RIGHT meets a LEFT block pointing straight back: rejected; the others leave the flat row.
        {"facing block rejected", 3, 1, 1, {0, 0, 3}, 0, {2, 1, 3, 6, 5}},
        {"placeholders never block", 3, 1, 1, {0, -1, -1}, 0, {2, 1, 4, 3, 6, 5}},
        // UP is blocked by a DOWN block (opposite); every other way is open or leads out.
        {"column above faces down", 1, 1, 3, {0, 1, 0}, 0, {1, 4, 3, 6, 5}},
        // 2x2 ring: RIGHT from cell 0 is blocked by 1 (FRONT) -> 3 (LEFT) -> 2 (BACK) -> back to 0.
        {"cycle through the chain", 2, 2, 1, {0, 6, 5, 3}, 0, {2, 1, 3, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t seed = 77;
        Random random(seed);
        TypeParam gen(random);
        SetBoard(gen, c.x, c.y, c.h, c.blocks);
        EXPECT_EQ(gen.GetBlockType(c.cell), Predicted(seed, c.passing));
        EXPECT_EQ(gen.blocks[size_t(c.cell)], 0) << "the cell is left at 0";
        // Each candidate on its own, as GetBlockType asks it.
        for (int t : kCandidates) {
            gen.blocks[size_t(c.cell)] = t;
            const bool expected = std::find(c.passing.begin(), c.passing.end(), t) != c.passing.end();
            EXPECT_EQ(gen.FindAWay(c.cell, t, {}, 0), expected) << "candidate " << t;
        }
    }
}

TYPED_TEST(GeneratorEdgeCases, NoCandidatePassesMakesNoDraw) {
    // Every way out of the centre of a 3x3x3 cube is blocked by a block pointing back at it.
    std::vector<int> blocks(27, 0);
    blocks[13 - 9] = 2, blocks[13 + 9] = 1, blocks[13 - 1] = 4, blocks[13 + 1] = 3, blocks[13 - 3] = 6,
                blocks[13 + 3] = 5;
    Random random(5);
    TypeParam gen(random);
    SetBoard(gen, 3, 3, 3, blocks);
    EXPECT_EQ(gen.GetBlockType(13), -1);
    Random untouched(5);
    EXPECT_EQ(random.NextU32(), untouched.NextU32());
}

TYPED_TEST(GeneratorEdgeCases, DepthCap) {
    // A row of five RIGHT blocks: cell 4 is free, cell 0 waits on a chain of four.
    struct Case {
        int maxDepth, cell, depth;
        bool passes;
    };
    const Case cases[] = {
        {3, 0, 0, true},                      // four edges down to the free block: maxDepth + 1 allows it
        {2, 0, 0, false},                     // one edge too many
        {3, 1, 1, true},  {3, 3, 4, false},   // blocked and met deeper than maxDepth: stuck
        {3, 3, 3, true},  {0, 4, 100, true},  // a free block leaves at any depth
        {0, 3, 0, true},  {0, 2, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "maxDepth " << c.maxDepth << " cell " << c.cell << " depth " << c.depth);
        Random random(1);
        TypeParam gen(random);
        SetBoard(gen, 5, 1, 1, {4, 4, 4, 4, 4}, c.maxDepth);
        EXPECT_EQ(gen.FindAWay(c.cell, 4, {}, c.depth), c.passes);
    }
}

TYPED_TEST(GeneratorEdgeCases, ChainGivenByTheCaller) {
    // Cell 0 RIGHT waits on 1, which is free: fine, unless the caller's chain already holds 1
    // or holds a cell on the line.
    Random random(1);
    TypeParam gen(random);
    SetBoard(gen, 3, 1, 1, {4, 2, 0});
    EXPECT_TRUE(gen.FindAWay(0, 4, {}, 0));
    EXPECT_FALSE(gen.FindAWay(0, 4, {1}, 0));
    EXPECT_FALSE(gen.FindAWay(0, 4, {2}, 0));  // an empty cell of the chain on the line fails too
    EXPECT_TRUE(gen.FindAWay(1, 2, {0}, 0));   // a free block passes whatever the chain
}

TYPED_TEST(GeneratorEdgeCases, FillerSteps) {
    // 3 columns, 2 rows, 2 layers. Cell 2 is the row's last column, cell 5 the layer's last cell.
    struct Case {
        const char* what;
        bool withNew;
        int root, step;
        int reached;  // -1: nothing happens
    };
    const Case cases[] = {
        {"GenBlockNew wraps to the next row", true, 2, 4, 3},
        {"GenBlock stays in the row", false, 2, 4, -1},
        {"GenBlockNew wraps to the next layer", true, 5, 4, 6},
        {"GenBlock stays in the row at the layer's end", false, 5, 4, -1},
        {"GenBlockNew row step crosses into the next layer", true, 4, 2, 7},
        {"GenBlock row step stays in the layer", false, 4, 2, -1},
        {"GenBlockNew previous column wraps back", true, 3, 5, 2},
        {"GenBlock previous column at x 0", false, 3, 5, -1},
        {"GenBlock inside the row", false, 3, 4, 4},
        {"GenBlock layer above", false, 1, 1, 7},
        {"GenBlockNew off the grid", true, 0, 0, -1},
        {"type 6", true, 0, 6, -1},
        {"type 6 GenBlock", false, 0, 6, -1},
        {"negative type", true, 7, -1, -1},
        {"negative type GenBlock", false, 7, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Random random(3);
        TypeParam gen(random);
        SetBoard(gen, 3, 2, 2, std::vector<int>(12, 0));
        std::vector<int> ids, done;
        if (c.withNew)
            gen.GenBlockNew(c.root, ids, done, c.step);
        else
            gen.GenBlock(c.root, ids, done, c.step);
        if (c.reached < 0) {
            EXPECT_TRUE(ids.empty());
            EXPECT_EQ(gen.blocks, std::vector<int>(12, 0));
        } else {
            EXPECT_EQ(ids, std::vector<int>{c.reached});
            EXPECT_TRUE(IsArrow(gen.blocks[size_t(c.reached)]));
            if (!c.withNew) {
                // GenBlock points the new block back at the cell it came from.
                const int back[6] = {2, 1, 5, 6, 3, 4};
                EXPECT_EQ(gen.blocks[size_t(c.reached)], back[c.step]);
            }
        }
    }
}

TYPED_TEST(GeneratorEdgeCases, QueuedExpandedAndPlaceholderCells) {
    for (bool withNew : {true, false}) {
        SCOPED_TRACE(withNew ? "GenBlockNew" : "GenBlock");
        Random random(3);
        TypeParam gen(random);
        SetBoard(gen, 3, 1, 1, {0, -1, 0});
        std::vector<int> ids{0}, done{2};
        auto fill = [&](int root, int step) {
            if (withNew)
                gen.GenBlockNew(root, ids, done, step);
            else
                gen.GenBlock(root, ids, done, step);
        };
        fill(1, 5);  // cell 0 is queued: skipped
        fill(1, 4);  // cell 2 is expanded: skipped
        EXPECT_EQ(ids, std::vector<int>{0});
        fill(0, 4);  // cell 1 is a placeholder: keeps -1 but is queued
        EXPECT_EQ(ids, (std::vector<int>{0, 1}));
        EXPECT_EQ(gen.blocks, (std::vector<int>{0, -1, 0}));
    }
}

TYPED_TEST(GeneratorEdgeCases, GrowthPassesThroughHoles) {
    for (bool withNew : {true, false}) {
        SCOPED_TRACE(withNew ? "GenBlockNew" : "GenBlock");
        // Cell 2 can only be reached through the placeholder at cell 1.
        Random random(11);
        TypeParam gen(random);
        SetBoard(gen, 3, 1, 1, {3, -1, 0});
        Grow(gen, {0}, withNew);
        EXPECT_EQ(gen.blocks[1], -1);
        EXPECT_TRUE(IsArrow(gen.blocks[2])) << gen.blocks[2];
        if (!withNew) {
            EXPECT_EQ(gen.blocks[2], 3);  // points back toward the placeholder it came through
        }
        // Three cells expanded: three shuffles of six draws, plus one draw for cell 2 with GenBlockNew.
        Random twin(11);
        for (int i = 0; i < 18 + (withNew ? 1 : 0); ++i) twin.NextU32();
        EXPECT_EQ(random.NextU32(), twin.NextU32());
    }
}

TYPED_TEST(GeneratorEdgeCases, CornerDirections) {
    struct Case {
        int x, y, h, cell;
        std::vector<int> list;  // in the fixed order of the faces
    };
    const Case cases[] = {
        {1, 1, 1, 0, {1, 2, 3, 4, 5, 6}},
        {3, 3, 3, 0, {1, 3, 5}},
        {3, 3, 3, 26, {2, 4, 6}},
        {4, 1, 2, 3, {1, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        for (uint32_t seed = 1; seed <= 12; ++seed) {
            Random random(seed);
            TypeParam gen(random);
            SetBoard(gen, c.x, c.y, c.h, std::vector<int>(size_t(c.x * c.y * c.h), 0));
            EXPECT_EQ(gen.GetCanEscapeBlockType(c.cell), Predicted(seed, c.list))
                << "cell " << c.cell << " seed " << seed;
        }
    }
}

TYPED_TEST(GeneratorEdgeCases, OppositeAndCheck) {
    const int opposite[] = {-1, -1, 2, 1, 4, 3, 6, 5, -1};  // for -1..7
    for (int t = -1; t <= 7; ++t) EXPECT_EQ(TypeParam::GetOppositeType(t), opposite[t + 1]) << t;
    Random random(1);
    TypeParam gen(random);
    EXPECT_TRUE(gen.Check(0, {1}, {2}, 3));
    EXPECT_FALSE(gen.Check(1, {1}, {2}, 3));
    EXPECT_FALSE(gen.Check(2, {1}, {2}, 3));
    EXPECT_FALSE(gen.Check(3, {}, {}, 3));
    EXPECT_FALSE(gen.Check(-1, {}, {}, 3));
}

}  // namespace
}  // namespace quillow
