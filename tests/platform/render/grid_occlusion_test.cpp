#include "platform/render/grid_occlusion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "platform/engine/random.h"
#include "support/seed.h"

namespace quillow {
namespace {

int Index(int sx, int sy, int x, int y, int z) {
    return x + sx * y + sx * sy * z;
}

// Straight from the rule: solid, and every one of the 26 cells around inside the grid and solid.
bool HiddenByRule(int sx, int sy, int sz, const std::vector<uint8_t>& solid, int x, int y, int z) {
    if (!solid[size_t(Index(sx, sy, x, y, z))]) return false;
    for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy, nz = z + dz;
                if (nx < 0 || ny < 0 || nz < 0 || nx >= sx || ny >= sy || nz >= sz) return false;
                if (!solid[size_t(Index(sx, sy, nx, ny, nz))]) return false;
            }
    return true;
}

TEST(GridOcclusion, OnlyCubesEnclosedOnAllTwentySixSidesAreHidden) {
    // A full 4 x 3 x 5 grid hides its 2 x 1 x 3 core.
    std::vector<uint8_t> full(60, 1);
    std::vector<uint8_t> hidden = GridOcclusion::HiddenCells(4, 3, 5, full);
    EXPECT_EQ(std::count(hidden.begin(), hidden.end(), 1), 6);
    EXPECT_TRUE(hidden[size_t(Index(4, 3, 1, 1, 1))]);
    EXPECT_FALSE(hidden[size_t(Index(4, 3, 0, 1, 1))]);  // on the border

    // 3 x 3 x 3: the centre, until a single corner goes (a diagonal view sees its corner).
    std::vector<uint8_t> cube(27, 1);
    EXPECT_TRUE(GridOcclusion::HiddenCells(3, 3, 3, cube)[13]);
    for (int gone : {0, 1, 4, 26}) {  // corner, edge, face, far corner
        SCOPED_TRACE(gone);
        std::vector<uint8_t> c = cube;
        c[size_t(gone)] = 0;
        EXPECT_FALSE(GridOcclusion::HiddenCells(3, 3, 3, c)[13]);
    }
    cube[13] = 0;  // an empty cell is never hidden
    EXPECT_FALSE(GridOcclusion::HiddenCells(3, 3, 3, cube)[13]);

    // Bad sizes or a short list hide nothing.
    EXPECT_TRUE(GridOcclusion::HiddenCells(0, 3, 3, cube).empty());
    std::vector<uint8_t> shortList(10, 1);
    hidden = GridOcclusion::HiddenCells(3, 3, 3, shortList);
    EXPECT_EQ(hidden.size(), 27u);
    EXPECT_EQ(std::count(hidden.begin(), hidden.end(), 1), 0);
}

TEST(GridOcclusion, MatchesTheRuleOnRandomGrids) {
    const uint32_t seed = test::TestSeed(4242);
    SCOPED_TRACE("QUILLOW_TEST_SEED=" + std::to_string(seed));
    Random rng(seed);
    for (int round = 0; round < 40; ++round) {
        const int sx = rng.Range(1, 7), sy = rng.Range(1, 7), sz = rng.Range(1, 7);
        std::vector<uint8_t> solid(size_t(sx * sy * sz));
        for (auto& s : solid) s = rng.Range(0, 10) < 9;  // mostly full, so some cells hide
        const std::vector<uint8_t> hidden = GridOcclusion::HiddenCells(sx, sy, sz, solid);
        for (int z = 0; z < sz; ++z)
            for (int y = 0; y < sy; ++y)
                for (int x = 0; x < sx; ++x)
                    ASSERT_EQ(bool(hidden[size_t(Index(sx, sy, x, y, z))]),
                              HiddenByRule(sx, sy, sz, solid, x, y, z))
                        << sx << "x" << sy << "x" << sz << " at " << x << "," << y << "," << z;
    }
}

TEST(GridOcclusion, NeighboursStayInsideTheGrid) {
    int out[26];
    EXPECT_EQ(GridOcclusion::Neighbours(3, 3, 3, 13, out), 26);
    EXPECT_EQ(GridOcclusion::Neighbours(3, 3, 3, 0, out), 7);
    std::vector<int> got(out, out + 7);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (std::vector<int>{1, 3, 4, 9, 10, 12, 13}));
    EXPECT_EQ(GridOcclusion::Neighbours(5, 1, 1, 2, out), 2);
    EXPECT_EQ(GridOcclusion::Neighbours(3, 3, 3, 27, out), 0);
    EXPECT_EQ(GridOcclusion::Neighbours(3, 3, 3, -1, out), 0);
}

