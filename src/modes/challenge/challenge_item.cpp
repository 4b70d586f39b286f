/*
 * Shows one challenge's state from the progress store and starts that challenge on a press. Each
 * enabling runs Refresh, which sets unlocked once the entry's level is open; OnButtonPlay goes by
 * that flag alone, so a press does nothing until a refresh has found the level unlocked.
 */
#include "modes/challenge/challenge_item.h"

#include <algorithm>

#include "core/game_flow.h"
#include "modes/challenge/challenge_mode.h"
#include "platform/engine/game_object.h"
#include "platform/ui/text.h"
#include "progress/data.h"
#include "progress/string_format.h"

namespace quillow {

namespace {
bool Contains(const std::vector<int>& list, int value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}
void SetActive(const ObjectRef<GameObject>& obj, bool value) {
    if (GameObject* g = obj.get()) g->SetActive(value);
}
}  // namespace

void ChallengeItem::Start() {
    if (Text* t = coinTxt.get()) t->text = StringFormat::MoneyFormat(rewardCoin);
    // levelUnlock counts from 0 and the player's levels from 1, so 9 reads "Level 10".
    if (Text* t = levelTxt.get()) t->text = "Unlock\nLevel " + std::to_string(levelUnlock + 1);
}

void ChallengeItem::OnEnable() {
    Refresh();
}

void ChallengeItem::Refresh() {
    Data* data = Data::Instance;
    if (!data || !Contains(data->unlockedLevels, levelUnlock)) return;
    unlocked = true;
    SetActive(locked, false);
    const bool paid = data->challengeRewards.IsClaimed(id);
    SetActive(coin, !paid);
    SetActive(claimed, paid);
}

void ChallengeItem::OnButtonPlay() {
    if (!unlocked) return;
    // An entry is made with the list, so it finds the flow in its registration.
    GameFlow* gc = GameFlow::Instance;
    ChallengeMode* mode = ChallengeMode::Instance;
    if (!gc || !mode) return;
    if (gc->EndlessRunning()) gc->LeaveEndless();
    gc->HidePopupChallenge();
    // On failure the mode has already handed back the numbered levels, so the challenge buttons
    // are switched only after a success.
    if (!mode->GetChallengeLevel(id)) return;
    gc->SetActiveBtnLevel2(true);
    gc->SetActiveFeatureBtn(false);
}

}  // namespace quillow
