/*
 * Turns triangles into a shape line by scaling them onto a lattice of unit cubes, marking the
 * cubes they touch and letting CreateDataFromObject fill in and write out the result. Reading a
 * model comes first, then the checks, scaling and marking, and a failed step returns at once with
 * its reason in the error text and ok still false. Appending the line to a file and drawing the
 * cubes as an isometric picture are separate steps that take those results as input.
 */
#include "authoring/model_to_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <glm/common.hpp>
#include <glm/vec2.hpp>
#include <limits>
#include <set>
#include <sstream>
#include <tuple>

#include "generation/level_file_generators.h"

#define STB_IMAGE_WRITE_STATIC  // private copy: the engine links its own
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace quillow {

ModelShape TrianglesToShape(const std::vector<Triangle>& triangles, int cells, const std::string& name,
                            const std::function<void(int, int)>& progress, bool withPreview) {
    ModelShape r;
    r.triangles = int(triangles.size());
    if (cells < kMinModelCells || cells > kMaxModelCells) {
        r.error = name + ": --cells must be from " + std::to_string(kMinModelCells) + " to " +
                  std::to_string(kMaxModelCells) + ", not " + std::to_string(cells);
        return r;
    }
    if (triangles.empty()) {
        r.error = name + ": the model has no triangles";
        return r;
    }
    // A point that is not finite would reach the lattice as an undefined integer.
    for (size_t i = 0; i < triangles.size(); ++i)
        for (const glm::vec3& p : {triangles[i].a, triangles[i].b, triangles[i].c})
            if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
                r.error =
                    name + ": triangle " + std::to_string(i) + " has a corner that is not a finite point";
                return r;
            }
    // The bounds start inverted, so the first corner replaces both; the finite check above keeps
    // NaN out of these comparisons.
    glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
    for (const Triangle& t : triangles)
        for (const glm::vec3& p : {t.a, t.b, t.c}) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
    const glm::vec3 extent = hi - lo;
    const float longest = std::max({extent.x, extent.y, extent.z});
    // Finite corners can still lie so far apart that the subtraction overflows to infinity, for
    // example from -3e38 to 3e38.
    if (!std::isfinite(longest) || !(longest > 0.f)) {
        r.error = name + ": degenerate model: its bounding box has zero size";
        return r;
    }
    // Flatness is relative to the longest side, so the model's units do not matter: at length
    // 1000, a depth of 0.001 or less is refused.
    for (int k = 0; k < 3; ++k)
        if (extent[k] <= longest * 1e-6f) {
            r.error = name + std::string(": degenerate model: it is flat (no depth along ") + "xyz"[k] + ")";
            return r;
        }
    // The longest side spans `cells` cubes. Every point is pulled a hair toward the box's
    // centre, so a face that lies exactly on the outer side of the box touches only the cubes
    // inside it and not the next layer.
    const float s = float(cells) / longest;
    // With 64 cells the longest side runs from 0 to 64 before the pull and from 0.00032 to
    // 63.99968 after it. The half subtracted in map then gives about -0.4997 to 63.4997, the span
    // of unit cubes centred on 0 to 63. Shorter sides also start near -0.5, so the model sits at
    // the low corner and is not centred.
    const float keep = 1.f - 1e-5f;
    std::vector<Triangle> lattice;
    lattice.reserve(triangles.size());
    auto map = [&](const glm::vec3& p) {
        const glm::vec3 u = (p - lo) * s, c = extent * s * 0.5f;
        return c + (u - c) * keep - glm::vec3(0.5f);
    };
    for (const Triangle& t : triangles) lattice.push_back({map(t.a), map(t.b), map(t.c)});

    CreateDataFromObject tool;
    tool.MaxSize = cells;
    tool.progress = progress;
    tool.Start();
    tool.MarkTriangles(lattice);
    // Counted before CountAndFill, because filled is CountActive less this number: a solid block 4
    // cubes wide with 56 touched and 64 active has 8 filled.
    for (const CubeData& c : tool.ListBlock) r.touched += c.Active ? 1 : 0;
    if (r.touched == 0) {
        r.error = name + ": the model touches no cube of the lattice";
        return r;
    }
    tool.CountAndFill();
    r.filled = tool.CountActive - r.touched;
    r.line = tool.GenShape();
    if (withPreview) r.preview = tool.BuildShape();
    r.ok = true;
    return r;
}

