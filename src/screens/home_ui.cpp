#include "screens/home_ui.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"

namespace quillow {

void HomeUI::Show() {
    gameObject()->SetActive(true);
    ++showCount;
    Tween::LocalMove(transform(), Vector3(0.f), 0.2f);
}

void HomeUI::HideFx() {
    ObjectRef<HomeUI> self(this);
    Tween::LocalMove(transform(), Vector3(-800.f, 0.f, 0.f), 0.2f).OnComplete([self] {
        if (HomeUI* s = self.get()) s->Hide();
    });
}

void HomeUI::Hide() { gameObject()->SetActive(false); }

}  // namespace quillow
