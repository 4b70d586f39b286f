/*
 * Runs the flow around the board: start-up, payment at a level's end, moving between levels, and
 * saving when the application goes to the background. Start loads stored progress before it asks
 * the LevelController for a first board. A level's end is paid through PayLevelEnd, either ahead
 * of time by SettleLevelEnd, which leaves the result in settledEnd_, or by ShowPopupNext when no
 * matching result is waiting. Restarting and saving branch on the endless, challenge and daily
 * states, because each of those boards has its own owner or rules.
 */
#include "flow/game_controller.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <string>

#include "core/block.h"
#include "core/level_controller.h"
#include "flow/game_controller_internal.h"
#include "flow/hand_animator.h"
#include "modes/challenge/challenge_item.h"
#include "modes/challenge/challenge_mode.h"
#include "modes/challenge/popup_challenge.h"
#include "modes/daily/daily_mode.h"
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
#include "platform/prefs/player_prefs.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/data.h"
#include "progress/level_end.h"
#include "progress/saved_boards.h"
#include "screens/home_ui.h"
#include "screens/popup_complete.h"
#include "screens/popup_confirm.h"
#include "screens/popup_level.h"
#include "screens/popup_loading.h"
#include "screens/popup_puzzle.h"
#include "screens/popup_puzzle_fragment.h"
#include "screens/popup_setting.h"
#include "services/attribution_tracking.h"
#include "services/leaderboard_service.h"
#include "services/plugin_controller.h"
#include "services/sound_manager.h"
#include "skins/owned_skins.h"
#include "skins/popup_cube_skin.h"
#include "skins/skin_catalogue.h"

