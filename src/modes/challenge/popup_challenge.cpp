#include "modes/challenge/popup_challenge.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"

namespace quillow {

void PopupChallenge::Show() {
    gameObject()->SetActive(true);
    ++showCount;
    Tween::LocalMove(transform(), Vector3(0.f), 0.2f);
}

void PopupChallenge::HideFx() {
    ObjectRef<PopupChallenge> self(this);
    Tween::LocalMove(transform(), Vector3(-800.f, 0.f, 0.f), 0.2f).OnComplete([self] {
        if (PopupChallenge* s = self.get()) s->Hide();
    });
}

void PopupChallenge::Hide() { gameObject()->SetActive(false); }

}  // namespace quillow
