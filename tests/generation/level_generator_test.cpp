#include "generation/level_generator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <string>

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
    Random shapeRandom(seed ^ 0x9E3779B9u);
    const std::vector<int> shape = holePercent > 0 ? RandomShape(shapeRandom, x * y * h, holePercent) : std::vector<int>();
    Random random(seed);
    LiteralLevelGenerator gen(random);
    auto setup = CornerSeeded(gen, x, y, h, shape);
    if (maxDepth >= 0) gen.maxDepth = maxDepth;
    gen.RunGrowthPass(setup.seeds, withNew);
    return {gen.blocks, random.NextU32()};
}

RunResult RunFast(uint32_t seed, int x, int y, int h, int holePercent, bool withNew, int maxDepth = -1) {
    Random shapeRandom(seed ^ 0x9E3779B9u);
    const std::vector<int> shape = holePercent > 0 ? RandomShape(shapeRandom, x * y * h, holePercent) : std::vector<int>();
    Random random(seed);
    LevelGenerator gen(random);
    auto setup = CornerSeeded(gen, x, y, h, shape);
    if (maxDepth >= 0) gen.maxDepth = maxDepth;
    gen.RunGrowthPass(setup.seeds, withNew ? LevelGenerator::Filler::GenBlockNew : LevelGenerator::Filler::GenBlock);
    return {gen.blocks, random.NextU32()};
}

TEST(LevelGeneratorCompare, FastMatchesLiteralOnManySeedsAndShapes) {
    struct Size {
        int x, y, h;
    };
    const Size sizes[] = {{1, 1, 1}, {1, 2, 1}, {2, 2, 2}, {3, 1, 4}, {3, 3, 3}, {4, 4, 4},
                          {5, 5, 5}, {6, 3, 5}, {2, 7, 6}, {6, 6, 6}, {8, 4, 7}, {7, 7, 7}};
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
                    ASSERT_EQ(a.blocks, b.blocks) << "seed " << seed << " size " << s.x << "x" << s.y << "x" << s.h
                                                  << " holes " << holes << "% filler " << (withNew ? "GenBlockNew" : "GenBlock");
                    ASSERT_EQ(a.nextDraw, b.nextDraw) << "draw count differs, seed " << seed;
                    ++runs;
                }
            }
        }
    }
    std::printf("%d runs compared\n", runs);
}

}  // namespace
}  // namespace quillow
