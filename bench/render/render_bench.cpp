// Frame time, whole-process CPU time and draw calls of a stack of blocks (rounded cube and arrow
// decal, three body colours and one arrow colour) in an offscreen 540 x 960 window. The cases
// are the sizes of the shipped boards (1 block; 4 x 10 x 10, as level-easy line 281; 9 x 9 x 9,
// the largest, level-hard line 296) and the 10 and 20 a side stacks, each at the game's resting
// view. `hide` is 1 to hide the blocks enclosed by their neighbours (GridOcclusion ->
// Renderer::hidden), as the game does, and 2 to also cull by view the ones whose open sides all
// face away (Renderer::openSides). `aa` picks the anti-aliasing: 0 what the driver gets by
// default, 1 none, 2 four samples, 3 the edge filter; the label names the one used.
// Goal on llvmpipe: every shipped size within 16.7 ms, 8,000 blocks in at most 8 draw calls.
// BM_DrawSkin draws the 8,000-block stack (enclosed blocks hidden, as the game draws a board)
// dressed in each skin's mesh and materials; goal: every skin within 16.7 ms.
//
//   SDL_VIDEODRIVER=offscreen build/bench/bench_render
//
// cpu_ms is the CPU time of the whole process per frame, over all threads (llvmpipe draws on
// one worker per core), so it does not depend on the number of cores or on other load the way
// frame_ms does. With QUILLOW_BENCH_SHOT=DIR each case also leaves a PNG of its last frame in DIR.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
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
#include "skins/skin_catalogue.h"
#include "skins/skin_meshes.h"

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

// A full board of xSize columns, ySize rows and `height` layers at the game's resting view and
// framing.
struct Stack {
    Transform* root = nullptr;
    std::vector<MeshRenderer*> blocks;
    int hidden = 0;
};

