#include "screens/popup_puzzle_fragment.h"

#include "flow/game_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/tween.h"

namespace quillow {

void PopupPuzzleFragment::Show(int fragmentId) {
    shownFragments.push_back(fragmentId);
    continuePressed_ = false;
    gameObject()->SetActive(true);
    if (btnContinue) btnContinue->SetActive(false);
    transform()->SetLocalScale(Vector3(0.f));
    Tween::Scale(transform(), 1.f, 0.2f).OnComplete([this] {
        if (btnContinue) btnContinue->SetActive(true);
    });
}

void PopupPuzzleFragment::OnButtonContinue() {
    // A second press during the hide would run the level-complete sequence twice.
    if (continuePressed_) return;
    continuePressed_ = true;
    Tween::Scale(transform(), 0.f, 0.2f).OnComplete([this] {
        gameObject()->SetActive(false);
        if (GameController::Instance) GameController::Instance->ShowPopupNext(false, -1, true);
    });
}

}  // namespace quillow
