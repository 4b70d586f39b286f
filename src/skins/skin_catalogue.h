// The skin catalogue as the blocks wear it: which ids are colour skins and which special, and
// the per-skin look tables (mesh, body/front/back, arrow and front-sign materials made in code,
// the colour collections and camera backgrounds from the scene). The scene builder makes the
// tables once and hands them to the skin dresser and the shop.
#pragma once
#include <memory>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace quillow {

// One colour set per skin id: for colour skins colours 0-3 are the choosable block colours;
// for special skins colours 0, 1, 2 tint the body, front and back materials.
struct ColorCollection {
    std::vector<Color> colors;
};

namespace skins {

inline constexpr int kSkinCount = 20;        // ids 0..19
inline constexpr int kLastColourSkin = 12;   // 0..12 take a colour choice; 13.. are special
inline constexpr int kChoosableColours = 4;  // choices 0..3 pick a colour, 4 and up colour at random

inline bool IsColourSkin(int id) {
    return id >= 0 && id <= kLastColourSkin;
}

// Uniform block scale of a skin; above the table the template's own scale stays.
float SkinScale(int id, float templateScale);

// The stored choices as start-up reads them. A damaged value is logged and falls back: a
// selected skin that is out of range or not owned becomes 0 (owned from the start); the colour
// choices become one per colour skin, a missing or negative entry 0 (the first colour).
int CheckedSelectedSkin(int stored, const std::vector<int>& owned);
std::vector<int> CheckedColorChoices(std::vector<int> stored);

// Every table is indexed by skin id.
struct SkinTables {
    std::vector<MeshPtr> meshTypes;
    std::vector<MaterialPtr> boxMats, arrowMats, frontMats, backMats, frontSignMats;
    std::vector<ColorCollection> skinColorCollections;
    std::vector<Color> ListColorBackground;  // camera background while the skin is selected

    // The skin's colour collection; null when it has none (or no colour).
    const std::vector<Color>* Colors(int id) const;
};

// One entry per skin id 0..kSkinCount-1; every material is its own, shared by the blocks. The
// body materials start in colours 0, 1 and 2 of the skin's collection (colour 0 for all three
// on a colour skin), the colours a board built with the skin gives them. The collections are
// kept in the tables; the backgrounds are left to the caller.
SkinTables MakeSkinTables(const std::vector<std::vector<Color>>& colorCollections);

// The tables take a few tens of milliseconds (every shape's meshes): the app starts them on a
// worker while its window opens, and the scene takes them, waiting only if they are not done.
// TakeSkinTables makes them on the spot when none were started for the same colours.
void PrepareSkinTables(const std::vector<std::vector<Color>>& colorCollections);
SkinTables TakeSkinTables(const std::vector<std::vector<Color>>& colorCollections);

}  // namespace skins
}  // namespace quillow
