// The model-to-shape tool: the lattice rules of CreateDataFromObject (fill, line order, preview),
// models written by the tests through the real reader, every bad input of quillow-levels model,
// and a shape from a model turned into a level that validates.
#include "authoring/model_to_shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string_view>

#include "authoring/create_data_from_object.h"
#include "authoring/model_files.h"
#include "rules/level_string.h"
#include "support/files.h"
#include "support/process.h"

namespace quillow {
namespace {

namespace fs = std::filesystem;

// A lattice with exactly the given cubes active (no model, no fill).
CreateDataFromObject Lattice(int size, const std::vector<glm::ivec3>& active) {
    CreateDataFromObject t;
    t.MaxSize = size;
    t.Start();
    for (const glm::ivec3& p : active) t.At(p.x, p.y, p.z).Active = true;
    return t;
}

// Every cube of a size^3 lattice for which `keep` holds.
std::vector<glm::ivec3> Cubes(int size, const std::function<bool(int, int, int)>& keep) {
    std::vector<glm::ivec3> out;
    for (int x = 0; x < size; ++x)
        for (int y = 0; y < size; ++y)
            for (int z = 0; z < size; ++z)
                if (keep(x, y, z)) out.push_back({x, y, z});
    return out;
}

Board ParseShape(const std::string& line) {
    LevelParseOptions relaxed;
    relaxed.checkCellCodes = false;
    LevelParseResult r = ParseLevelString(line, relaxed);
    EXPECT_TRUE(r.ok) << r.error;
    return r.board;
}

int Inside(const Board& b) {
    return int(std::count_if(b.blocks.begin(), b.blocks.end(), [](int c) { return c != -1; }));
}

TEST(CreateDataFromObjectTest, CentreCubeAloneIsTheOneCellLine) {
    CreateDataFromObject t = Lattice(3, {{1, 1, 1}});
    t.CountAndFill();
    EXPECT_EQ(t.CountActive, 1);
    EXPECT_EQ(t.GenShape(), "1|1|1|1");
    ASSERT_EQ(t.BuildShape().size(), 1u);
    EXPECT_EQ(t.BuildShape()[0].name, "1_1_1");
    EXPECT_EQ(t.BuildShape()[0].position, glm::vec3(31, 1, 1));
}

TEST(CreateDataFromObjectTest, LineIsZThenXThenYSpansWithYOutermostCells) {
    // Spans: x 2, y 2, z 3. Cell index = z + 3 * (x + 2 * y), so the line's first size is the
    // z span (columns), then x (rows), then y (layers).
    CreateDataFromObject t = Lattice(4, {{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2, 1, 2}});
    EXPECT_EQ(t.GenShape(), "3|2|2|1|-1|-1|1|-1|-1|-1|-1|-1|1|-1|1");
    std::vector<std::string> names;
    for (const PreviewCube& c : t.BuildShape()) names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"1_0_0", "2_0_0", "2_1_0", "2_1_2"}));
}

TEST(CreateDataFromObjectTest, FillTakesCubesEnclosedOnAllSixRays) {
    struct Case {
        const char* what;
        int size;
        std::function<bool(int, int, int)> active;
        int fills;
    };
    auto onFace = [](int n) {
        return [n](int x, int y, int z) {
            return x == 0 || y == 0 || z == 0 || x == n - 1 || y == n - 1 || z == n - 1;
        };
    };
    const Case cases[] = {
        {"a hollow box fills solid", 5, onFace(5), 27},
        // A cup: the box without its top; every inside cube looks out through the open top.
        {"a notch open along y stays empty", 5,
         [](int x, int y, int z) { return (x == 0 || x == 4 || z == 0 || z == 4 || y == 0) && y < 5; }, 0},
        // The same cup upside down: the inside looks out downward. The downward ray starts
        // afresh in every x slice, so the wall at x = 0 does not close the floor.
        {"a box open at the bottom stays empty", 5,
         [](int x, int y, int z) { return x == 0 || x == 4 || z == 0 || z == 4 || y == 4; }, 0},
        // A one-cube tunnel along z through a solid block: the tunnel's cubes see out along z.
        {"a tunnel open along z stays empty", 3, [](int x, int y, int) { return !(x == 1 && y == 1); }, 0},
        // A box with a hole in one face: the cube behind it sees out, its neighbours do not.
        {"a hole in one face empties the line behind it", 5,
         [](int x, int y, int z) {
             return (x == 0 || y == 0 || z == 0 || x == 4 || y == 4 || z == 4) &&
                    !(x == 2 && y == 2 && z == 4);
         },
         24},
    };
    for (const Case& c : cases) {
        CreateDataFromObject t = Lattice(c.size, Cubes(c.size, c.active));
        const int before = int(Cubes(c.size, c.active).size());
        t.CountAndFill();
        EXPECT_EQ(t.CountActive - before, c.fills) << c.what;
        // Faces of the lattice are never filled.
        for (const CubeData& cube : t.ListBlock)
            if (cube.pos.x == 0 || cube.pos.y == 0 || cube.pos.z == 0 || cube.pos.x == c.size - 1 ||
                cube.pos.y == c.size - 1 || cube.pos.z == c.size - 1)
                EXPECT_EQ(cube.Active, c.active(cube.pos.x, cube.pos.y, cube.pos.z)) << c.what;
    }
}

