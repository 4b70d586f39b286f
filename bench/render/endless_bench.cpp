// Frame time of endless mode in an offscreen 540 x 960 window: the game's own scene (update,
// draw of the stack and the interface, present) with five nested stages in view, their faces
// toward the camera opened so that every stage shows through the one around it. Goal: within
// 16.7 ms on llvmpipe.
//
//   SDL_VIDEODRIVER=offscreen build/bench/bench_endless
//
// With QUILLOW_BENCH_SHOT=DIR the last frame is left in DIR/endless_stages.png.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/level_controller.h"
#include "flow/game_controller.h"
#include "modes/endless/endless_controller.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/screenshot.h"
#include "platform/render/window.h"
#include "platform/ui/canvas.h"
#include "rules/board.h"
#include "scene/scene_builder.h"
#include "scene/scene_config.h"

namespace quillow {
namespace {

void BM_EndlessFiveStagesInView(benchmark::State& state) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        state.SkipWithError("SDL could not start (run with SDL_VIDEODRIVER=offscreen)");
        return;
    }
    std::string error;
    WindowOptions wo;
    wo.width = 540;
    wo.height = 960;
    wo.vsync = false;
    wo.resizable = false;
    std::unique_ptr<Window> window = Window::Open(wo, &error);
    std::unique_ptr<GlRenderer> renderer = window ? GlRenderer::Create(*window, &error) : nullptr;
    if (!renderer) {
        state.SkipWithError(("no OpenGL ES 3 window: " + error).c_str());
        return;
    }
    const char* assets = std::getenv("QUILLOW_ASSETS_DIR");
    Resources::SetAssetsDir(assets && *assets ? assets : QUILLOW_DEFAULT_ASSETS_DIR);
    const std::optional<SceneConfig> config = LoadSceneConfig(Resources::AssetsDir() / "scene.json", &error);
    if (!config) {
        state.SkipWithError(error.c_str());
        return;
    }
    PlayerPrefs::OpenInMemory();
    Screen::SetSize(window->pixelWidth(), window->pixelHeight());
    int blocks = 0;
    {
        World world;
        world.SetFixedClock(1.f / 60.f);
        renderer->overlay = [](World& w, UiDrawList& list) { UiSystem::BuildDrawList(w, list); };
        GameScene scene = BuildGameScene(*config, &renderer->settings);
        world.Step();
        scene.gameController->LoadEndless();
        EndlessController& ec = *scene.endless;
        ec.AddState();
        ec.AddState();
        // The faces toward the camera of the four outer stages go, so all five show.
        for (int st = 0; st < 4; ++st)
            for (int i = 0; i < endless::kStageCells; ++i)
                if (CellCoords(5, 5, i).x == 0 && IsOccupied(ec.stages[size_t(st)].blocks[size_t(i)]))
                    ec.RemoveBlock(st, i);
        // Built again from what was stored, as a resumed game: the removed blocks are gone.
        scene.levelController->ClearAllBlock(true);
        ec.stages.clear();
        ec.LoadEndless();
        for (int i = 0; i < 10; ++i) world.Step();
        for (const EndlessStage& st : ec.stages)
            for (int code : st.blocks) blocks += IsOccupied(code);
        renderer->Render(world);
        renderer->Finish();

        double totalMs = 0;
        float turn = 0.5f;
        for (auto _ : state) {
            const auto start = std::chrono::steady_clock::now();
            // A small turn each frame, as while the player drags; it swings back and forth.
            scene.stack->Rotate(Vector3(0, 1, 0), turn, Space::World);
            turn = -turn;
            world.Step();
            renderer->Render(world);
            renderer->Finish();
            window->Present();
            totalMs +=
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
        if (const char* shots = std::getenv("QUILLOW_BENCH_SHOT")) {
            PixelImage image;
            if (!renderer->ReadPixels(image) ||
                !WritePng(std::string(shots) + "/endless_stages.png", image, &error))
                std::fprintf(stderr, "bench_endless: no picture: %s\n", error.c_str());
        }
        const RenderStats& st = renderer->stats();
        state.counters["frame_ms"] = benchmark::Counter(totalMs, benchmark::Counter::kAvgIterations);
        state.counters["draw_calls"] = st.drawCalls;
        state.counters["stages"] = double(ec.stages.size());
        state.counters["blocks"] = blocks;
        renderer->overlay = nullptr;
    }
    PlayerPrefs::Close();
    renderer.reset();
    window.reset();
    SDL_Quit();
}
BENCHMARK(BM_EndlessFiveStagesInView)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace quillow

BENCHMARK_MAIN();
