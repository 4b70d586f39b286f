// EditorMode: the shape editor, the game scene run as a designer's tool (quillow --edit). It
// holds the edit-mode board's state (the palette, the undo history, the shape it opens and the
// file exports go to) and adds and removes the shape's blocks through the level controller.
// Built and wired by the scene builder in edit mode only; the flow passes taps and a new shape
// on to it, the editor's screen calls it for undo, export and the palette. Main loop.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/board_events.h"
#include "modes/editor/shape_edit.h"
#include "platform/engine/component.h"
#include "platform/engine/coroutine.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/world.h"

namespace quillow {

class GameObject;
class Image;
class LevelController;
class LevelGenerator;
struct RaycastHit;
class Transform;
struct GeneratorResult;

// Why an export of a board without blocks is refused.
inline constexpr const char* kNoBlockToExport = "the board has no block to export";

// Blocks an opening shape lays out per frame: a 64-cell model's surface takes two frames,
// each short enough that the window and a signal are answered between them.
inline constexpr int kEditBlocksPerFrame = 24576;

class EditorMode : public Component {
public:
    EditorMode();
    ~EditorMode() override;

    // ---- fields ----
    ObjectRef<LevelController> levelController;  // the board the shape is built on
    int currentColor = 0;                        // the palette entry being painted
    ColorPreset colorPreset;                     // the palette SetupColorMaterials applies
    std::vector<ObjectRef<Image>> colorBtns;     // one palette button per colour material
    ObjectRef<GameObject> selected;              // the marker on the chosen palette button
    // The file exports go to, the shape the editor opens with (a shape line; empty starts from
    // the root block), and the adds and deletes that Ctrl+Z takes back, last first.
    std::string editShapeFile;
    std::string editStartShape;
    std::vector<EditChange> editHistory;
    std::shared_ptr<LevelGenerator> generator;  // the generator wrappers' generator, made on first use
    // The block the editor spawns (the scene builder's edit block); unset: the level
    // controller's baseBlock.
    Template editBlock;

    void Awake() override;  // hears the blocks deleted in delete mode
    void Start() override;  // prepares the palette in colour editing

    // ---- the edit-mode board ----
    void SpawnRootBlock();
    void SpawnBlock(const RaycastHit& hit, Transform* obj);
    // The level controller's ClearAllBlock(false), then a root block.
    void CreateNewShape();
    // The current board sizes as a solid box of blocks that fly in as in play.
    void SetEditLevel();
    // Opens a shape line as edit-mode blocks, centred on the stack; false (board untouched)
    // when the line is not a shape. Only the cells within two steps of an empty cell get a
    // block: a deeper one gets its block when a delete brings it that near. The first kEditBlocksPerFrame
    // blocks are laid out at once, the rest over the next frames; the count and an export
    // include every cell from the start.
    bool LoadEditShape(std::string_view shapeLine);
    // Blocks of the opened shape still to be laid out in the coming frames.
    int QueuedBlockCount() const;
    // Takes back the last add or delete; false when there is none.
    bool UndoEdit();
    // The edit-mode blocks still on the board, with the cells not yet built.
    int EditBlockCount() const;
    // Colour editing: the level controller's colour mode is on.
    bool EditWithColor() const;

    // ---- the palette of colour editing, and the palette buttons' choice ----
    void SetupColorMaterials();
    void OnButtonSelectColor(int id);

    // ---- level file generator wrappers: thin calls of LevelFileGenerators over the resource
    // folder (assets/levels), with the level controller's board and the edit-mode blocks ----
    GeneratorResult GenChallengeLevel();
    GeneratorResult GenerateMulti();
    // Refused (nothing written) when the board has no block.
    GeneratorResult GenerateShapeData(bool withColor, const std::string& shapeFile);
    GeneratorResult OnButtonGenerateShapeWithColor();
    GeneratorResult BoxShapeGenerate();

private:
    // An edit-mode block at a local position in a palette colour, listed on the board unless
    // `list` is false (the caller lists a batch at once).
    GameObject* SpawnEditBlock(const Vector3& position, int color, bool list = true);
    int EditBlockColor(const GameObject& obj) const;
    // A block tapped away in delete mode leaves the list, and the change is kept for undo.
    void RemoveEditBlock(const GameObject& obj);
    // The level controller's ClearAllBlock(false), forgetting the cells not yet built.
    void ClearBoard();
    // Builds the unbuilt cells within two steps of a block that has gone.
    void BuildEnclosedNeighbours(const Vector3& position);
    // Builds up to kEditBlocksPerFrame queued cells; false when the queue is done.
    bool BuildQueuedBatch();
    Coroutine BuildQueued();

    // The opened shape's cells that have no block object yet, on the shape's own grid (centred
    // on the stack as the blocks are): the cells deep inside, and the open cells still queued
    // while a large shape opens.
    struct UnbuiltCells {
        int xSize = 0, ySize = 0, height = 0;
        std::vector<int> color;  // per cell its palette colour; -1: it has a block, or is empty
        int count = 0;           // cells with a colour
        // The cell at a local position, or -1 off the grid.
        int IndexOf(const glm::ivec3& position) const;
        glm::ivec3 PositionOf(int index) const;
        // The cell's colour, the cell marked built; -1 when it had none.
        int Take(int index);
    };
    UnbuiltCells unbuilt_;
    std::vector<int> buildQueue_;  // open cells to build, in the shape's cell order
    size_t queueNext_ = 0;
    CoroutineHandle building_;
    Subscription editBlockDeleted_;
};

}  // namespace quillow
