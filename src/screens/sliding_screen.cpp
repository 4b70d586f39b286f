/*
 * Pairs activation with a position tween: showing activates the screen before moving it, hiding
 * moves it first and deactivates it when the tween completes.
 */
#include "screens/sliding_screen.h"

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"

namespace quillow {

void SlidingScreen::Show() {
    gameObject()->SetActive(true);
    ++showCount;
    Tween::LocalMove(transform(), Vector3(0.f), 0.2f);
}

void SlidingScreen::HideFx() {
    // The screen may be destroyed during the slide, so the callback checks this reference before
    // hiding.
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