TEST(CreateDataFromObjectTest, NoActiveCubeGivesNoLine) {
    // A line of sizes without cells ("-100|-100|-100") would corrupt the shape file: no line at all.
    CreateDataFromObject t = Lattice(4, {});
    t.MarkTriangles({{glm::vec3(10, 10, 10), glm::vec3(11, 10, 10), glm::vec3(10, 11, 10)}});
    EXPECT_EQ(t.GenShape(), "");
    EXPECT_TRUE(t.BuildShape().empty());
}

TEST(TriangleBoxTest, ExactOverlapNotBoundingBox) {
    // A slanted triangle whose bounding box covers the unit box at the origin, but which passes
    // by its corner.
    const Triangle t{glm::vec3(0.9f, 2, 0), glm::vec3(2, 0.9f, 0), glm::vec3(2, 2, 0)};
    EXPECT_FALSE(TriangleOverlapsBox(t, glm::vec3(1, 1, 0), glm::vec3(0.05f)));
    EXPECT_TRUE(TriangleOverlapsBox(t, glm::vec3(1.5f, 1.5f, 0), glm::vec3(0.05f)));
    // Separated only by the triangle's plane.
    const Triangle slab{glm::vec3(-5, -5, 0.6f), glm::vec3(5, -5, 0.6f), glm::vec3(0, 5, 0.6f)};
    EXPECT_FALSE(TriangleOverlapsBox(slab, glm::vec3(0), glm::vec3(0.5f)));
    EXPECT_TRUE(TriangleOverlapsBox(slab, glm::vec3(0, 0, 0.2f), glm::vec3(0.5f)));
}

// Whether a triangle meets the closed unit cube about `centre`, found by clipping the triangle
// against the cube's six planes: a different road from the separating axes.
bool ClippedTriangleMeetsCube(const Triangle& t, const glm::vec3& centre) {
    std::vector<glm::vec3> poly{t.a, t.b, t.c};
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-1.f, 1.f}) {
            // Keep the part with side * (p - centre)[axis] <= 0.5.
            auto d = [&](const glm::vec3& p) { return side * (p[axis] - centre[axis]) - 0.5f; };
            std::vector<glm::vec3> out;
            for (size_t i = 0; i < poly.size(); ++i) {
                const glm::vec3 &p = poly[i], &q = poly[(i + 1) % poly.size()];
                const float dp = d(p), dq = d(q);
                if (dp <= 0.f) out.push_back(p);
                if ((dp < 0.f && dq > 0.f) || (dp > 0.f && dq < 0.f))
                    out.push_back(p + (q - p) * (dp / (dp - dq)));
            }
            poly = std::move(out);
            if (poly.empty()) return false;
        }
    return true;
}

