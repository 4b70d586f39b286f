// The model-to-shape tool: a lattice of MaxSize^3 unit cubes laid over a model, the cubes the
// model's triangles touch marked Active, the hollow inside filled, and the result written as one
// shape line. Owned by the designers' tool (quillow-levels model) or the editor's --model start;
// runs synchronously on the caller's thread.
#pragma once
#include <functional>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "authoring/triangle_box.h"

namespace quillow {

// One lattice cube. The scene links of the authoring scene (its body and arrow transforms) have
// no part here: the tool runs without a scene, and the preview is drawn from BuildShape.
struct CubeData {
    int Id = 0;
    int ShapeId = 0;
    bool Active = false;  // the cube belongs to the shape
    glm::ivec3 pos{0};    // lattice coordinates
};

// One cube of the preview copy: its name x_y_z and its world position, 30 units to the side.
struct PreviewCube {
    std::string name;
    glm::vec3 position{0.f};
};

class CreateDataFromObject {
public:
    int MaxSize = 0;
    std::vector<CubeData> ListBlock;                      // every cube, x outermost, z innermost
    std::vector<std::vector<std::vector<int>>> ListData;  // [x][y][z] -> index into ListBlock
    int CountActive = 0;
    bool ShowTest = false;  // when set, Start builds nothing

    // Log lines ("Total block = ", "find count = "); progress of MarkTriangles (done, total).
    std::function<void(const std::string&)> log;
    std::function<void(int, int)> progress;

    // Unless ShowTest: makes ListData and the lattice (CreateBlock).
    void Start();
    void CreateBlock();
    CubeData& At(int x, int y, int z) { return ListBlock[size_t(ListData[size_t(x)][size_t(y)][size_t(z)])]; }

    // The trigger volumes: every cube a triangle overlaps becomes Active. Triangles are in
    // lattice space, where cube (x, y, z) is the unit box centred on (x, y, z).
    void MarkTriangles(const std::vector<Triangle>& triangles);

    // The Space key: counts the active cubes into CountActive, fills, logs the total.
    void CountAndFill();
    // One pass in ListBlock order: an inactive cube with an active cube on each of its six axis
    // rays becomes active, counting at once for later cubes. Returns the number of fills.
    int FillBlock();
    // The active cubes as a copy 30 units to the side, y outermost, then x, then z.
    std::vector<PreviewCube> BuildShape() const;
    // The shape line: z span | x span | y span, then "|1" or "|-1" per cube of the active cubes'
    // box, y outermost, x, z innermost. Empty when no cube is active.
    std::string GenShape() const;

private:
    void Log(const std::string& line) const;
    // Lowest and highest lattice coordinate of the active cubes; false when none is active.
    bool ActiveBounds(glm::ivec3& lo, glm::ivec3& hi) const;
};

}  // namespace quillow
