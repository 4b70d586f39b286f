// The frame's 3D draw work as plain data: what to draw with which mesh, submesh and material,
// grouped for instanced drawing in the opaque pass and sorted (queue, then far to near) in the
// transparent pass. Filled each frame by the scene renderer and executed by the GL backend;
// needs no GL, so tests count batches with it directly.
#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <unordered_map>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace quillow {

struct DrawBatch {
    const Mesh* mesh = nullptr;
    int submesh = 0;
    const Material* material = nullptr;
    // For a mesh whose shader draws the decal (Mesh::shaderDecal, Mesh::paintedDecal): the decal's material,
    // from the object's slot 1; null draws no decal.
    const Material* decalMaterial = nullptr;
    uint32_t firstInstance = 0;  // into DrawList::instances()
    uint32_t instanceCount = 0;
};

struct DrawListStats {
    int submitted = 0;      // objects offered
    int frustumCulled = 0;  // objects outside the view
    int opaqueItems = 0;    // submesh draws in the opaque pass (before instancing)
    int transparentItems = 0;
    int simplified = 0;            // objects drawn with a simpler stand-in mesh (small on screen)
    int shaderDecalInstances = 0;  // objects drawn with a Mesh::shaderDecal box
};

class DrawList {
public:
    // Starts a frame seen through viewProjection (world to GL clip space). `view` gives depth
    // for sorting: larger view-space z is farther (the camera looks along +z).
    // pixelsPerUnit (screen pixels per world unit; 0: always full detail) picks the meshes'
    // simpler stand-ins for objects that are small on screen.
    void Begin(const glm::mat4& view, const glm::mat4& viewProjection, float pixelsPerUnit = 0.0f);
    // Offers one object: each submesh i is drawn with materials[i]; missing or null slots
    // are skipped. Objects whose bounds lie outside the view are dropped here.
    void Add(const Mesh& mesh, const MaterialPtr* materials, size_t materialCount, const glm::mat4& model);
    // Groups the opaque items and sorts the transparent ones; call once after the last Add.
    void Finish();

    const std::vector<DrawBatch>& opaqueBatches() const { return opaque_; }
    // One batch per draw, each with a single instance, in drawing order.
    const std::vector<DrawBatch>& transparentBatches() const { return transparent_; }
    const std::vector<glm::mat4>& instances() const { return instances_; }
    const DrawListStats& stats() const { return stats_; }
    // World-space box around every object accepted since Begin (empty: extents negative).
    const Bounds& drawnBounds() const { return drawn_; }
    int DrawCallCount() const { return int(opaque_.size() + transparent_.size()); }

    bool frustumCulling = true;
    // Orders instances near to far inside each opaque batch so hidden fragments fail the depth
    // test early; costs a sort on the CPU.
    bool sortOpaqueFrontToBack = true;

    // True when a world-space box is at least partly inside the view of the last Begin.
    bool BoxVisible(const glm::vec3& center, const glm::vec3& extents) const;

private:
    struct Key {
        const Mesh* mesh;
        int submesh;
        const Material* material;
        const Material* decal;
        bool operator==(const Key& o) const {
            return mesh == o.mesh && submesh == o.submesh && material == o.material && decal == o.decal;
        }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const {
            size_t h = std::hash<const void*>()(k.mesh);
            h ^= std::hash<const void*>()(k.material) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
            h ^= std::hash<const void*>()(k.decal) + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
            return h ^ size_t(k.submesh) * 31u;
        }
    };
    struct OpaqueItem {
        uint32_t batch;
        float depth;
        uint32_t matrix;  // into models_
    };
    struct TransparentItem {
        Key key;
        int queue;
        float depth;
        uint32_t order;
        uint32_t matrix;
    };

    glm::mat4 view_{1.0f};
    float pixelsPerUnit_ = 0.0f;
    glm::vec4 planes_[6];
    std::vector<glm::mat4> models_;  // one per accepted object
    std::vector<Key> batchKeys_;
    std::unordered_map<Key, uint32_t, KeyHash> batchIndex_;
    std::vector<OpaqueItem> opaqueItems_;
    std::vector<TransparentItem> transparentItems_;
    std::vector<uint32_t> counts_;
    std::vector<DrawBatch> opaque_;
    std::vector<DrawBatch> transparent_;
    std::vector<glm::mat4> instances_;
    DrawListStats stats_;
    Bounds drawn_;
};

}  // namespace quillow
