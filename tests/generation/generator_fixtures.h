// Board set-ups shared by the generator tests and benchmarks: the designers' corner seeding
// (cell 0, and the far corner when the board is tall or deep) over an optional shape with holes.
#pragma once
#include <vector>

#include "platform/engine/random.h"

namespace quillow::testing {

struct GrowthSetup {
    int xSize = 0;
    int ySize = 0;
    int height = 0;
    int maxDepth = 0;
    std::vector<int> blocks;  // 0 to fill, -1 outside the shape, seeds already given a code
    std::vector<int> seeds;   // initial queue
};

// Any generator with the board fields and GetCanEscapeBlockType.
template <class Gen>
void ApplySetup(Gen& gen, const GrowthSetup& s) {
    gen.xSize = s.xSize;
    gen.ySize = s.ySize;
    gen.height = s.height;
    gen.maxDepth = s.maxDepth;
    gen.blocks = s.blocks;
}

// Prepares the board like the shape filler: 0 inside, -1 in the holes; seeds drawn from `gen`.
template <class Gen>
GrowthSetup CornerSeeded(Gen& gen, int x, int y, int h, const std::vector<int>& shape) {
    GrowthSetup s;
    s.xSize = x;
    s.ySize = y;
    s.height = h;
    const int n = x * y * h;
    s.maxDepth = x + y + h < 30 ? x + y + h : 30;
    s.blocks = shape.empty() ? std::vector<int>(size_t(n), 0) : shape;
    ApplySetup(gen, s);
    if (gen.blocks[0] != -1) gen.blocks[0] = gen.GetCanEscapeBlockType(0);
    if (h > 2 || y > 2) {
        if (gen.blocks[size_t(n - 1)] != -1) gen.blocks[size_t(n - 1)] = gen.GetCanEscapeBlockType(n - 1);
        s.seeds.push_back(n - 1);
    }
    s.seeds.push_back(0);
    s.blocks = gen.blocks;
    return s;
}

// A random shape: each cell is outside with probability holePercent/100.
inline std::vector<int> RandomShape(Random& random, int cells, int holePercent) {
    std::vector<int> shape(size_t(cells), 0);
    for (int& c : shape)
        if (random.Range(0, 100) < holePercent) c = -1;
    return shape;
}

}  // namespace quillow::testing
