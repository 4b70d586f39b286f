#include "screens/popup_puzzle.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"

namespace quillow {

void PopupPuzzle::Show() {
    gameObject()->SetActive(true);
    ++showCount;
    Tween::LocalMove(transform(), Vector3(0.f), 0.2f);
}

void PopupPuzzle::HideFx() {
    ObjectRef<PopupPuzzle> self(this);
    Tween::LocalMove(transform(), Vector3(-800.f, 0.f, 0.f), 0.2f).OnComplete([self] {
        if (PopupPuzzle* s = self.get()) s->Hide();
    });
}

void PopupPuzzle::Hide() { gameObject()->SetActive(false); }

}  // namespace quillow
