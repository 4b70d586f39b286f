#include "screens/sliding_screen.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"

namespace quillow {

void SlidingScreen::Show() {
    // Shown again on its way out: the slide out must not end by hiding it.
    if (leaving()) Tween::Kill(gameObject());
    if (gameObject()->activeSelf())
        Arrive();
    else
        gameObject()->SetActive(true);
    ++showCount;
    Tween::LocalMove(transform(), Vector3(0.f), 0.2f);
}

void SlidingScreen::HideFx() {
    BeginLeave();
    ObjectRef<SlidingScreen> self(this);
    Tween::LocalMove(transform(), Vector3(-800.f, 0.f, 0.f), 0.2f).OnComplete([self] {
        if (SlidingScreen* s = self.get()) s->Hide();
    });
}

void SlidingScreen::Hide() {
    gameObject()->SetActive(false);
}

bool SlidingScreen::OnBack() {
    HideFx();
    return true;
}

}  // namespace quillow
