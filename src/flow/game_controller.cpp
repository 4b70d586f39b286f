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
#include "modes/challenge/popup_challenge.h"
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
#include "progress/packed_int_array.h"
#include "progress/stored_keys.h"
#include "screens/home_ui.h"
#include "screens/popup_complete.h"
#include "screens/popup_confirm.h"
#include "screens/popup_level.h"
#include "screens/popup_loading.h"
#include "screens/popup_puzzle.h"
#include "screens/popup_puzzle_fragment.h"
#include "screens/popup_setting.h"
#include "services/adjust_tracking.h"
#include "services/google_play_service_manager.h"
#include "services/plugin_controller.h"
#include "services/sound_manager.h"
#include "skins/owned_skins.h"
#include "skins/popup_cube_skin.h"
#include "skins/skin_catalogue.h"

namespace quillow {

using namespace game_controller_detail;

GameController::GameController() = default;
GameController::~GameController() = default;

void GameController::Awake() {
    if (!Instance) {
        Instance = this;
        ListenToBoard();
    }
    if (!GameFlow::Instance) GameFlow::Instance = this;
    Application::SetTargetFrameRate(60);
}

void GameController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    boardListeners_.clear();
    if (GameFlow::Instance == this) GameFlow::Instance = nullptr;
}

// ---------------------------------------------------------------------------------------------
// Start-up

void GameController::Start() {
    // 1. Custom colours: one choice per colour skin 0-12.
    skinCustomColorIds = skins::CheckedColorChoices(PackedIntArray::Get(keys::kCustomColorIds, 0, 13));

    LevelController* lc = levelController.get();
    if (editing) {
        // 2. The shape editor starts from a root block in a wide view.
        if (camz) camz->orthographicSize = 100;
        // Zooming as in play, with room for a large shape opened from a model.
        SetZoomSize(30.f, 450.f);
        if (lc) {
            if (lc->editStartShape.empty() || !lc->LoadEditShape(lc->editStartShape)) lc->SpawnRootBlock();
            if (lc->editWithColor && editWithColor) editWithColor->SetActive(true);
        }
    } else {
        // 3-6. Stored progress.
        maxLevel = PlayerPrefs::GetInt(keys::kMaxLevel, 0);
        coin = PlayerPrefs::GetInt(keys::kCoin, 0);
        for (int v : PackedIntArray::Get(keys::kUnlockedSkins, 0, 1)) unlockedSkins.push_back(v);
        RepairOwnedSkins(unlockedSkins);
        if (PlayerPrefs::GetInt(keys::kOldSkin, 0) == 0) {
            // The renumbered list and its flag in one commit: done twice, 13 would move again.
            PlayerPrefs::WriteGroup group;
            // Once per installation: the old numbering had no skin 13, so 13 and 12 move up one.
            // 13 goes first so that a 12 moved to 13 is not moved again.
            for (int& s : unlockedSkins)
                if (s == 13) {
                    s = 14;
                    break;
                }
            for (int& s : unlockedSkins)
                if (s == 12) {
                    s = 13;
                    break;
                }
            PackedIntArray::Set(keys::kUnlockedSkins, unlockedSkins);
            PlayerPrefs::SetInt(keys::kOldSkin, 1);
        }
        selectedId = skins::CheckedSelectedSkin(PlayerPrefs::GetInt(keys::kSelectedSkin, 0), unlockedSkins);

        // 7. The first board.
        if (lc) {
            if (lc->editWithColor) {
                if (editWithColor) editWithColor->SetActive(false);
                if (testLevelWithColor) testLevelWithColor->SetActive(true);
                lc->GetColoredLevel();
            } else if (PlayerPrefs::GetInt(keys::kCachedLevel, -1) == -1) {
                lc->GetInitLevel();
            } else {
                lc->LoadCachedLevel();
            }
        }

        // 8. Claimed challenges.
        for (int v : PackedIntArray::Get(keys::kChallengeClaimed)) claimedChallenges.push_back(v);
    }

    // 9. The stack's body and the hand pointer.
    if (cubeRotate) motherCubeCom = cubeRotate->GetComponent<Rigidbody>();
    if (showHand && hand) hand->SetActive(true);
}

// ---------------------------------------------------------------------------------------------
// Level end, coins and the next level

int GameController::LevelReward(int level, bool alreadyCompleted) {
    // Replays: the integer part of (20L + 90) * 0.1, which is 2L + 9 for every level index.
    // Worked in 64 bits and capped, so an absurd level index cannot wrap the coin count.
    const int64_t l = std::max(level, 0);
    const int64_t reward = alreadyCompleted ? 2 * l + 9 : (l == 0 ? 1 : l * l) + 98;
    return int(std::min<int64_t>(reward, std::numeric_limits<int>::max()));
}

