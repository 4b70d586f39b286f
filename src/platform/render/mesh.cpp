/*
 * Maintains the CPU arrays of a triangle mesh and what is derived from them. Edits go straight
 * into the public arrays, so bounds and version are stale until MarkChanged runs; AppendSubMesh
 * calls it itself. Validate only reports problems and changes nothing.
 */
#include "platform/render/mesh.h"

#include <algorithm>
#include <atomic>
#include <glm/glm.hpp>
#include <limits>

namespace quillow {

namespace {
std::atomic<uint64_t> nextMeshId{1};
}

Mesh::Mesh() : id_(nextMeshId.fetch_add(1)) {}

void Mesh::MarkChanged() {
    if (positions.empty()) {
        bounds_ = Bounds{};
    } else {
        // Starts inverted so that the first point sets both corners; x from -1 to 3 then gives
        // centre 1 and extent 2.
        glm::vec3 lo(std::numeric_limits<float>::max());
        glm::vec3 hi(-std::numeric_limits<float>::max());
        for (const auto& p : positions) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        bounds_.center = (lo + hi) * 0.5f;
        bounds_.extents = (hi - lo) * 0.5f;
    }
    ++version_;
}

const Mesh& Mesh::ForScreenSize(float pixels) const {
    // Relies on ascending maxPixels: with limits 40 and 90, 60 pixels picks the second and 100
    // falls through to this mesh.
    for (const MeshLod& lod : lods)
        if (lod.mesh && pixels <= lod.maxPixels) return *lod.mesh;
    return *this;
}

SubMesh Mesh::GetSubMesh(int i) const {
    if (submeshes.empty()) return SubMesh{0, uint32_t(indices.size())};
    if (i < 0 || i >= int(submeshes.size())) return SubMesh{};
    return submeshes[size_t(i)];
}

void Mesh::AppendSubMesh(const Mesh& other) {
    // Turns the implicit whole-mesh range into a real entry first; otherwise the existing
    // triangles would belong to no submesh once the list is non-empty.
    if (submeshes.empty()) submeshes.push_back(SubMesh{0, uint32_t(indices.size())});
    // Taken before the vertices are added: with 4 already here, the other mesh's index 2 becomes
    // 6.
    const uint32_t base = uint32_t(positions.size());
    positions.insert(positions.end(), other.positions.begin(), other.positions.end());
    normals.insert(normals.end(), other.normals.begin(), other.normals.end());
    uvs.insert(uvs.end(), other.uvs.begin(), other.uvs.end());
    SubMesh sm{uint32_t(indices.size()), uint32_t(other.indices.size())};
    for (uint32_t idx : other.indices) indices.push_back(base + idx);
    submeshes.push_back(sm);
    MarkChanged();
}

std::string Mesh::Validate() const {
    if (normals.size() != positions.size()) return "normals count differs from positions count";
    if (!uvs.empty() && uvs.size() != positions.size()) return "uvs count differs from positions count";
    if (indices.size() % 3 != 0) return "index count is not a multiple of 3";
    for (uint32_t idx : indices)
        if (idx >= positions.size()) return "index " + std::to_string(idx) + " out of range";
    for (size_t i = 0; i < submeshes.size(); ++i) {
        const auto& sm = submeshes[i];
        // Adds in 64 bits so that a huge start plus count cannot wrap round and pass.
        if (uint64_t(sm.indexStart) + sm.indexCount > indices.size())
            return "submesh " + std::to_string(i) + " runs past the index array";
        if (sm.indexCount % 3 != 0) return "submesh " + std::to_string(i) + " is not whole triangles";
    }
    return {};
}

}  // namespace quillow
