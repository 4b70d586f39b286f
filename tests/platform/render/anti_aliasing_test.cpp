#include "platform/render/anti_aliasing.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/mesh_factory.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

namespace quillow {
namespace {

TEST(AntiAliasing, SoftwareRasterisersFilterEdgesAndGraphicsHardwareMultisamples) {
    struct Case {
        const char* renderer;
        int maxSamples;
        AntiAliasing expected;
    };
    const Case cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", 4, AntiAliasing::EdgeFilter},
        {"softpipe", 4, AntiAliasing::EdgeFilter},
        {"Google SwiftShader", 4, AntiAliasing::EdgeFilter},
        {"Software Rasterizer", 0, AntiAliasing::EdgeFilter},
        {"Mali-G78", 4, AntiAliasing::Multisample},
        {"AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", 8, AntiAliasing::Multisample},
        {"Adreno (TM) 640", 2, AntiAliasing::Multisample},
        // Hardware without a second sample still gets smooth edges.
        {"Vivante GC1000", 1, AntiAliasing::EdgeFilter},
        {"", 0, AntiAliasing::EdgeFilter},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseAntiAliasing(c.renderer, c.maxSamples), c.expected) << c.renderer;
}

// One white square turned 20 degrees on a black background, drawn by the real renderer in an
// offscreen window; skipped where there is no OpenGL ES 3.
class EdgeSmoothing : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        if (SDL_Init(SDL_INIT_VIDEO) != 0) GTEST_SKIP() << SDL_GetError();
        WindowOptions wo;
        wo.width = 200;
        wo.height = 200;
        wo.vsync = false;
        wo.resizable = false;
        std::string error;
        window = Window::Open(wo, &error);
        if (window) renderer = GlRenderer::Create(*window, &error);
        if (!renderer) GTEST_SKIP() << error;
        renderer->settings.backgroundGradient = 0.0f;
        Screen::SetSize(window->pixelWidth(), window->pixelHeight());
        GameObject* cam = GameObject::Create("Camera");
        cam->transform()->SetPosition(Vector3(0, 0, -100));
        auto* camera = cam->AddComponent<Camera>();
        camera->orthographicSize = 100;
        camera->farClipPlane = 200;
        camera->backgroundColor = Color(0, 0, 0, 1);
        GameObject* square = GameObject::Create("Square");
        square->transform()->SetEulerAngles(Vector3(0, 0, 20));
        auto* r = square->AddComponent<MeshRenderer>();
        r->mesh = MeshFactory::Quad(80.0f);
        material = Material::Create(Color::White(), Shading::Unlit);
        r->SetSharedMaterials({material});
        this->camera = camera;
        this->square = square;
    }
    void TearDown() override {
        renderer.reset();
        window.reset();
        SDL_Quit();
    }

    // Pixels neither background nor square: the steps of the square's slanted edges.
    int Blended(AntiAliasing aa) {
        renderer->settings.antiAliasing = aa;
        renderer->Render(world);
        EXPECT_EQ(renderer->stats().antiAliasing, aa);
        PixelImage image;
        EXPECT_TRUE(renderer->ReadPixels(image));
        int count = 0;
        for (size_t i = 0; i < image.rgba.size(); i += 4)
            if (image.rgba[i] > 20 && image.rgba[i] < 235) ++count;
        return count;
    }

    PixelImage Frame() {
        renderer->Render(world);
        PixelImage image;
        EXPECT_TRUE(renderer->ReadPixels(image));
        return image;
    }

    World world;
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
    MaterialPtr material;
    Camera* camera = nullptr;
    GameObject* square = nullptr;
};

// A frame that shows what the two before it did copies their 3D part instead of drawing it;
// anything that changes the picture draws it again, and the copy is the picture itself.
TEST_F(EdgeSmoothing, AStillSceneIsCopiedAndAnyChangeDrawsItAgain) {
    if (!renderer) return;
    renderer->settings.antiAliasing = AntiAliasing::EdgeFilter;
    struct Change {
        const char* what;
        std::function<void()> apply;
        bool visible;  // an unlit white square on black shows no change of light
    };
    const Change changes[] = {
        {"the material's colour", [&] { material->SetColor(Color(1, 0, 0, 1)); }, true},
        {"the square moved", [&] { square->transform()->SetPosition(Vector3(10, 0, 0)); }, true},
        {"the camera's background", [&] { camera->backgroundColor = Color(0, 0, 0.5f, 1); }, true},
        {"the light", [&] { renderer->settings.lightIntensity = 0.3f; }, false},
        {"the anti-aliasing", [&] { renderer->settings.antiAliasing = AntiAliasing::None; }, true},
    };
    PixelImage drawn = Frame();
    for (const Change& c : changes) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(renderer->stats().sceneReused);
        Frame();
        EXPECT_FALSE(renderer->stats().sceneReused) << "the second still frame draws and keeps it";
        const AntiAliasing smoothed = renderer->stats().antiAliasing;
        const PixelImage copied = Frame();
        EXPECT_TRUE(renderer->stats().sceneReused);
        EXPECT_EQ(renderer->stats().antiAliasing, smoothed) << "the copy says how it was smoothed";
        EXPECT_TRUE(copied.rgba == drawn.rgba) << "the copy is the drawn picture";
        c.apply();
        const PixelImage changed = Frame();
        EXPECT_FALSE(renderer->stats().sceneReused);
        EXPECT_EQ(changed.rgba != drawn.rgba, c.visible);
        drawn = changed;
    }
}

TEST_F(EdgeSmoothing, TheFilterBlendsTheSlantedEdgesAndOnlyAroundTheDrawnObjects) {
    EXPECT_EQ(Blended(AntiAliasing::None), 0);
    // The square's outline is about 4 x 80 px; smoothed, most of it is in between.
    const int filtered = Blended(AntiAliasing::EdgeFilter);
    EXPECT_GT(filtered, 150);
    // Only the square's box on screen (about 104 px a side, at 1 px per unit) is filtered.
    const int area = renderer->stats().filteredPixels;
    EXPECT_GT(area, 100 * 100);
    EXPECT_LT(area, 115 * 115);
    const int sampled =
        Blended(renderer->autoAntiAliasing() == AntiAliasing::Multisample ? AntiAliasing::Multisample
                                                                          : AntiAliasing::EdgeFilter);
    EXPECT_GT(sampled, 150);
}

}  // namespace
}  // namespace quillow