void GameController::ShowPopupNext(bool challenge, int challengeId, bool challengeR) {
    if (PluginController::Instance) PluginController::Instance->ShowAds();

    int reward = 0;
    if (settledEnd_ && challengeR && settledEnd_->challenge == challenge &&
        settledEnd_->challengeId == challengeId) {
        reward = settledEnd_->reward;
    } else {
        PlayerPrefs::WriteGroup group;
        reward = PayLevelEnd(challenge, challengeId, challengeR);
    }
    settledEnd_.reset();

    Play(Cue::Win);
    Play(Cue::Haptic);
    if (popupComplete) popupComplete->ShowFx(reward, challenge, challengeR);
}

void GameController::SettleLevelEnd(bool challenge, int challengeId, bool challengeR) {
    PlayerPrefs::WriteGroup group;
    const int reward = PayLevelEnd(challenge, challengeId, challengeR);
    settledEnd_ = SettledEnd{challenge, challengeId, reward};
}

int GameController::PayLevelEnd(bool challenge, int challengeId, bool challengeR) {
    int reward = 0;
    if (challenge) {
        if (challengeR && !Contains(claimedChallenges, challengeId)) {
            reward = ChallengeRewardCoin(challengeId);
            claimedChallenges.push_back(challengeId);
            PackedIntArray::Set(keys::kChallengeClaimed, claimedChallenges);
        }
    } else {
        int level = levelController ? levelController->currentLevel : 0;
        // The reward grows with the square of the index: an index past the set is held to it.
        if (levelController && levelController->maxLevel > 0)
            level = std::clamp(level, 0, levelController->maxLevel - 1);
        bool done = Data::Instance && Contains(Data::Instance->completeLevel, level);
        reward = LevelReward(level, done);
        if (!done && Data::Instance) Data::Instance->AddCompleteLevel(level);
    }
    AddCoin(reward);
    return reward;
}

int GameController::ChallengeRewardCoin(int challengeId) const {
    if (challengeId >= 0 && challengeId < int(challengeReward.size()))
        if (ChallengeItem* item = challengeReward[challengeId].get()) return item->rewardCoin;
    LogWarning("ShowPopupNext: no reward entry for challenge " + std::to_string(challengeId));
    return 0;
}

void GameController::AddCoin(int coinAdd) {
    // Saturating: a corrupt stored balance plus a reward must not wrap into a debt.
    const int64_t sum = int64_t(coin) + coinAdd;
    coin = int(std::clamp<int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    PlayerPrefs::SetInt(keys::kCoin, coin);
}

void GameController::AddCoinFromAds(int coinAdd) {
    AddCoin(coinAdd);
    if (PopupCubeSkin* shop = Shop()) shop->SetCoin();
}

PopupCubeSkin* GameController::Shop() const {
    // The shop registers itself when first shown; until then the scene's reference stands in.
    return PopupCubeSkin::Instance ? PopupCubeSkin::Instance : popupCubeSkin.get();
}

void GameController::OnButtonNextLevel() {
    LevelController* lc = levelController.get();
    if (!lc) return;
    if (lc->currentLevel < lc->maxLevel - 1)
        lc->GetNextLevel();
    else if (!lc->challenge)
        ShowAllLevelsCleared();  // no next level: the list instead of a cleared board
}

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

void GameController::LevelMode() {
    if (!levelController) return;
    if (PlayerPrefs::GetInt(keys::kCachedLevel, -1) == -1)
        levelController->RestartLevel();
    else
        levelController->LoadCachedLevel();
}

void GameController::LoadLevel(int Id) {
    if (!levelController) return;
    levelController->challenge = false;
    levelController->currentLevel = Id;
    levelController->RestartLevel();
}

void GameController::RestartLevel() {
    if (levelController) levelController->RestartLevel();
}

void GameController::OnButtonRestart() {
    if (endless) {
        if (popupConfirm)
            popupConfirm->Show(
                0, "Are you sure to restart \r\nEndless Mode?\r\nYou will lose your current Score too");
        return;
    }
    if (PluginController::Instance) PluginController::Instance->ShowAds();
    if (!levelController) return;
    if (levelController->challenge)
        levelController->ReloadChallenge();
    else
        levelController->RestartLevel();
}

void GameController::SaveGame() {
    LevelController* lc = levelController.get();
    if (!lc) return;
    if (lc->challenge) {
        if (CountBlockKillChallenge == 0) return;
        if (lc->CheckEndGame()) {
            PlayerPrefs::SetInt(keys::kCachedLevelChallenge, -1);
        } else {
            Log("Save challenge");
            lc->SaveChallenge();
        }
        return;
    }
    if (endless) return;
    if (lc->CheckEndGame()) {
        lc->ClearCachedLevel();
        return;
    }
    Log("Save game");
    lc->SaveCurrentLevel();
}

void GameController::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) SaveGame();
}

void GameController::OnApplicationPause(bool paused) {
    if (paused) SaveGame();
}

// ---------------------------------------------------------------------------------------------

}  // namespace quillow
