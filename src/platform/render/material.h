// How a surface is drawn: colour, optional texture, blend factors, depth writes, render queue,
// named properties and keywords. Shared between renderers until one asks for its own instance
// (a copy); the game switches a material to transparent at run time by setting its properties.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/math.h"
#include "platform/render/texture.h"

namespace quillow {

// Blend factor numbers as the game stores them in "_SrcBlend" / "_DstBlend".
enum class BlendFactor : int {
    Zero = 0,
    One = 1,
    DstColor = 2,
    SrcColor = 3,
    OneMinusDstColor = 4,
    SrcAlpha = 5,
    OneMinusSrcColor = 6,
    DstAlpha = 7,
    OneMinusDstAlpha = 8,
    SrcAlphaSaturate = 9,
    OneMinusSrcAlpha = 10,
};

enum class BlendMode { Opaque, AlphaBlend };

enum class Shading {
    Lit,    // directional light plus ambient
    Unlit,  // colour times texture
};

// Queues at or below this are drawn in the opaque pass (instanced); above it, sorted back to front.
constexpr int kTransparentQueueStart = 2501;
constexpr int kGeometryQueue = 2000;
constexpr int kTransparentQueue = 3000;

class Material {
public:
    // Declares "_Color" (white), "_SrcBlend" (One), "_DstBlend" (Zero) and "_ZWrite" (1);
    // `withColor` false leaves out "_Color", as a material whose shader has no colour.
    explicit Material(Shading shading = Shading::Lit, bool withColor = true);
    static std::shared_ptr<Material> Create(Color color, Shading shading = Shading::Lit);

    // Copying makes an independent instance with its own identity (so it batches separately).
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    std::string name;
    Shading shading;
    TexturePtr mainTexture;
    int renderQueue = kGeometryQueue;
    // Surface finish of lit materials: 0 keeps the scene's soft clay look. Gloss adds a
    // sharper highlight; metallic tints it with the colour and mirrors a little sky.
    float gloss = 0.0f;
    float metallic = 0.0f;

    // Named properties. Only declared ones exist: setting an undeclared one has no effect and
    // reading it gives 0, so callers test HasProperty first where it matters.
    bool HasProperty(std::string_view property) const;
    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    int GetInt(std::string_view property) const;
    void SetInt(std::string_view property, int value);
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, Color value);

    // The "_Color" property (white when it is not declared).
    Color color() const;
    void SetColor(Color value) { SetColor("_Color", value); }

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& keywords() const { return keywords_; }

    // Sets blend factors, depth writes, keywords and queue together for one of the usual modes.
    void SetBlendMode(BlendMode mode);

    BlendFactor srcBlend() const { return BlendFactor(GetInt("_SrcBlend")); }
    BlendFactor dstBlend() const { return BlendFactor(GetInt("_DstBlend")); }
    bool zWrite() const { return GetInt("_ZWrite") != 0; }
    bool blends() const { return !(srcBlend() == BlendFactor::One && dstBlend() == BlendFactor::Zero); }
    bool InTransparentQueue() const { return renderQueue >= kTransparentQueueStart; }

    uint64_t id() const { return id_; }
    // Counts changes of the properties and keywords, so a still frame can be recognised
    // without comparing them (the public fields are compared as they stand).
    uint32_t version() const { return version_; }

private:
    struct Property {
        std::string name;
        glm::vec4 value;
    };
    const Property* Find(std::string_view property) const;
    Property* Find(std::string_view property);

    std::vector<Property> properties_;
    std::vector<std::string> keywords_;
    uint64_t id_;
    uint32_t version_ = 0;
};

using MaterialPtr = std::shared_ptr<Material>;

}  // namespace quillow
