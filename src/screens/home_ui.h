// HomeUI: the home screen (home button, Escape on a numbered level): a card of its own over the
// calmly covered board, with the play screen's HUD hidden while it stands. Its elements pop in
// one after another and out the same way; every button hands its work to the game flow. Built
// by BuildHomeUI under the canvas, inactive until GameController::ShowHome.
#pragma once
#include <string>
#include <vector>

#include "core/game_flow.h"
#include "platform/engine/coroutine.h"
#include "platform/engine/object.h"
#include "screens/screen_stack.h"

namespace quillow {

class Button;
class FeatureButtons;
class GameObject;
class PopupStatistics;
class Text;
class UiKit;

class HomeUI : public UiScreen {
public:
    std::vector<ObjectRef<GameObject>> objs;  // popped in and out in this order
    ObjectRef<GameObject> btnContinue;
    ObjectRef<GameObject> levelUnlock;  // the line naming the level Continue plays
    ObjectRef<GameObject> locks;        // the row of feature buttons

    // A feature button and the feature it opens (FeatureButtons::featureBtns index): it is
    // pressable once that feature's level is unlocked, and says from which level before.
    struct Feature {
        ObjectRef<Button> button;
        ObjectRef<Text> caption;
        int feature = 0;
        std::string name;
    };
    std::vector<Feature> features;
    float captionSize = 34.f;  // an open feature's caption; a lock's is smaller
    // The play screen's layers (the HUD, the tutorial hand's area), hidden while home stands
    // and given back as they were when it goes (set by the scene builder).
    std::vector<ObjectRef<GameObject>> playLayers;
    FlowRef flow;                              // where the buttons go (set by the scene builder)
    ObjectRef<FeatureButtons> featureButtons;  // which features are open (set by the scene builder)
    ObjectRef<PopupStatistics> statistics;     // the Stats button's screen (set by the scene builder)

    void Show();
    // Hides btnContinue at once and pops the elements out; then the screen is inactive.
    void HideFx();
    void Hide();

    void OnButtonContinue();
    void OnButtonSkin();
    void OnButtonChallenge();
    void OnButtonLevels();
    void OnButtonSetting();
    void OnButtonEndless();
    void OnButtonDaily();
    void OnButtonStats();

    // Back from the home screen goes on playing.
    bool OnBack() override;
    void OnEnable() override;
    void OnDisable() override;

    int showCount = 0;  // times Show ran, for the flow's scene tests

private:
    Coroutine ShowRoutine();
    Coroutine HideRoutine();
    void Refresh();
    bool hiding_ = false;
    std::vector<ObjectRef<GameObject>> hiddenLayers_;  // the play layers this screen turned off
};

// Builds the home screen under `canvas`; its buttons reach `flow`, which the builder sets.
HomeUI* BuildHomeUI(GameObject* canvas, const UiKit& kit);

}  // namespace quillow
