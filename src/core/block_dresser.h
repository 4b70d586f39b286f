// BlockDresser: what the board needs of the blocks' look. The skins sit above the board, so the
// scene builder hands the level controller and the endless controller one implementation; each
// call dresses with the skin and colour choice selected at that moment.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/math.h"

namespace quillow {

class GameObject;
class Material;
class Renderer;

// The box, front and back materials of endless mode's stage colours, one entry per colour.
struct StageMaterials {
    std::vector<std::shared_ptr<Material>> box, front, back;
};

class BlockDresser {
public:
    virtual ~BlockDresser() = default;

    // A board build or restyle begins: random colouring draws its materials afresh.
    virtual void StartBoard() = 0;
    // An arrow block of a numbered level or a challenge. On a coloured level the body takes
    // cellMaterial (the palette entry of its cell; null leaves the body as it is).
    virtual void DressBoardBlock(GameObject& obj, bool colouredLevel,
                                 const std::shared_ptr<Material>& cellMaterial) = 0;
    // An endless block: the stage's box, front and back materials and the stage's scale factor.
    virtual void DressStageBlock(GameObject& obj, const std::vector<std::shared_ptr<Material>>& mats,
                                 float stageScale) = 0;
    // Recolours the body parts' own materials: the colour choice, white for a special skin.
    virtual void RecolorBody(Renderer& body) = 0;
    // The body colour a status-tinted block returns to.
    virtual Color RestBodyColor() const = 0;
    // The camera background of the selected skin, when the table has one.
    virtual std::optional<Color> Background() const = 0;
    // Endless mode's stage colours: the materials, and how many colours take turns (four on a
    // colour skin, else specialColours).
    virtual StageMaterials MakeStageMaterials(int specialColours) const = 0;
    virtual int StageColourCount(int specialColours) const = 0;
};

}  // namespace quillow
