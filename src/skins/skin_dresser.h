// SkinDresser: gives blocks the look of a skin, from the skin tables. One function, Dress,
// dresses an arrow block of a numbered level, a challenge, a coloured level or an endless stage.
// Made by the scene builder and shared with the level and endless controllers as their
// BlockDresser; those calls dress with the look selected at that moment (CurrentLook).
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "core/block_dresser.h"
#include "skins/skin_catalogue.h"

namespace quillow::skins {

// The selected skin and its colour choice (0-3 a colour, 4 and up random colouring; only
// colour skins read it).
struct SkinLook {
    int skin = 0;
    int colorChoice = 0;
};

// The one read of the stored selection, as the game has loaded it.
SkinLook CurrentLook();

// What a block's body wears besides the skin's mesh, arrow and sign.
struct BodyDress {
    enum class Kind {
        Skin,          // numbered levels and challenges: the skin's own body materials and scale
        ColouredCell,  // a coloured level: cellMaterial on all three body parts, scale untouched
        Stage,         // endless: the stage's materials, scale skin scale x stageScale
    };
    Kind kind = Kind::Skin;
    MaterialPtr cellMaterial;
    std::vector<MaterialPtr> stageMats;  // box, front, back
    float stageScale = 1;                // 0.6^(the stage's size step)
};

class SkinDresser final : public BlockDresser {
public:
    // defaultBodyColor: the body colour where a skin has no colour collection.
    SkinDresser(std::shared_ptr<const SkinTables> tables, Color defaultBodyColor);

    const SkinTables& tables() const { return *tables_; }

    // Dresses one block's renderers (body first, sign second) and scale. A colour skin's body
    // recolours the skin's shared materials, or with random colouring takes one of at most four
    // copies per board (StartBoard empties them).
    void Dress(GameObject& obj, SkinLook look, const BodyDress& body);
    Color BodyColor(SkinLook look) const;
    void Recolor(Renderer& body, SkinLook look);
    StageMaterials MakeStageMaterials(SkinLook look, int specialColours) const;
    static int StageColourCount(SkinLook look, int specialColours);

    // ---- BlockDresser, with the current look ----
    void StartBoard() override;
    void DressBoardBlock(GameObject& obj, bool colouredLevel, const MaterialPtr& cellMaterial) override;
    void DressStageBlock(GameObject& obj, const std::vector<MaterialPtr>& mats, float stageScale) override;
    void RecolorBody(Renderer& body) override;
    Color RestBodyColor() const override;
    std::optional<Color> Background() const override;
    StageMaterials MakeStageMaterials(int specialColours) const override;
    int StageColourCount(int specialColours) const override;

private:
    Color ColorAt(int id, int k) const;

    std::shared_ptr<const SkinTables> tables_;
    Color defaultBodyColor_;
    std::vector<MaterialPtr> randomSkinMats_;  // random colouring: one body copy per drawn colour
};

}  // namespace quillow::skins
