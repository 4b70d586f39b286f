/*
 * Connects the game controller's buttons and mode switches to popups, services and the mode in
 * play. Targets such as popups, buttons and singletons are checked before use, so an absent one
 * turns its action into a no-op. Entering endless saves the old board, raises the `endless` flag,
 * swaps the buttons and then loads; leaving puts the buttons back and hands over to LevelMode.
 * That flag also steers GoBack and ChangeSkin, so it has to match the board on screen.
 */
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "core/block.h"
#include "core/level_controller.h"
#include "flow/game_controller.h"
#include "flow/game_controller_internal.h"
#include "flow/hand_animator.h"
#include "modes/challenge/challenge_item.h"
#include "modes/challenge/challenge_mode.h"
#include "modes/challenge/popup_challenge.h"
#include "modes/editor/editor_mode.h"
#include "modes/endless/endless_controller.h"
#include "platform/backends/review_service.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/physics.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine/tween.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/data.h"
#include "progress/player_settings.h"
#include "progress/saved_boards.h"
#include "progress/stored_keys.h"
#include "screens/feature_buttons.h"
#include "screens/home_ui.h"
#include "screens/popup_complete.h"
#include "screens/popup_confirm.h"
#include "screens/popup_level.h"
#include "screens/popup_loading.h"
#include "screens/popup_puzzle.h"
#include "screens/popup_puzzle_fragment.h"
#include "screens/popup_setting.h"
#include "screens/screen_stack.h"
#include "services/attribution_tracking.h"
#include "services/leaderboard_service.h"
#include "services/plugin_controller.h"
#include "services/sound_manager.h"
#include "skins/popup_cube_skin.h"

