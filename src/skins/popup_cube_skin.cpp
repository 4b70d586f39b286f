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

void PopupCubeSkin::Show() {
    gameObject()->SetActive(true);
    ++showCount;
    Tween::LocalMove(transform(), Vector3(0.f), 0.2f);
}

void PopupCubeSkin::HideFx() {
    ObjectRef<PopupCubeSkin> self(this);
    Tween::LocalMove(transform(), Vector3(-800.f, 0.f, 0.f), 0.2f).OnComplete([self] {
        if (PopupCubeSkin* s = self.get()) s->Hide();
    });
}

void PopupCubeSkin::Hide() { gameObject()->SetActive(false); }

void PopupCubeSkin::SetCoin() { ++setCoinCount; }

void PopupCubeSkin::SetColorPick() { ++setColorPickCount; }

}  // namespace quillow