namespace quillow {

using namespace game_controller_detail;

GameController::GameController() = default;
GameController::~GameController() = default;

// The first controller to wake claims Instance and listens to the board; a later one does neither.
// GameFlow::Instance is claimed separately, so a flow that is already set stays in charge.
void GameController::Awake() {
    if (!Instance) {
        Instance = this;
        ListenToBoard();
    }
    if (!GameFlow::Instance) GameFlow::Instance = this;
    Application::SetTargetFrameRate(60);
}

// Each global is cleared only if it still points here, so destroying a second controller does not
// unset the one in use.
void GameController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    boardListeners_.clear();
    if (GameFlow::Instance == this) GameFlow::Instance = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Start-up

void GameController::Start() {
    Data* data = Data::Instance;
    if (!data) LogWarning("GameController: no Data in the scene; coins and skins are not loaded");
    // 1. Custom colours: one choice per colour skin 0-12.
    if (data) data->skins.LoadColorChoices(skins::CheckedColorChoices);

    LevelController* lc = levelController.get();
    // The editor takes none of the stored progress below: wallet, owned skins, puzzles and claimed
    // challenges are loaded in the play branch only.
    if (editing) {
        // 2. The shape editor starts from a root block in a wide view.
        if (camz) camz->orthographicSize = 100;
        // Zooming as in play, with room for a large shape opened from a model.
        SetZoomSize(30.f, 450.f);
        if (EditorMode* editor = editorMode.get()) {
            // No start shape, or one that fails to load, falls back to the root block.
            if (editor->editStartShape.empty() || !editor->LoadEditShape(editor->editStartShape))
                editor->SpawnRootBlock();
            if (editor->EditWithColor() && editWithColor) editWithColor->SetActive(true);
        }
    } else {
        // 3-6. Stored progress.
        if (data) {
            data->wallet.Load();
            data->skins.LoadOwned(RepairOwnedSkins, skins::CheckedSelectedSkin);
            // Before the first board: a fresh board from level 5 on deals its puzzle cell
            // from these, the first of a launch as much as any other.
            data->LoadPuzzles();
        }

        // 7. The first board.
        if (lc) {
            // Colour mode comes first and ignores the cached numbered board. Otherwise a cached
            // board is resumed, and only without one is the initial level built.
            if (lc->editWithColor) {
                if (editWithColor) editWithColor->SetActive(false);
                if (testLevelWithColor) testLevelWithColor->SetActive(true);
                lc->GetColoredLevel();
            } else if (!SavedBoards::HasNumbered()) {
                lc->GetInitLevel();
            } else {
                lc->LoadCachedLevel();
            }
        }

        // 8. Claimed challenges.
        if (data) data->challengeRewards.Load();
    }

    // 9. The stack's body and the hand pointer.
    if (cubeRotate) motherCubeCom = cubeRotate->GetComponent<Rigidbody>();
    if (showHand && hand) hand->SetActive(true);
}

// ---------------------------------------------------------------------------------------------
// Level end, coins and the next level

void GameController::ShowPopupNext(bool challenge, int challengeId, bool challengeR) {
    if (PluginController::Instance) PluginController::Instance->ShowAds();

    int reward = 0;
    // A settled reward is used only for a win with the same mode and id. After challenge 3 was
    // settled for 50 coins, a win of challenge 3 shows 50 without paying again, while a win of
    // challenge 4 is paid here.
    if (settledEnd_ && challengeR && settledEnd_->challenge == challenge &&
        settledEnd_->challengeId == challengeId) {
        reward = settledEnd_->reward;
    } else {
        PlayerPrefs::WriteGroup group;
        reward = PayLevelEnd(challenge, challengeId, challengeR);
    }
    // Dropped whether it matched or not, so a later level end cannot pick up an old reward.
    settledEnd_.reset();

    Play(Cue::Win);
    Play(Cue::Haptic);
    if (popupComplete) popupComplete->ShowFx(reward, challenge, challengeR);
}

// Pays a level end before its popup is shown. The reward is kept with its mode and id, which
// ShowPopupNext compares so that the same win is not paid twice.
void GameController::SettleLevelEnd(bool challenge, int challengeId, bool challengeR) {
    PlayerPrefs::WriteGroup group;
    const int reward = PayLevelEnd(challenge, challengeId, challengeR);
    settledEnd_ = SettledEnd{challenge, challengeId, reward};
}

// Collects the facts of the ended level and hands them, with the stores they affect, to the free
// function of the same name. Returns the reward to show, or 0 when there is no Data to pay into.
int GameController::PayLevelEnd(bool challenge, int challengeId, bool challengeR) {
    Data* data = Data::Instance;
    if (!data) {
        LogWarning("ShowPopupNext: no Data in the scene; the board is not paid");
        return 0;
    }
    LevelEnd end;
    end.challenge = challenge;
    end.challengeId = challengeId;
    end.won = challengeR;
    end.level = levelController ? levelController->currentLevel : 0;
    end.levelCount = levelController ? levelController->maxLevel : 0;
    // The coin amount is looked up only for a won challenge that is not yet claimed. A loss or a
    // repeat win leaves the field at its default and logs no warning about a missing entry.
    if (challenge && challengeR && !data->challengeRewards.IsClaimed(challengeId))
        end.challengeCoin = ChallengeRewardCoin(challengeId);
    // The namespace is required: inside this class the plain name finds the member function, which
    // hides the free one.
    return quillow::PayLevelEnd(end, data->wallet, data->challengeRewards, data->completeLevel);
}

// An id outside the list and an empty entry end the same way, with a warning and 0 coins.
int GameController::ChallengeRewardCoin(int challengeId) const {
    if (challengeId >= 0 && challengeId < int(challengeReward.size()))
        if (ChallengeItem* item = challengeReward[challengeId].get()) return item->rewardCoin;
    LogWarning("ShowPopupNext: no reward entry for challenge " + std::to_string(challengeId));
    return 0;
}

void GameController::AddCoinFromAds(int coinAdd) {
    if (Data* data = Data::Instance) data->wallet.Add(coinAdd);
    if (PopupCubeSkin* shop = Shop()) shop->SetCoin();
}

PopupCubeSkin* GameController::Shop() const {
    // The shop registers itself when first shown; until then the scene's reference stands in.
    return PopupCubeSkin::Instance ? PopupCubeSkin::Instance : popupCubeSkin.get();
}

void GameController::OnButtonNextLevel() {
    LevelController* lc = levelController.get();
    if (!lc) return;
    // Level indexes start at 0. With maxLevel 100, index 98 moves on to 99, and at 99 the
    // all-cleared list appears instead. A challenge at that last index does nothing.
    if (lc->currentLevel < lc->maxLevel - 1)
        lc->GetNextLevel();
    else if (!lc->challenge)
        ShowAllLevelsCleared();  // no next level: the list instead of a cleared board
}

// A number in the level field takes precedence over moving to the next level. It is used directly
// as the level index, so typing 5 sets currentLevel to 5. Text that is not a whole number changes
// nothing and stays in the field.
void GameController::NextLevel() {
    std::string text = InputLevelText();
    if (!text.empty()) {
        int level = 0;
        if (!ParseWholeNumber(text, level)) return;
        if (levelController) {
            levelController->currentLevel = level;
            levelController->RestartLevel();
        }
        SetInputLevelText("");
        return;
    }
    OnButtonNextLevel();
}

// Resumes the cached numbered board if there is one, otherwise deals the current level afresh.
void GameController::LevelMode() {
    if (!levelController) return;
    if (!SavedBoards::HasNumbered())
        levelController->RestartLevel();
    else
        levelController->LoadCachedLevel();
}

void GameController::LoadLevel(int Id) {
    if (!levelController) return;
    // The challenge flag and the index are set before the restart, which takes no arguments and
    // works from the controller's state.
    levelController->challenge = false;
    levelController->currentLevel = Id;
    levelController->RestartLevel();
}

void GameController::RestartLevel() {
    if (levelController) levelController->RestartLevel();
}

void GameController::OnButtonRestart() {
    // Endless mode only opens the confirmation here and returns, so no advert is shown and nothing
    // restarts yet.
    if (endless) {
        if (popupConfirm)
            popupConfirm->Show(
                0, "Are you sure to restart \r\nEndless Mode?\r\nYou will lose your current Score too");
        return;
    }
    if (PluginController::Instance) PluginController::Instance->ShowAds();
    if (!levelController) return;
    // Challenge and daily boards are dealt again by their own modes; only a numbered board goes
    // through the LevelController's restart.
    if (levelController->challenge) {
        if (ChallengeMode* mode = ChallengeMode::Instance) mode->ReloadChallenge();
    } else if (levelController->daily) {
        if (DailyMode* mode = DailyMode::Instance) mode->Replay();
    } else {
        levelController->RestartLevel();
    }
}

// Stores or drops the board in play according to its kind. It runs on both focus loss and pause,
// so it may be called several times for the same board.
void GameController::SaveGame() {
    LevelController* lc = levelController.get();
    if (!lc) return;
    if (lc->challenge) {
        // With no block removed yet, the stored challenge is left exactly as it was, neither
        // overwritten nor dropped.
        if (CountBlockKillChallenge == 0) return;
        ChallengeMode* mode = ChallengeMode::Instance;
        // A finished or lost challenge is dropped rather than saved, so it cannot be resumed in
        // its ended state.
        if (lc->CheckEndGame() || (mode && mode->Lost())) {
            SavedBoards::DropChallenge();
        } else {
            Log("Save challenge");
            if (mode) mode->SaveChallenge();
        }
        return;
    }
    // The day's board is played in one sitting and must not replace the numbered board's cache.
    if (endless || lc->daily) return;
    // A finished board leaves no cache, so LevelMode will deal a level instead of resuming an
    // ended one.
    if (lc->CheckEndGame()) {
        lc->ClearCachedLevel();
        return;
    }
    Log("Save game");
    lc->SaveCurrentLevel();
}

// The two callbacks carry opposite flags: focus saves on false, pause saves on true.
void GameController::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) SaveGame();
}

void GameController::OnApplicationPause(bool paused) {
    if (paused) SaveGame();
}

// ---------------------------------------------------------------------------------------------

}  // namespace quillow