// skin < 0: the classic look above; else the blocks wear that skin as a board dresses them (one
// colour for every block of a colour skin, body, front and back tints for a special skin).
Stack BuildStack(int xs, int ys, int hs, bool hideEnclosed, bool cullByView, int skin = -1) {
    const Vector3 kDirections[6] = {{0, 0, 0}, {180, 0, 0}, {90, 0, 0}, {-90, 0, 0}, {0, 0, -90}, {0, 0, 90}};
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    camObj->transform()->SetPosition(Vector3(0, 0, -800));
    auto* camera = camObj->AddComponent<Camera>();
    camera->farClipPlane = 2000;
    // Framed as the game frames a board: the level's size (largest side x 10 + 40), widened
    // until the stack's bounding sphere plus a margin fits the 9/16 view's width.
    const int side = std::max({xs, ys, hs});
    const float levelSize = float(side) * 10.0f + 40.0f;
    const float radius = 5.0f * std::sqrt(float(xs * xs + ys * ys + hs * hs)) + 10.0f;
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
    static const skins::SkinTables tables = skins::MakeSkinTables({});
    const float skinScale = skin >= 0 ? skins::SkinScale(skin, 10.0f) : 1.0f;
    if (skin >= 0) {
        mesh = tables.meshTypes[size_t(skin)];
        const Color tint[3] = {colours[0], skins::IsColourSkin(skin) ? colours[0] : colours[1],
                               skins::IsColourSkin(skin) ? colours[0] : colours[2]};
        tables.boxMats[size_t(skin)]->SetColor(tint[0]);
        tables.frontMats[size_t(skin)]->SetColor(tint[1]);
        tables.backMats[size_t(skin)]->SetColor(tint[2]);
    }
    Random rng(2024);
    // Cell order x + xs * y + xs * ys * z, as GridOcclusion reads it.
    for (int z = 0; z < hs; ++z)
        for (int y = 0; y < ys; ++y)
            for (int x = 0; x < xs; ++x) {
                GameObject* b = GameObject::Create("Block", s.root);
                b->transform()->SetLocalPosition(Vector3(float(x) - float(xs - 1) * 0.5f,
                                                         float(y) - float(ys - 1) * 0.5f,
                                                         float(z) - float(hs - 1) * 0.5f) *
                                                 10.0f);
                b->transform()->SetLocalEulerAngles(kDirections[rng.Range(0, 6)]);
                auto* r = b->AddComponent<MeshRenderer>();
                r->mesh = mesh;
                if (skin >= 0) {
                    b->transform()->SetLocalScale(Vector3(skinScale));
                    const size_t k = size_t(skin);
                    r->SetSharedMaterials(
                        {tables.boxMats[k], tables.arrowMats[k], tables.frontMats[k], tables.backMats[k]});
                } else {
                    r->SetSharedMaterials({bodies[(x + 2 * y + z) % 3], arrow});
                }
                s.blocks.push_back(r);
            }
    if (hideEnclosed) {
        const std::vector<uint8_t> solid(s.blocks.size(), 1);
        const std::vector<uint8_t> hidden = GridOcclusion::HiddenCells(xs, ys, hs, solid);
        const std::vector<uint32_t> open = GridOcclusion::OpenSides(xs, ys, hs, solid);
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

double ProcessCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

// Times the frames of `stack` as the player sees them while dragging and reports the frame time,
// the whole process's CPU per frame, draw calls, instances and simplified blocks. The picture of
// the last frame goes to $QUILLOW_BENCH_SHOT/render_<shot(stats)>.png when that is set.
const RenderStats& TimeFrames(benchmark::State& state, Gpu& gpu, World& world, Stack& stack,
                              const std::function<std::string(const RenderStats&)>& shot) {
    world.Step(1.0f / 60.0f);
    gpu.renderer->Render(world);  // uploads the mesh once, outside the timing
    gpu.renderer->Finish();

    double totalMs = 0;
    const double cpuStart = ProcessCpuMs();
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
    const double cpuMs = ProcessCpuMs() - cpuStart;
    const RenderStats& st = gpu.renderer->stats();
    if (const char* shots = std::getenv("QUILLOW_BENCH_SHOT")) {
        PixelImage image;
        std::string error;
        const std::string file = std::string(shots) + "/render_" + shot(st) + ".png";
        if (!gpu.renderer->ReadPixels(image) || !WritePng(file, image, &error))
            std::fprintf(stderr, "bench_render: no picture for %s %s\n", file.c_str(), error.c_str());
    }
    state.counters["frame_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
    state.counters["cpu_ms"] = benchmark::Counter(cpuMs, benchmark::Counter::kAvgIterations);
    state.counters["draw_calls"] = st.drawCalls;
    state.counters["instances"] = st.instances;
    state.counters["simplified"] = st.simplified;
    return st;
}

void BM_DrawStack(benchmark::State& state) {
    const int xs = int(state.range(0)), ys = int(state.range(1)), hs = int(state.range(2));
    // 0: everything drawn; 1: enclosed blocks hidden, as the game draws a board; 2: also the
    // shell blocks whose open sides all face away (the game leaves this off: corner gaps show holes).
    const int mode = int(state.range(3));
    const AntiAliasing kAa[4] = {AntiAliasing::Auto, AntiAliasing::None, AntiAliasing::Multisample,
                                 AntiAliasing::EdgeFilter};
    const bool cull = mode >= 1;
    Gpu& gpu = SharedGpu();
    gpu.renderer->settings.antiAliasing = kAa[std::clamp(int(state.range(4)), 0, 3)];
    World world;
    Stack stack = BuildStack(xs, ys, hs, cull, mode >= 2);
    const std::string size = std::to_string(xs) + "x" + std::to_string(ys) + "x" + std::to_string(hs);
    // The picture is named after the anti-aliasing in force, which Auto settles only when drawing.
    const RenderStats& st = TimeFrames(state, gpu, world, stack, [&](const RenderStats& drawn) {
        return size + (cull ? "_hidden" : "") + (mode >= 2 ? "_culled" : "") + "_" +
               AntiAliasingName(drawn.antiAliasing);
    });
    const std::string aaName = AntiAliasingName(st.antiAliasing);
    state.counters["hidden"] = st.hiddenSkipped;
    state.counters["view_culled"] = st.viewCulled;
    state.counters["msaa"] = st.msaaSamples;
    state.SetLabel(size + (cull ? ", enclosed hidden" : "") + (mode >= 2 ? ", away-facing culled" : "") +
                   ", aa " + aaName);
}

void BM_DrawSkin(benchmark::State& state) {
    const int skin = int(state.range(0));
    // 20 is the 8,000-block frame (far blocks drawn as boxes); 9 the largest shipped size, where
    // every block is near enough to draw the skin's own mesh.
    const int side = int(state.range(1));
    Gpu& gpu = SharedGpu();
    gpu.renderer->settings.antiAliasing = AntiAliasing::Auto;
    World world;
    Stack stack = BuildStack(side, side, side, true, false, skin);
    const std::string n = std::to_string(side);
    const RenderStats& st = TimeFrames(state, gpu, world, stack, [&](const RenderStats&) {
        return "skin" + std::to_string(skin) + "_" + n;
    });
    state.SetLabel("skin " + std::to_string(skin) + ", " + n + "x" + n + "x" + n + ", enclosed hidden, aa " +
                   AntiAliasingName(st.antiAliasing));
}

// The shipped sizes as the game draws them, with each anti-aliasing; then the large stacks.
void Cases(benchmark::internal::Benchmark* b) {
    const int kShipped[3][3] = {{1, 1, 1}, {4, 10, 10}, {9, 9, 9}};
    for (const auto& s : kShipped)
        for (int aa = 0; aa < 4; ++aa) b->Args({s[0], s[1], s[2], 1, aa});
    for (int n : {10, 20})
        for (int hide = 0; hide < 3; ++hide) b->Args({n, n, n, hide, 0});
    b->Args({20, 20, 20, 1, 2});
}

BENCHMARK(BM_DrawStack)
    ->ArgNames({"x", "y", "h", "hide", "aa"})
    ->Apply(Cases)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

BENCHMARK(BM_DrawSkin)
    ->ArgNames({"skin", "side"})
    ->ArgsProduct({benchmark::CreateDenseRange(0, skins::kSkinCount - 1, 1), {20, 9}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
}  // namespace quillow

BENCHMARK_MAIN();
