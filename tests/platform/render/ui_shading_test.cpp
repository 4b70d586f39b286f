/*
 * Checks how interface quads are sorted into draw batches, first as plain data and then as pixels.
 * The first test needs no graphics: it adds quads to a UiDrawList and reads back shade, opacity
 * and index ranges. The fixture's tests draw through GlRenderer's overlay callback, which runs
 * inside Render, then read the frame back and compare colours. One compares hand-picked points,
 * the other recomputes the expected colour of each pixel of three rounded panels. Both rely on a
 * black background and on no smoothing, so a wrong value comes from the quads themselves.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/mesh_factory.h"
#include "platform/render/renderer.h"
#include "platform/render/ui_draw_list.h"
#include "platform/render/window.h"

namespace quillow {
namespace {

// Each case uses a fresh list with a single quad, so batches()[0] can only be that quad's. The
// second half then puts several quads in one list to see where batches break.
TEST(UiShading, EachQuadGetsTheCheapestShadeThatDrawsIt) {
    Texture texture(1, 1);
    struct Case {
        const Texture* texture;
        float radius, alpha;
        UiShade shade;
        bool opaque;
    };
    // Opacity depends on more than alpha: a quad counts as opaque here only when it is plain,
    // square-cornered and has alpha 1. The textured cases are not opaque even at alpha 1.
    const Case cases[] = {
        {nullptr, 0.0f, 1.0f, UiShade::Plain, true},
        {nullptr, 0.0f, 0.5f, UiShade::Plain, false},
        {nullptr, 6.0f, 1.0f, UiShade::Rounded, false},  // its corners blend
        {&texture, 0.0f, 1.0f, UiShade::Textured, false},
        {&texture, 6.0f, 1.0f, UiShade::TexturedRounded, false},
    };
    for (const Case& c : cases) {
        UiDrawList list;
        list.AddQuad(Rect{0, 0, 20, 20}, Color(1, 0, 0, c.alpha), c.texture, Rect{0, 0, 1, 1}, c.radius);
        ASSERT_EQ(list.batches().size(), 1u);
        EXPECT_EQ(list.batches()[0].shade, c.shade) << c.radius << " " << c.alpha;
        EXPECT_EQ(list.batches()[0].opaque, c.opaque) << c.radius << " " << c.alpha;
    }
    // Quads that draw alike share a batch; a change of shade or of blending starts one, and the
    // order the quads were added in is kept.
    UiDrawList list;
    list.AddQuad(Rect{0, 0, 20, 20}, Color(1, 0, 0, 1));
    list.AddQuad(Rect{5, 0, 20, 20}, Color(0, 1, 0, 1));
    list.AddQuad(Rect{10, 0, 20, 20}, Color(0, 0, 1, 0.5f));
    list.AddQuad(Rect{15, 0, 20, 20}, Color(0, 0, 1, 1), nullptr, Rect{0, 0, 1, 1}, 4.0f);
    list.AddQuad(Rect{20, 0, 20, 20}, Color(1, 1, 1, 1));
    // Red and green join into 12 indices, two quads of 6. The half-transparent blue, the rounded
    // one and the last white each start a batch. White is plain and opaque like the first two, but
    // joining them would move it under the quads between. The 20 x 20 quad of radius 4 stays whole
    // at 6 indices.
    ASSERT_EQ(list.batches().size(), 4u);
    const uint32_t counts[] = {12, 6, 6, 6};
    uint32_t first = 0;
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(list.batches()[i].firstIndex, first);
        EXPECT_EQ(list.batches()[i].indexCount, counts[i]);
        first += counts[i];
    }
    // A large rounded panel: its rim keeps the corner test, its middle is a plain rectangle.
    UiDrawList panel;
    panel.AddQuad(Rect{0, 0, 200, 100}, Color(1, 1, 1, 1), nullptr, Rect{0, 0, 1, 1}, 10.0f);
    ASSERT_EQ(panel.batches().size(), 2u);
    EXPECT_EQ(panel.batches()[0].shade, UiShade::Rounded);
    // 24 indices are four rectangles of 6 around the middle, which follows as its own batch and
    // can be drawn without blending.
    EXPECT_EQ(panel.batches()[0].indexCount, 24u);
    EXPECT_EQ(panel.batches()[1].shade, UiShade::Plain);
    EXPECT_TRUE(panel.batches()[1].opaque);
}

// The real renderer in a 200 x 200 offscreen window; skipped where there is no OpenGL ES 3.
class UiShadingPixels : public ::testing::Test {
protected:
    void SetUp() override {
        // The last argument 0 keeps a driver already chosen in the environment. It has to be set
        // before SDL_Init, which picks the driver.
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
        // A failed Open leaves the renderer null too, so this one check covers both steps, and
        // error holds the text of the one that failed.
        if (!renderer) GTEST_SKIP() << error;
        // The gradient and anti-aliasing would both shift the colours the tests predict by
        // arithmetic.
        renderer->settings.backgroundGradient = 0.0f;
        renderer->settings.antiAliasing = AntiAliasing::None;
        Screen::SetSize(window->pixelWidth(), window->pixelHeight());
    }
    void TearDown() override {
        // Released in reverse order of creation: the renderer was made on the window, and the
        // window needs SDL running.
        renderer.reset();
        window.reset();
        SDL_Quit();
    }
    // The colour at (x, y) in interface pixels (origin bottom-left).
    static glm::ivec3 At(const PixelImage& image, int x, int y) {
        // The image's rows run from the top while y counts from the bottom, hence the flip. In a
        // 200 x 200 image (15, 30) is row 169, so its four bytes start at (169 * 200 + 15) * 4 =
        // 135260. Alpha is left out.
        const size_t i = (size_t(image.height - 1 - y) * size_t(image.width) + size_t(x)) * 4;
        return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2]};
    }

    World world;
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
};

TEST_F(UiShadingPixels, EveryShadeDrawsWhatTheQuadAsksInOrder) {
    if (!renderer) return;
    // A textured, unlit square in the middle: its material's texture is what shows.
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition(Vector3(0, 0, -100));
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographicSize = 100;
    camera->farClipPlane = 200;
    camera->backgroundColor = Color(0, 0, 0, 1);
    GameObject* square = GameObject::Create("Square");
    auto* r = square->AddComponent<MeshRenderer>();
    r->mesh = MeshFactory::Quad(40.0f);
    auto material = Material::Create(Color::White(), Shading::Unlit);
    material->mainTexture = Texture::Solid(Color(1, 0, 1, 1));
    r->SetSharedMaterials({material});

    auto pair = std::make_shared<Texture>(2, 1);
    // Without smoothing the two texels do not mix. At x = 15 the pixel centre lies 5.5 / 40 = 0.14
    // across the quad, in the red texel; at x = 45 it lies 0.89 across, in the green one.
    pair->smooth = false;
    pair->SetPixel(0, 0, Color(1, 0, 0, 1));
    pair->SetPixel(1, 0, Color(0, 1, 0, 1));
    auto coverage = std::make_shared<Texture>(1, 1, TextureFormat::Alpha8);
    // 128 of 255 is about half coverage, so the yellow quad drawn with it over black comes out as
    // (128, 128, 0).
    coverage->pixels()[0] = 128;
    auto white = Texture::Solid(Color::White());
    // The callback captures by reference and hands out raw texture pointers, so the textures must
    // live until Render returns.
    renderer->overlay = [&](World&, UiDrawList& ui) {
        ui.AddQuad(Rect{10, 10, 40, 40}, Color(1, 0, 0, 1));     // opaque red
        ui.AddQuad(Rect{30, 10, 40, 40}, Color(1, 1, 1, 0.5f));  // half white, over it and black
        ui.AddQuad(Rect{60, 10, 15, 15}, Color(0, 0, 1, 1));     // opaque blue, over that
        // The corner arc is centred at (145, 25). The centre of pixel (131, 11) is about 19.1 away
        // from it, beyond the radius of 15, so that pixel stays black.
        ui.AddQuad(Rect{130, 10, 60, 60}, Color(0, 1, 0, 1), nullptr, Rect{0, 0, 1, 1}, 15.0f);
        ui.AddQuad(Rect{10, 140, 40, 20}, Color::White(), pair.get());
        ui.AddQuad(Rect{60, 140, 20, 20}, Color(1, 1, 0, 1), coverage.get());
        ui.AddQuad(Rect{130, 130, 60, 60}, Color(0, 1, 1, 1), white.get(), Rect{0, 0, 1, 1}, 15.0f);
    };
    renderer->Render(world);
    PixelImage image;
    ASSERT_TRUE(renderer->ReadPixels(image));
    struct Probe {
        int x, y;
        glm::ivec3 rgb;
        const char* what;
    };
    const Probe probes[] = {
        {15, 30, {255, 0, 0}, "opaque plain"},
        {40, 30, {255, 128, 128}, "half white over red"},
        {65, 40, {128, 128, 128}, "half white over black"},
        {65, 15, {0, 0, 255}, "a later opaque quad covers what came before"},
        {160, 40, {0, 255, 0}, "rounded, inside"},
        {131, 11, {0, 0, 0}, "rounded, cut corner"},
        {131, 40, {0, 255, 0}, "rounded, straight edge"},
        {15, 150, {255, 0, 0}, "texture, left texel"},
        {45, 150, {0, 255, 0}, "texture, right texel"},
        {70, 150, {128, 128, 0}, "coverage texture"},
        {160, 160, {0, 255, 255}, "textured and rounded, inside"},
        {131, 131, {0, 0, 0}, "textured and rounded, cut corner"},
        {100, 100, {255, 0, 255}, "the board material's texture"},
    };
    // The tolerance of 2 absorbs rounding: half of 255 is 127.5, which may be stored as 127 or
    // 128.
    for (const Probe& p : probes) {
        const glm::ivec3 got = At(image, p.x, p.y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(got[c], p.rgb[c], 2) << p.what << " at " << p.x << "," << p.y << " channel " << c;
    }
}

// The split is checked against a formula rather than another rendering. The panels do not overlap,
// so each pixel's expected value is one panel's colour over black.
TEST_F(UiShadingPixels, ASplitPanelCoversEachPixelOnceAsTheWholePanelWould) {
    if (!renderer) return;
    // Off the pixel grid, one opaque and one half-transparent (a pixel drawn twice would show).
    struct Panel {
        Rect rect;
        float radius;
        Color color;
    };
    // The third is a pill: its ends are all corner, so its middle runs between them.
    const Panel panels[] = {{Rect{5.3f, 10.6f, 90.2f, 120.7f}, 12.0f, Color(0, 1, 0, 1)},
                            {Rect{100.4f, 10.2f, 95.3f, 130.5f}, 20.0f, Color(1, 1, 1, 0.5f)},
                            {Rect{10.6f, 148.3f, 180.5f, 40.4f}, 20.2f, Color(1, 0, 1, 0.7f)}};
    renderer->overlay = [&](World&, UiDrawList& ui) {
        for (const Panel& p : panels) ui.AddQuad(p.rect, p.color, nullptr, Rect{0, 0, 1, 1}, p.radius);
        // Three panels with a rim and a middle each make six batches. A failed ASSERT here leaves
        // only the callback; the test goes on to render.
        ASSERT_EQ(ui.batches().size(), 6u) << "every panel is split";
    };
    renderer->Render(world);
    PixelImage image;
    ASSERT_TRUE(renderer->ReadPixels(image));
    int wrong = 0;
    for (const Panel& p : panels) {
        const glm::vec2 half(p.rect.width * 0.5f, p.rect.height * 0.5f);
        const glm::vec2 centre(p.rect.x + half.x, p.rect.y + half.y);
        // The bounds are cut to whole pixels, so they can include a pixel whose centre is outside;
        // the test below drops it. A panel starting at y = 10.6 begins at row 10, whose centre
        // 10.5 is skipped.
        for (int y = int(p.rect.y); y <= int(p.rect.y + p.rect.height); ++y) {
            for (int x = int(p.rect.x); x <= int(p.rect.x + p.rect.width); ++x) {
                const glm::vec2 at(x + 0.5f, y + 0.5f);
                if (at.x < p.rect.x || at.y < p.rect.y || at.x >= p.rect.x + p.rect.width ||
                    at.y >= p.rect.y + p.rect.height)
                    continue;
                // The rounded-box distance the whole panel's shader takes, over black.
                const glm::vec2 q = glm::abs(at - centre) - (half - glm::vec2(p.radius));
                // The distance is negative inside the panel. For the first panel, halfway up its
                // left edge, the centre at x = 5.5 gives q.x = 44.9 - 33.1 = 11.8, so d is -0.2,
                // the cover 0.7 and the green about 178.
                const float d =
                    glm::length(glm::max(q, glm::vec2(0.0f))) + std::min(std::max(q.x, q.y), 0.0f) - p.radius;
                const float cover = std::clamp(0.5f - d, 0.0f, 1.0f) * p.color.a;
                const glm::ivec3 want(int(std::lround(p.color.r * cover * 255)),
                                      int(std::lround(p.color.g * cover * 255)),
                                      int(std::lround(p.color.b * cover * 255)));
                const glm::ivec3 got = At(image, x, y);
                // The rasteriser's sub-pixel snapping moves an edge pixel's coverage a few steps;
                // a pixel drawn twice or missed is off by a quarter or more.
                for (int c = 0; c < 3; ++c) wrong += std::abs(got[c] - want[c]) > 8;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace quillow
