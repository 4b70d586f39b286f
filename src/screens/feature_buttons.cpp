/*
 * Opens the feature buttons whose levels are unlocked and announces a new one in two steps.
 * CheckUnlockFeature records the feature that a level opens, and UnlockNewFeature later shows its
 * button and plays a short pulse. An id is the index into both featureBtns and
 * featureUnlockLevels, whose lengths may differ.
 */
#include "screens/feature_buttons.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "progress/data.h"

namespace quillow {

void FeatureButtons::ShowButtonUI() {
    // A feature whose level is not unlocked yet stays hidden: its button would lead nowhere.
    for (int i = 0; i < int(featureBtns.size()); ++i)
        if (FeatureUnlocked(i)) ShowFeatureBtn(i, false);
}

bool FeatureButtons::FeatureUnlocked(int id) const {
    // An id without a listed level counts as open: with four levels listed, id 4 is. A listed one
    // stays closed until Data exists.
    if (id < 0 || id >= int(featureUnlockLevels.size())) return true;
    if (!Data::Instance) return false;
    const std::vector<int>& unlocked = Data::Instance->unlockedLevels;
    return std::find(unlocked.begin(), unlocked.end(), featureUnlockLevels[size_t(id)]) != unlocked.end();
}

void FeatureButtons::ShowFeatureBtn(int id, bool /*notice*/) {
    if (id < 0 || id >= int(featureBtns.size())) return;
    GameObject* btn = featureBtns[id].get();
    if (!btn) return;
    btn->SetActive(true);
    btn->transform()->SetLocalScale(Vector3(1.f));
}

void FeatureButtons::SetActiveFeatureBtn(bool active) {
    // Starts at 1 to leave the shop button alone; switching back on still skips locked features.
    for (int i = 1; i <= 4 && i < int(featureBtns.size()); ++i)
        if (GameObject* btn = featureBtns[i].get()) btn->SetActive(active && FeatureUnlocked(i));
}

void FeatureButtons::CheckUnlockFeature(int level) {
    for (int i = 0; i < int(featureUnlockLevels.size()); ++i) {
        // The first match wins, and a later match replaces an announcement still waiting.
        if (featureUnlockLevels[i] == level) {
            newFeatureId = i;
            unlockNewFeature = true;
            return;
        }
    }
}

void FeatureButtons::UnlockNewFeature() {
    if (!unlockNewFeature) return;
    // Cleared first, so one recorded unlock is announced once.
    unlockNewFeature = false;
    ShowFeatureBtn(newFeatureId, false);
    ShowFeatureFX(newFeatureId, true);
}

void FeatureButtons::ShowFeatureFX(int id, bool /*notice*/) {
    if (id < 0 || id >= int(featureBtns.size()) || !featureBtns[id]) return;
    StartCoroutine(ShowFeatureFXRoutine(id));
}

Coroutine FeatureButtons::ShowFeatureFXRoutine(int id) {
    GameObject* btn = featureBtns[id].get();
    if (!btn) co_return;
    Tween::Scale(btn->transform(), Vector3(1.1f, 1.1f, 1.f), 0.3f);
    co_await WaitForSeconds{0.3f};
    // Fetched again because the button may have gone during the wait.
    btn = featureBtns[id].get();
    if (!btn) co_return;
    Tween::Scale(btn->transform(), Vector3(1.f), 0.12f);
    co_await WaitForSeconds{0.12f};
}

}  // namespace quillow
