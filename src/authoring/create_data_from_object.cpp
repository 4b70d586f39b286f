/*
 * Turns triangles into a solid set of lattice cubes and writes that set out as text. Start lays
 * out the lattice, MarkTriangles activates the cubes the surface touches, CountAndFill closes the
 * inside, and GenShape or BuildShape then reads the result, cut down to the active cubes' bounds.
 * The steps share the Active flags in ListBlock, reached by coordinates through ListData, so they
 * must run in that order and MaxSize must stay unchanged after Start. Both callbacks may be left
 * empty.
 */
#include "authoring/create_data_from_object.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>

namespace quillow {

void CreateDataFromObject::Log(const std::string& line) const {
    if (log) log(line);
}

void CreateDataFromObject::Start() {
    if (ShowTest) return;
    // Sized before CreateBlock runs, because that writes into the table by index.
    ListData.assign(size_t(MaxSize),
                    std::vector<std::vector<int>>(size_t(MaxSize), std::vector<int>(size_t(MaxSize), -1)));
    CreateBlock();
}

void CreateDataFromObject::CreateBlock() {
    ListBlock.clear();
    ListBlock.reserve(size_t(MaxSize) * size_t(MaxSize) * size_t(MaxSize));
    for (int x = 0; x < MaxSize; ++x)
        for (int y = 0; y < MaxSize; ++y)
            for (int z = 0; z < MaxSize; ++z) {
                CubeData c;
                // Id, list position and ListData entry agree: with MaxSize 10, cube (1, 2, 3) is
                // number 123.
                c.Id = int(ListBlock.size());
                c.pos = glm::ivec3(x, y, z);
                ListData[size_t(x)][size_t(y)][size_t(z)] = int(ListBlock.size());
                ListBlock.push_back(c);
            }
}

void CreateDataFromObject::MarkTriangles(const std::vector<Triangle>& triangles) {
    const glm::vec3 half(0.5f);
    const int total = int(triangles.size());
    // Report about a hundred times, so a long run shows its progress without slowing down.
    const int step = std::max(1, total / 100);
    for (int i = 0; i < total; ++i) {
        const Triangle& t = triangles[size_t(i)];
        int lo[3], hi[3];
        for (int k = 0; k < 3; ++k) {
            const float mn = std::min({t.a[k], t.b[k], t.c[k]}), mx = std::max({t.a[k], t.b[k], t.c[k]});
            // Cube x spans [x - 0.5, x + 0.5]: the cubes whose span meets [mn, mx].
            lo[k] = std::max(0, int(std::ceil(mn - 0.5f)));
            // For a triangle from 2.2 to 3.7 this gives cubes 2 to 4. The clamps keep At inside
            // the lattice; a triangle wholly outside leaves lo above hi, so the loops do nothing.
            hi[k] = std::min(MaxSize - 1, int(std::floor(mx + 0.5f)));
        }
        for (int x = lo[0]; x <= hi[0]; ++x)
            for (int y = lo[1]; y <= hi[1]; ++y)
                for (int z = lo[2]; z <= hi[2]; ++z) {
                    CubeData& c = At(x, y, z);
                    // The ranges only cover the triangle's bounding box, so the exact test
                    // decides; cubes already active skip it.
                    if (!c.Active && TriangleOverlapsBox(t, glm::vec3(float(x), float(y), float(z)), half))
                        c.Active = true;
                }
        if (progress && (i + 1) % step == 0) progress(i + 1, total);
    }
    // The loop can stop short of the total: 350 triangles give step 3 and a last report at 348.
    // With no triangles this reports (0, 0).
    if (progress) progress(total, total);
}

void CreateDataFromObject::CountAndFill() {
    // Counted before the fill, because FillBlock adds its own fills to CountActive; counting
    // afterwards would include them twice.
    for (const CubeData& c : ListBlock)
        if (c.Active) ++CountActive;
    FillBlock();
    Log("Total block = " + std::to_string(CountActive));
}

int CreateDataFromObject::FillBlock() {
    const int n = MaxSize;
    if (n <= 0 || ListBlock.empty()) return 0;
    auto at2 = [n](int a, int b) { return size_t(a) * size_t(n) + size_t(b); };
    // Cubes after the current one in the pass (larger x, or y, or z on its lines) have not been
    // filled yet, so the rays toward + see the state at the start of the pass; the rays toward
    // - see cubes already passed, fills included, kept as running flags.
    std::vector<int> maxX(size_t(n) * n, -1), maxY(size_t(n) * n, -1), maxZ(size_t(n) * n, -1);
    // The highest active coordinate on each axis line is enough: some active cube lies beyond this
    // one exactly when that maximum is larger.
    for (const CubeData& c : ListBlock) {
        if (!c.Active) continue;
        const int x = c.pos.x, y = c.pos.y, z = c.pos.z;
        maxX[at2(y, z)] = std::max(maxX[at2(y, z)], x);
        maxY[at2(x, z)] = std::max(maxY[at2(x, z)], y);
        maxZ[at2(x, y)] = std::max(maxZ[at2(x, y)], z);
    }
    // The flags live as long as their lines: lowX lasts the whole pass, lowY is cleared for each
    // x, and lowZ restarts for each (x, y).
    std::vector<char> lowX(size_t(n) * n, 0), lowY(size_t(n), 0);
    int fills = 0;
    for (int x = 0; x < n; ++x) {
        std::fill(lowY.begin(), lowY.end(), 0);
        for (int y = 0; y < n; ++y) {
            bool lowZ = false;
            for (int z = 0; z < n; ++z) {
                CubeData& c = At(x, y, z);
                // With active cubes at z 1 and 5 on a line, z 3 passes the z test and z 6 fails.
                // All three axes must pass, so a hollow open along one axis stays empty there.
                if (!c.Active && lowX[at2(y, z)] && lowY[size_t(z)] && lowZ && maxX[at2(y, z)] > x &&
                    maxY[at2(x, z)] > y && maxZ[at2(x, y)] > z) {
                    c.Active = true;
                    ++CountActive;
                    ++fills;
                }
                // Tested after the fill, so a cube just filled also serves as a lower neighbour
                // for later ones.
                if (c.Active) {
                    lowX[at2(y, z)] = 1;
                    lowY[size_t(z)] = 1;
                    lowZ = true;
                }
            }
        }
    }
    Log("find count = " + std::to_string(fills));
    return fills;
}

bool CreateDataFromObject::ActiveBounds(glm::ivec3& lo, glm::ivec3& hi) const {
    bool any = false;
    for (const CubeData& c : ListBlock) {
        if (!c.Active) continue;
        // The first active cube sets both corners. With none, lo and hi stay unset, so callers
        // must check the result before reading them.
        lo = any ? glm::min(lo, c.pos) : c.pos;
        hi = any ? glm::max(hi, c.pos) : c.pos;
        any = true;
    }
    return any;
}

std::vector<PreviewCube> CreateDataFromObject::BuildShape() const {
    std::vector<PreviewCube> cubes;
    glm::ivec3 lo, hi;
    if (!ActiveBounds(lo, hi)) return cubes;
    for (int y = lo.y; y <= hi.y; ++y)
        for (int x = lo.x; x <= hi.x; ++x)
            for (int z = lo.z; z <= hi.z; ++z) {
                if (!ListBlock[size_t(ListData[size_t(x)][size_t(y)][size_t(z)])].Active) continue;
                cubes.push_back({std::to_string(x) + "_" + std::to_string(y) + "_" + std::to_string(z),
                                 glm::vec3(float(x + 30), float(y), float(z))});
            }
    return cubes;
}

std::string CreateDataFromObject::GenShape() const {
    glm::ivec3 lo, hi;
    // With no active cube there is no box to write; the caller refuses instead of writing a
    // line of sizes that no reader takes.
    if (!ActiveBounds(lo, hi)) return {};
    // Both ends are inclusive, hence the + 1: from 2 to 4 is a span of 3. A single active cube
    // gives the line "1|1|1|1".
    const glm::ivec3 span = hi - lo + 1;
    std::string line = std::to_string(span.z) + "|" + std::to_string(span.x) + "|" + std::to_string(span.y);
    // Three characters is the longest cell, "|-1", so the line does not reallocate while it grows.
    line.reserve(line.size() + size_t(span.x) * span.y * span.z * 3);
    for (int y = lo.y; y <= hi.y; ++y)
        for (int x = lo.x; x <= hi.x; ++x)
            for (int z = lo.z; z <= hi.z; ++z)
                line += ListBlock[size_t(ListData[size_t(x)][size_t(y)][size_t(z)])].Active ? "|1" : "|-1";
    Log(line);
    return line;
}

}  // namespace quillow
