/*
 * Marks the swatch by polling the controller each frame, so a changed skin or choice shows without
 * any notification.
 */
#include "skins/color_pick.h"

#include "flow/game_controller.h"
#include "platform/engine/game_object.h"

namespace quillow {

void ColorPick::Update() {
    const GameController* gc = GameController::Instance;
    if (!selected || !gc) return;
    const int s = gc->selectedId;
    // The range checks precede the lookup because the choice list may be shorter than the skin
    // ids.
    const bool on = s >= 0 && s <= kLastColorSkin && s < int(gc->skinCustomColorIds.size()) &&
                    gc->skinCustomColorIds[size_t(s)] == id;
    selected->SetActive(on);
}

void ColorPick::OnButtonSelect() {
    if (GameController* gc = GameController::Instance) gc->ChangeColor(id);
}

}  // namespace quillow
