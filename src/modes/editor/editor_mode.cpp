/*
 * Edits a shape made of cubes 10 units apart on the level controller's board, and opens, undoes
 * and exports it. A filled cell of an opened shape is either a block object in the controller's
 * blockList or a colour in unbuilt_, so counts and shape exports have to read both. LoadEditShape
 * fills unbuilt_ and queues the cells near the surface, BuildQueuedBatch lays the queue out over
 * frames, and BuildEnclosedNeighbours builds deeper cells when a removal uncovers them. Adds and
 * deletes go into editHistory, which UndoEdit takes back from the end.
 */
#include "modes/editor/editor_mode.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/level_controller.h"
#include "generation/level_file_generators.h"
#include "generation/level_generator.h"
#include "generation/shape_library.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/physics.h"
#include "platform/engine/resources.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/ui/graphic.h"
#include "rules/level_string.h"

namespace quillow {

namespace {

bool SamePlace(const Vector3& a, const Vector3& b) {
    // The limit is on the squared distance, so places match within 0.00001 units: enough for
    // rounding errors, far below the 10 units between cells.
    return math::SqrMagnitude(a - b) < 1e-10f;
}

// The first renderer of the block's tree, found without listing them all.
Renderer* BodyRenderer(const GameObject& obj) {
    return obj.GetComponentInChildren<Renderer>(true);
}

// How many layers under a shape's surface can be seen: the surface and the one behind it.
constexpr int kEditSeenDepth = 2;

// Edit blocks sit at whole local positions (multiples of 10).
glm::ivec3 CellOf(const Vector3& position) {
    // The result stays in position units, such as (10, 0, -20); IndexOf turns it into a cell
    // index.
    return glm::ivec3(glm::round(position));
}

// Whether each cell and every cell within `reach` steps along the grid's axes is set: three
// passes, one per axis, over `in` of xSize by ySize by height cells.
std::vector<uint8_t> Deep(std::vector<uint8_t> in, int xSize, int ySize, int height, int reach) {
    // Cell index is x + xSize * (y + ySize * h), so one step along an axis moves the index by 1,
    // xSize or xSize * ySize.
    const int sizes[3] = {xSize, ySize, height}, strides[3] = {1, xSize, xSize * ySize};
    std::vector<uint8_t> out(in.size());
    for (int axis = 0; axis < 3; ++axis) {
        for (int i = 0; i < int(in.size()); ++i) {
            const int at = i / strides[axis] % sizes[axis];
            // Beyond the grid counts as empty, so cells nearer than `reach` to a border fail: with
            // 5 cells and reach 2 only the middle one can pass. The test also keeps the loop below
            // inside its own row and inside the array.
            bool all = at - reach >= 0 && at + reach < sizes[axis];
            for (int d = -reach; d <= reach && all; ++d) all = in[size_t(i + d * strides[axis])] != 0;
            out[size_t(i)] = all;
        }
        // Each pass reads the one before, so after three a cell stays set only if the whole cube
        // around it is set. With reach 2 that covers 5x5x5 cells with at most 15 reads per cell
        // instead of 125.
        in.swap(out);
    }
    return in;
}

}  // namespace

EditorMode::EditorMode() = default;
EditorMode::~EditorMode() = default;

void EditorMode::Awake() {
    editBlockDeleted_ =
        BoardEvents::Main().editBlockDeleted.Subscribe([this](const EditBlockDeleted& deleted) {
            if (deleted.object) RemoveEditBlock(*deleted.object);
        });
}

// Columns run along local z, rows along local x, layers along local y.
int EditorMode::UnbuiltCells::IndexOf(const glm::ivec3& p) const {
    // Tested before dividing, because integer division would cut 5 / 10 to 0 and give an off-grid
    // position a cell. With an even size the centre lies off the middle: 4 columns run from z -20
    // to 10.
    if (p.x % 10 || p.y % 10 || p.z % 10) return -1;
    const int x = p.z / 10 + xSize / 2, y = p.x / 10 + ySize / 2, h = p.y / 10 + height / 2;
    if (x < 0 || y < 0 || h < 0 || x >= xSize || y >= ySize || h >= height) return -1;
    return x + xSize * (y + ySize * h);
}

// The inverse of IndexOf, for an index inside the grid. In a 3x3x3 shape cell 14 has x 2, y 1 and
// h 1, which gives (0, 0, 10), and IndexOf turns that back into 14.
glm::ivec3 EditorMode::UnbuiltCells::PositionOf(int i) const {
    const int x = i % xSize, y = (i / xSize) % ySize, h = i / (xSize * ySize);
    return glm::ivec3(10 * (y - ySize / 2), 10 * (h - height / 2), 10 * (x - xSize / 2));
}

// A cell's colour can be taken once; a second call gives -1. This keeps the queue and a nearby
// delete from both building the same cell. An index of -1 from IndexOf is accepted too.
int EditorMode::UnbuiltCells::Take(int i) {
    if (i < 0 || i >= int(color.size()) || color[size_t(i)] < 0) return -1;
    --count;
    return std::exchange(color[size_t(i)], -1);
}

void EditorMode::Start() {
    if (EditWithColor()) SetupColorMaterials();
}

bool EditorMode::EditWithColor() const {
    const LevelController* lc = levelController.get();
    return lc && lc->editWithColor;
}

GameObject* EditorMode::SpawnEditBlock(const Vector3& position, int color, bool list) {
    LevelController* lc = levelController.get();
    if (!lc) return nullptr;
    GameObject* obj = Instantiate(editBlock ? editBlock : lc->baseBlock, lc->blockParent.get());
    if (!obj) return nullptr;
    obj->transform()->SetLocalEulerAngles(Vector3(0.f));
    obj->transform()->SetLocalPosition(position);
    const std::vector<MaterialPtr>& palette = lc->baseColorMaterials;
    if (lc->editWithColor)
        obj->transform()->SetLocalScale(Vector3(10.f));
    else
        lc->ApplySkin(*obj, -1, false);
    if (Renderer* body = BodyRenderer(*obj)) {
        // Slot 0 is the body; slot 1 of the template's body renderer is its arrow.
        std::vector<MaterialPtr> slots = body->sharedMaterials();
        // A colour outside the palette goes to its nearest end: 9 in a palette of 6 becomes 5. An
        // empty palette gives 0, which the size test below then keeps from being used as an index.
        const int c = std::clamp(color, 0, std::max(0, int(palette.size()) - 1));
        if (lc->editWithColor && c < int(palette.size())) {
            if (slots.empty()) slots.resize(1);
            slots[0] = palette[size_t(c)];
        }
        // An edit block has no direction: its arrow slot takes the body's material, so the
        // shape reads as plain cubes.
        if (slots.size() > 1) slots[1] = slots[0];
        body->SetSharedMaterials(std::move(slots));
    }
    obj->SetActive(true);
    // A caller passing false must hand the block to AddLooseBlocks itself; undo, the count and the
    // export find blocks through blockList alone.
    if (list) lc->AddLooseBlock(*obj);
    return obj;
}

// Compares the material itself, not its colour. A block whose body wears no palette material reads
// as 0, and that is the colour an undone delete gives back.
int EditorMode::EditBlockColor(const GameObject& obj) const {
    const LevelController* lc = levelController.get();
    const Renderer* body = BodyRenderer(obj);
    if (!lc || !body) return 0;
    const MaterialPtr m = body->sharedMaterial();
    for (size_t c = 0; c < lc->baseColorMaterials.size(); ++c)
        if (lc->baseColorMaterials[c] == m) return int(c);
    return 0;
}

void EditorMode::SpawnRootBlock() {
    // A root block starts a shape: nothing before it can be taken back.
    editHistory.clear();
    // The root block is not entered in the history, so undo cannot take it away.
    SpawnEditBlock(Vector3(0.f), currentColor);
}

void EditorMode::SpawnBlock(const RaycastHit& hit, Transform* blockT) {
    LevelController* lc = levelController.get();
    if (!lc || !blockT) return;
    // The face's outward direction in the stack's frame (edit blocks are never rotated).
    const Vector3 n = glm::inverse(blockT->rotation()) * hit.normal;
    // One cell along the tapped face: from (0, 10, 0) with normal (1, 0, 0) to (10, 10, 0). The
    // rounding below removes the small errors the rotation leaves.
    Vector3 p = blockT->localPosition() + 10.f * n;
    // Halves go to the even neighbour (the default rounding mode).
    for (int k = 0; k < 3; ++k) p[k] = std::nearbyint(p[k]);
    // A cell can be filled without having an object yet; building here would put two blocks in one
    // place once its turn came.
    if (const int i = unbuilt_.IndexOf(CellOf(p)); i >= 0 && unbuilt_.color[size_t(i)] >= 0) return;
    // A block waiting to be destroyed no longer holds its place, so a new one may go there.
    for (const ObjectRef<GameObject>& ref : lc->blockList)
        if (GameObject* o = ref.get();
            o && !o->destroyPending() && SamePlace(o->transform()->localPosition(), p))
            return;
    if (SpawnEditBlock(p, currentColor)) editHistory.push_back({true, p, currentColor});
}

void EditorMode::CreateNewShape() {
    LevelController* lc = levelController.get();
    if (!lc) return;
    ClearBoard();
    SpawnRootBlock();
}

void EditorMode::ClearBoard() {
    // Stopped before the queue is reset: a routine left running would go on with the next shape's
    // queue beside that shape's own routine. The undo history is not touched here.
    if (building_.IsRunning()) StopCoroutine(building_);
    building_ = {};
    unbuilt_ = {};
    buildQueue_.clear();
    queueNext_ = 0;
    if (LevelController* lc = levelController.get()) lc->ClearAllBlock(false);
}

void EditorMode::BuildEnclosedNeighbours(const Vector3& position) {
    LevelController* lc = levelController.get();
    if (!lc || unbuilt_.count == 0) return;
    const glm::ivec3 c = CellOf(position);
    // The same reach as in LoadEditShape. A cell was held back because the 5x5x5 cells around it
    // were filled, so a gap at `c` can uncover just the cells of the 5x5x5 box around `c`. Cells
    // still in the queue are built early here.
    const int r = 10 * kEditSeenDepth;
    std::vector<GameObject*> built;
    for (int dy = -r; dy <= r; dy += 10)
        for (int dx = -r; dx <= r; dx += 10)
            for (int dz = -r; dz <= r; dz += 10) {
                const glm::ivec3 p = c + glm::ivec3(dx, dy, dz);
                if (const int color = unbuilt_.Take(unbuilt_.IndexOf(p)); color >= 0)
                    if (GameObject* o = SpawnEditBlock(Vector3(p), color, false)) built.push_back(o);
            }
    if (!built.empty()) lc->AddLooseBlocks(built);
}

bool EditorMode::BuildQueuedBatch() {
    LevelController* lc = levelController.get();
    if (!lc) return false;
    std::vector<GameObject*> built;
    built.reserve(size_t(kEditBlocksPerFrame));
    // The limit counts blocks built, not queue entries read, so cells already taken do not use up
    // the frame's share.
    while (queueNext_ < buildQueue_.size() && int(built.size()) < kEditBlocksPerFrame) {
        const int cell = buildQueue_[queueNext_++];
        const int color = unbuilt_.Take(cell);
        if (color < 0) continue;  // built already, beside a deleted block
        if (GameObject* o = SpawnEditBlock(Vector3(unbuilt_.PositionOf(cell)), color, false))
            built.push_back(o);
    }
    if (!built.empty()) lc->AddLooseBlocks(built);
    if (queueNext_ < buildQueue_.size()) return true;
    // An empty queue logs nothing, and the queue is emptied below, so the line comes once per
    // opened shape.
    if (!buildQueue_.empty())
        // The frame names the present that first shows the whole shape (bench/game_binary).
        Log("Shape laid out in the editor: " + std::to_string(lc->blockList.size()) + " blocks shown, " +
            std::to_string(unbuilt_.count) + " deeper inside, in frame " +
            std::to_string(Time::frameCount()));
    buildQueue_ = {};
    queueNext_ = 0;
    return false;
}

Coroutine EditorMode::BuildQueued() {
    do {
        // Waits first, because LoadEditShape has already laid out a batch in the current frame.
        co_await NextFrame{};
    } while (BuildQueuedBatch());
}

int EditorMode::QueuedBlockCount() const {
    return int(buildQueue_.size() - queueNext_);
}

void EditorMode::RemoveEditBlock(const GameObject& obj) {
    LevelController* lc = levelController.get();
    if (!lc) return;
    lc->Occlusion().ShowAll();
    // Place and colour are read before the block leaves the list, since the history entry needs
    // both.
    const Vector3 position = obj.transform()->localPosition();
    const int color = EditBlockColor(obj);
    // A block that is not on the list changes nothing, so no undo entry is made for it.
    if (!lc->RemoveLooseBlock(obj)) return;
    editHistory.push_back({false, position, color});
    BuildEnclosedNeighbours(position);
}

bool EditorMode::UndoEdit() {
    LevelController* lc = levelController.get();
    if (!lc || editHistory.empty()) return false;
    const EditChange last = editHistory.back();
    editHistory.pop_back();
    if (!last.added) {
        // Spawned without a history entry, so an undo cannot itself be undone. Neighbours that the
        // delete had built stay built.
        SpawnEditBlock(last.position, last.color);
        return true;
    }
    // Found by place, not by object, so an add can still be undone after its block was deleted and
    // brought back as a new object.
    for (const ObjectRef<GameObject>& ref : lc->blockList) {
        GameObject* o = ref.get();
        if (!o || !SamePlace(o->transform()->localPosition(), last.position)) continue;
        lc->RemoveLooseBlock(*o);
        Destroy(o);
        BuildEnclosedNeighbours(last.position);
        // Leaves the loop at once, because RemoveLooseBlock has changed the list being walked.
        return true;
    }
    // The entry is used up even when no block is found at its place.
    return true;
}

int EditorMode::EditBlockCount() const {
    const LevelController* lc = levelController.get();
    if (!lc) return 0;
    int n = 0;
    for (const ObjectRef<GameObject>& ref : lc->blockList)
        if (GameObject* o = ref.get(); o && !o->destroyPending()) ++n;
    // The sum holds while a shape is being laid out: a solid 5x5x5 box ends with 124 blocks and 1
    // unbuilt cell, 125 in all.
    return n + unbuilt_.count;
}

bool EditorMode::LoadEditShape(std::string_view shapeLine) {
    LevelController* lc = levelController.get();
    if (!lc) return false;
    LevelParseOptions relaxed;
    // Only whether a cell lies inside the shape is used below, so the codes themselves need not
    // pass the check.
    relaxed.checkCellCodes = false;
    const bool colored = shapeLine.find(',') != std::string_view::npos;
    const LevelParseResult parsed =
        colored ? ParseColoredLevelString(shapeLine, relaxed) : ParseLevelString(shapeLine, relaxed);
    if (!parsed.ok) {
        LogError("Shape not opened in the editor: " + parsed.error);
        return false;
    }
    const Board& b = parsed.board;
    // Cleared only after the line has parsed, so a bad line costs neither the board nor the undo
    // history.
    ClearBoard();
    editHistory.clear();
    // A cell deeper than the layer behind the surface cannot be seen or tapped (the gaps where
    // four rounded blocks meet show that layer, never the next): a solid model is mostly such cells.
    std::vector<uint8_t> inShape(size_t(b.CellCount()));
    for (int i = 0; i < b.CellCount(); ++i) inShape[size_t(i)] = b.blocks[size_t(i)] != kOutsideShape;
    // For a solid cube of 64 cells a side, 60 x 60 x 60 = 216000 of the 262144 cells are deep. The
    // other 46144 are queued, which takes two batches of 24576.
    const std::vector<uint8_t> deep = Deep(inShape, b.xSize, b.ySize, b.height, kEditSeenDepth);
    unbuilt_.xSize = b.xSize, unbuilt_.ySize = b.ySize, unbuilt_.height = b.height;
    unbuilt_.color.assign(size_t(b.CellCount()), -1);
    for (int i = 0; i < b.CellCount(); ++i) {
        if (!inShape[size_t(i)]) continue;
        // A block clamps its colour into the palette; -1 here means no cell.
        unbuilt_.color[size_t(i)] =
            std::max(0, colored && i < int(b.blockColors.size()) ? b.blockColors[size_t(i)] : currentColor);
        ++unbuilt_.count;
        // Deep cells keep their colour in unbuilt_ but stay out of the queue, waiting for a
        // removal near them.
        if (!deep[size_t(i)]) buildQueue_.push_back(i);
    }
    // A large shape is laid out over several frames; a routine that cannot start (an inactive
    // editor) lays it out at once.
    if (BuildQueuedBatch()) {
        building_ = StartCoroutine(BuildQueued());
        if (!building_.valid())
            while (BuildQueuedBatch()) {
            }
    }
    Log("Shape opened in the editor: " + std::to_string(b.xSize) + "x" + std::to_string(b.ySize) + "x" +
        std::to_string(b.height) + ", " + std::to_string(EditBlockCount()) + " blocks");
    return true;
}

void EditorMode::SetEditLevel() {
    LevelController* lc = levelController.get();
    if (!lc) return;
    ClearBoard();
    // The sizes are widened before multiplying, so the product is not computed in int. SetLevel
    // then builds from these cells; unbuilt_ stays empty.
    lc->blocks.assign(size_t(lc->xSize) * size_t(lc->ySize) * size_t(lc->height), 1);
    lc->SetLevel(false);
}

void EditorMode::SetupColorMaterials() {
    LevelController* lc = levelController.get();
    if (!lc) return;
    const std::vector<MaterialPtr>& materials = lc->baseColorMaterials;
    const int n = int(colorPreset.colors.size());
    for (int j = 0; j < int(materials.size()); ++j) {
        Image* btn = j < int(colorBtns.size()) ? colorBtns[size_t(j)].get() : nullptr;
        if (j < n) {
            // Changes the shared material, so blocks already painted with it change colour too.
            // With 10 materials and 6 preset colours, 0 to 5 are recoloured, 6 to 9 keep their
            // colour and their buttons are hidden.
            if (materials[size_t(j)]) materials[size_t(j)]->SetColor(colorPreset.colors[size_t(j)]);
            if (btn) {
                btn->color = colorPreset.colors[size_t(j)];
                btn->gameObject()->SetActive(true);
            }
        } else if (btn) {
            btn->gameObject()->SetActive(false);
        }
    }
}

void EditorMode::OnButtonSelectColor(int id) {
    const LevelController* lc = levelController.get();
    if (!lc || id < 0 || id >= int(lc->baseColorMaterials.size())) return;
    currentColor = id;
    GameObject* marker = selected.get();
    Image* btn = id < int(colorBtns.size()) ? colorBtns[size_t(id)].get() : nullptr;
    // Copies a local position, so the marker lands on the button only if both have the same parent
    // frame.
    if (marker && btn) marker->transform()->SetLocalPosition(btn->transform()->localPosition());
}

// ---------------------------------------------------------------------------------------------
// Level file generator wrappers

namespace {

LevelFileGenerators Generators(std::shared_ptr<LevelGenerator>& generator) {
    // Made on the first call and kept through the reference, so later exports use the same
    // LevelGenerator.
    if (!generator) generator = std::make_shared<LevelGenerator>();
    LevelFileGenerators g(*generator, (Resources::AssetsDir() / "levels").string());
    g.log = [](const std::string& line) { Log(line); };
    return g;
}

// Passes the result through unchanged, so a failure reaches both the log and the caller.
GeneratorResult Logged(GeneratorResult r) {
    if (!r.ok) LogError(r.error);
    return r;
}

GeneratorResult NoBoard() {
    GeneratorResult r;
    r.ok = false;
    r.error = "the editor has no level controller";
    return Logged(r);
}

}  // namespace

// Works from the controller's sizes and cell array, not from the edit blocks shown;
// GenerateShapeData is the export that reads those.
GeneratorResult EditorMode::GenChallengeLevel() {
    const LevelController* lc = levelController.get();
    if (!lc) return NoBoard();
    return Logged(Generators(generator).GenerateLevelChallenge(lc->xSize, lc->ySize, lc->height, lc->blocks,
                                                               lc->startIds, lc->escapeIds));
}

GeneratorResult EditorMode::GenerateMulti() {
    const LevelController* lc = levelController.get();
    if (!lc) return NoBoard();
    return Logged(Generators(generator).GenerateLevelChallengeMulti(lc->xSize, lc->ySize, lc->height,
                                                                    lc->blocks, {}, {}, lc->multi));
}

GeneratorResult EditorMode::GenerateShapeData(bool withColor, const std::string& shapeFile) {
    const LevelController* lc = levelController.get();
    if (!lc) return NoBoard();
    std::vector<EditBlock> edit;
    for (const ObjectRef<GameObject>& ref : lc->blockList) {
        GameObject* o = ref.get();
        if (!o || o->destroyPending()) continue;
        EditBlock b;
        b.localPosition = o->transform()->localPosition();
        if (Renderer* body = BodyRenderer(*o))
            if (MaterialPtr m = body->sharedMaterial()) {
                const Color c = m->color();
                b.color = glm::vec4(c.r, c.g, c.b, c.a);
            }
        edit.push_back(b);
    }
    // Cells not built yet take their palette colour, or in skin colours the colour of the
    // blocks shown.
    const glm::vec4 shownColor = edit.empty() ? glm::vec4(1.f) : edit.front().color;
    // Without these cells a solid shape would be exported hollow, and one still being laid out
    // would lack its queued part.
    for (int cell = 0; cell < int(unbuilt_.color.size()); ++cell) {
        const int color = unbuilt_.color[size_t(cell)];
        if (color < 0) continue;
        EditBlock b;
        b.localPosition = Vector3(unbuilt_.PositionOf(cell));
        b.color = shownColor;
        if (lc->editWithColor && color >= 0 && color < int(lc->baseColorMaterials.size()))
            if (const MaterialPtr& m = lc->baseColorMaterials[size_t(color)]) {
                const Color c = m->color();
                b.color = glm::vec4(c.r, c.g, c.b, c.a);
            }
        edit.push_back(b);
    }
    // With no block the generator would write the root's box as an empty cell, a line every
    // reader of the shape file refuses.
    if (edit.empty()) {
        GeneratorResult r;
        r.ok = false;
        r.file = shapeFile;
        r.error = kNoBlockToExport;
        return Logged(r);
    }
    std::vector<glm::vec4> palette;
    for (const MaterialPtr& m : lc->baseColorMaterials) {
        // A missing material still gets an entry, so positions in `palette` keep matching the
        // colour numbers.
        const Color c = m ? m->color() : Color();
        palette.push_back(glm::vec4(c.r, c.g, c.b, c.a));
    }
    return Logged(Generators(generator).GenerateShapeData(withColor, shapeFile, edit, palette));
}

GeneratorResult EditorMode::OnButtonGenerateShapeWithColor() {
    return GenerateShapeData(true, "shape-color.txt");
}

GeneratorResult EditorMode::BoxShapeGenerate() {
    // Takes nothing from the board, so unlike the other exports it runs without a level
    // controller.
    return Logged(Generators(generator).BoxShapeGenerate());
}

}  // namespace quillow