TEST(CreateDataFromObjectTest, OneSlantedTriangleMarksExactlyTheCubesItCrosses) {
    // Slanted against every axis, so most cubes of its bounding box lie off its plane.
    const Triangle t{glm::vec3(0.3f, 1.2f, 0.7f), glm::vec3(14.6f, 3.1f, 9.4f),
                     glm::vec3(4.2f, 13.7f, 12.9f)};
    const int n = 16;
    CreateDataFromObject lattice = Lattice(n, {});
    lattice.MarkTriangles({t});
    int marked = 0, expected = 0;
    for (const CubeData& c : lattice.ListBlock) {
        const bool crossed = ClippedTriangleMeetsCube(t, glm::vec3(c.pos));
        EXPECT_EQ(c.Active, crossed) << c.pos.x << "_" << c.pos.y << "_" << c.pos.z;
        marked += c.Active ? 1 : 0;
        expected += crossed ? 1 : 0;
    }
    EXPECT_EQ(marked, expected);
    EXPECT_GT(expected, 100);
}

class ModelFileTest : public ::testing::Test {
protected:
    test::TempDir dir{"models"};
    std::string Write(const std::string& name, const std::string& text) {
        const fs::path p = dir.path() / name;
        std::ofstream(p, std::ios::binary) << text;
        return p.string();
    }
    ModelShape Convert(const std::string& name, const std::string& text, int cells) {
        ModelShape r = ModelToShape(Write(name, text), cells);
        EXPECT_TRUE(r.ok) << r.error;
        return r;
    }
};

TEST_F(ModelFileTest, BoxFillsItsLatticeAndKeepsItsProportions) {
    ModelShape cube = Convert("cube.obj", test::BoxObj(2, 2, 2), 4);
    EXPECT_EQ(cube.touched, 56);  // the 4^3 lattice's shell; faces touch no cube outside it
    EXPECT_EQ(cube.filled, 8);
    EXPECT_EQ(Inside(ParseShape(cube.line)), 64);
    // x 8 long, y 4, z 2: the line's sizes are z | x | y, each exactly its share of 8 cells.
    ModelShape box = Convert("box.obj", test::BoxObj(4, 2, 1), 8);
    const Board b = ParseShape(box.line);
    EXPECT_EQ(b.xSize, 2);
    EXPECT_EQ(b.ySize, 8);
    EXPECT_EQ(b.height, 4);
    EXPECT_EQ(Inside(b), 64);
}

TEST_F(ModelFileTest, BoxWithAMissingFaceStaysHollowBehindIt) {
    const int n = 6;
    ModelShape open = Convert("cup.obj", test::BoxObj(1, 1, 1, false), n);
    EXPECT_EQ(open.filled, 0);
    EXPECT_EQ(Inside(ParseShape(open.line)), n * n * n - (n - 2) * (n - 2) * (n - 1));
}

TEST_F(ModelFileTest, SphereCountIsCloseToItsVolume) {
    const int n = 32;
    ModelShape s = Convert("sphere.obj", test::SphereObj(1.f, 48, 96), n);
    const Board b = ParseShape(s.line);
    EXPECT_EQ(b.xSize, n);
    EXPECT_EQ(b.ySize, n);
    EXPECT_EQ(b.height, n);
    const double volume = 3.14159265 / 6.0 * n * n * n;  // a ball of diameter n cells
    // The surface layer counts whole cubes, so the count runs a little above the volume.
    EXPECT_GT(Inside(b), volume);
    EXPECT_LT(Inside(b), volume * 1.2) << Inside(b) << " cells for a volume of " << volume;
    EXPECT_GT(s.filled, s.touched);  // most of a ball is its inside
    const int c = n / 2;
    EXPECT_NE(b.blocks[size_t(c + n * (c + n * c))], -1);
    EXPECT_EQ(b.blocks[0], -1);  // the corner of the box is outside the ball
}

TEST_F(ModelFileTest, TorusKeepsItsHoleAndFillsItsTube) {
    const int n = 24;
    ModelShape t = Convert("torus.obj", test::TorusObj(2.f, 1.f, 96, 48), n);
    const Board b = ParseShape(t.line);
    // Lying flat about y: 24 across (z and x), 8 high (y).
    EXPECT_EQ(b.xSize, n);
    EXPECT_EQ(b.ySize, n);
    EXPECT_EQ(b.height, 8);
    auto at = [&](int col, int row, int layer) { return b.blocks[size_t(col + n * (row + n * layer))]; };
    for (int layer = 0; layer < b.height; ++layer)
        for (int d = -1; d <= 0; ++d)
            EXPECT_EQ(at(n / 2 + d, n / 2 + d, layer), -1) << "hole, layer " << layer;
    EXPECT_NE(at(n / 2, 2, 4), -1);  // inside the tube
    EXPECT_GT(t.filled, 0);
}