ModelShape ModelToShape(const std::string& path, int cells, const std::function<void(int, int)>& progress,
                        const ModelReadLimits& limits, bool withPreview) {
    ModelShape r;
    // The lattice size is checked before the file is read, so a wrong --cells costs nothing.
    if (cells < kMinModelCells || cells > kMaxModelCells) return TrianglesToShape({}, cells, path);
    std::vector<Triangle> triangles;
    if (!ReadModelTriangles(path, triangles, r.error, limits)) return r;
    return TrianglesToShape(triangles, cells, path, progress, withPreview);
}

bool AppendShapeLine(const std::string& path, const std::string& line, std::string& error) {
    std::string old;
    std::error_code ec;
    // The whole file is rewritten below, so one that exists but cannot be read must stop here;
    // treated as empty, it would lose its old lines.
    if (std::filesystem::exists(path, ec) && !ReadTextFile(path, old)) {
        error = path + ": cannot be read";
        return false;
    }
    if (!old.empty() && old.back() != '\n') old += '\n';
    if (!WriteFileReplacing(path, old + line + "\n")) {
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

namespace {

struct Rgb {
    float r, g, b;
};

// Fills a convex quad (screen points in order) with one colour.
void FillQuad(std::vector<unsigned char>& img, int w, int h, const glm::vec2 (&q)[4], Rgb c) {
    float minX = q[0].x, maxX = q[0].x, minY = q[0].y, maxY = q[0].y;
    for (const glm::vec2& p : q) {
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
    }
    // Clamping to the image keeps the pixel index in range, and a quad wholly outside leaves an
    // empty loop.
    const int x0 = std::max(0, int(std::floor(minX))), x1 = std::min(w - 1, int(std::ceil(maxX)));
    const int y0 = std::max(0, int(std::floor(minY))), y1 = std::min(h - 1, int(std::ceil(maxY)));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const glm::vec2 p(float(x) + 0.5f, float(y) + 0.5f);
            // A pixel is outside when its centre lies left of one edge and right of another, so
            // either winding works. For the square (0,0), (2,0), (2,2), (0,2), the point (2.5,0.5)
            // gives +1 at the first edge and -1 at the second and is skipped. A centre exactly on
            // an edge gives zero there, which counts for neither side.
            bool pos = false, neg = false;
            for (int k = 0; k < 4; ++k) {
                const glm::vec2 a = q[k], b = q[(k + 1) % 4];
                const float cr = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
                pos |= cr > 0.f;
                neg |= cr < 0.f;
            }
            if (pos && neg) continue;
            unsigned char* px = &img[(size_t(y) * w + x) * 3];
            px[0] = (unsigned char)(c.r * 255.f), px[1] = (unsigned char)(c.g * 255.f),
            px[2] = (unsigned char)(c.b * 255.f);
        }
}

// A cube face: its edge in a darker shade, so the cells read one by one, and its inside.
void FillFace(std::vector<unsigned char>& img, int w, int h, const glm::vec2 (&q)[4], Rgb c) {
    FillQuad(img, w, h, q, {c.r * 0.75f, c.g * 0.75f, c.b * 0.75f});
    const glm::vec2 mid = (q[0] + q[1] + q[2] + q[3]) * 0.25f;
    glm::vec2 inner[4];
    // Shrinking to 0.86 about the middle leaves 7 percent of the dark quad showing along each
    // side, so the dark one must be painted first.
    for (int k = 0; k < 4; ++k) inner[k] = mid + (q[k] - mid) * 0.86f;
    FillQuad(img, w, h, inner, c);
}

}  // namespace

bool WriteShapePreview(const std::string& path, const std::vector<PreviewCube>& cubes, std::string& error) {
    constexpr int kSize = 512;
    std::vector<unsigned char> img(size_t(kSize) * kSize * 3, 236);
    // Rounded to whole cells, duplicates merge, and the set answers the neighbour lookups below.
    std::set<std::tuple<int, int, int>> cells;
    for (const PreviewCube& c : cubes)
        cells.insert(
            {int(std::lround(c.position.x)), int(std::lround(c.position.y)), int(std::lround(c.position.z))});
    // Isometric view from the (+x, +y, +z) corner: screen x along x - z, screen y down along -y.
    const float cx = std::cos(0.5235988f), sy = 0.5f;
    // One step along x moves a point by (0.866, 0.5) and one step up by (0, -1), as image rows
    // grow downward. (1,1,1) lands on (0,0) like the origin, so x + y + z measures nearness to the
    // viewer.
    auto project = [&](float x, float y, float z) { return glm::vec2((x - z) * cx, (x + z) * sy - y); };
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const auto& [x, y, z] : cells)
        for (int dx = 0; dx <= 1; ++dx)
            for (int dy = 0; dy <= 1; ++dy)
                for (int dz = 0; dz <= 1; ++dz) {
                    const glm::vec2 p = project(float(x + dx), float(y + dy), float(z + dz));
                    lo = glm::min(lo, p), hi = glm::max(hi, p);
                }
    const float span = std::max(hi.x - lo.x, hi.y - lo.y);
    // The larger extent fills 0.9 of the picture: a single cube spans 2 units in height, giving a
    // scale of 230.4. Without cubes the inverted bounds cancel out in the offset, and a plain
    // background is written.
    const float scale = cells.empty() ? 1.f : 0.9f * kSize / std::max(span, 1e-3f);
    const glm::vec2 offset = glm::vec2(kSize) * 0.5f - (lo + hi) * 0.5f * scale;
    auto screen = [&](float x, float y, float z) { return project(x, y, z) * scale + offset; };
    // Far cubes first: the viewer looks from the corner of highest x + y + z.
    std::vector<std::tuple<int, int, int>> order(cells.begin(), cells.end());
    // There is no depth buffer, so nearer cubes must paint over farther ones. Cubes with equal
    // sums meet at most along their outlines, so their order among themselves hardly matters.
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
        return std::get<0>(a) + std::get<1>(a) + std::get<2>(a) <
               std::get<0>(b) + std::get<1>(b) + std::get<2>(b);
    });
    const Rgb top{0.98f, 0.70f, 0.62f}, right{0.85f, 0.50f, 0.44f}, front{0.70f, 0.38f, 0.34f};
    for (const auto& [x, y, z] : order) {
        const float X = float(x), Y = float(y), Z = float(z);
        // Only the three sides facing the viewer are drawn, and one pressed against a neighbouring
        // cube is skipped as hidden.
        if (!cells.count({x, y + 1, z})) {
            // The corners go round the face in order, which the inside test in FillQuad relies on.
            const glm::vec2 q[4] = {screen(X, Y + 1, Z), screen(X + 1, Y + 1, Z), screen(X + 1, Y + 1, Z + 1),
                                    screen(X, Y + 1, Z + 1)};
            FillFace(img, kSize, kSize, q, top);
        }
        if (!cells.count({x + 1, y, z})) {
            const glm::vec2 q[4] = {screen(X + 1, Y, Z), screen(X + 1, Y + 1, Z), screen(X + 1, Y + 1, Z + 1),
                                    screen(X + 1, Y, Z + 1)};
            FillFace(img, kSize, kSize, q, right);
        }
        if (!cells.count({x, y, z + 1})) {
            const glm::vec2 q[4] = {screen(X, Y, Z + 1), screen(X + 1, Y, Z + 1), screen(X + 1, Y + 1, Z + 1),
                                    screen(X, Y + 1, Z + 1)};
            FillFace(img, kSize, kSize, q, front);
        }
    }
    // The picture gets its final name only once completely written, so a failed write leaves an
    // existing picture at path untouched.
    const std::string tmp = path + ".tmp";
    if (!stbi_write_png(tmp.c_str(), kSize, kSize, 3, img.data(), kSize * 3) ||
        std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        error = path + ": cannot be written";
        return false;
    }
    return true;
}

}  // namespace quillow
