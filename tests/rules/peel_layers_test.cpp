// The peel view's layers: each cube's face-step distance to the surface of the occupied cells,
// on full boxes, boxes with holes, and sizes that do not describe a grid.
#include "rules/peel_layers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace quillow {
namespace {

struct Shape {
    int x, y, h;
    std::vector<int> blocks;
};

// A full box of arrows with the listed cells set to `code` instead.
Shape Box(int x, int y, int h, std::vector<int> changed = {}, int code = 0) {
    Shape s{x, y, h, std::vector<int>(size_t(x * y * h), 4)};
    for (int i : changed) s.blocks[size_t(i)] = code;
    return s;
}

TEST(PeelLayers, AFullBoxPeelsFromEverySideAtOnce) {
    // In a full box the nearest surface is straight out along one axis.
    for (const Shape& s : {Box(1, 1, 1), Box(2, 2, 2), Box(3, 3, 3), Box(4, 4, 4), Box(5, 5, 5), Box(9, 9, 9),
                           Box(5, 3, 7), Box(6, 1, 6)}) {
        SCOPED_TRACE(testing::Message() << s.x << "x" << s.y << "x" << s.h);
        const std::vector<int> layers = PeelLayers(s.x, s.y, s.h, s.blocks);
        ASSERT_EQ(layers.size(), s.blocks.size());
        int deepest = 0;
        for (int i = 0; i < int(layers.size()); ++i) {
            const GridPos p = CellCoords(s.x, s.y, i);
            const int expected = std::min({p.x, s.x - 1 - p.x, p.y, s.y - 1 - p.y, p.h, s.h - 1 - p.h});
            EXPECT_EQ(layers[size_t(i)], expected) << "cell " << i;
            deepest = std::max(deepest, expected);
        }
        EXPECT_EQ(DeepestLayer(layers), deepest);
    }
}

TEST(PeelLayers, HolesAndGapsAreSurfaceToo) {
    // 3x3x3: 13 is the centre, 4 the middle of the bottom face, 0 a corner. 5x5x5: 62 the centre.
    struct Case {
        std::string name;
        Shape shape;
        int cell;
        int layer;
        int deepest;
    };
    const std::vector<Case> cases = {
        {"full 3x3x3: the centre is one step in", Box(3, 3, 3), 13, 1, 1},
        {"a corner gone leaves the centre inside", Box(3, 3, 3, {0}), 13, 1, 1},
        {"a face middle gone opens the centre", Box(3, 3, 3, {4}), 13, 0, 0},
        {"the centre gone: its cell is empty", Box(3, 3, 3, {13}), 13, -1, 0},
        {"a placeholder is no cube", Box(3, 3, 3, {4}, kPlaceholderCode), 13, 0, 0},
        {"a puzzle cube is a cube", Box(3, 3, 3, {4}, Code(BlockType::PUZZLE)), 13, 1, 1},
        // The centre of 5x5x5 is two steps in; a hole next to it makes it and the hole's other
        // face neighbours surface, while the inner ring away from the hole stays one step in.
        {"full 5x5x5 centre", Box(5, 5, 5), 62, 2, 2},
        {"5x5x5 with the cell beside the centre gone", Box(5, 5, 5, {63}), 62, 0, 1},
        {"... the cube two beside the centre", Box(5, 5, 5, {63}), 64, 0, 1},
        {"... a ring cube far from the hole", Box(5, 5, 5, {63}), 56, 1, 1},
        // A hole touching the centre only on an edge (diagonal) does not open it.
        {"5x5x5 with a diagonal neighbour gone", Box(5, 5, 5, {62 + 1 + 5}), 62, 1, 1},
        {"a thin wall is all surface", Box(4, 1, 4), 5, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int> layers = PeelLayers(c.shape.x, c.shape.y, c.shape.h, c.shape.blocks);
        ASSERT_EQ(layers.size(), c.shape.blocks.size());
        EXPECT_EQ(layers[size_t(c.cell)], c.layer);
        EXPECT_EQ(DeepestLayer(layers), c.deepest);
        // Empty cells have no layer.
        for (int i = 0; i < int(layers.size()); ++i)
            if (!IsOccupied(c.shape.blocks[size_t(i)])) EXPECT_EQ(layers[size_t(i)], -1) << "cell " << i;
    }
}

TEST(PeelLayers, SizesThatDoNotDescribeTheListGiveNoLayers) {
    const std::vector<int> eight(8, 4);
    struct Case {
        int x, y, h;
        size_t listed;
    };
    for (const Case& c : {Case{2, 2, 3, 8}, Case{2, 2, 1, 8}, Case{0, 2, 2, 8}, Case{-2, -2, 2, 8},
                          Case{2, 2, 2, 0}, Case{100000, 100000, 100000, 8}}) {
        SCOPED_TRACE(testing::Message() << c.x << "x" << c.y << "x" << c.h << " over " << c.listed);
        const std::vector<int> layers =
            PeelLayers(c.x, c.y, c.h, std::span<const int>(eight.data(), c.listed));
        EXPECT_EQ(layers, std::vector<int>(c.listed, -1));
        EXPECT_EQ(DeepestLayer(layers), -1);
    }
}

}  // namespace
}  // namespace quillow
