/*
 * Each frame shows the marker when id is the stored choice of the selected skin; a tap hands id to
 * GameFlow.
 */
#include "skins/color_pick.h"

#include "core/game_flow.h"
#include "platform/engine/game_object.h"
#include "progress/data.h"

namespace quillow {

void ColorPick::Update() {
    const Data* data = Data::Instance;
    if (!selected || !data) return;
    const SkinInventory& skins = data->skins;
    const int s = skins.Selected();
    // Skins above 12 have no choice to index, so no swatch is marked.
    const bool on = s >= 0 && s <= kLastColorSkin && s < int(skins.ColorChoices().size()) &&
                    skins.ColorChoices()[size_t(s)] == id;
    selected->SetActive(on);
}

void ColorPick::OnButtonSelect() {
    if (GameFlow* gc = GameFlow::Instance) gc->ChangeColor(id);
}

}  // namespace quillow
