/*
 * Turns the objects of a frame into instanced draw batches. Begin resets the lists and derives the
 * view planes, Add culls each object, picks its detail level and files its submeshes as opaque or
 * transparent items, and Finish lays out one shared matrix array that the batches of both passes
 * index. The calls must come in that order. Meshes and materials are held as plain pointers, so
 * they must outlive the use of the batches.
 */
#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

namespace quillow {

void DrawList::Begin(const glm::mat4& view, const glm::mat4& vp, float pixelsPerUnit) {
    view_ = view;
    pixelsPerUnit_ = pixelsPerUnit;
    // Planes of the clip volume -w <= x, y, z <= w, taken from the rows of the matrix.
    glm::vec4 r0(vp[0][0], vp[1][0], vp[2][0], vp[3][0]);
    glm::vec4 r1(vp[0][1], vp[1][1], vp[2][1], vp[3][1]);
    glm::vec4 r2(vp[0][2], vp[1][2], vp[2][2], vp[3][2]);
    glm::vec4 r3(vp[0][3], vp[1][3], vp[2][3], vp[3][3]);
    // Clip x is r0·p and w is r3·p, so -w <= x becomes (r3 + r0)·p >= 0: points inside give no
    // negative value. The planes are not normalised, which is fine because BoxVisible compares two
    // equally scaled numbers.
    planes_[0] = r3 + r0;
    planes_[1] = r3 - r0;
    planes_[2] = r3 + r1;
    planes_[3] = r3 - r1;
    planes_[4] = r3 + r2;
    planes_[5] = r3 - r2;
    models_.clear();
    batchKeys_.clear();
    batchIndex_.clear();
    opaqueItems_.clear();
    transparentItems_.clear();
    opaque_.clear();
    transparent_.clear();
    instances_.clear();
    stats_ = DrawListStats{};
    // Negative extents mark the box as empty until Add accepts an object.
    drawn_ = Bounds{glm::vec3(0.0f), glm::vec3(-1.0f)};
}

// radius is the box's reach along the plane normal. For plane (1,0,0,1), centre x -3 and extent 1,
// dist is -2 and radius 1, so the box is outside. A box beyond a frustum corner may still pass.
bool DrawList::BoxVisible(const glm::vec3& c, const glm::vec3& e) const {
    for (const glm::vec4& p : planes_) {
        float dist = p.x * c.x + p.y * c.y + p.z * c.z + p.w;
        float radius = std::abs(p.x) * e.x + std::abs(p.y) * e.y + std::abs(p.z) * e.z;
        if (dist < -radius) return false;
    }
    return true;
}

void DrawList::Add(const Mesh& fullMesh, const MaterialPtr* materials, size_t materialCount,
                   const glm::mat4& model) {
    ++stats_.submitted;
    const Bounds& b = fullMesh.bounds();
    glm::vec3 center = glm::vec3(model * glm::vec4(b.center, 1.0f));
    const glm::mat3 m(model);
    // Absolute matrix columns give the world-aligned box around the turned one: a quarter turn
    // about z makes extents (2,1,0) into (1,2,0).
    const glm::vec3 ext =
        glm::abs(m[0]) * b.extents.x + glm::abs(m[1]) * b.extents.y + glm::abs(m[2]) * b.extents.z;
    if (frustumCulling && !BoxVisible(center, ext)) {
        ++stats_.frustumCulled;
        return;
    }
    if (drawn_.extents.x < 0.0f) {
        drawn_ = Bounds{center, ext};
    } else {
        const glm::vec3 lo = glm::min(drawn_.Min(), center - ext), hi = glm::max(drawn_.Max(), center + ext);
        drawn_ = Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
    const Mesh* chosen = &fullMesh;
    if (pixelsPerUnit_ > 0.0f && !fullMesh.lods.empty()) {
        // The bounding sphere's diameter does not change as the object turns, so a turning
        // stack never flickers between detail levels.
        const glm::vec3 scaled(glm::length(glm::vec3(model[0])) * b.extents.x,
                               glm::length(glm::vec3(model[1])) * b.extents.y,
                               glm::length(glm::vec3(model[2])) * b.extents.z);
        // Extents (3,4,0) at scale 1 and 10 pixels per unit give 2 * 5 * 10 = 100 pixels.
        chosen = &fullMesh.ForScreenSize(2.0f * glm::length(scaled) * pixelsPerUnit_);
        if (chosen != &fullMesh) ++stats_.simplified;
    }
    const Mesh& mesh = *chosen;
    if (mesh.shaderDecal) ++stats_.shaderDecalInstances;
    const float depth = (view_ * glm::vec4(center, 1.0f)).z;
    const uint32_t matrix = uint32_t(models_.size());
    models_.push_back(model);
    const int subCount = mesh.SubMeshCount();
    for (int s = 0; s < subCount && size_t(s) < materialCount; ++s) {
        const Material* mat = materials[s].get();
        if (!mat || mesh.GetSubMesh(s).indexCount == 0) continue;
        // A shaderDecal mesh takes the decal on submesh 0 only, a paintedDecal mesh on all but
        // submesh 1.
        const bool decalHere = mesh.shaderDecal ? s == 0 : mesh.paintedDecal && s != 1;
        const Material* decal = decalHere && materialCount > 1 ? materials[1].get() : nullptr;
        // The key holds the chosen mesh, so full and simplified copies of an object land in
        // separate batches.
        Key key{&mesh, s, mat, decal};
        if (mat->InTransparentQueue()) {
            transparentItems_.push_back(
                {key, mat->renderQueue, depth, uint32_t(transparentItems_.size()), matrix});
            ++stats_.transparentItems;
            continue;
        }
        auto [it, inserted] = batchIndex_.try_emplace(key, uint32_t(batchKeys_.size()));
        if (inserted) batchKeys_.push_back(key);
        opaqueItems_.push_back({it->second, depth, matrix});
        ++stats_.opaqueItems;
    }
}

void DrawList::Finish() {
    // Opaque: lower queues first, then in first-seen order; instances contiguous per batch.
    std::vector<uint32_t> batchOrder(batchKeys_.size());
    for (uint32_t i = 0; i < batchOrder.size(); ++i) batchOrder[i] = i;
    std::stable_sort(batchOrder.begin(), batchOrder.end(), [&](uint32_t a, uint32_t b) {
        return batchKeys_[a].material->renderQueue < batchKeys_[b].material->renderQueue;
    });
    // Counting sort: batches of 2 and 3 items give 0,2,3, summed to 0,2,5, so batch 1 starts at 2
    // and holds 5 - 2 = 3.
    counts_.assign(batchKeys_.size() + 1, 0);
    for (const auto& it : opaqueItems_) ++counts_[it.batch + 1];
    for (size_t i = 1; i < counts_.size(); ++i) counts_[i] += counts_[i - 1];
    // One sort over all items is enough, because handing them out in order keeps each batch near
    // to far.
    if (sortOpaqueFrontToBack)
        std::sort(opaqueItems_.begin(), opaqueItems_.end(),
                  [](const OpaqueItem& a, const OpaqueItem& b) { return a.depth < b.depth; });
    instances_.resize(opaqueItems_.size() + transparentItems_.size());
    // A copy moves forward while filling; counts_ must keep the starts for the batches below.
    std::vector<uint32_t> cursor(counts_.begin(), counts_.end() - 1);
    for (const auto& it : opaqueItems_) instances_[cursor[it.batch]++] = models_[it.matrix];
    for (uint32_t b : batchOrder) {
        const Key& k = batchKeys_[b];
        opaque_.push_back({k.mesh, k.submesh, k.material, k.decal, counts_[b], counts_[b + 1] - counts_[b]});
    }

    // Transparent: queue, then far to near, then submission order.
    std::sort(transparentItems_.begin(), transparentItems_.end(),
              [](const TransparentItem& a, const TransparentItem& b) {
                  if (a.queue != b.queue) return a.queue < b.queue;
                  if (a.depth != b.depth) return a.depth > b.depth;
                  // std::sort is not stable, so submission order settles ties and keeps equal
                  // depths from swapping between frames.
                  return a.order < b.order;
              });
    // Transparent matrices follow the opaque ones in the same array.
    uint32_t slot = uint32_t(opaqueItems_.size());
    for (const auto& it : transparentItems_) {
        instances_[slot] = models_[it.matrix];
        transparent_.push_back({it.key.mesh, it.key.submesh, it.key.material, it.key.decal, slot, 1});
        ++slot;
    }
}

}  // namespace quillow
