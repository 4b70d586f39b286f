// Frame time and draw calls of a stack of blocks (rounded cube and arrow decal, three body
// colours and one arrow colour, as the demo draws them) in an offscreen 540 x 960 window.
// Goal: 8,000 blocks in at most 8 draw calls within 16.7 ms on llvmpipe. The second argument
// is 1 to hide the blocks enclosed by their neighbours (GridOcclusion -> Renderer::hidden), as
// the game does, and 2 to also cull by view the ones whose open sides all face away
// (Renderer::openSides).
//
//   SDL_VIDEODRIVER=offscreen build/bench/bench_render
//
// With QUILLOW_BENCH_SHOT=DIR each case also leaves a PNG of its last frame in DIR, to see
// what was measured.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/grid_occlusion.h"
#include "platform/render/mesh_factory.h"
#include "platform/render/renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/window.h"

namespace quillow {
namespace {

// One window and renderer for the whole run: opening a GL context per case would dominate.
struct Gpu {
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
};

Gpu& SharedGpu() {
    static Gpu gpu = [] {
        Gpu g;
        std::string error;
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr,
                         "bench_render: SDL could not start: %s (run with SDL_VIDEODRIVER=offscreen)\n",
                         SDL_GetError());
            std::exit(1);
        }
        WindowOptions wo;
        wo.width = 540;
        wo.height = 960;
        wo.vsync = false;
        wo.resizable = false;
        g.window = Window::Open(wo, &error);
        if (g.window) g.renderer = GlRenderer::Create(*g.window, &error);
        if (!g.renderer) {
            std::fprintf(stderr, "bench_render: no OpenGL ES 3 window: %s\n", error.c_str());
            std::exit(1);
        }
        std::fprintf(stderr, "bench_render: %dx%d on %s, %s\n", g.window->pixelWidth(),
                     g.window->pixelHeight(), g.window->driver().c_str(), g.renderer->glRenderer().c_str());
        return g;
    }();
    return gpu;
}

// A full n x n x n stack at the game's resting view and framing.
struct Stack {
    Transform* root = nullptr;
    std::vector<MeshRenderer*> blocks;
    int hidden = 0;
};

Stack BuildStack(int n, bool hideEnclosed, bool cullByView) {
    const Vector3 kDirections[6] = {{0, 0, 0}, {180, 0, 0}, {90, 0, 0}, {-90, 0, 0}, {0, 0, -90}, {0, 0, 90}};
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform()->SetPosition(Vector3(0, 0, -800));
    auto* camera = camObj->AddComponent<Camera>();
    camera->farClipPlane = 2000;
    // Framed as the game frames a board: the level's size (largest side x 10 + 40), widened
    // until the stack's bounding sphere plus a margin fits the 9/16 view's width.
    const float levelSize = float(n) * 10.0f + 40.0f;
    const float radius = 5.0f * std::sqrt(3.0f * float(n * n)) + 10.0f;
    camera->orthographicSize = levelSize * std::max(1.0f, radius / (levelSize * 0.5625f));
    camera->backgroundColor = Color(0.80f, 0.87f, 0.95f, 1.0f);

    Stack s;
    GameObject* stackObj = GameObject::Create("Stack");
    // The game's resting view of a stack: mostly its front, a little of its top and side.
    stackObj->transform()->SetLocalEulerAngles(Vector3(-10, 10, 0));
    s.root = stackObj->transform();
    MeshPtr mesh = MeshFactory::Block(9.0f, 1.7f, 3);
    const Color colours[3] = {{0.95f, 0.50f, 0.45f, 1}, {0.38f, 0.77f, 0.69f, 1}, {0.99f, 0.77f, 0.38f, 1}};
    MaterialPtr bodies[3];
    for (int i = 0; i < 3; ++i) bodies[i] = Material::Create(colours[i]);
    MaterialPtr arrow = Material::Create(Color(0.99f, 0.98f, 0.96f, 1.0f));
    Random rng(2024);
    const float half = float(n - 1) * 0.5f;
    // Cell order x + n * y + n * n * z, as GridOcclusion reads it.
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                GameObject* b = GameObject::Create("Block", s.root);
                b->transform()->SetLocalPosition(Vector3(float(x) - half, float(y) - half, float(z) - half) *
                                                 10.0f);
                b->transform()->SetLocalEulerAngles(kDirections[rng.Range(0, 6)]);
                auto* r = b->AddComponent<MeshRenderer>();
                r->mesh = mesh;
                r->SetSharedMaterials({bodies[(x + 2 * y + z) % 3], arrow});
                s.blocks.push_back(r);
            }
    if (hideEnclosed) {
        const std::vector<uint8_t> solid(s.blocks.size(), 1);
        const std::vector<uint8_t> hidden = GridOcclusion::HiddenCells(n, n, n, solid);
        const std::vector<uint32_t> open = GridOcclusion::OpenSides(n, n, n, solid);
        auto grid = std::make_shared<OcclusionGrid>();
        grid->space = s.root;
        for (size_t i = 0; i < s.blocks.size(); ++i) {
            s.blocks[i]->hidden = hidden[i] != 0;
            if (cullByView) {
                s.blocks[i]->occlusionGrid = grid;
                s.blocks[i]->openSides = open[i];
            }
            s.hidden += hidden[i];
        }
    }
    Screen::SetSize(540, 960);
    return s;
}

