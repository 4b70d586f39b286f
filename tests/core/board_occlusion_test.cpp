// BoardOcclusion on a fake board: which cells it hides and which sides it culls them by, as the
// board lands and blocks leave and come home, with and without culling by view.
#include "core/board_occlusion.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/random.h"
#include "rules/board.h"

namespace quillow {
namespace {

// A board of cells that cover while `covers` says so, recording what each cell was shown.
struct FakeCells final : OcclusionCells {
    // A new board has every cell covering and a default view for each, so a test only has to clear
    // the flags it cares about.
    explicit FakeCells(int count) : covers(size_t(count), true), shown(size_t(count)) {}
    int CellCount() const override { return int(covers.size()); }
    bool Covers(int index) const override { return covers.at(size_t(index)); }
    // Keeps just the latest view for each cell, while `shows` counts the calls, so a test can also
    // tell that nothing was touched. An index outside the board throws from at().
    void Show(int index, const CellOcclusion& view) override {
        shown.at(size_t(index)) = view;
        ++shows;
    }
    std::vector<int> Hidden() const {
        std::vector<int> cells;
        for (int i = 0; i < int(shown.size()); ++i)
            if (shown[size_t(i)].hidden) cells.push_back(i);
        return cells;
    }
    // What Covers() answers. Changing a flag tells the occlusion nothing by itself: a test sets it
    // first, then calls BlockUncovered or BlockCovers.
    std::vector<bool> covers;
    std::vector<CellOcclusion> shown;
    int shows = 0;
};

constexpr int kSide = 5;
constexpr int kCells = kSide * kSide * kSide;
// 62 = 2 + 5 * (2 + 5 * 2).
constexpr int kCentre = 62;  // (2, 2, 2)

int At(int x, int y, int h) {
    return CellIndex(kSide, kSide, x, y, h);
}

// The cells off the surface (1 to 3 on each axis, 27 in all), minus each one within a step of a
// cell in `except`, diagonals and the cell itself included. Leaving out (0, 0, 0) drops only (1,
// 1, 1), so 26 remain; leaving out (3, 3, 3) as well drops the eight cells with coordinates 2 and
// 3, so 18 remain. The loops run with x innermost to give the ascending order of Hidden(), as the
// two vectors are compared element by element.
std::vector<int> InnerCells(const std::vector<int>& except = {}) {
    std::vector<int> cells;
    for (int h = 1; h < 4; ++h)
        for (int y = 1; y < 4; ++y)
            for (int x = 1; x < 4; ++x) {
                const int i = At(x, y, h);
                bool skip = false;
                for (int e : except) {
                    const GridPos a = CellCoords(kSide, kSide, i), b = CellCoords(kSide, kSide, e);
                    skip = skip ||
                           (std::abs(a.x - b.x) <= 1 && std::abs(a.y - b.y) <= 1 && std::abs(a.h - b.h) <= 1);
                }
                if (!skip) cells.push_back(i);
            }
    return cells;
}

class BoardOcclusionTest : public ::testing::TestWithParam<bool> {
protected:
    bool cull() const { return GetParam(); }
    void Land() { occlusion.BoardLanded(kSide, kSide, kSide, cull(), {}); }

    // What a board with the current flags looks like when it lands afresh.
    std::vector<CellOcclusion> Fresh() const {
        // A second board with its own BoardOcclusion gets the same flags and a single landing, so
        // the updates made move by move can be checked against a full rebuild.
        FakeCells again(kCells);
        again.covers = cells.covers;
        BoardOcclusion o(again);
        o.BoardLanded(kSide, kSide, kSide, cull(), {});
        return again.shown;
    }

    static void ExpectSame(const std::vector<CellOcclusion>& actual,
                           const std::vector<CellOcclusion>& expected) {
        ASSERT_EQ(actual.size(), expected.size());
        for (size_t i = 0; i < actual.size(); ++i) {
            EXPECT_EQ(actual[i].hidden, expected[i].hidden) << "cell " << i;
            EXPECT_EQ(actual[i].openSides, expected[i].openSides) << "cell " << i;
            // Only the presence of a grid is compared: the fresh board builds its own, so the
            // pointers differ even when the views agree.
            EXPECT_EQ(actual[i].grid != nullptr, expected[i].grid != nullptr) << "cell " << i;
        }
    }

