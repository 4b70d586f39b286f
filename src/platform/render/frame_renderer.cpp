/*
 * Turns a world's active cameras and renderers into one draw list per camera, with running counts.
 * CamerasInOrder fixes the drawing order and CollectCamera fills a single list, skipping what
 * cannot be seen. It adds to the stats it is given, so they must be reset once per frame, before
 * the first camera; HeadlessRenderer::Render does so.
 */
#include "platform/render/frame_renderer.h"

#include <algorithm>

#include "platform/engine/camera.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/render/renderer.h"

namespace quillow {

// Lower depth comes first, and the stable sort keeps cameras of equal depth in the order the world
// visits them.
std::vector<Camera*> FrameRenderer::CamerasInOrder(World& world) {
    std::vector<Camera*> cams;
    world.ForEachActive<Camera>([&](Camera& c) { cams.push_back(&c); });
    std::stable_sort(cams.begin(), cams.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return cams;
}

void FrameRenderer::CollectCamera(World& world, const Camera& camera, DrawList& list, RenderStats& stats) {
    const glm::mat4 view = camera.worldToCameraMatrix();
    // Orthographic: every object has the same pixels per unit, from the view's height.
    const float ppu =
        camera.orthographicSize > 0 ? float(camera.pixelHeight()) / (2.0f * camera.orthographicSize) : 0.0f;
    // For 1080 pixels and an orthographicSize of 5, ppu is 1080 / 10 = 108.
    list.Begin(view, camera.projectionMatrix() * view, ppu);
    const int mask = camera.cullingMask;
    // The sides facing the camera, per occlusion grid; a board has one, so a one-entry cache.
    // The view is orthographic: every cube is seen from the same direction.
    const OcclusionGrid* lastGrid = nullptr;
    uint32_t towards = GridOcclusion::kAllSides;
    const glm::vec3 toViewer = -camera.transform()->forward();
    world.ForEachActive<Renderer>([&](Renderer& r) {
        ++stats.submitted;
        if (r.hidden) {
            ++stats.hiddenSkipped;
            return;
        }
        if (const OcclusionGrid* grid = r.occlusionGrid.get(); grid) {
            if (grid != lastGrid) {
                lastGrid = grid;
                // A grid without a space keeps all sides, so only renderers with no open side at
                // all are dropped.
                towards = GridOcclusion::kAllSides;
                if (const Transform* space = grid->space.get()) {
                    const glm::vec3 local = space->InverseTransformVector(toViewer);
                    // Multiplying by the transpose takes the dot product with each grid axis,
                    // giving the direction in the grid's own terms.
                    towards = GridOcclusion::SidesTowards(glm::transpose(grid->axes) * local);
                }
            }
            if (!(r.openSides & towards)) {
                ++stats.viewCulled;
                return;
            }
        }
        const Mesh* mesh = r.DrawnMesh();
        // Layer 3 is drawn only if the mask has bit 8 set.
        if (!mesh || !(mask & (1 << r.gameObject()->layer()))) return;
        const auto& mats = r.sharedMaterials();
        if (mats.empty()) return;
        list.Add(*mesh, mats.data(), mats.size(), r.transform()->localToWorldMatrix());
    });
    list.Finish();
    // The list's counts are read after Finish and added on, since several cameras share `stats`.
    stats.frustumCulled += list.stats().frustumCulled;
    stats.opaqueBatches += int(list.opaqueBatches().size());
    stats.transparentDraws += int(list.transparentBatches().size());
    stats.instances += list.stats().submitted - list.stats().frustumCulled;
    stats.drawCalls += list.DrawCallCount();
    stats.simplified += list.stats().simplified;
    stats.shaderDecalInstances += list.stats().shaderDecalInstances;
}

void HeadlessRenderer::Render(World& world) {
    stats_ = RenderStats{};
    // Without recording, only the stats are reset; ui_ and lists_ keep what they held.
    if (!record_) return;
    // The interface first, as GlRenderer does: a page over the whole screen leaves no 3D pass.
    ui_.Clear();
    if (overlay) overlay(world, ui_);
    std::vector<Camera*> cams;
    if (!ui_.coversScreen()) cams = CamerasInOrder(world);
    lists_.resize(cams.size());
    for (size_t i = 0; i < cams.size(); ++i) CollectCamera(world, *cams[i], lists_[i], stats_);
    stats_.uiBatches = int(ui_.batches().size());
    stats_.drawCalls += stats_.uiBatches;
}

}  // namespace quillow
