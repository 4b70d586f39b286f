// PopupComplete: the popup that closes every finished board (cleared level, won or lost
// challenge): emoticon, title, a random phrase and the coin reward, animated in one after
// another; continue moves on (and asks for the one review), retry replays a lost challenge.
// Lives under the screen canvas, inactive until GameController::ShowPopupNext calls ShowFx;
// while shown it is a modal screen on the canvas's ScreenStack.
#pragma once
#include <string>
#include <vector>

#include "core/game_flow.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "platform/ui/graphic.h"
#include "screens/popup_complete_settings.h"
#include "screens/screen_stack.h"
#include "screens/ui_kit.h"

namespace quillow {

class GameObject;
class Text;
class World;

// The emoticon's idle animation: a slow bob and sway while enabled. The popup enables it once
// the emoticon has popped in and disables it for the hide, so the two never fight over scale.
// It bobs a few times and rests at its base scale (a popup nobody touches stops redrawing),
// and bobs again after a long pause or when the pointer moves onto the emoticon.
class EmoticonIdle final : public Component {
public:
    float amplitude = 0.04f;  // fraction of the base scale
    float period = 1.6f;      // seconds per bob
    Vector3 baseScale{0.4f};  // the scale the show animation leaves
    int cycles = 2;           // bobs before a rest; 0: never rests
    // Unscaled seconds of rest before the next bobs: long, so that over time a popup left
    // alone costs well under 2% of a core.
    float restSeconds = 600.f;

    void OnEnable() override;
    void Update() override;
    bool resting() const { return resting_; }

private:
    float time_ = 0;
    bool resting_ = false;
    double restUntil_ = 0;
    bool pointerOver_ = false;
};

class PopupComplete final : public UiScreen, public PopupCompleteSettings {
public:
    PopupComplete() { modal = true; }

    // ---- scene values, in declaration order ----
    // Emoticons for a win and for a lost challenge. Left empty, the first showing that needs
    // one paints the game's faces then, so start-up does not wait for pictures not yet seen.
    std::vector<Sprite> iconList;
    std::vector<Sprite> iconFailList;
    ObjectRef<Image> emoIcon;                     // the emoticon; carries an EmoticonIdle
    std::vector<ObjectRef<GameObject>> textList;  // text lines in animation order; [1] is the title
    ObjectRef<Text> congratTxt;                   // the phrase line
    ObjectRef<Text> coinText;                     // the reward line
    ObjectRef<GameObject> continueBtn;
    ObjectRef<GameObject> btnRetry;   // retry after a lost challenge
    ObjectRef<GameObject> congratFX;  // the celebration effect
    bool isHide = false;              // the hide sequence has started and not yet ended
    bool challenging = false;         // the board shown is a challenge
    bool challengeR = false;          // the challenge was won
    FlowRef flow;                     // continue and retry go here (set by the scene builder)
    ObjectRef<GameObject> coinIcon;   // the coin beside the reward line (a child of it)

    // Fills and shows the popup and starts the show animation.
    void ShowFx(int coinAdd, bool challenge, bool challengeResult);
    // Continue: closes and moves on; a second press while closing does nothing.
    void OnButtonContinue();
    // Retry after a lost challenge: closes and reads the challenge again.
    void RetryChallenge();
    // Shows the continue button and starts the hide animation.
    void HideFx();

    // Escape, the back key and Return are its continue, once the button is up (as the phone's
    // back key would be); before that they do nothing.
    bool OnBack() override;
    void OnSubmit() override;

    // The title text shown (textList[1]'s text), for the screen tests and logs.
    std::string Title() const;

private:
    Coroutine ShowRoutine();
    Coroutine HideRoutine();
    void SetIdle(bool on);
    void KillTweens();
    void PlaceCoinIcon();
    CoroutineHandle showRoutine_{};
    bool retryPressed_ = false;  // one retry per showing
};

// Builds the popup under the screen canvas with the interface kit, inactive, and returns its
// root object (the PopupComplete component sits on it). The scene builder calls it once and
// hands the component to GameController::popupComplete. canvas: the object carrying the Canvas
// (the popup stretches over it, dimming the board); the layout is made for a 1080x1920
// reference resolution. The buttons call OnButtonContinue / RetryChallenge themselves; nothing
// else needs wiring. Emoticons are painted at build time (popup_complete_art.h).
GameObject* BuildPopupComplete(GameObject* canvas, const UiStyle& style = UiStyle());

}  // namespace quillow
