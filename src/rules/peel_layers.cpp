/*
 * Finds each cube's depth by a breadth-first walk: surface cubes are queued as layer 0, then each
 * cube passes its layer plus one to neighbours not yet numbered. In a solid 3x3x3 board only the
 * centre, cell 13, gets layer 1.
 */
#include "rules/peel_layers.h"

#include <algorithm>

namespace quillow {

std::vector<int> PeelLayers(int xSize, int ySize, int height, std::span<const int> blocks) {
    std::vector<int> layers(blocks.size(), -1);
    if (xSize <= 0 || ySize <= 0 || height <= 0) return layers;
    const long long cells = static_cast<long long>(xSize) * ySize * height;
    if (cells != static_cast<long long>(blocks.size())) return layers;
    const int n = static_cast<int>(cells);
    auto occupied = [&](int i) { return IsOccupied(blocks[size_t(i)]); };
    // A breadth-first walk from the surface cubes inward: each cube once, each face once.
    std::vector<int> queue;
    queue.reserve(size_t(n));
    int around[6];
    auto faces = [&](int i) {
        const GridPos p = CellCoords(xSize, ySize, i);
        int k = 0;
        // The coordinate tests stop i + 1 from wrapping into the next row; -1 stands for a face on
        // the grid's edge.
        around[k++] = p.x > 0 ? i - 1 : -1;
        around[k++] = p.x < xSize - 1 ? i + 1 : -1;
        around[k++] = p.y > 0 ? i - xSize : -1;
        around[k++] = p.y < ySize - 1 ? i + xSize : -1;
        around[k++] = p.h > 0 ? i - xSize * ySize : -1;
        around[k++] = p.h < height - 1 ? i + xSize * ySize : -1;
    };
    for (int i = 0; i < n; ++i) {
        if (!occupied(i)) continue;
        faces(i);
        // All surface cubes must be queued before the walk starts, or a cube could get a longer
        // path's depth.
        if (std::any_of(around, around + 6, [&](int j) { return j < 0 || !occupied(j); })) {
            layers[size_t(i)] = 0;
            queue.push_back(i);
        }
    }
    for (size_t head = 0; head < queue.size(); ++head) {
        const int i = queue[head];
        faces(i);
        for (int j : around)
            if (j >= 0 && occupied(j) && layers[size_t(j)] < 0) {
                // Numbering on queueing keeps each cube from entering twice.
                layers[size_t(j)] = layers[size_t(i)] + 1;
                queue.push_back(j);
            }
    }
    return layers;
}

int DeepestLayer(std::span<const int> layers) {
    int deepest = -1;
    for (int l : layers) deepest = std::max(deepest, l);
    return deepest;
}

}  // namespace quillow
