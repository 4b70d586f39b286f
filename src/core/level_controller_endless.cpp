// The level controller's endless-mode operations: placing a stage's blocks, removing the
// outermost stage for the advert and re-dressing the stages after a skin change. The stages
// themselves belong to EndlessController; these only spawn and dress scene objects.
#include <memory>

#include "core/block.h"
#include "core/fading_object.h"
#include "core/level_controller.h"
#include "flow/game_controller.h"
#include "modes/endless/endless_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "progress/data.h"
#include "skins/skin_meshes.h"

namespace quillow {

namespace {

// Without a Data instance the skin index falls back to 0, so the lookups below still have an index
// to work with.
int SelectedSkin() {
    return Data::Instance ? Data::Instance->skins.Selected() : 0;
}

// A negative or too large index gives a default T, which for the mesh and material lists is a null
// pointer. Callers test the result instead of checking the list's length first.
template <class T>
T At(const std::vector<T>& list, int i) {
    return i >= 0 && i < int(list.size()) ? list[size_t(i)] : T{};
}

// The skin's mesh and arrow, the stage's box, front and back materials on the body's parts (see
// skins/skin_meshes.h for the slot order) and the skin's front sign on the sign renderer.
void DressEndlessBlock(GameObject& obj, const EndlessController& ec, const std::vector<MaterialPtr>& mats,
                       float sizeEndless) {
    const int skin = SelectedSkin();
    // The order of this list matters: entry 0 is dressed as the body and entry 1 as the sign.
    std::vector<Renderer*> renderers = obj.GetComponentsInChildren<Renderer>(true);
    if (!renderers.empty()) {
        // Only a MeshRenderer has a mesh to swap, and a skin without an entry in meshTypes leaves
        // the current mesh in place.
        if (auto* body = dynamic_cast<MeshRenderer*>(renderers[0]))
            if (MeshPtr mesh = At(ec.meshTypes, skin)) body->mesh = mesh;
        std::vector<MaterialPtr> slots = renderers[0]->sharedMaterials();
        // Grows a short list so that the slot writes below stay in bounds. A longer list keeps its
        // extra slots.
        slots.resize(std::max<size_t>(slots.size(), kSkinSlotCount));
        const MaterialPtr box = At(mats, 0);
        if (box) slots[kSkinBodySlot] = box;
        // Front and back fall back to the body slot, so that slot has to be filled first. If mats
        // holds only a box, all three slots end up with the box; if it is empty, they all take the
        // material the body already had.
        slots[kSkinFrontSlot] = At(mats, 1) ? At(mats, 1) : slots[kSkinBodySlot];
        slots[kSkinBackSlot] = At(mats, 2) ? At(mats, 2) : slots[kSkinBodySlot];
        if (MaterialPtr arrow = At(ec.arrowMats, skin)) slots[kSkinArrowSlot] = arrow;
        renderers[0]->SetSharedMaterials(std::move(slots));
    }
    if (renderers.size() > 1)
        if (MaterialPtr sign = At(ec.frontSignMats, skin)) renderers[1]->SetSharedMaterials({sign});
    // The scale is set outright from both factors rather than multiplied onto the current one, so
    // dressing the same block again does not make it grow or shrink.
    obj.transform()->SetLocalScale(Vector3(endless::SkinScale(skin) * endless::StageScale(sizeEndless)));
}

}  // namespace

// Spawns one block per positive code under blockParent. The cells are recorded on the Block
// components alone: neither blocks nor blockList is written here, so RemoveStage and
// ChangeSkinEndless find a stage's blocks by walking the parent's children.
void LevelController::SetBlockForEndlessStage(float startX, float startY, float startH, float blockSize,
                                              const std::vector<int>& list,
                                              const std::vector<MaterialPtr>& mats, int stageId) {
    // The grid sizes change even when the guard below returns without spawning anything.
    xSize = ySize = height = endless::kStageSide;
    EndlessController* ec = EndlessController::Instance;
    Transform* parent = blockParent.get();
    if (!ec || !parent || !baseEndless) return;
    for (int i = 0; i < int(list.size()); ++i) {
        const int code = list[size_t(i)];
        // Empty and placeholder codes spawn nothing but still use up their index, so ids remain
        // cell positions. A list of 0, 3, 5 gives two blocks, with ids 1 and 2.
        if (code < 1) continue;
        GameObject* obj = Instantiate(baseEndless, parent);
        if (!obj) continue;
        DressEndlessBlock(*obj, *ec, mats, blockSize);
        if (Block* b = obj->GetComponent<Block>()) {
            // The size and stage id have to be kept on the block: ChangeSkinEndless reads both to
            // dress it again, and RemoveStage selects by stageId.
            b->sizeEndless = blockSize;
            b->id = i;
            b->stageId = stageId;
            b->type = code;
            b->canInteract = true;
        }
        obj->transform()->SetLocalPosition(endless::StageCellPosition(startX, startY, startH, blockSize, i));
        obj->transform()->SetLocalEulerAngles(GetRotation(code));
        // Activation comes last, when the block already has its look, identity and place.
        obj->SetActive(true);
    }
}

void LevelController::RemoveStage() {
    EndlessController* ec = EndlessController::Instance;
    Transform* parent = blockParent.get();
    if (!ec || !parent) return;
    const int t = ec->currentCleared;
    int removed = 0;
    // Walks a copy of the child list, so a removal that alters the parent's own list cannot
    // invalidate the loop.
    for (Transform* child : std::vector<Transform*>(parent->children())) {
        if (removed >= endless::kStageCells) break;
        GameObject* obj = child->gameObject();
        // Blocks that are inactive or already waiting for destruction are passed over and do not
        // count towards the limit of one stage's cells.
        if (!obj || !obj->activeInHierarchy() || obj->destroyPending()) continue;
        Block* b = obj->GetComponent<Block>();
        if (!b || b->stageId != t) continue;
        if (b->fading) b->fading->ResetRenderer();
        b->Remove();
        ++removed;
    }
}

void LevelController::ChangeSkinEndless() {
    EndlessController* ec = EndlessController::Instance;
    Transform* parent = blockParent.get();
    if (!ec || !parent) return;
    // The reset has to come before the loop, whose GetEndlessMaterials calls supply the materials
    // for each stage. Children are not filtered by active state, so hidden blocks are dressed too.
    ec->ResetMatListEndless();
    for (Transform* child : parent->children()) {
        GameObject* obj = child->gameObject();
        Block* b = obj ? obj->GetComponent<Block>() : nullptr;
        if (b) DressEndlessBlock(*obj, *ec, ec->GetEndlessMaterials(b->stageId), b->sizeEndless);
    }
}

}  // namespace quillow