int Bits(uint32_t m) {
    return __builtin_popcount(m);
}

TEST(GridOcclusion, OpenSidesAreTheNeighboursThatAreNotSolid) {
    std::vector<uint8_t> cube(27, 1);
    std::vector<uint32_t> open = GridOcclusion::OpenSides(3, 3, 3, cube);
    ASSERT_EQ(open.size(), 27u);
    EXPECT_EQ(open[13], 0u);                                  // the enclosed centre
    EXPECT_EQ(Bits(open[size_t(Index(3, 3, 0, 0, 0))]), 19);  // a corner: any step below 0
    EXPECT_EQ(open[size_t(Index(3, 3, 1, 1, 0))],
              GridOcclusion::SideBit(-1, -1, -1) | GridOcclusion::SideBit(0, -1, -1) |
                  GridOcclusion::SideBit(1, -1, -1) | GridOcclusion::SideBit(-1, 0, -1) |
                  GridOcclusion::SideBit(0, 0, -1) | GridOcclusion::SideBit(1, 0, -1) |
                  GridOcclusion::SideBit(-1, 1, -1) | GridOcclusion::SideBit(0, 1, -1) |
                  GridOcclusion::SideBit(1, 1, -1));
    cube[14] = 0;  // the centre's +x neighbour empties
    EXPECT_EQ(GridOcclusion::OpenSidesOf(3, 3, 3, cube, 13), GridOcclusion::SideBit(1, 0, 0));
    EXPECT_EQ(GridOcclusion::OpenSidesOf(3, 3, 3, cube, 14),
              GridOcclusion::kAllSides);  // not solid: never culled
    EXPECT_EQ(Bits(GridOcclusion::kAllSides), 26);
    // Bad input culls nothing.
    EXPECT_EQ(GridOcclusion::OpenSidesOf(3, 3, 3, cube, 27), GridOcclusion::kAllSides);
    EXPECT_EQ(GridOcclusion::OpenSidesOf(3, 3, 3, cube, -1), GridOcclusion::kAllSides);
    const std::vector<uint8_t> tooShort(5, 1);
    for (uint32_t m : GridOcclusion::OpenSides(3, 3, 3, tooShort)) EXPECT_EQ(m, GridOcclusion::kAllSides);
    EXPECT_TRUE(GridOcclusion::OpenSides(0, 3, 3, cube).empty());
}

TEST(GridOcclusion, SidesTowardsAViewerFollowTheSignsOfTheRay) {
    using G = GridOcclusion;
    struct Case {
        glm::vec3 toViewer;
        uint32_t sides;
    };
    const Case cases[] = {
        {{0, 0, -1}, G::SideBit(0, 0, -1)},
        {{0.3f, 0, -1}, G::SideBit(1, 0, 0) | G::SideBit(0, 0, -1) | G::SideBit(1, 0, -1)},
        {{-0.2f, 0.2f, -1},
         G::SideBit(-1, 0, 0) | G::SideBit(0, 1, 0) | G::SideBit(0, 0, -1) | G::SideBit(-1, 1, 0) |
             G::SideBit(-1, 0, -1) | G::SideBit(0, 1, -1) | G::SideBit(-1, 1, -1)},
        {{0, 0, 0}, 0u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(G::SidesTowards(c.toViewer), c.sides) << c.toViewer.x << "," << c.toViewer.y;
}

TEST(GridOcclusion, AFullStackKeepsOnlyTheFacesTurnedToTheViewer) {
    // Seen from the front (-z), a little from the right and above: the front, right and top
    // faces of a 4 x 4 x 4 stack stay, the 27 cubes behind them go.
    const std::vector<uint8_t> solid(64, 1);
    const std::vector<uint32_t> open = GridOcclusion::OpenSides(4, 4, 4, solid);
    const uint32_t towards = GridOcclusion::SidesTowards(glm::vec3(0.17f, 0.17f, -0.97f));
    for (int z = 0; z < 4; ++z)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ((open[size_t(Index(4, 4, x, y, z))] & towards) != 0, x == 3 || y == 3 || z == 0)
                    << x << "," << y << "," << z;
}

}  // namespace
}  // namespace quillow
