// FrameRenderer: draws one frame of a World: every enabled camera (lowest depth first) with an
// instanced opaque pass and a sorted transparent pass, then the interface overlay. The app owns
// one: GlRenderer with a window, HeadlessRenderer without (scene tests, no GL at all).
#pragma once
#include <functional>
#include <vector>

#include "platform/render/draw_list.h"
#include "platform/render/render_settings.h"
#include "platform/render/screenshot.h"
#include "platform/render/ui_draw_list.h"

namespace quillow {

class World;
class Camera;

class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;

    virtual void Render(World& world) = 0;
    virtual bool headless() const = 0;
    // The frame last rendered, read back from the GPU; false when there is no picture.
    virtual bool ReadPixels(PixelImage& /*out*/) { return false; }
    // Blocks until the GPU has finished the submitted work (timing in benchmarks).
    virtual void Finish() {}

    RenderSettings settings;
    // Fills the interface's quads after the 3D pass; the app connects the canvases here.
    std::function<void(World&, UiDrawList&)> overlay;

    const RenderStats& stats() const { return stats_; }

    // What `camera` sees of `world`, culled and batched into `list`; counts go into stats.
    static void CollectCamera(World& world, const Camera& camera, DrawList& list, RenderStats& stats);
    // The enabled cameras on active objects, in drawing order.
    static std::vector<Camera*> CamerasInOrder(World& world);

protected:
    RenderStats stats_;
};

// Draws nothing. With `record` it still builds the draw lists each frame so tests can count
// batches and interface quads; without it a frame costs almost nothing.
class HeadlessRenderer final : public FrameRenderer {
public:
    explicit HeadlessRenderer(bool record = false) : record_(record) {}
    void Render(World& world) override;
    bool headless() const override { return true; }

    // Per camera of the last frame, in drawing order (recording only).
    const std::vector<DrawList>& lastLists() const { return lists_; }
    const UiDrawList& lastOverlay() const { return ui_; }

private:
    bool record_;
    std::vector<DrawList> lists_;
    UiDrawList ui_;
};

}  // namespace quillow
