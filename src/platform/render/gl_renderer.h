// GlRenderer: the OpenGL ES 3.0 frame renderer. Uploads meshes and textures on first use (and
// again when their version changes), draws each opaque batch with one instanced call, the
// transparent items one by one in sorted order (into a buffer of its own: multisampled and
// resolved, or single-sampled and edge-filtered into the window), then the interface quads.
// Owned by the app; lives and draws on the thread that owns the window's context.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/render/frame_renderer.h"

namespace quillow {

class Window;

class GlRenderer final : public FrameRenderer {
public:
    // Compiles the shaders; null and `error` set when the driver refuses them.
    static std::unique_ptr<GlRenderer> Create(Window& window, std::string* error);
    ~GlRenderer() override;

    void Render(World& world) override;
    bool headless() const override { return false; }
    bool ReadPixels(PixelImage& out) override;
    void Finish() override;

    std::string glRenderer() const;  // driver name, e.g. "llvmpipe (LLVM 15...)"
    // What AntiAliasing::Auto stands for on this driver.
    AntiAliasing autoAntiAliasing() const { return autoAntiAliasing_; }

private:
    GlRenderer() = default;
    struct GpuMesh;
    struct GpuTexture;
    bool Init(std::string* error);
    bool LinkLit(int kind, bool textured, std::string* error);
    // Builds the untextured programs of the kinds `list` draws that are not built yet.
    void LinkLitKindsFor(const DrawList& list);
    GpuMesh* Upload(const Mesh& mesh);
    unsigned TextureFor(const Texture* texture);
    void DrawBackground(const Color& color, const Rect& viewport);
    void DrawBatches(const DrawList& list, const glm::mat4& viewProjection, const glm::vec3& viewDir);
    void DrawUi(const UiDrawList& ui, int pixelWidth, int pixelHeight);
    void WarmUiShaders();
    void ReleaseUnused();
    // Binds (creating or resizing first) the multisampled buffer the 3D pass draws into;
    // false when the driver cannot give one, and the frame goes straight to the window.
    bool BindMsaaTarget(int width, int height, int samples);
    void ResolveMsaa(int width, int height);
    // Smooths the edges inside `area` (window pixels) of what the window holds; false when the
    // driver cannot give the buffer the filter reads.
    bool ApplyEdgeFilter(int width, int height, const Rect& area);

    Window* window_ = nullptr;
    struct LitUniforms {
        int viewProj, color, tex, alphaTex, lit, lightDir, lightColor, sky, ground, viewDir, halfway, rim,
            spec, finish;
        int decalColor, box;  // shader-decal variants only
        int decalFinish;      // painted-decal variant only
    };
    struct LitProgram {
        unsigned id = 0;
        LitUniforms u{};
    };
    // [0] ordinary meshes, [1] plain boxes that draw their rounding and decal per pixel, [2] the
    // same that also trace the rounded outline, [3] meshes whose decal is painted per pixel; then
    // the same four reading the material's texture. Only [0] is built at start: the others are
    // built the first time a mesh of theirs is drawn (id 0 until then), which level 1 never does.
    static constexpr int kLitKinds = 4;
    LitProgram lit_[2 * kLitKinds];
    bool litTexturedTried_ = false;
    bool litKindTried_[kLitKinds] = {true, false, false, false};
    struct UiUniforms {
        int screen, tex, alphaTex;
    };
    struct UiProgram {
        unsigned id = 0;
        UiUniforms u{};
    };
    static constexpr int kUiShades = int(UiShade::TexturedRounded) + 1;
    UiProgram uiPrograms_[kUiShades];  // by UiShade
    unsigned filterProgram_ = 0, filterVao_ = 0;
    int filterScene_ = -1, filterTexel_ = -1;
    AntiAliasing autoAntiAliasing_ = AntiAliasing::EdgeFilter;
    unsigned instanceBuffer_ = 0;
    size_t instanceCapacity_ = 0;
    unsigned uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
    size_t uiVboCapacity_ = 0, uiIboCapacity_ = 0;
    bool uiWarmed_ = false;
    unsigned whiteTexture_ = 0;
    std::unordered_map<uint64_t, std::unique_ptr<GpuMesh>> meshes_;
    std::unordered_map<uint64_t, std::unique_ptr<GpuTexture>> textures_;
    uint64_t frame_ = 0;
    std::vector<DrawList> lists_;  // per camera of the frame
    unsigned msaaFbo_ = 0, msaaColor_ = 0, msaaDepth_ = 0;
    int msaaWidth_ = 0, msaaHeight_ = 0, msaaSamples_ = 0;
    bool msaaUnavailable_ = false;
    unsigned resolveFbo_ = 0, resolveColor_ = 0;
    int resolveWidth_ = 0, resolveHeight_ = 0;
    bool resolveViaCopy_ = false;
    unsigned filterFbo_ = 0, filterColor_ = 0;  // a copy of the window, read by the filter
    int filterWidth_ = 0, filterHeight_ = 0;
    bool filterUnavailable_ = false;
    UiDrawList ui_;
    int lastWidth_ = 0, lastHeight_ = 0;
    // The 3D part of the frame (background, board, edge filter) kept from a frame that showed the
    // same as the one before it, and copied back while it still does (only the interface moves).
    uint64_t SceneDigest(const std::vector<Camera*>& cameras, AntiAliasing aa, int width, int height) const;
    bool StoreScene(int width, int height);
    unsigned sceneFbo_ = 0, sceneColor_ = 0;
    int sceneWidth_ = 0, sceneHeight_ = 0;
    uint64_t lastScene_ = 0;
    bool sceneStored_ = false, sceneUnavailable_ = false;
    AntiAliasing sceneAntiAliasing_ = AntiAliasing::None;  // what the stored 3D part was smoothed with
};

}  // namespace quillow
