// FeatureButtons: the play screen's feature buttons (skin shop, album, challenges, endless and
// the home button toggled with them): which are open, hiding them while a mode runs, and
// announcing one when its level is reached. On the HUD's root, made by the scene builder; the
// flow calls it, and the home screen asks it which features are open.
#pragma once
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/coroutine.h"
#include "platform/engine/object.h"
#include "screens/feature_button_settings.h"

namespace quillow {

class GameObject;

class FeatureButtons final : public Component, public FeatureButtonSettings {
public:
    std::vector<ObjectRef<GameObject>> featureBtns;  // 0 shop, 1 album, 2 challenges, 3 endless, 4 home
    bool unlockNewFeature = false;                   // a feature button is waiting to be shown
    int newFeatureId = 0;                            // the feature button that is waiting

    // Shows every feature button whose level is unlocked (progress has loaded).
    void ShowButtonUI();
    void ShowFeatureBtn(int id, bool notice);
    // Elements 1 to 4, as a mode starts or ends; the shop button stays.
    void SetActiveFeatureBtn(bool active);
    void CheckUnlockFeature(int level);
    void UnlockNewFeature();
    void ShowFeatureFX(int id, bool notice);
    // The level that opens feature `id` is unlocked (a feature with no such level always is).
    bool FeatureUnlocked(int id) const;

private:
    Coroutine ShowFeatureFXRoutine(int id);
};

}  // namespace quillow
