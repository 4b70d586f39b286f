// The game flow's answers to the board's events: the end of a level (its pay, then the fragment
// popup or the level-complete popup) and a lost challenge. The registered GameController
// subscribes when it wakes, after the services that report the level end, so their events come
// first.
#include "flow/game_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "screens/feature_buttons.h"
#include "screens/popup_puzzle_fragment.h"

namespace quillow {

void GameController::ListenToBoard() {
    BoardEvents& events = BoardEvents::Main();
    boardListeners_.push_back(
        events.boardCleared.Subscribe([this](const BoardCleared& cleared) { OnBoardCleared(cleared); }));
    boardListeners_.push_back(events.boardClearRecorded.Subscribe(
        [this](const BoardClearRecorded& cleared) { OnBoardClearRecorded(cleared); }));
    boardListeners_.push_back(events.challengeLost.Subscribe(
        [this](const ChallengeLost& lost) { ShowPopupNext(true, lost.challengeId, false); }));
}

void GameController::OnBoardCleared(const BoardCleared& cleared) {
    BtnAdNormalHide();
    // A feature that opens with the unlocked level shows its button when the next level loads.
    if (cleared.unlockedLevel >= 0)
        if (FeatureButtons* buttons = featureButtons.get())
            buttons->CheckUnlockFeature(cleared.unlockedLevel);
    // Paid now, although a fragment popup may stand before the level-complete popup.
    SettleLevelEnd(cleared.challenge, cleared.challengeId, true);
}

void GameController::OnBoardClearRecorded(const BoardClearRecorded& cleared) {
    if (cleared.fragmentId < 0) {
        ShowPopupNext(cleared.challenge, cleared.challengeId, true);
        return;
    }
    HidePuzzleFragIcons();
    if (PopupPuzzleFragment* popup = popupPuzzleFragment.get()) {
        popup->Show(cleared.fragmentId);
        return;
    }
    // Without the fragment popup its continue never comes: go on to the level end.
    LogWarning("No fragment popup in the scene; showing the level end at once");
    ShowPopupNext(false, -1, true);
}

}  // namespace quillow
