/*
 * Finds blocks that a tap would really reach, by joining two tests: the move rules say whether a
 * block may leave, and a ray through its screen point says whether it is the one hit. The board
 * search walks the level controller's cells, while the endless search walks the children of the
 * block parent. Both look at the world as it stands, so a result holds only until the world steps
 * on.
 */
#include "support/play.h"

#include "core/block.h"
#include "core/level_controller.h"
#include "modes/endless/endless_controller.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"
#include "rules/move_rule.h"
#include "scene/block_templates.h"

namespace quillow::test {

bool WaitForPlay(World& world, const LevelController& lc, float seconds) {
    return StepUntil(
        world, [&] { return lc.started; }, seconds);
}

namespace {

// `free` picks which answer of CheckFreeToMove is wanted, so one search serves both right and
// wrong taps. `screen` is written only when a cell is found.
int FindTappableCell(LevelController& lc, const Camera& camera, bool free, Vector2* screen) {
    for (int i = 0; i < int(lc.blocks.size()) && i < int(lc.blockList.size()); ++i) {
        const int code = lc.blocks[size_t(i)];
        GameObject* go = lc.blockList[size_t(i)].get();
        // Codes 0 and -1 and cells without an object are passed over before the costlier ray test.
        if (code == 0 || code == -1 || !go || lc.CheckFreeToMove(i, code) != free) continue;
        const Vector3 p = camera.WorldToScreenPoint(go->transform()->position());
        // As the game's tap does: blocks already leaving let the ray through.
        GameObject* first = nullptr;
        for (const RaycastHit& hit :
             Physics::RaycastAll(camera.ScreenPointToRay(p), 2000.f, Physics::LayerMaskOf(kBlockLayer))) {
            const Block* b = hit.gameObject() ? hit.gameObject()->GetComponent<Block>() : nullptr;
            if (b && !b->TakesTaps()) continue;
            // A hit without a Block component ends the search too, so it hides whatever lies
            // behind it.
            first = hit.gameObject();
            break;
        }
        if (first != go) continue;
        if (screen) *screen = Vector2(p.x, p.y);
        return i;
    }
    return -1;
}

}  // namespace

int FindTappableFreeCell(LevelController& lc, const Camera& camera, Vector2* screen) {
    return FindTappableCell(lc, camera, true, screen);
}

int FindTappableBlockedCell(LevelController& lc, const Camera& camera, Vector2* screen) {
    return FindTappableCell(lc, camera, false, screen);
}

namespace {

// Gives the object a tap at this point would land on, by the same rule as the board search, or
// null when the ray meets none.
GameObject* FirstTappableHit(const Camera& camera, const Vector3& screenPoint) {
    for (const RaycastHit& hit : Physics::RaycastAll(camera.ScreenPointToRay(screenPoint), 2000.f,
                                                     Physics::LayerMaskOf(kBlockLayer))) {
        const Block* b = hit.gameObject() ? hit.gameObject()->GetComponent<Block>() : nullptr;
        if (b && !b->TakesTaps()) continue;
        return hit.gameObject();
    }
    return nullptr;
}

}  // namespace

std::vector<Block*> EndlessBlocks(Transform& blockParent) {
    std::vector<Block*> out;
    for (Transform* child : blockParent.children()) {
        GameObject* go = child->gameObject();
        // An object waiting to be destroyed can still be among the children, so it is left out
        // here.
        if (!go || !go->activeInHierarchy() || go->destroyPending()) continue;
        if (Block* b = go->GetComponent<Block>(); b && b->endless) out.push_back(b);
    }
    return out;
}

Block* FindTappableEndlessBlock(Transform& blockParent, const Camera& camera, int stageId, Vector2* screen) {
    EndlessController* ec = EndlessController::Instance;
    // Holds the first block that can be hit but isn't clear; it is returned only once the whole
    // loop has found no clear one.
    Block* fallback = nullptr;
    Vector3 fallbackAt{0.f};
    for (Block* b : EndlessBlocks(blockParent)) {
        if (b->stageId != stageId || !b->TakesTaps()) continue;
        const Vector3 p = camera.WorldToScreenPoint(b->transform()->position());
        if (FirstTappableHit(camera, p) != b->gameObject()) continue;
        // Clear within its stage and pointing away from the centre, so no inner stage is in its way.
        const Vector3 out = b->transform()->localPosition() - Vector3(0.f, -5.f, 0.f);
        // With a block at (0, -3, 0), `out` is (0, 2, 0): a Down() of (0, 1, 0) gives 2 and
        // passes, (0, -1, 0) gives -2 and fails, and a sideways one gives 0 and fails. Without a
        // controller no block counts as clear.
        const bool clear = ec && stageId < int(ec->stages.size()) && math::Dot(out, b->Down()) > 0.f &&
                           CheckMove(5, 5, 5, ec->stages[size_t(stageId)].blocks, b->id, b->type).free;
        if (clear) {
            if (screen) *screen = Vector2(p.x, p.y);
            return b;
        }
        if (!fallback) {
            fallback = b;
            fallbackAt = p;
        }
    }
    if (fallback && screen) *screen = Vector2(fallbackAt.x, fallbackAt.y);
    return fallback;
}

}  // namespace quillow::test
