#include "skins/skin_catalogue.h"

#include <algorithm>
#include <cmath>
#include <future>
#include <mutex>
#include <string>

#include "platform/engine/log.h"
#include "skins/skin_meshes.h"

namespace quillow::skins {

namespace {

// Matches the scene's cells: blocks are scaled by 10, so a body of 0.94 leaves a small gap.
constexpr float kBodySize = 0.94f;

struct Finish {
    float gloss = 0.0f;
    float metallic = 0.0f;
};

constexpr Finish kMatte{};
constexpr Finish kSatin{0.35f, 0.0f};
constexpr Finish kGlossy{0.9f, 0.0f};
constexpr Finish kMetal{0.7f, 1.0f};

// How one skin is made. Colours are the skin's collection (scene data); the arrow colour here is
// chosen against all of them so the arrow reads on every choice.
struct SkinRecipe {
    BodyShape shape;
    Finish body;
    Finish caps;  // the front and back faces
    Color arrow;
};

const Color kCream(1.0f, 0.98f, 0.94f);
const Color kInk(0.20f, 0.20f, 0.30f);

const SkinRecipe kRecipes[kSkinCount] = {
    {BodyShape::Rounded, kMatte, kMatte, kCream},     // 0: the classic block
    {BodyShape::Bevelled, kMatte, kMatte, kInk},      // 1
    {BodyShape::Pillow, kSatin, kSatin, kCream},      // 2
    {BodyShape::Rounded, kGlossy, kGlossy, kInk},     // 3
    {BodyShape::Cylinder, kMatte, kSatin, kInk},      // 4
    {BodyShape::GemCut, kGlossy, kGlossy, kCream},    // 5
    {BodyShape::Squircle, kGlossy, kGlossy, kInk},    // 6
    {BodyShape::Marshmallow, kMatte, kMatte, kInk},   // 7
    {BodyShape::Bevelled, kMetal, kMetal, kCream},    // 8
    {BodyShape::Pillow, kGlossy, kGlossy, kInk},      // 9
    {BodyShape::Cylinder, kGlossy, kGlossy, kCream},  // 10
    {BodyShape::Octagon, kSatin, kSatin, kInk},       // 11
    {BodyShape::Squircle, kMetal, kMetal, kCream},    // 12
    {BodyShape::GemCut, kMetal, kGlossy, kCream},     // 13: two-tone sapphire
    {BodyShape::Pillow, kGlossy, kMetal, kInk},       // 14
    {BodyShape::Cylinder, kMetal, kGlossy, kCream},   // 15
    {BodyShape::Squircle, kGlossy, kMetal, kInk},     // 16
    {BodyShape::Bevelled, kMetal, kMetal, kInk},      // 17: gold on a dark background
    {BodyShape::GemCut, kGlossy, kMetal, kInk},       // 18
    {BodyShape::Octagon, kMetal, kGlossy, kInk},      // 19
};

float Luminance(Color c) {
    auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}

// Contrast of the arrow against the least favourable body colour it can sit on.
float WorstContrast(Color arrow, const std::vector<Color>& bodies) {
    float worst = 21.0f;
    const float la = Luminance(arrow);
    for (const Color& b : bodies) {
        const float lb = Luminance(b);
        worst = std::min(worst, (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f));
    }
    return worst;
}

// The recipe's arrow colour, or the other of cream and ink when that one reads better on every
// body colour the skin can show (the four choices of a colour skin, the body tint of a special).
Color ReadableArrow(int id, Color preferred, const std::vector<Color>& collection) {
    std::vector<Color> bodies(
        collection.begin(),
        collection.begin() + std::min<size_t>(collection.size(), IsColourSkin(id) ? 4 : 1));
    if (bodies.empty()) return preferred;
    const Color other = preferred == kInk ? kCream : kInk;
    return WorstContrast(other, bodies) > WorstContrast(preferred, bodies) * 1.25f ? other : preferred;
}

MaterialPtr Make(const char* part, int id, Color color, Finish finish) {
    MaterialPtr m = Material::Create(color);
    m->name = std::string("Skin") + std::to_string(id) + part;
    m->gloss = finish.gloss;
    m->metallic = finish.metallic;
    return m;
}

}  // namespace

float SkinScale(int id, float templateScale) {
    switch (id) {
        case 15:
            return 9.0f;
        case 16:
            return 8.0f;
        case 17:
        case 19:
            return 9.5f;
        case 18:
            return 8.5f;
        default:
            return id >= 0 && id <= 14 ? 10.0f : templateScale;
    }
}

int CheckedSelectedSkin(int stored, const std::vector<int>& owned) {
    if (stored == 0) return 0;
    if (stored < 0 || stored >= kSkinCount) {
        LogWarning("SelectedSkin " + std::to_string(stored) + " is not a skin; skin 0 is used");
        return 0;
    }
    if (std::find(owned.begin(), owned.end(), stored) == owned.end()) {
        LogWarning("SelectedSkin " + std::to_string(stored) + " is not owned; skin 0 is used");
        return 0;
    }
    return stored;
}

std::vector<int> CheckedColorChoices(std::vector<int> stored) {
    const size_t n = size_t(kLastColourSkin + 1);
    bool damaged = stored.size() != n;
    stored.resize(n, 0);
    for (int& v : stored)
        if (v < 0) {
            v = 0;
            damaged = true;
        }
    if (damaged) LogWarning("CustomColorIds was damaged; the missing or negative choices are colour 0");
    return stored;
}

SkinTables MakeSkinTables(const std::vector<std::vector<Color>>& colorCollections) {
    SkinTables t;
    for (const std::vector<Color>& set : colorCollections) t.skinColorCollections.push_back({set});
    // One mesh per shape, shared by the skins of that shape.
    std::vector<MeshPtr> byShape(size_t(BodyShape::Marshmallow) + 1);
    for (int id = 0; id < kSkinCount; ++id) {
        const SkinRecipe& r = kRecipes[id];
        MeshPtr& mesh = byShape[size_t(r.shape)];
        if (!mesh) mesh = SkinBlockMesh(r.shape, kBodySize);
        t.meshTypes.push_back(mesh);
        const std::vector<Color> none;
        const std::vector<Color>& c = id < int(colorCollections.size()) ? colorCollections[size_t(id)] : none;
        auto colour = [&](int k) {
            if (c.empty()) return Color::White();
            return c[size_t(std::min(IsColourSkin(id) ? 0 : k, int(c.size()) - 1))];
        };
        t.boxMats.push_back(Make("Box", id, colour(0), r.body));
        t.frontMats.push_back(Make("Front", id, colour(1), r.caps));
        t.backMats.push_back(Make("Back", id, colour(2), r.caps));
        const Color arrow = ReadableArrow(id, r.arrow, c);
        t.arrowMats.push_back(Make("Arrow", id, arrow, kSatin));
        t.frontSignMats.push_back(Make("Sign", id, arrow, kSatin));
    }
    return t;
}

namespace {

// The tables started by PrepareSkinTables and the colours they were started for.
struct PreparedTables {
    std::mutex mutex;
    std::vector<std::vector<Color>> colors;
    std::future<SkinTables> tables;
};

PreparedTables& Prepared() {
    static PreparedTables prepared;
    return prepared;
}

}  // namespace

void PrepareSkinTables(const std::vector<std::vector<Color>>& colorCollections) {
    // Meshes, materials and their ids are the worker's own until the future hands them over.
    PreparedTables& p = Prepared();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (p.tables.valid()) return;
    p.colors = colorCollections;
    p.tables = std::async(std::launch::async, [colors = colorCollections] { return MakeSkinTables(colors); });
}

SkinTables TakeSkinTables(const std::vector<std::vector<Color>>& colorCollections) {
    PreparedTables& p = Prepared();
    std::unique_lock<std::mutex> lock(p.mutex);
    if (p.tables.valid()) {
        std::future<SkinTables> tables = std::move(p.tables);
        const bool same = p.colors == colorCollections;
        lock.unlock();
        if (same) return tables.get();
        tables.wait();  // other colours (a changed config): these are not used
    } else {
        lock.unlock();
    }
    return MakeSkinTables(colorCollections);
}

const std::vector<Color>* SkinTables::Colors(int id) const {
    if (id < 0 || id >= int(skinColorCollections.size())) return nullptr;
    const std::vector<Color>& colors = skinColorCollections[size_t(id)].colors;
    return colors.empty() ? nullptr : &colors;
}

}  // namespace quillow::skins
