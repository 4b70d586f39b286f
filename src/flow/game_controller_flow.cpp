// The GameFlow queries and small settings GameController answers for the layers below it.
#include "core/level_controller.h"
#include "flow/game_controller.h"
#include "modes/challenge/popup_challenge.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "screens/puzzle_hud.h"

namespace quillow {

// Gives the layers below copies of settings and plain pointers to scene objects, and passes small
// display changes on to the labels, HUD and popup. Each reference is tested before it is followed,
// so a call whose target is absent changes nothing.
GameFlow::BlockSettings GameController::BlockValues() const {
    BlockSettings s;
    // Assigning through the base reference fills just the BlockMotion part; the two flags after it
    // need their own lines.
    static_cast<BlockMotion&>(s) = *this;
    s.editing = editing;
    s.endless = endless;
    return s;
}

Camera* GameController::GameCamera() const {
    return camz.get();
}

LevelController* GameController::Level() const {
    return levelController.get();
}

void GameController::ShowLevelLabel(const std::string& text) {
    if (levelTxt) levelTxt->text = text;
}

std::string GameController::LevelLabel() const {
    const Text* label = levelTxt.get();
    // A missing label and a blank one both read as an empty string.
    return label ? label->text : std::string();
}

void GameController::ShowEndlessScore(int score) {
    // Plain digits without grouping: 12500 shows as "12500".
    if (Text* t = endlessScore.get()) t->text = std::to_string(score);
}

void GameController::SetActiveBtnLevel2(bool active) {
    if (btnLevel2) btnLevel2->SetActive(active);
}

void GameController::HidePuzzleFragIcons() {
    if (PuzzleHud* hud = puzzleHud.get()) hud->HidePuzzleFragIcons();
}

void GameController::SetPuzzleIconFrag() {
    if (PuzzleHud* hud = puzzleHud.get()) hud->SetPuzzleIconFrag();
}

void GameController::ShowPopupChallenge() {
    if (popupChallenge) popupChallenge->Show();
}

void GameController::HidePopupChallenge() {
    // An inactive popup is left alone, so repeated calls don't start HideFx on it.
    if (PopupChallenge* list = popupChallenge.get(); list && list->gameObject()->activeSelf()) list->HideFx();
}

}  // namespace quillow
