// GridOcclusion: which cubes of a regular grid cannot be seen from any direction, so their
// renderers can be skipped (Renderer::hidden). Pure functions over one flag per cell; whoever
// lays out a grid of cubes (the level controller, the benchmarks) calls them when the grid
// settles and again around every cell that changes.
//
// A cube counts as hidden only when all 26 cells around it (faces, edges and corners) are
// solid: with the six face neighbours alone, the gaps along its edges still show it from a
// diagonal view. A cell on the grid's border is never hidden.
#pragma once
#include <cstdint>
#include <span>
#include <vector>

namespace quillow {

class GridOcclusion {
public:
    // Cell index = x + sizeX * y + sizeX * sizeY * z, the board's own order. `solid` holds one
    // flag per cell: a cube that is in its place and opaque (a cube that moves, fades or bumps
    // is not solid for its neighbours). Sizes below 1 or a short list give no hidden cells.
    static std::vector<uint8_t> HiddenCells(int sizeX, int sizeY, int sizeZ, std::span<const uint8_t> solid);

    // The cells around `index` inside the grid (up to 26), written to `out`; returns how many.
    // When a cell stops being solid, these are the ones that may come into view.
    static int Neighbours(int sizeX, int sizeY, int sizeZ, int index, int out[26]);
};

}  // namespace quillow
