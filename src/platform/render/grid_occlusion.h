// GridOcclusion: which cubes of a regular grid cannot be seen from any direction, so their
// renderers can be skipped (Renderer::hidden). Pure functions over one flag per cell; whoever
// lays out a grid of cubes (the level controller, the benchmarks) calls them when the grid
// settles and again around every cell that changes.
//
// A cube counts as hidden only when all 26 cells around it (faces, edges and corners) are
// solid: with the six face neighbours alone, the gaps along its edges still show it from a
// diagonal view. A cell on the grid's border is never hidden.
//
// Cubes on the grid's surface are also culled by view: a cube can be seen only along a ray that
// leaves its cell through an open side (a neighbour that is not solid or outside the grid), so
// a cube whose open sides all face away from the camera (the back and underside of a stack)
// is skipped each frame it does (Renderer::openSides, Renderer::occlusionGrid).
#pragma once
#include <cstdint>
#include <glm/mat3x3.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <span>
#include <vector>

#include "platform/engine/object.h"

namespace quillow {

class Transform;

// Where a grid lies, for the cubes' renderers to share: the transform the cells are laid out
// in, and the direction of each index step (x, y, z) in that transform's local axes.
struct OcclusionGrid {
    ObjectRef<Transform> space;
    glm::mat3 axes{1.0f};  // columns: the grid's x, y and z steps
};

class GridOcclusion {
public:
    // One bit per neighbour offset (dx, dy, dz) in {-1, 0, 1}^3: bit (dx+1) + 3 (dy+1) + 9 (dz+1);
    // bit 13 (the cell itself) is never set.
    static constexpr uint32_t SideBit(int dx, int dy, int dz) {
        return 1u << ((dx + 1) + 3 * (dy + 1) + 9 * (dz + 1));
    }
    static constexpr uint32_t kAllSides = ((1u << 27) - 1) & ~(1u << 13);

    // Per cell, the sides through which its cube could be seen: neighbours that are not solid
    // or lie outside the grid. A cell that is not solid itself gets kAllSides (never culled).
    // Sizes below 1 give nothing; a short `solid` list gives kAllSides everywhere.
    static std::vector<uint32_t> OpenSides(int sizeX, int sizeY, int sizeZ, std::span<const uint8_t> solid);
    // The same for one cell, to refresh the cells around one that changed (kAllSides when
    // the index or the list is out of range).
    static uint32_t OpenSidesOf(int sizeX, int sizeY, int sizeZ, std::span<const uint8_t> solid, int index);

    // The sides a ray travelling along `toViewer` (grid axes) can leave a cell by: offsets
    // whose every non-zero component has the sign of that component of the ray. A cube with
    // none of its open sides among them is out of sight of a viewer in that direction.
    static uint32_t SidesTowards(glm::vec3 toViewer);

    // Cell index = x + sizeX * y + sizeX * sizeY * z, the board's own order. `solid` holds one
    // flag per cell: a cube that is in its place and opaque (a cube that moves, fades or bumps
    // is not solid for its neighbours). Sizes below 1 or a short list give no hidden cells.
    static std::vector<uint8_t> HiddenCells(int sizeX, int sizeY, int sizeZ, std::span<const uint8_t> solid);

    // The cells around `index` inside the grid (up to 26), written to `out`; returns how many.
    // When a cell stops being solid, these are the ones that may come into view.
    static int Neighbours(int sizeX, int sizeY, int sizeZ, int index, int out[26]);
};

}  // namespace quillow
