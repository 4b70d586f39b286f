#include "modes/editor/editor_mode.h"

#include <algorithm>
#include <cmath>

#include "core/level_controller.h"
#include "generation/level_file_generators.h"
#include "generation/level_generator.h"
#include "generation/shape_library.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/physics.h"
#include "platform/engine/resources.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/ui/graphic.h"
#include "rules/level_string.h"

namespace quillow {

namespace {

bool SamePlace(const Vector3& a, const Vector3& b) {
    return math::SqrMagnitude(a - b) < 1e-10f;
}

Renderer* BodyRenderer(GameObject& obj) {
    std::vector<Renderer*> renderers = obj.GetComponentsInChildren<Renderer>(true);
    return renderers.empty() ? nullptr : renderers[0];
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
    GameObject* obj = Instantiate(lc->baseBlock, lc->blockParent.get());
    if (!obj) return nullptr;
    obj->transform()->SetLocalEulerAngles(Vector3(0.f));
    obj->transform()->SetLocalPosition(position);
    const std::vector<MaterialPtr>& palette = lc->baseColorMaterials;
    if (lc->editWithColor) {
        obj->transform()->SetLocalScale(Vector3(10.f));
        const int c = std::clamp(color, 0, std::max(0, int(palette.size()) - 1));
        if (Renderer* body = BodyRenderer(*obj); body && c < int(palette.size())) {
            // Slot 0 is the body; slot 1 of the template's body renderer is its arrow.
            std::vector<MaterialPtr> slots = body->sharedMaterials();
            if (slots.empty()) slots.resize(1);
            slots[0] = palette[size_t(c)];
            body->SetSharedMaterials(std::move(slots));
        }
    } else {
        lc->ApplySkin(*obj, -1, false);
    }
    // An edit block has no direction: its arrow slot takes the body's material, so the shape
    // reads as plain cubes.
    if (Renderer* body = BodyRenderer(*obj)) {
        std::vector<MaterialPtr> slots = body->sharedMaterials();
        if (slots.size() > 1) {
            slots[1] = slots[0];
            body->SetSharedMaterials(std::move(slots));
        }
    }
    obj->SetActive(true);
    if (list) lc->AddLooseBlock(*obj);
    return obj;
}

int EditorMode::EditBlockColor(const GameObject& obj) const {
    const LevelController* lc = levelController.get();
    std::vector<Renderer*> renderers = const_cast<GameObject&>(obj).GetComponentsInChildren<Renderer>(true);
    if (!lc || renderers.empty()) return 0;
    const MaterialPtr m = renderers[0]->sharedMaterial();
    for (size_t c = 0; c < lc->baseColorMaterials.size(); ++c)
        if (lc->baseColorMaterials[c] == m) return int(c);
    return 0;
}

void EditorMode::SpawnRootBlock() {
    // A root block starts a shape: nothing before it can be taken back.
    editHistory.clear();
    SpawnEditBlock(Vector3(0.f), currentColor);
}

void EditorMode::SpawnBlock(const RaycastHit& hit, Transform* blockT) {
    LevelController* lc = levelController.get();
    if (!lc || !blockT) return;
    // The face's outward direction in the stack's frame (edit blocks are never rotated).
    const Vector3 n = glm::inverse(blockT->rotation()) * hit.normal;
    Vector3 p = blockT->localPosition() + 10.f * n;
    // Halves go to the even neighbour (the default rounding mode).
    for (int k = 0; k < 3; ++k) p[k] = std::nearbyint(p[k]);
    for (const ObjectRef<GameObject>& ref : lc->blockList)
        if (GameObject* o = ref.get();
            o && !o->destroyPending() && SamePlace(o->transform()->localPosition(), p))
            return;
    if (SpawnEditBlock(p, currentColor)) editHistory.push_back({true, p, currentColor});
}

void EditorMode::CreateNewShape() {
    LevelController* lc = levelController.get();
    if (!lc) return;
    lc->ClearAllBlock(false);
    SpawnRootBlock();
}

void EditorMode::RemoveEditBlock(const GameObject& obj) {
    LevelController* lc = levelController.get();
    if (!lc) return;
    lc->Occlusion().ShowAll();
    const Vector3 position = obj.transform()->localPosition();
    const int color = EditBlockColor(obj);
    if (lc->RemoveLooseBlock(obj)) editHistory.push_back({false, position, color});
}

bool EditorMode::UndoEdit() {
    LevelController* lc = levelController.get();
    if (!lc || editHistory.empty()) return false;
    const EditChange last = editHistory.back();
    editHistory.pop_back();
    if (!last.added) {
        SpawnEditBlock(last.position, last.color);
        return true;
    }
    for (const ObjectRef<GameObject>& ref : lc->blockList) {
        GameObject* o = ref.get();
        if (!o || !SamePlace(o->transform()->localPosition(), last.position)) continue;
        lc->RemoveLooseBlock(*o);
        Destroy(o);
        return true;
    }
    return true;
}

int EditorMode::EditBlockCount() const {
    const LevelController* lc = levelController.get();
    if (!lc) return 0;
    int n = 0;
    for (const ObjectRef<GameObject>& ref : lc->blockList)
        if (GameObject* o = ref.get(); o && !o->destroyPending()) ++n;
    return n;
}

bool EditorMode::LoadEditShape(std::string_view shapeLine) {
    LevelController* lc = levelController.get();
    if (!lc) return false;
    LevelParseOptions relaxed;
    relaxed.checkCellCodes = false;
    const bool colored = shapeLine.find(',') != std::string_view::npos;
    const LevelParseResult parsed =
        colored ? ParseColoredLevelString(shapeLine, relaxed) : ParseLevelString(shapeLine, relaxed);
    if (!parsed.ok) {
        LogError("Shape not opened in the editor: " + parsed.error);
        return false;
    }
    const Board& b = parsed.board;
    lc->ClearAllBlock(false);
    editHistory.clear();
    // Centred on the stack, so the view turns about the shape's middle; the root's place stays
    // inside the shape's box, so an export gives the same line back.
    const int ox = b.xSize / 2, oy = b.ySize / 2, oh = b.height / 2;
    // Listed in one batch: listing each block shows the whole board again, which made opening
    // a large shape take time growing with the square of its blocks.
    std::vector<GameObject*> spawned;
    for (int i = 0; i < b.CellCount(); ++i) {
        if (b.blocks[size_t(i)] == kOutsideShape) continue;
        const int x = i % b.xSize, y = (i / b.xSize) % b.ySize, h = i / (b.xSize * b.ySize);
        const int color = colored && i < int(b.blockColors.size()) ? b.blockColors[size_t(i)] : currentColor;
        // Columns run along local z, rows along local x, layers along local y.
        spawned.push_back(SpawnEditBlock(
            Vector3(10.f * float(y - oy), 10.f * float(h - oh), 10.f * float(x - ox)), color, false));
    }
    lc->AddLooseBlocks(spawned);
    Log("Shape opened in the editor: " + std::to_string(b.xSize) + "x" + std::to_string(b.ySize) + "x" +
        std::to_string(b.height) + ", " + std::to_string(EditBlockCount()) + " blocks");
    return true;
}

void EditorMode::SetEditLevel() {
    LevelController* lc = levelController.get();
    if (!lc) return;
    lc->ClearAllBlock(false);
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
    if (marker && btn) marker->transform()->SetLocalPosition(btn->transform()->localPosition());
}

// ---------------------------------------------------------------------------------------------
// Level file generator wrappers

namespace {

LevelFileGenerators Generators(std::shared_ptr<LevelGenerator>& generator) {
    if (!generator) generator = std::make_shared<LevelGenerator>();
    LevelFileGenerators g(*generator, (Resources::AssetsDir() / "levels").string());
    g.log = [](const std::string& line) { Log(line); };
    return g;
}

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
        const Color c = m ? m->color() : Color();
        palette.push_back(glm::vec4(c.r, c.g, c.b, c.a));
    }
    return Logged(Generators(generator).GenerateShapeData(withColor, shapeFile, edit, palette));
}

GeneratorResult EditorMode::OnButtonGenerateShapeWithColor() {
    return GenerateShapeData(true, "shape-color.txt");
}

GeneratorResult EditorMode::BoxShapeGenerate() {
    return Logged(Generators(generator).BoxShapeGenerate());
}

}  // namespace quillow