    // Must stay declared before `occlusion`, which is constructed from it.
    FakeCells cells{kCells};
    BoardOcclusion occlusion{cells};
};

TEST_P(BoardOcclusionTest, LeavingAndReturningBlocksUncoverAndCoverTheirNeighbours) {
    Land();
    // 62 + 1 + 5 + 25 = 93, one step along each axis.
    const int diagonal = kCentre + 1 + kSide + kSide * kSide;  // (3, 3, 3), a corner away from the centre
    struct Step {
        const char* what;
        int cell;
        bool uncover;  // BlockUncovered, else BlockCovers
        bool covers;   // what the cell's block says when asked
        std::vector<int> hidden;
    };
    // The steps run on one board, each starting from the state the last one left, so their order
    // matters and `hidden` is the total so far. The third calls BlockCovers while the flag is
    // still false: the block's answer decides, not the call.
    const std::vector<Step> steps = {
        {"a block on the surface leaves", At(0, 0, 0), true, false, InnerCells({At(0, 0, 0)})},
        {"its diagonal neighbour bumps", diagonal, true, false, InnerCells({At(0, 0, 0), diagonal})},
        {"home, but still moving: covers nothing", diagonal, false, false,
         InnerCells({At(0, 0, 0), diagonal})},
        {"home and at rest: covers again", diagonal, false, true, InnerCells({At(0, 0, 0)})},
        {"uncovering twice changes nothing", At(0, 0, 0), true, false, InnerCells({At(0, 0, 0)})},
    };
    EXPECT_EQ(cells.Hidden(), InnerCells()) << "only the cells enclosed on all 26 sides";
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // The flag has to change before the call below, because the result is checked straight
        // after it.
        cells.covers[size_t(s.cell)] = s.covers;
        if (s.uncover)
            occlusion.BlockUncovered(s.cell);
        else
            occlusion.BlockCovers(s.cell);
        EXPECT_EQ(cells.Hidden(), s.hidden);
        ExpectSame(cells.shown, Fresh());
    }
}

TEST_P(BoardOcclusionTest, ViewCullingDataExistsOnlyWithTheOption) {
    Land();
    const std::shared_ptr<const OcclusionGrid> grid = cells.shown[kCentre].grid;
    EXPECT_EQ(grid != nullptr, cull());
    for (const CellOcclusion& c : cells.shown) EXPECT_EQ(c.grid, grid) << "one grid for every cell";
    // With the option off each cell reports all sides open, so there is nothing more to check.
    if (!cull()) {
        for (const CellOcclusion& c : cells.shown) EXPECT_EQ(c.openSides, GridOcclusion::kAllSides);
        return;
    }
    EXPECT_EQ(cells.shown[kCentre].openSides, 0u) << "nothing around the centre is open";
    // A cell one step under the surface is culled by the open sides of the surface next to it.
    EXPECT_TRUE(cells.shown[size_t(At(1, 1, 1))].openSides & GridOcclusion::SideBit(-1, -1, -1));
    // The stack's corner two steps from the centre sees the centre's gap once it moves.
    const CellOcclusion& corner = cells.shown[size_t(At(4, 4, 4))];
    // From (4, 4, 4) this side faces (3, 3, 3), which covers throughout. The bit turns on below
    // only because (2, 2, 2), beyond it, stops covering, so one change has to reach cells two
    // steps away. The reference stays good across the update, as Show assigns in place and `shown`
    // is not resized.
    EXPECT_FALSE(corner.openSides & GridOcclusion::SideBit(-1, -1, -1));
    cells.covers[kCentre] = false;
    occlusion.BlockUncovered(kCentre);
    EXPECT_EQ(cells.shown[kCentre].openSides, GridOcclusion::kAllSides) << "a moving block is never culled";
    EXPECT_TRUE(corner.openSides & GridOcclusion::SideBit(-1, -1, -1));
}

TEST_P(BoardOcclusionTest, BoardThatNoLongerMatchesItsGridShowsEverything) {
    occlusion.BlockUncovered(kCentre);
    EXPECT_EQ(cells.shows, 0) << "nothing is touched before the board lands";
    Land();
    ASSERT_FALSE(cells.Hidden().empty());

    // The owner now has 124 cells against a grid landed with 125. Both vectors shrink so that they
    // stay the same length.
    cells.covers.pop_back();  // a cell object dropped from the owner's list
    cells.shown.pop_back();
    occlusion.BlockUncovered(kCentre);
    EXPECT_TRUE(cells.Hidden().empty());
    // Compared with default views instead of Fresh(), whose board always has kCells views. No grid
    // may remain either, even with culling on.
    ExpectSame(cells.shown, std::vector<CellOcclusion>(cells.shown.size()));
    const int shows = cells.shows;
    occlusion.BlockCovers(kCentre);
    occlusion.BlockUncovered(kCentre);
    EXPECT_EQ(cells.shows, shows) << "it stays shown until the next landing";

    // A landing on a list of the wrong size hides nothing either.
    occlusion.BoardLanded(kSide, kSide, kSide, cull(), {});
    EXPECT_TRUE(cells.Hidden().empty());
}

TEST_P(BoardOcclusionTest, RandomMovesLeaveWhatAFreshLandingWouldShow) {
    const uint32_t seed = 20261223;
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random rng(seed);
    // About nine cells in ten cover, so the board starts with gaps as well as enclosed cells.
    for (int i = 0; i < kCells; ++i) cells.covers[size_t(i)] = rng.Range(0, 10) < 9;
    Land();
    for (int move = 0; move < 300; ++move) {
        const int cell = rng.Range(0, kCells);
        const bool uncover = rng.Range(0, 2) == 0;
        // A cell told to cover really does so about three times in four; otherwise BlockCovers
        // comes while its flag is false, like a block that is home but still moving.
        cells.covers[size_t(cell)] = !uncover && rng.Range(0, 4) > 0;
        if (uncover)
            occlusion.BlockUncovered(cell);
        else
            occlusion.BlockCovers(cell);
        ExpectSame(cells.shown, Fresh());
        // ExpectSame's failures do not end this test by themselves. Stopping here names the first
        // move that went wrong, before later moves build on a bad state.
        if (HasFailure()) FAIL() << "after move " << move << " at cell " << cell;
    }
}

TEST_P(BoardOcclusionTest, ArrivingBlocksHideWhatTheyEncloseBeforeTheBoardLands) {
    // Every block in flight: nothing covers, nothing is hidden, yet every cell is shown.
    cells.covers.assign(kCells, false);
    occlusion.BoardArriving(kSide, kSide, kSide, cull(), {});
    EXPECT_EQ(cells.shows, kCells);
    EXPECT_TRUE(cells.Hidden().empty());
    ExpectSame(cells.shown, Fresh());

    // They arrive in a random order; each one that does covers from then on.
    const uint32_t seed = 20270102;
    SCOPED_TRACE("seed " + std::to_string(seed));
    Random rng(seed);
    std::vector<int> order(kCells);
    for (int i = 0; i < kCells; ++i) order[size_t(i)] = i;
    for (int i = kCells - 1; i > 0; --i) std::swap(order[size_t(i)], order[size_t(rng.Range(0, i + 1))]);
    int aroundCentre = 0;  // of the 27 cells at and around the centre, those arrived
    for (int n = 0; n < kCells; ++n) {
        const int cell = order[size_t(n)];
        cells.covers[size_t(cell)] = true;
        occlusion.BlockCovers(cell);
        ExpectSame(cells.shown, Fresh());
        const GridPos p = CellCoords(kSide, kSide, cell);
        if (std::abs(p.x - 2) <= 1 && std::abs(p.y - 2) <= 1 && std::abs(p.h - 2) <= 1) ++aroundCentre;
        // Hidden as soon as its neighbours are in, however much of the board is still flying.
        EXPECT_EQ(cells.shown[kCentre].hidden, aroundCentre == 27);
        if (HasFailure()) FAIL() << "after block " << n << " arrived at cell " << cell;
    }
    EXPECT_EQ(cells.Hidden(), InnerCells());
}

// Each test above runs twice, with culling by view off and on, and the suffix shows which run
// failed.
INSTANTIATE_TEST_SUITE_P(CullByView, BoardOcclusionTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "On" : "Off";
                         });

}  // namespace
}  // namespace quillow