namespace quillow {

using namespace game_controller_detail;

// Feature buttons

void GameController::SetActiveFeatureBtn(bool active) {
    if (FeatureButtons* buttons = featureButtons.get()) buttons->SetActiveFeatureBtn(active);
}

void GameController::UnlockNewFeature() {
    if (FeatureButtons* buttons = featureButtons.get()) buttons->UnlockNewFeature();
}

// ---------------------------------------------------------------------------------------------
// Screens

void GameController::OnButtonSkin() {
    // The index picks the feature whose button is marked: 0 for skins here, 1 for the puzzle
    // album, 2 for the challenge and 3 for endless. The mark is made even when there is no popup
    // to open.
    PlayerSettings::Mark(keys::FeatureBtnKey(0));
    if (popupCubeSkin) popupCubeSkin->Show();
}

void GameController::ShowPopupPuzzle() {
    // Stored once: a commit on every opening waited on the disk in the album's first frame.
    PlayerSettings::MarkOnce(keys::FeatureBtnKey(1));
    if (popupPuzzle) popupPuzzle->Show();
}

void GameController::OnButtonChallenge() {
    PlayerSettings::Mark(keys::FeatureBtnKey(2));
    // A stored challenge board leads to a question first, so the player decides what happens to
    // that progress. With nothing stored, the challenge popup opens directly.
    if (!SavedBoards::HasChallenge()) {
        if (popupChallenge) popupChallenge->Show();
    } else {
        if (popupConfirm) popupConfirm->Show(1, "Continue your challenge progress?");
    }
    // Runs on both paths as soon as the popup has been asked for, without waiting for the player's
    // answer.
    SaveGame();
}

void GameController::LeaveChallenge() {
    if (btnLevel2) btnLevel2->SetActive(false);
    SetActiveFeatureBtn(true);
    // Has to come before LevelMode: the challenge is saved while its board is still the current
    // one.
    SaveGame();
    LevelMode();
}

void GameController::RetryChallenge() {
    if (ChallengeMode* mode = ChallengeMode::Instance) mode->ReloadChallenge();
}

void GameController::LoadEndless() {
    // A repeated press while endless is running would otherwise save, clear and reload the board
    // in play.
    if (endless) return;
    SaveGame();  // caches the numbered level or challenge being left
    PlayerSettings::Mark(keys::FeatureBtnKey(3));
    if (btnLeaderboard) btnLeaderboard->SetActive(true);
    if (btnLevel) btnLevel->SetActive(true);
    if (btnLevel2) btnLevel2->SetActive(false);
    SetActiveFeatureBtn(false);
    // Raised only after SaveGame, which therefore still runs with the flag of the mode being left.
    // The load further down already runs with it set.
    endless = true;
    HidePuzzleFragIcons();
    if (endlessScore) endlessScore->gameObject()->SetActive(true);
    ShowPopupLoading();
    // Marks the board as not started before its blocks go, so both the clearing and the endless
    // load run with the flag down.
    if (levelController) levelController->started = false;
    SetLabel(levelTxt, "Endless");
    if (levelController) levelController->ClearAllBlock(false);
    if (EndlessController::Instance) EndlessController::Instance->LoadEndlessLevel();
    if (btnAdsEndless) btnAdsEndless->SetActive(true);
    HideBtnAdNormal();
}

void GameController::LeaveEndless() {
    if (btnLeaderboard) btnLeaderboard->SetActive(false);
    if (btnAdsEndless) btnAdsEndless->SetActive(false);
    SetActiveFeatureBtn(true);
    if (btnLevel) btnLevel->SetActive(false);
    if (endlessScore) endlessScore->gameObject()->SetActive(false);
    // Lowered before LevelMode, so the switch back to numbered levels no longer runs with the
    // endless flag set.
    endless = false;
    LevelMode();
}

void GameController::OnButtonAdsEndless() {
    // Outside endless the press is dropped, for example one that arrives just after the mode was
    // left.
    if (!endless) return;
    if (PluginController::Instance) PluginController::Instance->XemVideo(1, 0);
}

void GameController::ShowHome() {
    if (popupHomeUI) popupHomeUI->Show();
}

void GameController::ShowPopupLevel() {
    if (popupLevel) popupLevel->Show();
}

void GameController::ShowAllLevelsCleared() {
    if (popupLevel) popupLevel->ShowAllCleared();
}

void GameController::HidePopupLevel() {
    if (popupLevel) popupLevel->HideFx();
}

void GameController::ShowPopupSetting() {
    if (popupSetting) popupSetting->Show();
}

void GameController::ShowPopupLoading() {
    if (popupLoading) popupLoading->Show();
}

void GameController::HidePopupLoading() {
    if (popupLoading) popupLoading->Hide();
}

void GameController::OnButtonLeaderboard() {
    if (LeaderboardService::Instance) LeaderboardService::Instance->DoLoginAndLeaderboard();
}

bool GameController::CloseTopPopup() {
    // The screens shown last sit on top; each closes its own way (a slide or at once).
    ScreenStack* stack = ScreenStack::Instance;
    // Passes on the stack's own answer, so the caller can tell whether a screen took the step
    // back. Without a stack the result is false.
    return stack && stack->Back();
}

void GameController::GoBack() {
    // The challenge is tested before endless, so it wins if both flags are set. The home screen is
    // what remains when neither mode is active.
    if (levelController && levelController->challenge)
        LeaveChallenge();
    else if (endless)
        LeaveEndless();
    else
        ShowHome();
}

// ---------------------------------------------------------------------------------------------
// Hint advert button

void GameController::AutoEscape() {
    if (PluginController::Instance) PluginController::Instance->XemVideo(2, 0);
}

void GameController::BtnAdNormalShow() {
    if (!btnAdNormal) return;
    Transform* t = btnAdNormal->transform();
    // The scale is zeroed before the button is switched on; in the other order it could show at
    // full size before the 0.4 second growth begins.
    t->SetLocalScale(Vector3(0.f));
    btnAdNormal->SetActive(true);
    Tween::Scale(t, Vector3(1.f), 0.4f);
}

void GameController::BtnAdNormalHide() {
    if (!btnAdNormal) return;
    // The button is switched off only when the shrink ends, since doing it at once would hide the
    // animation. The callback holds a plain `this`, so the controller must still exist 0.25
    // seconds later. LoadEndless skips the animation and calls HideBtnAdNormal directly.
    Tween::Scale(btnAdNormal->transform(), Vector3(0.f), 0.25f).OnComplete([this] { HideBtnAdNormal(); });
}

void GameController::HideBtnAdNormal() {
    if (btnAdNormal) btnAdNormal->SetActive(false);
}

// ---------------------------------------------------------------------------------------------
// Review

void GameController::ShowRate() {
    RequestReview();
}

void GameController::RequestReview() {
    // A service set on the controller takes precedence over the default one, which allows another
    // implementation to be put in.
    ReviewService& service = reviewService ? *reviewService : ReviewService::Default();
    std::shared_ptr<ReviewManager> manager = service.CreateManager();
    // Without a manager the request ends quietly, and the caller gets no sign of it.
    if (!manager) return;
    // The completion keeps the manager alive and touches nothing else.
    manager->RequestReviewFlow([manager](const ReviewRequestResult& result) {
        // A failed request is dropped without a retry or message. The launch needs the info that
        // came with this result, so it can only happen in here.
        if (!result.ok) return;
        manager->LaunchReviewFlow(result.info);
    });
}

// ---------------------------------------------------------------------------------------------
// Skins

void GameController::ChangeSkin(int skinId) {
    Data* data = Data::Instance;
    if (!data) return;
    // The choice is stored first, because the shop and the blocks refreshed below are meant to
    // show the new skin. The shop is refreshed even when there is no level controller.
    data->skins.Select(skinId);
    if (PopupCubeSkin* shop = Shop()) shop->SetColorPick();
    if (!levelController) return;
    // Endless recolours through its own controller and returns, so the level controller's
    // ChangeSkin does not run as well.
    if (endless) {
        if (EndlessController* ec = EndlessController::Instance) ec->ChangeSkinEndless();
        return;
    }
    levelController->ChangeSkin();
}

void GameController::ChangeColor(int id) {
    // Colour choices exist only for the colour skins 0-12.
    Data* data = Data::Instance;
    // Only an accepted colour leads to a repaint; a refused one leaves the blocks as they are.
    if (!data || !data->skins.ChooseColor(id)) return;
    if (levelController) levelController->ChangeSkin();
}

std::string GameController::InputLevelText() const {
    Text* t = InputLevel.get();
    // An absent field and an empty one both read as an empty string, so callers can't tell them
    // apart.
    return t ? t->text : std::string();
}

void GameController::SetInputLevelText(const std::string& text) {
    if (Text* t = InputLevel.get()) t->text = text;
}

// ---------------------------------------------------------------------------------------------
// Shape editor

void GameController::SpawnBlock(const RaycastHit& hit, Transform* obj) {
    if (EditorMode* editor = editorMode.get()) editor->SpawnBlock(hit, obj);
}

void GameController::CreateNewShape() {
    if (EditorMode* editor = editorMode.get()) editor->CreateNewShape();
}

void GameController::OnButtonChangeEditMode() {
    // The mode flips on every press, also when the check below returns early. Only the button's
    // look depends on `editWithColor`.
    delete_ = !delete_;
    if (!levelController || !levelController->editWithColor) return;
    // Red goes with deleting and green with creating, matching the label set next.
    if (editModeBtnImg) editModeBtnImg->color = delete_ ? Color(1, 0, 0, 1) : Color(0, 1, 0, 1);
    if (editModeTxt) SetLabel(editModeTxt, delete_ ? "Mode: DELETE" : "Mode: CREATE");
}

}  // namespace quillow
