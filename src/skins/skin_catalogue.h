// The skin catalogue as the blocks wear it: which ids are colour skins and which special, and
// the per-skin look tables (mesh, body/front/back, arrow and front-sign materials) made in code.
// The scene builder makes the tables once and hands them to the EndlessController, which holds
// them for both the numbered levels and the endless stages.
#pragma once
#include <memory>
#include <vector>

#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace quillow {

class EndlessController;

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

struct SkinTables {
    std::vector<MeshPtr> meshTypes;
    std::vector<MaterialPtr> boxMats, arrowMats, frontMats, backMats, frontSignMats;
};

// One entry per skin id 0..kSkinCount-1; every material is its own, shared by the blocks. The
// body materials start in colours 0, 1 and 2 of the skin's collection (colour 0 for all three
// on a colour skin), the colours a board built with the skin gives them.
SkinTables MakeSkinTables(const std::vector<std::vector<Color>>& colorCollections);

void AssignSkinTables(EndlessController& ec, const SkinTables& tables);

}  // namespace skins
}  // namespace quillow
