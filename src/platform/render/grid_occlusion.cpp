/*
 * Marks grid cells that can be skipped, either from every view or from one direction. Cells are
 * numbered x first, then y, then z, and the functions go back and forth between index and
 * coordinates in that order. One path flags cells boxed in by 26 solid neighbours; the other
 * builds a mask of open sides per cell, to be compared with the mask of sides facing the viewer.
 * Nothing is kept between calls.
 */
#include "platform/render/grid_occlusion.h"

#include <cstddef>

namespace quillow {

std::vector<uint8_t> GridOcclusion::HiddenCells(int sx, int sy, int sz, std::span<const uint8_t> solid) {
    if (sx < 1 || sy < 1 || sz < 1) return {};
    const size_t count = size_t(sx) * size_t(sy) * size_t(sz);
    std::vector<uint8_t> hidden(count, 0);
    if (solid.size() < count) return hidden;
    const size_t layer = size_t(sx) * size_t(sy);
    // Leaving out the first and last cell on each axis keeps the neighbour reads below inside the
    // list. A grid thinner than 3 on some axis comes back all zero.
    for (int z = 1; z + 1 < sz; ++z)
        for (int y = 1; y + 1 < sy; ++y)
            for (int x = 1; x + 1 < sx; ++x) {
                const size_t i = size_t(x) + size_t(sx) * size_t(y) + layer * size_t(z);
                if (!solid[i]) continue;
                bool enclosed = true;
                for (int dz = -1; dz <= 1 && enclosed; ++dz)
                    for (int dy = -1; dy <= 1 && enclosed; ++dy) {
                        // The run of three cells x - 1 .. x + 1 in row y + dy of layer z + dz.
                        const size_t mid = size_t(ptrdiff_t(i) + ptrdiff_t(sx) * dy + ptrdiff_t(layer) * dz);
                        enclosed = solid[mid - 1] && solid[mid] && solid[mid + 1];
                    }
                hidden[i] = enclosed;
            }
    return hidden;
}

uint32_t GridOcclusion::OpenSidesOf(int sx, int sy, int sz, std::span<const uint8_t> solid, int index) {
    if (sx < 1 || sy < 1 || sz < 1 || index < 0) return kAllSides;
    const size_t count = size_t(sx) * size_t(sy) * size_t(sz);
    // The index is checked before it is used to read the list.
    if (size_t(index) >= count || solid.size() < count || !solid[size_t(index)]) return kAllSides;
    // Undoes x + sx * (y + sy * z): in a 3 x 3 x 3 grid, index 13 gives (1, 1, 1).
    const int x = index % sx, y = (index / sx) % sy, z = index / (sx * sy);
    uint32_t open = 0;
    for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if (!dx && !dy && !dz) continue;
                const int nx = x + dx, ny = y + dy, nz = z + dz;
                const bool inside = nx >= 0 && ny >= 0 && nz >= 0 && nx < sx && ny < sy && nz < sz;
                if (!inside || !solid[size_t(nx) + size_t(sx) * (size_t(ny) + size_t(sy) * size_t(nz))])
                    open |= SideBit(dx, dy, dz);
            }
    return open;
}

std::vector<uint32_t> GridOcclusion::OpenSides(int sx, int sy, int sz, std::span<const uint8_t> solid) {
    if (sx < 1 || sy < 1 || sz < 1) return {};
    const size_t count = size_t(sx) * size_t(sy) * size_t(sz);
    std::vector<uint32_t> open(count, kAllSides);
    if (solid.size() < count) return open;
    // A mask of 0 means all 26 neighbours are solid, which is when HiddenCells sets its flag.
    for (size_t i = 0; i < count; ++i) open[i] = OpenSidesOf(sx, sy, sz, solid, int(i));
    return open;
}

uint32_t GridOcclusion::SidesTowards(glm::vec3 d) {
    // Per axis the offsets a ray can step by: 0 always, and the sign of the ray's component.
    // A component within rounding of 0 runs along the faces and leaves by neither side.
    constexpr float kFlat = 1e-6f;
    // Returns how many offsets it wrote; with a count of 1, out[1] stays unset and must not be
    // read.
    auto steps = [](float c, int out[2]) {
        out[0] = 0;
        if (c > kFlat)
            out[1] = 1;
        else if (c < -kFlat)
            out[1] = -1;
        else
            return 1;
        return 2;
    };
    int sx[2], sy[2], sz[2];
    const int nx = steps(d.x, sx), ny = steps(d.y, sy), nz = steps(d.z, sz);
    uint32_t sides = 0;
    // Direction (1, 0, -2) gives three sides: (1, 0, 0), (0, 0, -1) and (1, 0, -1). A zero
    // direction gives none.
    for (int k = 0; k < nz; ++k)
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i)
                if (sx[i] || sy[j] || sz[k]) sides |= SideBit(sx[i], sy[j], sz[k]);
    return sides;
}

int GridOcclusion::Neighbours(int sx, int sy, int sz, int index, int out[26]) {
    if (sx < 1 || sy < 1 || sz < 1 || index < 0 || index >= sx * sy * sz) return 0;
    const int x = index % sx, y = (index / sx) % sy, z = index / (sx * sy);
    int n = 0;
    for (int dz = -1; dz <= 1; ++dz)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                if (!dx && !dy && !dz) continue;
                const int nx = x + dx, ny = y + dy, nz = z + dz;
                if (nx < 0 || ny < 0 || nz < 0 || nx >= sx || ny >= sy || nz >= sz) continue;
                // Packed without gaps: in a 3 x 3 x 3 grid a corner yields 7 entries, the centre
                // 26.
                out[n++] = nx + sx * ny + sx * sy * nz;
            }
    return n;
}

}  // namespace quillow
