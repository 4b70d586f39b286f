// Helpers that play the built game scene the way a player would: find a block that may leave
// and that a tap at its screen point really hits (nothing stands in front of it), and the
// screen centre of an interface element. Shared by the scene and end-to-end tests.
#pragma once
#include "core/block.h"
#include "core/level_controller.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"
#include "platform/ui/rect_transform.h"
#include "scene/block_templates.h"

namespace quillow::test {

// The lowest occupied cell that may leave and whose screen point's ray meets its own block;
// -1 when none (every free block is hidden behind others from this view).
inline int FindTappableFreeCell(LevelController& lc, const Camera& camera, Vector2* screen = nullptr) {
    for (int i = 0; i < int(lc.blocks.size()) && i < int(lc.blockList.size()); ++i) {
        const int code = lc.blocks[size_t(i)];
        GameObject* go = lc.blockList[size_t(i)].get();
        if (code == 0 || code == -1 || !go || !lc.CheckFreeToMove(i, code)) continue;
        const Vector3 p = camera.WorldToScreenPoint(go->transform()->position());
        RaycastHit hit;
        if (!Physics::Raycast(camera.ScreenPointToRay(p), 2000.f, Physics::LayerMaskOf(kBlockLayer), hit))
            continue;
        if (hit.gameObject() != go) continue;
        if (screen) *screen = Vector2(p.x, p.y);
        return i;
    }
    return -1;
}

inline Vector2 ScreenCentre(const RectTransform& rt) {
    Vector3 c[4];
    rt.GetWorldCorners(c);
    return Vector2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
}

}  // namespace quillow::test