void BM_DrawStack(benchmark::State& state) {
    const int blocks = int(state.range(0));
    // 0: everything drawn; 1: enclosed blocks hidden, as the game draws a board; 2: also the
    // shell blocks whose open sides all face away (the game leaves this off: corner gaps show holes).
    const int mode = int(state.range(1));
    const bool cull = mode >= 1;
    int n = 1;
    while ((n + 1) * (n + 1) * (n + 1) <= blocks) ++n;
    Gpu& gpu = SharedGpu();
    World world;
    Stack stack = BuildStack(n, cull, mode >= 2);
    world.Step(1.0f / 60.0f);
    gpu.renderer->Render(world);  // uploads the mesh once, outside the timing
    gpu.renderer->Finish();

    double totalMs = 0;
    float turn = 0.5f;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // A little turn every frame, as while the player drags: the draw order changes. It
        // swings back and forth so that long runs stay at the resting view.
        stack.root->Rotate(Vector3(0, 1, 0), turn, Space::World);
        turn = -turn;
        gpu.renderer->Render(world);
        gpu.renderer->Finish();
        gpu.window->Present();
        totalMs +=
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    }
    if (const char* shots = std::getenv("QUILLOW_BENCH_SHOT")) {
        PixelImage image;
        std::string error;
        const std::string file = std::string(shots) + "/render_" + std::to_string(blocks) +
                                 (cull ? "_hidden" : "") + (mode >= 2 ? "_culled" : "") + ".png";
        if (!gpu.renderer->ReadPixels(image) || !WritePng(file, image, &error))
            std::fprintf(stderr, "bench_render: no picture for %s %s\n", file.c_str(), error.c_str());
    }
    const RenderStats& st = gpu.renderer->stats();
    state.counters["frame_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["instances"] = st.instances;
    state.counters["hidden"] = st.hiddenSkipped;
    state.counters["view_culled"] = st.viewCulled;
    state.counters["simplified"] = st.simplified;
    state.counters["msaa"] = st.msaaSamples;
    state.SetLabel(std::to_string(n) + "^3 blocks" + (cull ? ", enclosed hidden" : "") +
                   (mode >= 2 ? ", away-facing culled" : ""));
}

BENCHMARK(BM_DrawStack)
    ->ArgNames({"blocks", "hide"})
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Args({1000, 2})
    ->Args({8000, 0})
    ->Args({8000, 1})
    ->Args({8000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace quillow

BENCHMARK_MAIN();
