#include "screens/depth_arrow_hint.h"

#include <cmath>

#include "core/block.h"
#include "core/level_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "progress/player_settings.h"
#include "progress/stored_keys.h"
#include "rules/board.h"
#include "screens/screen_stack.h"

namespace quillow {

namespace {
int BlocksLeft(const LevelController& lc) {
    int n = 0;
    for (int code : lc.blocks) n += IsOccupied(code) ? 1 : 0;
    return n;
}
}  // namespace

bool DepthArrowHint::BoardShowsDepthArrow(const LevelController& lc) {
    for (size_t i = 0; i < lc.blockList.size() && i < lc.blocks.size(); ++i) {
        if (!IsOccupied(lc.blocks[i])) continue;
        GameObject* go = lc.blockList[i].get();
        const Block* b = go ? go->GetComponent<Block>() : nullptr;
        if (!b || !go->activeInHierarchy()) continue;
        // The camera looks along +z: a block moving along z shows its dot or ring to the player.
        const Vector3 down = go->transform()->rotation() * Vector3(0, -1, 0);
        if (std::abs(down.z) > 0.9f) return true;
    }
    return false;
}

void DepthArrowHint::Update() {
    GameObject* p = panel.get();
    const LevelController* lc = levelController.get();
    if (!p || !lc) return;
    // A screen over the board (home, a popup) hides the line: it would cross the screen's own
    // buttons, and the player cannot read the board under it anyway.
    const bool covered = ScreenStack::Instance && ScreenStack::Instance->Top();
    if (shown_) {
        // Read once the player has acted on the board, or gone to another one.
        if (lc->currentLevel != shownLevel_ || BlocksLeft(*lc) < shownBlocks_ || !lc->started) {
            p->SetActive(false);
            shown_ = false;
        } else if (p->activeSelf() == covered) {
            p->SetActive(!covered);
        }
        return;
    }
    if (covered) return;
    if (!lc->started || lc->playTut || lc->challenge || PlayerSettings::IsMarked(keys::kTutDepthArrows)) {
        if (p->activeSelf()) p->SetActive(false);
        return;
    }
    if (!BoardShowsDepthArrow(*lc)) return;
    PlayerSettings::Mark(keys::kTutDepthArrows);
    p->SetActive(true);
    shown_ = true;
    shownLevel_ = lc->currentLevel;
    shownBlocks_ = BlocksLeft(*lc);
}

}  // namespace quillow
