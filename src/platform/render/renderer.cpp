/*
 * Keeps a renderer's material slots beside a parallel list of ownership flags, and works out its
 * world box. Assigning shared materials lowers the flags; asking for an instance copies a slot
 * still shared and raises its flag, so later calls hand back the same copy. Both lists are indexed
 * together, so every method that resizes one resizes the other.
 */
#include "platform/render/renderer.h"

#include <glm/glm.hpp>

#include "platform/engine/transform.h"

namespace quillow {

void Renderer::SetSharedMaterials(std::vector<MaterialPtr> materials) {
    materials_ = std::move(materials);
    owned_.assign(materials_.size(), false);
}

void Renderer::SetSharedMaterial(MaterialPtr material) {
    if (materials_.empty()) {
        materials_.push_back(std::move(material));
        owned_.push_back(false);
    } else {
        materials_[0] = std::move(material);
        owned_[0] = false;
    }
}

const std::vector<MaterialPtr>& Renderer::materials() {
    for (size_t i = 0; i < materials_.size(); ++i) {
        if (!owned_[i] && materials_[i]) {
            materials_[i] = std::make_shared<Material>(*materials_[i]);
            materials_[i]->name += " (Instance)";
        }
        owned_[i] = true;
    }
    return materials_;
}

MaterialPtr Renderer::material() {
    if (materials_.empty()) return nullptr;
    if (!owned_[0] && materials_[0]) {
        materials_[0] = std::make_shared<Material>(*materials_[0]);
        materials_[0]->name += " (Instance)";
    }
    owned_[0] = true;
    return materials_[0];
}

void Renderer::SetMaterials(std::vector<MaterialPtr> materials) {
    materials_ = std::move(materials);
    owned_.assign(materials_.size(), true);
}

bool Renderer::UsesInstanceMaterial(int slot) const {
    return slot >= 0 && size_t(slot) < owned_.size() && owned_[size_t(slot)];
}

Bounds Renderer::worldBounds() const {
    const Mesh* mesh = DrawnMesh();
    if (!mesh) return Bounds{};
    const glm::mat4& m = transform()->localToWorldMatrix();
    const Bounds& b = mesh->bounds();
    Bounds out;
    out.center = glm::vec3(m * glm::vec4(b.center, 1.0f));
    // Summing the absolute matrix columns gives the tightest axis-aligned box around the turned
    // box, without visiting eight corners. Extents (1, 1, 1) turned 45 degrees about z give x =
    // 0.707 + 0.707 = 1.414.
    out.extents = glm::abs(glm::vec3(m[0])) * b.extents.x + glm::abs(glm::vec3(m[1])) * b.extents.y +
                  glm::abs(glm::vec3(m[2])) * b.extents.z;
    return out;
}

}  // namespace quillow
