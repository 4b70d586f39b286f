// Game scene benchmarks, headless on a fixed 1/60 s clock: the frame update (every component's
// Update, physics and routines, no drawing) while a large board is in play and while it flies
// in, and the time from building the scene to the end of its first Step. Drawing is measured in
// bench/render, the real binary by bench/game_binary/run.py.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "authoring/model_to_shape.h"
#include "core/level_controller.h"
#include "modes/editor/editor_mode.h"
#include "platform/engine/log.h"
#include "platform/engine/physics.h"
#include "platform/engine/resources.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/prefs/player_prefs.h"
#include "scene/scene_builder.h"
#include "scene/scene_config.h"

namespace quillow {
namespace {

namespace fs = std::filesystem;

fs::path ShippedAssets() {
    const char* env = std::getenv("QUILLOW_ASSETS_DIR");
    return env && *env ? fs::path(env) : fs::path(QUILLOW_DEFAULT_ASSETS_DIR);
}

// A temporary assets folder whose level resources hold one full cube of `side` blocks, all
// pointing up (so every block is a real block and the board never ends by itself).
class BoardAssets {
public:
    explicit BoardAssets(int side) {
        dir_ = fs::temp_directory_path() /
               ("quillow_bench_" + std::to_string(getpid()) + "_" + std::to_string(side));
        fs::create_directories(dir_ / "levels");
        fs::copy_file(ShippedAssets() / "scene.json", dir_ / "scene.json",
                      fs::copy_options::overwrite_existing);
        std::string line = std::to_string(side) + "|" + std::to_string(side) + "|" + std::to_string(side);
        for (int i = 0; i < side * side * side; ++i) line.append("|2");
        for (const char* name : {"level-easy", "level-hard"})
            std::ofstream(dir_ / "levels" / (std::string(name) + ".txt")) << line;
        Resources::SetAssetsDir(dir_);
    }
    ~BoardAssets() {
        Resources::SetAssetsDir({});
        fs::remove_all(dir_);
    }
    const fs::path& dir() const { return dir_; }

private:
    fs::path dir_;
};

SceneConfig Config(const fs::path& dir) {
    std::string error;
    auto config = LoadSceneConfig(dir / "scene.json", &error);
    if (!config) {
        LogError(error);
        std::abort();
    }
    return *config;
}

// A landed board at rest, or (turning) while the player spins the stack: every collider
// moves in the world but none relative to the others.
void FrameUpdateInPlay(benchmark::State& state, bool turning) {
    const int side = int(state.range(0));
    BoardAssets assets(side);
    const SceneConfig config = Config(assets.dir());
    PlayerPrefs::OpenInMemory();
    Screen::SetSize(540, 960);
    {
        auto world = std::make_unique<World>();
        world->SetFixedClock(1.f / 60.f);
        GameScene scene = BuildGameScene(config);
        for (int i = 0; i < 1200 && !scene.levelController->started; ++i) world->Step();
        if (!scene.levelController->started) state.SkipWithError("the board never landed");
        for (auto _ : state) {
            if (turning) scene.stackBody->angularVelocity = Vector3(0.f, 2.f, 0.f);
            world->Step();
        }
        state.counters["blocks"] = double(side * side * side);
    }
    PlayerPrefs::Close();
}
void BM_FrameUpdateInPlay(benchmark::State& state) {
    FrameUpdateInPlay(state, false);
}
void BM_FrameUpdateTurning(benchmark::State& state) {
    FrameUpdateInPlay(state, true);
}
BENCHMARK(BM_FrameUpdateInPlay)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameUpdateTurning)->Arg(9)->Arg(20)->Unit(benchmark::kMicrosecond);

// Frames while the board flies in, from the first frame to the one where every block has
// landed: blocks swirl through each other, so every collider moves on every physics step. The
// time is the mean frame; `worst_ms` is the slowest frame of all runs and `worst_later_ms` the
// slowest after the first (which also starts every component of the board), `frames` the
// frames per fly-in. Building the scene is not timed. Wall-clock figures: they depend on the
// machine's load, so compare runs made back to back.
void BM_FrameUpdateFlyIn(benchmark::State& state) {
    const int side = int(state.range(0));
    BoardAssets assets(side);
    const SceneConfig config = Config(assets.dir());
    Screen::SetSize(540, 960);
    double worst = 0, worstLater = 0;
    int frames = 0;
    for (auto _ : state) {
        PlayerPrefs::OpenInMemory();
        auto world = std::make_unique<World>();
        world->SetFixedClock(1.f / 60.f);
        GameScene scene = BuildGameScene(config);
        double total = 0;
        frames = 0;
        while (!scene.levelController->started && frames < 1200) {
            const auto start = std::chrono::steady_clock::now();
            world->Step();
            const double seconds =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            total += seconds;
            worst = std::max(worst, seconds);
            if (frames > 0) worstLater = std::max(worstLater, seconds);
            ++frames;
        }
        if (!scene.levelController->started) state.SkipWithError("the board never landed");
        state.SetIterationTime(total / std::max(frames, 1));
        world.reset();
        PlayerPrefs::Close();
    }
    state.counters["blocks"] = double(side * side * side);
    state.counters["frames"] = frames;
    state.counters["worst_ms"] = worst * 1e3;
    state.counters["worst_later_ms"] = worstLater * 1e3;
}
// 20 a side is the largest board the game plays (8,000 cells, see kPlayableBoard); larger boards
// are refused when they are read, so there is no fly-in of them to measure.
BENCHMARK(BM_FrameUpdateFlyIn)->Arg(20)->UseManualTime()->Iterations(3)->Unit(benchmark::kMicrosecond);

// The game's own share of start-up: building the scene and its first Step, headless. No window,
// GL context, shader compilation, draw or present: bench/game_binary/run.py times the real
// binary to its first buffer swap.
void BM_SceneBuildAndFirstStep(benchmark::State& state) {
    // The shipped assets: the first level of level-easy, as a new player sees it.
    Resources::SetAssetsDir(ShippedAssets());
    const SceneConfig config = Config(ShippedAssets());
    Screen::SetSize(540, 960);
    for (auto _ : state) {
        PlayerPrefs::OpenInMemory();
        auto world = std::make_unique<World>();
        world->SetFixedClock(1.f / 60.f);
        BuildGameScene(config);
        world->Step();
        state.PauseTiming();
        world.reset();
        PlayerPrefs::Close();
        state.ResumeTiming();
    }
    Resources::SetAssetsDir({});
}
BENCHMARK(BM_SceneBuildAndFirstStep)->Unit(benchmark::kMillisecond);

// A cube's 12 triangles, from 0 to 1 on each axis.
std::vector<Triangle> CubeTriangles() {
    const glm::vec3 p[8] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                            {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
    const int faces[12][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {0, 1, 5}, {0, 5, 4},
                              {3, 6, 2}, {3, 7, 6}, {0, 4, 7}, {0, 7, 3}, {1, 2, 6}, {1, 6, 5}};
    std::vector<Triangle> out;
    for (const auto& f : faces) out.push_back({p[f[0]], p[f[1]], p[f[2]]});
    return out;
}

// The shape editor opening a cube model of `side` cells (what --edit --model box.obj gives),
// start to the whole shape without the window: the triangles to a shape line, building the
// edit-mode scene and the Steps that lay the shape out (its surface and the layer behind it get
// blocks, a frame's worth at a time). Opening grows with the blocks, not their square. The
// real binary, window and drawing included: bench/game_binary/editor_open.py.
void BM_EditorOpensShape(benchmark::State& state) {
    const int side = int(state.range(0));
    Resources::SetAssetsDir(ShippedAssets());
    SceneConfig config = Config(ShippedAssets());
    const std::vector<Triangle> cube = CubeTriangles();
    config.editor.editing = true;
    config.editor.shapeFile = (fs::temp_directory_path() / "quillow_bench_shape.txt").string();
    Screen::SetSize(540, 960);
    for (auto _ : state) {
        const ModelShape shape = TrianglesToShape(cube, side, "cube", {}, /*withPreview=*/false);
        if (!shape.ok) state.SkipWithError(shape.error.c_str());
        config.editor.startShape = shape.line;
        PlayerPrefs::OpenInMemory();
        auto world = std::make_unique<World>();
        world->SetFixedClock(1.f / 60.f);
        const GameScene scene = BuildGameScene(config);
        int frames = 0;
        do {
            world->Step();
            ++frames;
        } while (scene.editor->QueuedBlockCount() > 0);
        state.PauseTiming();
        state.counters["frames"] = double(frames);
        state.counters["built"] = double(scene.levelController->blockList.size());
        state.counters["blocks"] = double(scene.editor->EditBlockCount());
        world.reset();
        PlayerPrefs::Close();
        state.ResumeTiming();
    }
    Resources::SetAssetsDir({});
}
BENCHMARK(BM_EditorOpensShape)->Arg(16)->Arg(32)->Arg(64)->Iterations(1)->Unit(benchmark::kMillisecond);

// A slow frame of the opened editor at rest: a third of a second of game time, so 17 physics
// steps, with nothing moving (what a live window runs after a long frame).
void BM_EditorLongFrameAtRest(benchmark::State& state) {
    const int side = int(state.range(0));
    Resources::SetAssetsDir(ShippedAssets());
    SceneConfig config = Config(ShippedAssets());
    std::string line = std::to_string(side) + "|" + std::to_string(side) + "|" + std::to_string(side);
    for (int i = 0; i < side * side * side; ++i) line.append("|1");
    config.editor.editing = true;
    config.editor.startShape = line;
    config.editor.shapeFile = (fs::temp_directory_path() / "quillow_bench_shape.txt").string();
    Screen::SetSize(540, 960);
    PlayerPrefs::OpenInMemory();
    {
        auto world = std::make_unique<World>();
        const GameScene scene = BuildGameScene(config);
        do world->Step(1.f / 60.f);
        while (scene.editor->QueuedBlockCount() > 0);
        for (int i = 0; i < 120; ++i) world->Step(1.f / 60.f);  // every block has landed
        for (auto _ : state) world->Step(1.f / 3.f);
    }
    PlayerPrefs::Close();
    Resources::SetAssetsDir({});
}
BENCHMARK(BM_EditorLongFrameAtRest)->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace quillow

BENCHMARK_MAIN();
