// The board as data: index <-> grid mapping, cell places in the stack, block orientations and
// the fly-in start and delay of each spawned cell.
#include "rules/board.h"

#include <gtest/gtest.h>

#include "platform/engine/math.h"

namespace quillow {
namespace {

TEST(Board, CellIndexAndGridCoordinatesMapBothWays) {
    struct Case {
        int xSize, ySize, index;
        GridPos pos;
    };
    const Case cases[] = {
        {3, 2, 5, {2, 1, 0}},                         // last cell of the second row
        {3, 2, 6, {0, 0, 1}},                         // first cell of the second layer
        {3, 3, 13, {1, 1, 1}},                        // centre of a 3x3x3 stack
        {3, 3, 26, {2, 2, 2}}, {1, 1, 4, {0, 0, 4}},  // a single column of layers
        {4, 1, 3, {3, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xSize << "x" << c.ySize << " index " << c.index);
        EXPECT_EQ(CellCoords(c.xSize, c.ySize, c.index), c.pos);
        EXPECT_EQ(CellIndex(c.xSize, c.ySize, c.pos.x, c.pos.y, c.pos.h), c.index);
    }
    // Every index of an uneven board survives the round trip.
    for (int i = 0; i < 4 * 3 * 5; ++i) {
        const GridPos p = CellCoords(4, 3, i);
        EXPECT_EQ(CellIndex(4, 3, p.x, p.y, p.h), i);
    }
}

TEST(Board, CellsSitTenUnitsApartCentredWithRowsOnXLayersOnYColumnsOnZ) {
    struct Case {
        int xSize, ySize, height, id;
        Vector3 pos;
    };
    const Case cases[] = {
        {3, 3, 3, 13, {0, 0, 0}},                                  // centre
        {3, 3, 3, 0, {-10, -10, -10}},                             // corner
        {3, 3, 3, 26, {10, 10, 10}},   {4, 1, 1, 0, {0, 0, -15}},  // four columns along z: -15, -5, 5, 15
        {4, 1, 1, 1, {0, 0, -5}},      {4, 1, 1, 2, {0, 0, 5}},
        {4, 1, 1, 3, {0, 0, 15}},      {1, 3, 1, 2, {10, 0, 0}},  // rows along x
        {1, 1, 2, 0, {0, -5, 0}},  // layers along y, half step on an even count
        {2, 2, 2, 7, {5, 5, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xSize << "|" << c.ySize << "|" << c.height << " cell " << c.id);
        EXPECT_EQ(GetOriginPos(c.xSize, c.ySize, c.height, c.id), c.pos);
    }
}

TEST(Board, EachArrowCodeLeavesAlongItsLocalDownAxis) {
    struct Case {
        int type;
        Vector3 euler;
        Vector3 down;  // in the stack's space
    };
    const Case cases[] = {
        {1, {0, 0, 0}, {0, -1, 0}},    // DOWN: lower layers
        {2, {180, 0, 0}, {0, 1, 0}},   // UP
        {3, {90, 0, 0}, {0, 0, -1}},   // LEFT: lower columns
        {4, {-90, 0, 0}, {0, 0, 1}},   // RIGHT
        {5, {0, 0, -90}, {-1, 0, 0}},  // BACK: lower rows
        {6, {0, 0, 90}, {1, 0, 0}},    // FRONT
        {0, {0, 0, 0}, {0, -1, 0}},    // codes without a direction keep the identity
        {-1, {0, 0, 0}, {0, -1, 0}},  {7, {0, 0, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type);
        EXPECT_EQ(GetRotation(c.type), c.euler);
        const Vector3 down = math::Euler(GetRotation(c.type)) * Vector3(0, -1, 0);
        EXPECT_NEAR(glm::length(down - c.down), 0.f, 1e-5f);
    }
}

TEST(Board, DelayGrowsWithDistanceFromTheCentreAndIsNeverZero) {
    struct Case {
        int sizeX, sizeY, heightZ, x, y, z;
        float delay;
    };
    const Case cases[] = {
        {3, 3, 3, 0, 0, 0, 0.01f},        // centre of a 3x3x3 stack
        {3, 3, 3, -10, -10, -10, 0.45f},  // its corners
        {3, 3, 3, 10, 10, 10, 0.45f},
        {3, 3, 3, 10, 0, 0, 0.15f},
        // On an even size the offsets at or above 0 gain one unit, so no cell is 0.
        {4, 1, 1, -20, 0, 0, 0.30f},
        {4, 1, 1, -10, 0, 0, 0.15f},
        {4, 1, 1, 0, 0, 0, 0.015f},
        {4, 1, 1, 10, 0, 0, 0.165f},
        {2, 2, 2, 0, 0, 0, 0.045f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sizeX << "|" << c.sizeY << "|" << c.heightZ << " at " << c.x
                                        << "," << c.y << "," << c.z);
        EXPECT_NEAR(GetDelayTime(c.sizeX, c.sizeY, c.heightZ, c.x, c.y, c.z), c.delay, 1e-6f);
    }
}

TEST(Board, FlyInStartsOutsideTheCellTiltedAndDelayedByDistance) {
    struct Case {
        int xSize, ySize, height, id;
        Vector3 position;
        float delay;
    };
    const Case cases[] = {
        {3, 3, 3, 0, {-132, -120, -132}, 0.45f},  // ((b + s(b))·12, c·12, (a + s(a))·12)
        {3, 3, 3, 13, {12, 0, 12}, 0.01f},        // s(0) = +1 pushes even the centre out
        {3, 3, 3, 26, {132, 120, 132}, 0.45f},
        {4, 1, 1, 0, {12, 0, -252}, 0.30f},  // a = -20 before the even half step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.xSize << "|" << c.ySize << "|" << c.height << " cell " << c.id);
        const FlyInStart start = GetFlyInStart(c.xSize, c.ySize, c.height, c.id);
        EXPECT_EQ(start.position, c.position);
        EXPECT_EQ(start.rotation, Vector3(45, 0, 45));
        EXPECT_NEAR(start.delay, c.delay, 1e-6f);
    }
}

TEST(Board, OnlyCodesOtherThanZeroAndMinusOneAreOccupied) {
    for (int code = -1; code <= 7; ++code) EXPECT_EQ(IsOccupied(code), code != 0 && code != -1) << code;
}

}  // namespace
}  // namespace quillow