// Model files that lie or break the importer, written here by hand.
const std::string kPlyHeadTruncated =
    "ply\nformat ascii 1.0\nelement vertex 3\nproperty float x\nproperty float y\nproperty float z\n"
    "element face 1\nproperty list uchar int vertex_indices\nen";

std::string Off(const std::string& counts, const std::string& vertices) {
    return "OFF\n" + counts + "\n" + vertices + "3 0 1 2\n3 0 1 3\n3 1 2 3\n3 0 2 3\n";
}

TEST_F(ModelFileTest, HostileFilesAreRefusedWithTheirReason) {
    const std::string tetra = "0 0 0\n1 0 0\n0 1 0\n0 0 1\n";
    struct Case {
        std::string name, text, reason;
        uint64_t memory = ModelReadLimits{}.memoryBytes;
    };
    const Case cases[] = {
        {"huge.off", Off("3000000000 3000000000 0", tetra),
         "the header claims 3000000000 vertices and 3000000000 faces, more than the file's"},
        {"huge.ply",
         "ply\nformat binary_little_endian 1.0\nelement vertex 400000000\nproperty float x\nproperty float "
         "y\nproperty float z\nelement face 1\nproperty list uchar int vertex_indices\nend_header\n" +
             std::string(64, '\0'),
         "the header claims 400000000 vertices and 1 faces, more than the file's"},
        {"budget.off", Off("4 4 0", tetra),
         "the header claims 4 vertices and 4 faces, more than the memory budget of 256 bytes", 256},
        {"cut.ply", kPlyHeadTruncated, "the PLY header is cut short"},
        {"nan.off", Off("4 4 0", "0 0 0\n1 0 0\n0 1 0\nnan 0 1\n"),
         "vertex 3 (nan, 0, 1) is not a finite point"},
        {"inf.obj", "v 0 0 0\nv 1 0 0\nv 0 1e39 0\nf 1 2 3\n", "vertex 2 (0, inf, 0) is not a finite point"},
    };
    for (const Case& c : cases) {
        std::vector<Triangle> triangles;
        std::string error;
        ModelReadLimits limits;
        limits.seconds = 5;
        limits.memoryBytes = c.memory;
        EXPECT_FALSE(ReadModelTriangles(Write(c.name, c.text), triangles, error, limits)) << c.name;
        EXPECT_NE(error.find(c.name + ": " + c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(triangles.empty()) << c.name;
    }
    // The same counts honestly backed are read.
    std::vector<Triangle> triangles;
    std::string error;
    EXPECT_TRUE(ReadModelTriangles(Write("tetra.off", Off("4 4 0", tetra)), triangles, error)) << error;
    EXPECT_EQ(triangles.size(), 4u);
}

TEST_F(ModelFileTest, ImportPastItsLimitsIsStopped) {
    // A model large enough that its import takes far longer than the limits allow.
    const std::string big = Write("big.obj", test::SphereObj(1.f, 200, 400));
    struct Case {
        const char* what;
        ModelReadLimits limits;
        const char* reason;
    };
    const Case cases[] = {
        {"time", {0.01, ModelReadLimits{}.memoryBytes}, "the import took longer than its limit of 0.01 s"},
        {"memory", {30.0, uint64_t(1) << 20}, "memory budget of 1 MB"},
    };
    for (const Case& c : cases) {
#if defined(__SANITIZE_ADDRESS__)
        // The sanitizer's allocator runs without the address-space cap (see model_reader.cpp).
        if (std::string_view(c.what) == "memory") continue;
#endif
        std::vector<Triangle> triangles;
        std::string error;
        EXPECT_FALSE(ReadModelTriangles(big, triangles, error, c.limits)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    std::vector<Triangle> triangles;
    std::string error;
    ASSERT_TRUE(ReadModelTriangles(big, triangles, error)) << error;
    EXPECT_EQ(triangles.size(), 2u * 200 * 400);
}

// ---- quillow-levels model ----

class ModelCommandTest : public ModelFileTest {
protected:
    test::ProcessResult Run(const std::string& args) {
        return test::RunProcess("cd '" + dir.path().string() +
                                "' && '" QUILLOW_LEVELS_TOOL "' --resources '" + dir.path().string() + "' " +
                                args + " 2>&1");
    }
};

TEST_F(ModelCommandTest, BadInputNamesTheFileAndWritesNothing) {
    Write("empty.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\n");
    Write("flat.obj", "v 0 0 0\nv 1 0 0\nv 1 1 0\nv 0 1 0\nf 1 2 3 4\n");
    Write("point.obj", "v 1 1 1\nv 1 1 1\nv 1 1 1\nf 1 2 3\n");
    Write("junk.xyz", "hello\n");
    Write("huge.off", Off("2000000000 2000000000 0", "0 0 0\n1 0 0\n0 1 0\n0 0 1\n"));
    Write("cut.ply", kPlyHeadTruncated);
    Write("nan.off", Off("4 4 0", "0 0 0\n1 0 0\nnan 1 0\n0 0 1\n"));
    Write("cube.obj", test::BoxObj(1, 1, 1));
    fs::create_directory(dir.path() / "folder.obj");
    struct Case {
        std::string args, file, reason;
    };
    const Case cases[] = {
        {"model missing.obj --cells 8", "missing.obj", "no such file"},
        {"model folder.obj --cells 8", "folder.obj", "is a folder"},
        {"model junk.xyz --cells 8", "junk.xyz", "not a model file"},
        {"model empty.obj --cells 8", "empty.obj", "no triangles"},
        {"model huge.off --cells 16", "huge.off", "more than the file's"},
        {"model cut.ply --cells 8 --time-limit 2", "cut.ply", "cut short"},
        {"model nan.off --cells 8", "nan.off", "vertex 2 (nan, 1, 0) is not a finite point"},
        {"model flat.obj --cells 8", "flat.obj", "flat"},
        {"model point.obj --cells 8", "point.obj", "zero size"},
        {"model cube.obj --cells 0", "cube.obj", "--cells must be from 1 to 64"},
        {"model cube.obj --cells 65", "cube.obj", "--cells must be from 1 to 64"},
    };
    for (const Case& c : cases) {
        const test::ProcessResult r = Run(c.args + " --output out.txt --preview out.png");
        EXPECT_EQ(r.exit, 1) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.file + ": "), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_NE(r.output.find(c.reason), std::string::npos) << c.args << "\n" << r.output;
        EXPECT_FALSE(fs::exists(dir.path() / "out.txt")) << c.args;
        EXPECT_FALSE(fs::exists(dir.path() / "out.png")) << c.args;
    }
    EXPECT_EQ(Run("model cube.obj").exit, 2);  // no --cells: a wrong argument
    EXPECT_EQ(Run("model cube.obj --cells 4 --time-limit 0").exit, 2);
}

TEST_F(ModelCommandTest, AppendsOneLineAndWritesThePreview) {
    Write("cube.obj", test::BoxObj(1, 1, 1));
    Write("shapes.txt", "1|1|1|1");  // an old last line without its line feed
    const test::ProcessResult r = Run("model cube.obj --cells 2 --output shapes.txt --preview cube.png");
    ASSERT_EQ(r.exit, 0) << r.output;
    EXPECT_EQ(test::ReadFile(dir.path() / "shapes.txt"), "1|1|1|1\n2|2|2|1|1|1|1|1|1|1|1\n");
    EXPECT_EQ(test::ReadFile(dir.path() / "cube.png").substr(1, 3), "PNG");
    EXPECT_FALSE(fs::exists(dir.path() / "shapes.txt.tmp"));
}

TEST_F(ModelCommandTest, ShapeFromAModelBecomesALevelThatValidates) {
    Write("sphere.obj", test::SphereObj(1.f, 16, 32));
    ASSERT_EQ(Run("model sphere.obj --cells 6 --output shape.txt").exit, 0);
    const test::ProcessResult level = Run("--seed 3 level-from-shape --output ball.txt");
    ASSERT_EQ(level.exit, 0) << level.output;
    const test::ProcessResult check = Run("validate ball.txt --kind level");
    EXPECT_EQ(check.exit, 0) << check.output;
    EXPECT_NE(check.output.find("ball.txt:1: ok 6x6x6"), std::string::npos) << check.output;
}

}  // namespace
}  // namespace quillow
