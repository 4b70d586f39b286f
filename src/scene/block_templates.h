// The board's cell templates built in code: the invisible placeholder (`nullObject`), the arrow
// block (`baseBlock`) and the puzzle block (`basePuzzleBlock`), with the shared mesh and
// materials of the default block look. Made once by the scene builder and handed to the
// LevelController; every spawned block shares the look's mesh and materials until it fades.
#pragma once
#include <memory>

#include "platform/engine/world.h"

namespace quillow {

class LevelController;
class Material;
class Mesh;

// The layer of every block collider: the tap ray's layer mask names it.
inline constexpr int kBlockLayer = 8;
inline constexpr const char* kBlockTag = "Block";

// The body renderer draws one mesh in two parts: slot 0 the rounded body, slot 1 the arrow
// decal along the block's local down axis. One renderer for both lets a block far away be drawn
// as a plain box whose shader paints the decal in slot 1's colour, and lets every block of
// a board batch into one call per part.
inline constexpr int kBodySlot = 0;
inline constexpr int kArrowSlot = 1;

struct BlockLook {
    std::shared_ptr<Mesh> blockMesh;  // body and decal, edge ~1 (blocks are scaled by 10)
    std::shared_ptr<Material> bodyMaterial;
    std::shared_ptr<Material> arrowMaterial;
    std::shared_ptr<Material> signMaterial;    // front sign slot (the default look has no sign)
    std::shared_ptr<Material> puzzleMaterial;  // the puzzle block's body
    std::shared_ptr<Mesh> puzzleMarkMesh;      // a star on each face of the puzzle block
    std::shared_ptr<Material> puzzleMarkMaterial;
};

struct BlockTemplates {
    BlockLook look;
    Template nullObject;
    Template baseBlock;
    Template basePuzzleBlock;
    Template baseEndless;  // an arrow block with its endless flag set
    // The shape editor's block: the arrow block without the trigger volume, the FadingObject
    // and the sign part. Edit blocks never move or fade; a model opens tens of thousands.
    Template editBlock;
};

// Builds the look and the templates. Each block root carries a Block and a FadingObject, a
// solid box collider for the tap ray and a slightly smaller trigger volume for contacts, the
// "Block" tag and the block layer; its renderers are children: the body (body and arrow slots;
// the puzzle block's body has no arrow slot, and its mark draws a star on each face) and the sign.
// The editor's block keeps only the Block, the solid collider, the tag, the layer and the body.
BlockTemplates MakeBlockTemplates();

// Hands the board's templates to the level controller (the endless stage block goes to the
// endless mode, which spawns it).
void AssignBlockTemplates(LevelController& levelController, const BlockTemplates& templates);

}  // namespace quillow
