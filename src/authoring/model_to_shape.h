// From a model file to a shape line: reads the model's triangles (Assimp: OBJ, STL, PLY, glTF,
// FBX, ...), scales its bounding box so the longest side spans the lattice, runs
// CreateDataFromObject, and writes the line and a preview picture. Used by quillow-levels model
// and by the editor's --model start; synchronous on the caller's thread, the import itself in a
// child process under a time and memory limit.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "authoring/create_data_from_object.h"

namespace quillow {

inline constexpr int kMinModelCells = 1;
inline constexpr int kMaxModelCells = 64;

struct ModelShape {
    bool ok = false;
    std::string error;  // "FILE: what is wrong" when !ok
    std::string line;   // the shape line (plain level string of 1 and -1)
    int triangles = 0;
    int touched = 0;                   // cubes a triangle overlaps
    int filled = 0;                    // cubes FillBlock added
    std::vector<PreviewCube> preview;  // BuildShape's copy, when asked for
};

// What reading one model may cost. The import runs in a child process that is stopped when
// it takes longer or claims more memory (on top of what the caller already maps).
struct ModelReadLimits {
    double seconds = 60.0;
    uint64_t memoryBytes = uint64_t(2) << 30;
};

// The triangles of every mesh of the model, node transforms applied. False with `error` (naming
// the file) when it is missing, not a regular file, unreadable, of a kind no importer knows,
// holds no triangle or a vertex that is not a finite point, claims more vertices and faces
// than its size can hold or the memory budget allows, or is not read within the limits.
bool ReadModelTriangles(const std::string& path, std::vector<Triangle>& triangles, std::string& error,
                        const ModelReadLimits& limits = {});

// The whole tool on triangles already read; `name` is the file named in errors. Without
// `withPreview` the preview stays empty: the editor opens the line only, and a 64-cell model's
// preview is a quarter of a million named cubes.
ModelShape TrianglesToShape(const std::vector<Triangle>& triangles, int cells, const std::string& name,
                            const std::function<void(int, int)>& progress = {}, bool withPreview = true);
// Reads the model, then TrianglesToShape.
ModelShape ModelToShape(const std::string& path, int cells,
                        const std::function<void(int, int)>& progress = {},
                        const ModelReadLimits& limits = {}, bool withPreview = true);

// Appends one line to a shape file (created when missing) through a temporary file and a rename;
// an old last line without its line feed gets one first. False with `error` on failure.
bool AppendShapeLine(const std::string& path, const std::string& line, std::string& error);

// A PNG picture of the cubes, seen from above one corner; false with `error` on failure.
bool WriteShapePreview(const std::string& path, const std::vector<PreviewCube>& cubes, std::string& error);

}  // namespace quillow
