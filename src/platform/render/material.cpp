/*
 * Keeps a material's render state as a short list of named vec4 properties plus a keyword list.
 * The constructors fix which properties exist; the setters change only those and raise the version
 * when a value really differs. Numbers live in the x component, so blend factors and flags pass
 * through the float accessors, and SetBlendMode is built from these same setters.
 */
#include "platform/render/material.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace quillow {

namespace {
std::atomic<uint64_t> nextMaterialId{1};
}

Material::Material(Shading s, bool withColor) : shading(s), id_(nextMaterialId.fetch_add(1)) {
    if (withColor) properties_.push_back({"_Color", glm::vec4(1.0f)});
    properties_.push_back({"_SrcBlend", glm::vec4(float(BlendFactor::One), 0, 0, 0)});
    properties_.push_back({"_DstBlend", glm::vec4(float(BlendFactor::Zero), 0, 0, 0)});
    properties_.push_back({"_ZWrite", glm::vec4(1, 0, 0, 0)});
}

// The version is not copied and starts again at 0, so it means something only together with the
// new id.
Material::Material(const Material& o)
    : name(o.name),
      shading(o.shading),
      mainTexture(o.mainTexture),
      renderQueue(o.renderQueue),
      gloss(o.gloss),
      metallic(o.metallic),
      properties_(o.properties_),
      keywords_(o.keywords_),
      id_(nextMaterialId.fetch_add(1)) {}

std::shared_ptr<Material> Material::Create(Color color, Shading shading) {
    auto m = std::make_shared<Material>(shading);
    m->SetColor(color);
    return m;
}

// A linear search by exact name; null tells the callers that the property is undeclared.
const Material::Property* Material::Find(std::string_view property) const {
    for (const auto& p : properties_)
        if (p.name == property) return &p;
    return nullptr;
}

Material::Property* Material::Find(std::string_view property) {
    for (auto& p : properties_)
        if (p.name == property) return &p;
    return nullptr;
}

bool Material::HasProperty(std::string_view property) const {
    return Find(property) != nullptr;
}

float Material::GetFloat(std::string_view property) const {
    const Property* p = Find(property);
    return p ? p->value.x : 0.0f;
}

void Material::SetFloat(std::string_view property, float value) {
    if (Property* p = Find(property)) {
        // Writing the same value again leaves the version alone. Only x is touched, so on a colour
        // property this changes red and keeps the rest.
        if (p->value.x != value) ++version_;
        p->value.x = value;
    }
}

int Material::GetInt(std::string_view property) const {
    // Rounds to the nearest integer, so a stored 9.9999 reads as 10 where a cast would give 9.
    return int(std::lround(GetFloat(property)));
}

void Material::SetInt(std::string_view property, int value) {
    SetFloat(property, float(value));
}

Color Material::GetColor(std::string_view property) const {
    const Property* p = Find(property);
    return p ? Color(p->value.x, p->value.y, p->value.z, p->value.w) : Color::Clear();
}

void Material::SetColor(std::string_view property, Color value) {
    if (Property* p = Find(property)) {
        const glm::vec4 v(value.r, value.g, value.b, value.a);
        if (p->value != v) ++version_;
        p->value = v;
    }
}

Color Material::color() const {
    const Property* p = Find("_Color");
    return p ? Color(p->value.x, p->value.y, p->value.z, p->value.w) : Color::White();
}

void Material::EnableKeyword(std::string_view keyword) {
    // Keeps each keyword in the list at most once.
    if (IsKeywordEnabled(keyword)) return;
    keywords_.emplace_back(keyword);
    ++version_;
}

void Material::DisableKeyword(std::string_view keyword) {
    // std::remove only shifts the kept keywords forward, so the comparison with end() has to come
    // before the erase to tell whether one matched.
    const auto end = std::remove(keywords_.begin(), keywords_.end(), keyword);
    if (end != keywords_.end()) ++version_;
    keywords_.erase(end, keywords_.end());
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

void Material::SetBlendMode(BlendMode mode) {
    // The queue must change along with the blend state, because InTransparentQueue looks at the
    // queue alone: 2000 is below the 2501 threshold, 3000 above it. The queue is a public field
    // and does not raise the version.
    if (mode == BlendMode::Opaque) {
        SetInt("_SrcBlend", int(BlendFactor::One));
        SetInt("_DstBlend", int(BlendFactor::Zero));
        SetInt("_ZWrite", 1);
        DisableKeyword("_ALPHABLEND_ON");
        renderQueue = kGeometryQueue;
    } else {
        SetInt("_SrcBlend", int(BlendFactor::SrcAlpha));
        SetInt("_DstBlend", int(BlendFactor::OneMinusSrcAlpha));
        // Without depth writes, a see-through surface does not block what is drawn behind it
        // later.
        SetInt("_ZWrite", 0);
        DisableKeyword("_ALPHATEST_ON");
        EnableKeyword("_ALPHABLEND_ON");
        DisableKeyword("_ALPHAPREMULTIPLY_ON");
        renderQueue = kTransparentQueue;
    }
}

}  // namespace quillow
