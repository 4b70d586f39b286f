// LevelController's shape editor operations and its level file generator wrappers: the edit-mode
// board (blocks face by face on a root block, undo, opening a shape line, the colour palette)
// and the thin calls that hand the board to LevelFileGenerators. Main loop, edit mode only.
#include <algorithm>
#include <cmath>

#include "core/block.h"
#include "core/level_controller.h"
#include "generation/level_file_generators.h"
#include "generation/level_generator.h"
#include "generation/shape_library.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/physics.h"
#include "platform/engine/resources.h"
#include "platform/engine/transform.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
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

GameObject* LevelController::SpawnEditBlock(const Vector3& position, int color) {
    GameObject* obj = Instantiate(baseBlock, blockParent.get());
    if (!obj) return nullptr;
    obj->transform()->SetLocalEulerAngles(Vector3(0.f));
    obj->transform()->SetLocalPosition(position);
    if (editWithColor) {
        obj->transform()->SetLocalScale(Vector3(10.f));
        const int c = std::clamp(color, 0, std::max(0, int(baseColorMaterials.size()) - 1));
        if (Renderer* body = BodyRenderer(*obj); body && c < int(baseColorMaterials.size())) {
            // Slot 0 is the body; slot 1 of the template's body renderer is its arrow.
            std::vector<MaterialPtr> slots = body->sharedMaterials();
            if (slots.empty()) slots.resize(1);
            slots[0] = baseColorMaterials[size_t(c)];
            body->SetSharedMaterials(std::move(slots));
        }
    } else {
        ApplySkin(*obj, -1, false);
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
    blockList.push_back(obj);
    // Every edit block is shown: the board's grid does not describe the edit-mode list.
    occlusion_.ShowAll();
    return obj;
}

int LevelController::EditBlockColor(const GameObject& obj) const {
    std::vector<Renderer*> renderers = const_cast<GameObject&>(obj).GetComponentsInChildren<Renderer>(true);
    if (renderers.empty()) return 0;
    const MaterialPtr m = renderers[0]->sharedMaterial();
    for (size_t c = 0; c < baseColorMaterials.size(); ++c)
        if (baseColorMaterials[c] == m) return int(c);
    return 0;
}

void LevelController::SpawnRootBlock() {
    // A root block starts a shape: nothing before it can be taken back.
    editHistory.clear();
    SpawnEditBlock(Vector3(0.f), currentColor);
}

void LevelController::SpawnBlock(const RaycastHit& hit, Transform* blockT) {
    if (!blockT) return;
    // The face's outward direction in the stack's frame (edit blocks are never rotated).
    const Vector3 n = glm::inverse(blockT->rotation()) * hit.normal;
    Vector3 p = blockT->localPosition() + 10.f * n;
    // Halves go to the even neighbour (the default rounding mode).
    for (int k = 0; k < 3; ++k) p[k] = std::nearbyint(p[k]);
    for (const ObjectRef<GameObject>& ref : blockList)
        if (GameObject* o = ref.get();
            o && !o->destroyPending() && SamePlace(o->transform()->localPosition(), p))
            return;
    if (SpawnEditBlock(p, currentColor)) editHistory.push_back({true, p, currentColor});
}

void LevelController::RemoveEditBlock(const GameObject& obj) {
    occlusion_.ShowAll();
    auto it = std::find_if(blockList.begin(), blockList.end(),
                           [&](const ObjectRef<GameObject>& ref) { return ref.get() == &obj; });
    if (it == blockList.end()) return;
    editHistory.push_back({false, obj.transform()->localPosition(), EditBlockColor(obj)});
    blockList.erase(it);
}

bool LevelController::UndoEdit() {
    if (editHistory.empty()) return false;
    const EditChange last = editHistory.back();
    editHistory.pop_back();
    if (!last.added) {
        SpawnEditBlock(last.position, last.color);
        return true;
    }
    for (auto it = blockList.begin(); it != blockList.end(); ++it) {
        GameObject* o = it->get();
        if (!o || !SamePlace(o->transform()->localPosition(), last.position)) continue;
        blockList.erase(it);
        Destroy(o);
        return true;
    }
    return true;
}

int LevelController::EditBlockCount() const {
    int n = 0;
    for (const ObjectRef<GameObject>& ref : blockList)
        if (GameObject* o = ref.get(); o && !o->destroyPending()) ++n;
    return n;
}

bool LevelController::LoadEditShape(std::string_view shapeLine) {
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
    ClearAllBlock(false);
    editHistory.clear();
    // Centred on the stack, so the view turns about the shape's middle; the root's place stays
    // inside the shape's box, so an export gives the same line back.
    const int ox = b.xSize / 2, oy = b.ySize / 2, oh = b.height / 2;
    for (int i = 0; i < b.CellCount(); ++i) {
        if (b.blocks[size_t(i)] == kOutsideShape) continue;
        const int x = i % b.xSize, y = (i / b.xSize) % b.ySize, h = i / (b.xSize * b.ySize);
        const int color = colored && i < int(b.blockColors.size()) ? b.blockColors[size_t(i)] : currentColor;
        // Columns run along local z, rows along local x, layers along local y.
        SpawnEditBlock(Vector3(10.f * float(y - oy), 10.f * float(h - oh), 10.f * float(x - ox)), color);
    }
    Log("Shape opened in the editor: " + std::to_string(b.xSize) + "x" + std::to_string(b.ySize) + "x" +
        std::to_string(b.height) + ", " + std::to_string(EditBlockCount()) + " blocks");
    return true;
}

void LevelController::SetEditLevel() {
    ClearAllBlock(false);
    blocks.assign(size_t(xSize) * size_t(ySize) * size_t(height), 1);
    SetLevel(false);
}

void LevelController::SetupColorMaterials() {
    const int n = int(colorPreset.colors.size());
    for (int j = 0; j < int(baseColorMaterials.size()); ++j) {
        Image* btn = j < int(colorBtns.size()) ? colorBtns[size_t(j)].get() : nullptr;
        if (j < n) {
            if (baseColorMaterials[size_t(j)])
                baseColorMaterials[size_t(j)]->SetColor(colorPreset.colors[size_t(j)]);
            if (btn) {
                btn->color = colorPreset.colors[size_t(j)];
                btn->gameObject()->SetActive(true);
            }
        } else if (btn) {
            btn->gameObject()->SetActive(false);
        }
    }
}

void LevelController::OnButtonSelectColor(int id) {
    if (id < 0 || id >= int(baseColorMaterials.size())) return;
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

}  // namespace

GeneratorResult LevelController::GenChallengeLevel() {
    return Logged(
        Generators(generator).GenerateLevelChallenge(xSize, ySize, height, blocks, startIds, escapeIds));
}

GeneratorResult LevelController::GenerateMulti() {
    return Logged(
        Generators(generator).GenerateLevelChallengeMulti(xSize, ySize, height, blocks, {}, {}, multi));
}

GeneratorResult LevelController::GenerateShapeData(bool withColor, const std::string& shapeFile) {
    std::vector<EditBlock> edit;
    for (const ObjectRef<GameObject>& ref : blockList) {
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
    std::vector<glm::vec4> palette;
    for (const MaterialPtr& m : baseColorMaterials) {
        const Color c = m ? m->color() : Color();
        palette.push_back(glm::vec4(c.r, c.g, c.b, c.a));
    }
    return Logged(Generators(generator).GenerateShapeData(withColor, shapeFile, edit, palette));
}

GeneratorResult LevelController::OnButtonGenerateShapeWithColor() {
    return GenerateShapeData(true, "shape-color.txt");
}

GeneratorResult LevelController::BoxShapeGenerate() {
    return Logged(Generators(generator).BoxShapeGenerate());
}

}  // namespace quillow
