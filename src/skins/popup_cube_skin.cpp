#include "skins/popup_cube_skin.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"

namespace quillow {

void PopupCubeSkin::Awake() {
    if (!Instance) Instance = this;
}

void PopupCubeSkin::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void PopupCubeSkin::SetCoin() {
    ++setCoinCount;
}

void PopupCubeSkin::SetColorPick() {
    ++setColorPickCount;
}

}  // namespace quillow
