#include "screens/popup_level.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"

namespace quillow {

void PopupLevel::Show() {
    gameObject()->SetActive(true);
    ++showCount;
    Tween::LocalMove(transform(), Vector3(0.f), 0.2f);
}

void PopupLevel::HideFx() {
    ObjectRef<PopupLevel> self(this);
    Tween::LocalMove(transform(), Vector3(-800.f, 0.f, 0.f), 0.2f).OnComplete([self] {
        if (PopupLevel* s = self.get()) s->Hide();
    });
}

void PopupLevel::Hide() { gameObject()->SetActive(false); }

}  // namespace quillow
