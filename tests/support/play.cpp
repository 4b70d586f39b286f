#include "support/play.h"

#include "core/block.h"
#include "core/level_controller.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"
#include "scene/block_templates.h"

namespace quillow::test {

bool WaitForPlay(World& world, const LevelController& lc, float seconds) {
    return StepUntil(
        world, [&] { return lc.started; }, seconds);
}

namespace {

int FindTappableCell(LevelController& lc, const Camera& camera, bool free, Vector2* screen) {
    for (int i = 0; i < int(lc.blocks.size()) && i < int(lc.blockList.size()); ++i) {
        const int code = lc.blocks[size_t(i)];
        GameObject* go = lc.blockList[size_t(i)].get();
        if (code == 0 || code == -1 || !go || lc.CheckFreeToMove(i, code) != free) continue;
        const Vector3 p = camera.WorldToScreenPoint(go->transform()->position());
        // As the game's tap does: blocks already leaving let the ray through.
        GameObject* first = nullptr;
        for (const RaycastHit& hit :
             Physics::RaycastAll(camera.ScreenPointToRay(p), 2000.f, Physics::LayerMaskOf(kBlockLayer))) {
            const Block* b = hit.gameObject() ? hit.gameObject()->GetComponent<Block>() : nullptr;
            if (b && !b->TakesTaps()) continue;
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

}  // namespace quillow::test
