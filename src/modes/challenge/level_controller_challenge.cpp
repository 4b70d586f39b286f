// LevelController's challenge mode: loading a challenge line, the five lives, the wrong tap,
// and caching and resuming an unfinished challenge. Runs on the main loop, called from the
// challenge list, the tap handler, the save on going to the background and the continue prompt.
#include <algorithm>
#include <string>
#include <vector>

#include "core/level_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "platform/ui/text.h"
#include "progress/saved_boards.h"
#include "progress/stored_keys.h"
#include "rules/level_string.h"

namespace quillow {

namespace {

GameObject* At(const std::vector<ObjectRef<GameObject>>& list, int i) {
    return i >= 0 && i < int(list.size()) ? list[size_t(i)].get() : nullptr;
}

// A challenge that cannot be played hands the player back the numbered levels and their buttons.
void BackToLevels(LevelController& lc) {
    lc.ClearAllBlock(false);
    GameFlow* gc = lc.flow.get();
    if (!gc) {
        lc.GetInitLevel();
        return;
    }
    gc->SetActiveBtnLevel2(false);
    gc->SetActiveFeatureBtn(true);
    gc->LevelMode();
}

}  // namespace

void LevelController::SetChallengeLabel() {
    if (GameFlow* gc = flow.get()) gc->ShowLevelLabel("Challenge " + std::to_string(currentChallenge + 1));
}

bool LevelController::GetChallengeLevel(int challengeId) {
    GameFlow* gc = flow.get();
    ClearAllBlock(false);
    challenge = true;
    wrongMove = 0;
    ShowChallengeUI();
    if (gc) gc->SetBlockKillCount(0);
    // A fresh start drops the cached challenge: both land together or not at all.
    SavedBoards::StartChallenge();
    havePuzzle = false;
    currentChallenge = challengeId;
    SetChallengeLabel();

    bool ok = false;
    const std::vector<std::string> lines = ReadLines(kChallengesResource, ok);
    std::string failure;
    if (!ok)
        failure = "the resource \"" + std::string(kChallengesResource) + "\" cannot be read";
    else if (challengeId < 0 || challengeId >= int(lines.size()))
        failure = "it has no line " + std::to_string(challengeId + 1);
    else if (!GetLevelFromString(lines[size_t(challengeId)], false))
        failure = "line " + std::to_string(challengeId + 1) + " cannot be played (" + readError_ + ")";
    if (failure.empty()) return true;
    LogError("Challenge " + std::to_string(challengeId + 1) + " not started: " + failure);
    BackToLevels(*this);
    return false;
}

void LevelController::ReloadChallenge() {
    GetChallengeLevel(currentChallenge);
}

void LevelController::ShowChallengeUI() {
    if (lifeFx_.IsRunning()) StopCoroutine(lifeFx_);
    for (int i = 0; i < int(wrongMoveTracks.size()); ++i) {
        if (GameObject* life = At(lifeTracks, i)) {
            Tween::Kill(life->transform());
            life->transform()->SetLocalScale(Vector3(0.f));
        }
        if (GameObject* mark = At(wrongMoveTracks, i)) mark->SetActive(false);
    }
    if (GameObject* ui = wrongMoveUI.get()) ui->SetActive(true);
    lifeFx_ = StartCoroutine(ShowLifeFx());
}

Coroutine LevelController::ShowLifeFx() {
    for (int i = 0; i < int(lifeTracks.size()); ++i) {
        if (GameObject* life = At(lifeTracks, i))
            Tween::Scale(life->transform(), Vector3(0.9f, 0.9f, 1.f), 0.25f);
        co_await WaitForSeconds{0.1f};
    }
}

void LevelController::MarkLostLife(int index) {
    if (GameObject* mark = At(wrongMoveTracks, index)) mark->SetActive(true);
}

void LevelController::ChallengeWrongMove() {
    if (!started || wrongMove > kLives - 1) return;
    const int index = kLives - 1 - wrongMove;
    MarkLostLife(index);
    // The life just lost pops, so the player sees which one went.
    if (GameObject* mark = At(wrongMoveTracks, index)) {
        mark->transform()->SetLocalScale(Vector3(1.5f));
        Tween::Scale(mark->transform(), Vector3(1.f), 0.25f);
    }
    ++wrongMove;
}

void LevelController::SaveChallenge() {
    // The id, lives, count and board are read back together, so they are committed together:
    // a kill can never pair one challenge's board with another moment's lives.
    GameFlow* gc = flow.get();
    SavedBoards::SaveChallenge(
        {currentChallenge, wrongMove, gc ? gc->BlockKillCount() : 0, WriteCachedLevelString(CurrentBoard())});
}

void LevelController::LoadChallenge() {
    GameFlow* gc = flow.get();
    if (gc) {
        gc->SetActiveBtnLevel2(true);
        gc->SetActiveFeatureBtn(false);
        gc->HidePopupChallenge();
    }
    ClearAllBlock(false);
    challenge = true;
    std::string failure;
    const SavedBoards::ChallengeCache cache = SavedBoards::Challenge();
    const int lost = cache.lostLives;
    const int id = cache.id;
    if (lost < 0 || lost > kLives) {
        failure = "stored \"" + std::string(keys::kWrongMoveChallenge) + "\" = " + std::to_string(lost) +
                  " is not a count of lost lives";
    } else if (id < 0 || (gc && id >= gc->ChallengeCount())) {
        failure = "stored \"" + std::string(keys::kCachedLevelChallenge) + "\" = " + std::to_string(id) +
                  " is not a challenge";
    }
    if (failure.empty()) {
        wrongMove = lost;
        ShowChallengeUI();
        for (int i = 0; i < wrongMove; ++i) MarkLostLife(kLives - 1 - i);
        havePuzzle = false;
        if (gc) gc->SetBlockKillCount(cache.removedBlocks);
        currentChallenge = id;
        SetChallengeLabel();
        if (!GetLevelChallengeFromString(cache.board))
            failure = "stored \"" + std::string(keys::kCachedLevelDataChallenge) +
                      "\" is not a board the game plays (" + readError_ + ")";
    }
    if (failure.empty()) return;
    LogError("Cached challenge not resumed: " + failure + "; loading the current level");
    BackToLevels(*this);
}

bool LevelController::GetLevelChallengeFromString(std::string_view str) {
    GameFlow* gc = flow.get();
    if (gc) gc->HideBtnAdNormal();
    LevelParseResult parsed = ParseLevelString(str, kPlayableBoard);
    if (!parsed.ok) {
        readError_ = parsed.error;
        return false;
    }
    if (!HasBlock(parsed.board.blocks)) {
        readError_ = "it holds no block to remove";
        return false;
    }
    // challenge is set, so no puzzle cell is drawn into the board.
    BuildReadBoard(std::move(parsed.board), false, false);
    return true;
}

}  // namespace quillow
