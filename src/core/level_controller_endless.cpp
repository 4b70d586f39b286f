// The level controller's endless-mode operations: placing a stage's blocks, removing the
// outermost stage for the advert and re-dressing the stages after a skin change. The stages
// themselves belong to EndlessController; these only spawn and dress scene objects.
#include <memory>

#include "core/block.h"
#include "core/fading_object.h"
#include "core/level_controller.h"
#include "modes/endless/endless_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/render/material.h"

namespace quillow {

void LevelController::SetBlockForEndlessStage(float startX, float startY, float startH, float blockSize,
                                              const std::vector<int>& list,
                                              const std::vector<MaterialPtr>& mats, int stageId) {
    xSize = ySize = height = endless::kStageSide;
    EndlessController* ec = EndlessController::Instance;
    Transform* parent = blockParent.get();
    if (!ec || !parent || !baseEndless || !dresser) return;
    for (int i = 0; i < int(list.size()); ++i) {
        const int code = list[size_t(i)];
        if (code < 1) continue;
        GameObject* obj = Instantiate(baseEndless, parent);
        if (!obj) continue;
        dresser->DressStageBlock(*obj, mats, endless::StageScale(blockSize));
        if (Block* b = obj->GetComponent<Block>()) {
            b->sizeEndless = blockSize;
            b->id = i;
            b->stageId = stageId;
            b->type = code;
            b->canInteract = true;
        }
        obj->transform()->SetLocalPosition(endless::StageCellPosition(startX, startY, startH, blockSize, i));
        obj->transform()->SetLocalEulerAngles(GetRotation(code));
        obj->SetActive(true);
    }
}

void LevelController::RemoveStage() {
    EndlessController* ec = EndlessController::Instance;
    Transform* parent = blockParent.get();
    if (!ec || !parent) return;
    const int t = ec->currentCleared;
    int removed = 0;
    for (Transform* child : std::vector<Transform*>(parent->children())) {
        if (removed >= endless::kStageCells) break;
        GameObject* obj = child->gameObject();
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
    if (!ec || !parent || !dresser) return;
    ec->ResetMatListEndless();
    for (Transform* child : parent->children()) {
        GameObject* obj = child->gameObject();
        Block* b = obj ? obj->GetComponent<Block>() : nullptr;
        if (b)
            dresser->DressStageBlock(*obj, ec->GetEndlessMaterials(b->stageId),
                                     endless::StageScale(b->sizeEndless));
    }
}

}  // namespace quillow
