/*
 * Plays a challenge on the level controller's board, started afresh from a resource line or
 * resumed from the saved cache, and counts its lives. Both ways in clear the board, set the
 * controller's challenge flag and reset lost_ before the new board is built, and both end in
 * BackToLevels when that fails. A wrong tap only raises wrongMove; the next PlayFrame turns the
 * fifth into a loss. The id, wrongMove, the flow's removal count and the board together form the
 * state that is cached and resumed.
 */
#include "modes/challenge/challenge_mode.h"

#include <string>
#include <vector>

#include "core/board_events.h"
#include "core/level_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "progress/saved_boards.h"
#include "progress/stored_keys.h"
#include "rules/level_string.h"

namespace quillow {

namespace {

// Null for an index outside the list as well as for an empty reference, so callers need one test
// for both.
GameObject* At(const std::vector<ObjectRef<GameObject>>& list, int i) {
    return i >= 0 && i < int(list.size()) ? list[size_t(i)].get() : nullptr;
}

}  // namespace

void ChallengeMode::Awake() {
    // The first instance keeps the registration, and OnDestroy clears it only for that one.
    if (Instance) return;
    Instance = this;
}

void ChallengeMode::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    // The board outliving the mode stops asking it.
    if (LevelController* lc = level.get(); lc && lc->challengeHook == this) lc->challengeHook = nullptr;
}

void ChallengeMode::BackToLevels() {
    BackToNumberedLevels(level.get(), flow.get());
}

void ChallengeMode::SetChallengeLabel() {
    if (GameFlow* gc = flow.get()) gc->ShowLevelLabel("Challenge " + std::to_string(currentChallenge + 1));
}

bool ChallengeMode::GetChallengeLevel(int challengeId) {
    LevelController* lc = level.get();
    if (!lc) return false;
    GameFlow* gc = flow.get();
    lc->ClearAllBlock(false);
    lc->challenge = true;
    lost_ = false;
    wrongMove = 0;
    ShowChallengeUI();
    if (gc) gc->SetBlockKillCount(0);
    // A fresh start drops the cached challenge: both land together or not at all.
    SavedBoards::StartChallenge();
    lc->havePuzzle = false;
    currentChallenge = challengeId;
    SetChallengeLabel();

    bool ok = false;
    const std::vector<std::string> lines = LevelController::ReadLines(kChallengesResource, ok);
    // Stays empty on success. The tests below run in this order so that lines is indexed only once
    // it was read and the id is in range. The old board and the cache are already gone here, so a
    // failure cannot return to them.
    std::string failure;
    if (!ok)
        failure = "the resource \"" + std::string(kChallengesResource) + "\" cannot be read";
    else if (challengeId < 0 || challengeId >= int(lines.size()))
        failure = "it has no line " + std::to_string(challengeId + 1);
    else if (!lc->GetLevelFromString(lines[size_t(challengeId)], false))
        failure = "line " + std::to_string(challengeId + 1) + " cannot be played (" + lc->ReadError() + ")";
    if (failure.empty()) return true;
    LogError("Challenge " + std::to_string(challengeId + 1) + " not started: " + failure);
    BackToLevels();
    return false;
}

void ChallengeMode::ReloadChallenge() {
    // Takes the path of a fresh start, so the lives, the removal count and the cache are reset
    // along with the board.
    GetChallengeLevel(currentChallenge);
}

void ChallengeMode::ShowChallengeUI() {
    // A restart during the pop-in would otherwise leave two coroutines scaling the same hearts.
    if (lifeFx_.IsRunning()) StopCoroutine(lifeFx_);
    for (int i = 0; i < int(wrongMoveTracks.size()); ++i) {
        if (GameObject* life = At(lifeTracks, i)) {
            // A tween still running would go on growing the heart after its scale is set to zero.
            Tween::Kill(life->transform());
            life->transform()->SetLocalScale(Vector3(0.f));
        }
        if (GameObject* mark = At(wrongMoveTracks, i)) mark->SetActive(false);
    }
    if (GameObject* ui = wrongMoveUI.get()) ui->SetActive(true);
    lifeFx_ = StartCoroutine(ShowLifeFx());
}

// Hearts start about 0.1 s apart and grow for 0.25 s, so neighbours overlap: of five, the last
// starts near 0.4 s and is full near 0.65 s.
Coroutine ChallengeMode::ShowLifeFx() {
    for (int i = 0; i < int(lifeTracks.size()); ++i) {
        if (GameObject* life = At(lifeTracks, i))
            Tween::Scale(life->transform(), Vector3(0.9f, 0.9f, 1.f), 0.25f);
        co_await WaitForSeconds{0.1f};
    }
}

