// Renderer: the component that puts something on screen, with its material slots (shared, or
// instances of its own), the game's `hidden` flag and its place in an occlusion grid.
// MeshRenderer draws a Mesh, submesh i with material slot i. The frame renderer enumerates
// every active, enabled Renderer each frame.
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/render/grid_occlusion.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace quillow {

class Renderer : public Component {
public:
    using RegistryType = Renderer;

    // The materials as assigned; editing one changes every renderer that shares it.
    const std::vector<MaterialPtr>& sharedMaterials() const { return materials_; }
    void SetSharedMaterials(std::vector<MaterialPtr> materials);
    MaterialPtr sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }
    void SetSharedMaterial(MaterialPtr material);

    // This renderer's own materials: the first call copies every shared slot into an instance
    // that only this renderer uses; later calls return the same instances. (An instance
    // batches apart from the shared material, so ask for it only when it will differ.)
    const std::vector<MaterialPtr>& materials();
    MaterialPtr material();  // instance of slot 0 (null when there is no slot)
    // Assigns materials that this renderer owns as they are (no copy).
    void SetMaterials(std::vector<MaterialPtr> materials);
    bool UsesInstanceMaterial(int slot) const;

    // Set by the game for an object that cannot be seen from any side (e.g. a block enclosed
    // on all six sides): the renderer skips it without looking further.
    bool hidden = false;

    // Culling by view for a cube in a grid: skipped while none of `openSides` (the sides of its
    // cell that are open, GridOcclusion::OpenSides) faces an orthographic camera. Null grid:
    // never culled this way.
    std::shared_ptr<const OcclusionGrid> occlusionGrid;
    uint32_t openSides = GridOcclusion::kAllSides;

    // The mesh to draw; null draws nothing.
    virtual const Mesh* DrawnMesh() const = 0;
    // World-space box around the drawn mesh (empty at the origin without a mesh).
    Bounds worldBounds() const;

private:
    std::vector<MaterialPtr> materials_;
    std::vector<bool> owned_;
};

class MeshRenderer final : public Renderer {
public:
    MeshPtr mesh;
    const Mesh* DrawnMesh() const override { return mesh.get(); }
};

}  // namespace quillow
