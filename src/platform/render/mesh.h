// A triangle mesh kept on the CPU: positions, normals, uvs, indices and submeshes (index ranges,
// one per material slot). Owned through shared_ptr by whoever builds it; renderers upload it to
// the GPU on first use and again whenever its version changes.
#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

namespace quillow {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};  // half size on each axis
    glm::vec3 Min() const { return center - extents; }
    glm::vec3 Max() const { return center + extents; }
};

struct SubMesh {
    uint32_t indexStart = 0;
    uint32_t indexCount = 0;
};

class Mesh;

// A simpler version of a mesh, drawn in its place while the mesh is small on screen.
struct MeshLod {
    float maxPixels = 0;               // used while the bounding sphere spans at most this
    std::shared_ptr<const Mesh> mesh;  // same submesh layout as the full mesh
};

class Mesh {
public:
    Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uvs;
    std::vector<uint32_t> indices;
    std::vector<SubMesh> submeshes;  // empty means one submesh over all indices

    // Call after editing the arrays: refreshes bounds and tells renderers to upload again.
    void MarkChanged();

    // Appends another mesh's geometry as a new submesh (its own submeshes merge into one).
    void AppendSubMesh(const Mesh& other);

    // Simpler stand-ins, coarsest (smallest maxPixels) first. The draw list swaps one in per
    // object from the size of its bounding sphere on screen; frustum tests keep this mesh's bounds.
    std::vector<MeshLod> lods;
    // The mesh to draw at a bounding-sphere diameter of `pixels`: the first stand-in whose
    // maxPixels is at least that, else this mesh.
    const Mesh& ForScreenSize(float pixels) const;

    // Set on a plain-box stand-in for a rounded block: the renderer's shader shades its edges as
    // if rounded by bevelRadius and draws the block's decal itself, in the colour of material
    // slot 1, so the decal submesh stays empty and costs no triangles.
    bool shaderDecal = false;
    float bevelRadius = 0.0f;
    // With shaderDecal: the shader also follows each pixel's view ray to the rounded block, so
    // the box shows its outline and the gaps between blocks as the rounded mesh would. Costs
    // per pixel; a box too small for its square corners to show leaves it off.
    bool traceOutline = false;
    // Set on a simpler stand-in that keeps its own surface and normals but leaves its decal
    // submesh empty: the shader paints the decal onto every submesh, in slot 1's colour, from
    // each pixel's position on the face it lies over. Saves the decal's triangles.
    bool paintedDecal = false;

    int SubMeshCount() const { return submeshes.empty() ? 1 : int(submeshes.size()); }
    SubMesh GetSubMesh(int i) const;
    const Bounds& bounds() const { return bounds_; }
    uint64_t id() const { return id_; }
    uint32_t version() const { return version_; }
    size_t VertexCount() const { return positions.size(); }

    // Empty string when the arrays are consistent, else what is wrong (for tests and loaders).
    std::string Validate() const;

private:
    Bounds bounds_;
    uint64_t id_;
    uint32_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace quillow