void ChallengeMode::MarkLostLife(int index) {
    if (GameObject* mark = At(wrongMoveTracks, index)) mark->SetActive(true);
}

void ChallengeMode::ChallengeWrongMove() {
    LevelController* lc = level.get();
    // The last test refuses a sixth tap that comes before PlayFrame has run, which keeps index
    // from going below 0.
    if (!lc || !lc->started || wrongMove > kLives - 1) return;
    // With five lives the first wrong tap (wrongMove 0) gives index 4, the rightmost heart, and
    // the fifth (wrongMove 4) gives index 0.
    const int index = kLives - 1 - wrongMove;
    MarkLostLife(index);
    // The life just lost pops, so the player sees which one went.
    if (GameObject* mark = At(wrongMoveTracks, index)) {
        mark->transform()->SetLocalScale(Vector3(1.5f));
        Tween::Scale(mark->transform(), Vector3(1.f), 0.25f);
    }
    ++wrongMove;
    // A kill must not give the life back.
    lc->MarkBoardChanged();
}

void ChallengeMode::PlayFrame() {
    if (wrongMove < kLives) return;
    // With started false, ChallengeWrongMove and CacheBoard return at once, so the cache dropped
    // below is not written again. Setting wrongMove to 0 makes the next frame leave at the test
    // above, so one loss is reported once.
    if (LevelController* lc = level.get()) lc->started = false;
    wrongMove = 0;
    // The lives are spent, so a cache of this challenge would bring it back with all five: it
    // goes now, before the popup, as a won one's does.
    lost_ = true;
    SavedBoards::DropChallenge();
    // Comes last, so that listeners find lost_ set and the cache already dropped.
    BoardEvents::Main().challengeLost.Emit({currentChallenge});
}

void ChallengeMode::BoardEmptied() {
    if (GameObject* ui = wrongMoveUI.get()) ui->SetActive(false);
}

void ChallengeMode::SaveChallenge() {
    LevelController* lc = level.get();
    if (!lc) return;
    // The id, lives, count and board are read back together, so they are committed together:
    // a kill can never pair one challenge's board with another moment's lives.
    GameFlow* gc = flow.get();
    SavedBoards::SaveChallenge({currentChallenge, wrongMove, gc ? gc->BlockKillCount() : 0,
                                WriteCachedLevelString(lc->CurrentBoard())});
}

void ChallengeMode::CacheBoard() {
    LevelController* lc = level.get();
    GameFlow* gc = flow.get();
    // After the fifth wrong tap started stays true until PlayFrame runs; the test on wrongMove
    // keeps a save in that gap from storing a challenge without lives.
    if (!lc || !lc->started || wrongMove >= kLives || !gc || gc->BlockKillCount() == 0) return;
    SaveChallenge();
}

void ChallengeMode::LoadChallenge() {
    LevelController* lc = level.get();
    if (!lc) return;
    GameFlow* gc = flow.get();
    if (gc) {
        gc->SetActiveBtnLevel2(true);
        gc->SetActiveFeatureBtn(false);
        gc->HidePopupChallenge();
    }
    lc->ClearAllBlock(false);
    lc->challenge = true;
    lost_ = false;
    std::string failure;
    const SavedBoards::ChallengeCache cache = SavedBoards::Challenge();
    const int lost = cache.lostLives;
    const int id = cache.id;
    // Zero to five pass. A stored five resumes with every heart marked, and the next PlayFrame
    // then counts it as lost.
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
        // Runs after ShowChallengeUI, which hides the marks. With two lives lost it marks indices
        // 4 and 3, the same hearts the two wrong taps had marked.
        for (int i = 0; i < wrongMove; ++i) MarkLostLife(kLives - 1 - i);
        lc->havePuzzle = false;
        // A restored count above zero also lets CacheBoard save again before another block is
        // removed.
        if (gc) gc->SetBlockKillCount(cache.removedBlocks);
        currentChallenge = id;
        SetChallengeLabel();
        if (!GetLevelChallengeFromString(cache.board))
            failure = "stored \"" + std::string(keys::kCachedLevelDataChallenge) +
                      "\" is not a board the game plays (" + lc->ReadError() + ")";
    }
    if (failure.empty()) return;
    LogError("Cached challenge not resumed: " + failure + "; loading the current level");
    BackToLevels();
}

// On false the reason is read from the controller's ReadError, which LoadChallenge puts into its
// log line.
bool ChallengeMode::GetLevelChallengeFromString(std::string_view str) {
    LevelController* lc = level.get();
    if (!lc) return false;
    if (GameFlow* gc = flow.get()) gc->HideBtnAdNormal();
    // challenge is set, so no puzzle cell is drawn into the board.
    return lc->BuildBoardFromString(str);
}

}  // namespace quillow
