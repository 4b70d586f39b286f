#include "generation/level_generator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "generation/generator_fixtures.h"
#include "generation/reference/literal_level_generator.h"

namespace quillow {
namespace {

using reference::LiteralLevelGenerator;
using testing::CornerSeeded;
using testing::RandomShape;

// The board and the random stream after a run must agree draw for draw: the next draw of both
// streams is compared too, so a missing or extra draw shows even when the boards happen to match.
struct RunResult {
    std::vector<int> blocks;
    uint32_t nextDraw = 0;
};

RunResult RunLiteral(uint32_t seed, int x, int y, int h, int holePercent, bool withNew, int maxDepth = -1) {
    // The holes come from a separate stream, so nextDraw reflects only what the generator drew.
    // RunFast derives it from the seed in the same way and therefore gets the same shape.
    Random shapeRandom(seed ^ 0x9E3779B9u);
    const std::vector<int> shape =
        holePercent > 0 ? RandomShape(shapeRandom, x * y * h, holePercent) : std::vector<int>();
    Random random(seed);
    LiteralLevelGenerator gen(random);
    // The corner codes are drawn through the generator under test, so GetCanEscapeBlockType is
    // compared as well. A corner that is a hole keeps -1 and costs no draw, but is still queued.
    auto setup = CornerSeeded(gen, x, y, h, shape);
    // This has to follow CornerSeeded, which writes its own cap of x + y + h, at most 30. Zero is
    // a real cap, so only a negative value means "keep that one".
    if (maxDepth >= 0) gen.maxDepth = maxDepth;
    gen.RunGrowthPass(setup.seeds, withNew);
    return {gen.blocks, random.NextU32()};
}

// Must mirror RunLiteral step for step; a draw added or moved in one of them alone would show up
// as a generator mismatch.
RunResult RunFast(uint32_t seed, int x, int y, int h, int holePercent, bool withNew, int maxDepth = -1) {
    Random shapeRandom(seed ^ 0x9E3779B9u);
    const std::vector<int> shape =
        holePercent > 0 ? RandomShape(shapeRandom, x * y * h, holePercent) : std::vector<int>();
    Random random(seed);
    LevelGenerator gen(random);
    auto setup = CornerSeeded(gen, x, y, h, shape);
    if (maxDepth >= 0) gen.maxDepth = maxDepth;
    gen.RunGrowthPass(setup.seeds,
                      withNew ? LevelGenerator::Filler::GenBlockNew : LevelGenerator::Filler::GenBlock);
    return {gen.blocks, random.NextU32()};
}

TEST(LevelGeneratorCompare, FastMatchesLiteralOnManySeedsAndShapes) {
    struct Size {
        int x, y, h;
    };
    // The long thin boards put many blocks of one code on a line, each waiting on the nearer.
    const Size sizes[] = {{1, 1, 1},  {1, 2, 1},  {2, 2, 2},  {3, 1, 4},  {3, 3, 3}, {4, 4, 4},
                          {5, 5, 5},  {6, 3, 5},  {2, 7, 6},  {6, 6, 6},  {8, 4, 7}, {7, 7, 7},
                          {24, 2, 3}, {2, 20, 3}, {3, 3, 14}, {16, 3, 3}, {12, 4, 4}};
    const uint32_t base = uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
    std::printf("generator comparison base seed %u\n", base);
    int runs = 0;
    for (const Size& s : sizes) {
        const int cells = s.x * s.y * s.h;
        const int seedsPerSize = cells > 200 ? 6 : 20;
        for (int k = 0; k < seedsPerSize; ++k) {
            const uint32_t seed = base + uint32_t(k * 7919 + cells);
            for (int holes : {0, 25}) {
                for (bool withNew : {true, false}) {
                    const RunResult a = RunLiteral(seed, s.x, s.y, s.h, holes, withNew);
                    const RunResult b = RunFast(seed, s.x, s.y, s.h, holes, withNew);
                    ASSERT_EQ(a.blocks, b.blocks)
                        << "seed " << seed << " size " << s.x << "x" << s.y << "x" << s.h << " holes "
                        << holes << "% filler " << (withNew ? "GenBlockNew" : "GenBlock");
                    ASSERT_EQ(a.nextDraw, b.nextDraw) << "draw count differs, seed " << seed;
                    ++runs;
                }
            }
        }
    }
    std::printf("%d runs compared\n", runs);
}

// The depth cap decides which boards come out; small caps make it bind on small boards.
TEST(LevelGeneratorCompare, FastMatchesLiteralUnderTightDepthCaps) {
    const uint32_t base = uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
    std::printf("depth cap comparison base seed %u\n", base);
    for (int maxDepth : {0, 1, 2, 3, 5, 8}) {
        for (int k = 0; k < 12; ++k) {
            const uint32_t seed = base + uint32_t(k * 131 + maxDepth);
            // The height is at least 3, so CornerSeeded always queues the far corner too. For k =
            // 7 the board is 6x4x4, where the cap would be 14 without the override.
            const int x = 3 + k % 4, y = 2 + k % 5, h = 3 + k % 3;
            for (int holes : {0, 20}) {
                const RunResult a = RunLiteral(seed, x, y, h, holes, true, maxDepth);
                const RunResult b = RunFast(seed, x, y, h, holes, true, maxDepth);
                ASSERT_EQ(a.blocks, b.blocks) << "seed " << seed << " size " << x << "x" << y << "x" << h
                                              << " holes " << holes << "% maxDepth " << maxDepth;
                ASSERT_EQ(a.nextDraw, b.nextDraw) << "seed " << seed << " maxDepth " << maxDepth;
            }
        }
    }
}

TEST(LevelGeneratorCompare, EndlessStagesMatchLiteral) {
    const uint32_t base = uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
    std::printf("endless comparison base seed %u\n", base);
    for (uint32_t k = 0; k < 40; ++k) {
        Random a(base + k), b(base + k);
        LiteralLevelGenerator literal(a);
        LevelGenerator fast(b);
        // Several stages in a row from one stream, as a new endless game builds them.
        for (int stage = 0; stage < 3; ++stage) {
            const std::vector<int> expected = literal.GenerateEndlessStage();
            const std::vector<int> got = fast.GenerateEndlessStage();
            ASSERT_EQ(got, expected) << "seed " << base + k << " stage " << stage;
            ASSERT_EQ(got.size(), 125u);
        }
        ASSERT_EQ(a.NextU32(), b.NextU32()) << "seed " << base + k;
    }
}

// GetBlockType and FindAWay asked directly, outside a growth pass, on half-filled random boards
// with callers' chains: the memo and chain handling of the single-call search.
TEST(LevelGeneratorCompare, SingleCallsMatchLiteralOnRandomBoards) {
    const uint32_t seed = uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
    std::printf("single call comparison seed %u\n", seed);
    Random boards(seed);
    for (int i = 0; i < 400; ++i) {
        const int x = boards.Range(1, 6), y = boards.Range(1, 6), h = boards.Range(1, 6);
        const int n = x * y * h;
        std::vector<int> blocks(static_cast<size_t>(n));
        const int fill = boards.Range(10, 80);
        // Range excludes its upper bound: filled cells get 1 to 7, which includes the non-arrow
        // code 7, and the rest get -1 or 0.
        for (int& c : blocks) c = boards.Range(0, 100) < fill ? boards.Range(1, 8) : boards.Range(-1, 1);
        const int maxDepth = boards.Range(0, 8);
        const int cell = boards.Range(0, n);
        std::vector<int> way;
        // The chain has zero to two cells, drawn freely: they may repeat, be empty or be the asked
        // cell itself.
        for (int k = boards.Range(0, 3); k > 0; --k) way.push_back(boards.Range(0, n));

        const uint32_t drawSeed = boards.NextU32();
        Random a(drawSeed), b(drawSeed);
        LiteralLevelGenerator literal(a);
        LevelGenerator fast(b);
        literal.xSize = fast.xSize = x;
        literal.ySize = fast.ySize = y;
        literal.height = fast.height = h;
        literal.blocks = fast.blocks = blocks;
        literal.maxDepth = fast.maxDepth = maxDepth;

        const std::string where = "seed " + std::to_string(seed) + " board " + std::to_string(i);
        for (int t = 1; t <= 6; ++t) {
            // FindAWay is asked with the candidate already written in the cell, as GetBlockType
            // does it.
            literal.blocks[size_t(cell)] = t;
            fast.blocks[size_t(cell)] = t;
            ASSERT_EQ(fast.FindAWay(cell, t, way, 0), literal.FindAWay(cell, t, way, 0))
                << where << " type " << t;
        }
        // The loop leaves code 6 in the cell; putting the original back lets GetBlockType start
        // from the random board.
        literal.blocks[size_t(cell)] = blocks[size_t(cell)];
        fast.blocks[size_t(cell)] = blocks[size_t(cell)];
        ASSERT_EQ(fast.GetBlockType(cell), literal.GetBlockType(cell)) << where;
        // Catches a search that returns the right type but leaves a different code behind in the
        // cell.
        ASSERT_EQ(fast.blocks, literal.blocks) << where;
        ASSERT_EQ(a.NextU32(), b.NextU32()) << where;
    }
}

// The growth pass's kept graph against the plain search on boards too large for the literal
// generator: the same queue, shuffle and draws as the literal pass, each cell filled through
// GenBlockNew (the plain memo search, itself held to the literal on small boards above). Long lines
// and caps that bind put many blocks over the cap and long chains of raised heights.
TEST(LevelGeneratorCompare, GrowthPassMatchesThePlainSearchOnLargeBoards) {
    struct Case {
        int x, y, h, maxDepth;
    };
    const Case cases[] = {{12, 12, 12, 30}, {12, 12, 12, 6}, {20, 6, 8, 12}, {6, 6, 30, 9}, {40, 3, 3, 4}};
    const uint32_t base = uint32_t(std::chrono::steady_clock::now().time_since_epoch().count());
    std::printf("large board comparison base seed %u\n", base);
    for (const Case& c : cases) {
        for (uint32_t k = 0; k < 2; ++k) {
            const uint32_t seed = base + k * 7919u + uint32_t(c.maxDepth);
            Random a(seed), b(seed);
            LevelGenerator plain(a), kept(b);
            auto setup = CornerSeeded(plain, c.x, c.y, c.h, {});
            CornerSeeded(kept, c.x, c.y, c.h, {});
            plain.maxDepth = kept.maxDepth = c.maxDepth;

            std::vector<int> ids = setup.seeds, done;
            int order[6] = {0, 1, 2, 3, 4, 5};
            while (!ids.empty()) {
                for (int i = 0; i < 6; ++i) std::swap(order[i], order[a.Range(0, 6)]);
                const int cell = ids.front();
                for (int step : order) plain.GenBlockNew(cell, ids, done, step);
                done.push_back(cell);
                ids.erase(ids.begin());
            }
            kept.RunGrowthPass(setup.seeds, LevelGenerator::Filler::GenBlockNew);
            ASSERT_EQ(kept.blocks, plain.blocks) << "seed " << seed << " size " << c.x << "x" << c.y << "x"
                                                 << c.h << " maxDepth " << c.maxDepth;
            ASSERT_EQ(a.NextU32(), b.NextU32()) << "seed " << seed;
        }
    }
}

// Starts the kept graph cannot serve (seeds already facing each other, cells filled before the
// pass, a board wider than 64) take the plain search and must agree all the same.
TEST(LevelGeneratorCompare, UnusualStartsMatchLiteral) {
    struct Start {
        const char* what;
        int x, y, h;
        std::vector<int> seeded;  // cell, code pairs written before the pass
    };
    // In the first start, cell 0 points right and cell 3 points left along the same row of four.
    // In the last, 66 * 2 * 2 gives 264 cells, so 263 is the far corner, pointing outward.
    const Start starts[] = {
        {"seeds facing each other", 4, 3, 3, {0, 4, 3, 3}},
        {"a cell filled ahead of the pass", 4, 4, 2, {0, 3, 20, 1}},
        {"wider than 64", 66, 2, 2, {0, 3, 263, 4}},
    };
    for (const Start& s : starts) {
        for (uint32_t seed = 1; seed <= 5; ++seed) {
            Random a(seed), b(seed);
            LiteralLevelGenerator literal(a);
            LevelGenerator fast(b);
            std::vector<int> blocks(size_t(s.x * s.y * s.h), 0);
            std::vector<int> seeds;
            for (size_t k = 0; k + 1 < s.seeded.size(); k += 2) {
                blocks[size_t(s.seeded[k])] = s.seeded[k + 1];
                // Only the first pair's cell enters the queue; the second is just present on the
                // board when the pass begins.
                if (k == 0) seeds.push_back(s.seeded[k]);
            }
            literal.xSize = fast.xSize = s.x;
            literal.ySize = fast.ySize = s.y;
            literal.height = fast.height = s.h;
            // CornerSeeded is not used here, so the cap has to be set by hand.
            literal.maxDepth = fast.maxDepth = 12;
            literal.blocks = fast.blocks = blocks;
            literal.RunGrowthPass(seeds, true);
            fast.RunGrowthPass(seeds, LevelGenerator::Filler::GenBlockNew);
            ASSERT_EQ(fast.blocks, literal.blocks) << s.what << " seed " << seed;
            ASSERT_EQ(a.NextU32(), b.NextU32()) << s.what << " seed " << seed;
        }
    }
}

}  // namespace
}  // namespace quillow
