// The model-to-shape tool at its largest: a sphere of 100,000 triangles on a 64-cell lattice,
// from triangles in memory and from the OBJ file through the model reader. Aim: under 1 s.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "authoring/model_files.h"
#include "authoring/model_to_shape.h"

namespace quillow {
namespace {

// 2 * 158 * 316 = 99,856 triangles.
constexpr int kRings = 158, kSegments = 316, kCells = 64;

std::string ModelFile() {
    static const std::string path = [] {
        const std::string p = (std::filesystem::temp_directory_path() / "quillow_bench_sphere.obj").string();
        std::ofstream(p, std::ios::binary) << test::SphereObj(1.f, kRings, kSegments);
        return p;
    }();
    return path;
}

void BM_TrianglesToShape(benchmark::State& state) {
    std::vector<Triangle> triangles;
    std::string error;
    if (!ReadModelTriangles(ModelFile(), triangles, error)) state.SkipWithError(error.c_str());
    for (auto _ : state) {
        ModelShape s = TrianglesToShape(triangles, kCells, "sphere");
        benchmark::DoNotOptimize(s.line.data());
    }
    state.counters["triangles"] = double(triangles.size());
}
BENCHMARK(BM_TrianglesToShape)->Unit(benchmark::kMillisecond);

void BM_ModelFileToShape(benchmark::State& state) {
    const std::string file = ModelFile();
    for (auto _ : state) {
        ModelShape s = ModelToShape(file, kCells);
        if (!s.ok) state.SkipWithError(s.error.c_str());
        benchmark::DoNotOptimize(s.line.data());
    }
}
BENCHMARK(BM_ModelFileToShape)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillow

BENCHMARK_MAIN();
