// The play screen's heads-up display: level label, coin balance, home, restart, hint and peel buttons,
// the tutorial hand, the first level's line and the "turn the stack" and dot-and-ring hints, and
// the board ink of the texts on the background (BoardInk), laid out inside the screen's safe area so it
// fits portrait and landscape windows. Built once by the scene builder under the main canvas;
// GameHud refreshes the coin balance once per frame.
#pragma once
#include <optional>
#include <string>

#include "core/game_flow.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace quillow {

class Button;
class GameFlow;
class GameObject;
class HudLayout;
class LevelController;
class RectTransform;
class Text;
struct UiStyle;

// Keeps its rectangle on the screen's safe area (notches, rounded corners, system bars).
class SafeAreaFit final : public Component {
public:
    // Share of the screen's height kept free at the bottom (an advert banner sits there).
    static inline float reservedBottom = 0.f;
    void Awake() override { Apply(); }
    void LateUpdate() override { Apply(); }
    void Apply();
};

class GameHud final : public Component {
public:
    ObjectRef<Text> levelTxt;
    ObjectRef<Text> coinTxt;
    ObjectRef<Button> homeBtn, restartBtn, hintBtn;
    ObjectRef<GameObject> hintRoot;  // the hint advert button (GameController::btnAdNormal)
    ObjectRef<GameObject> handTut;   // tutorial hand; its first child carries the image
    ObjectRef<GameObject> tutRotate;
    ObjectRef<RectTransform> canvasTut;
    // Endless mode's entry and its own buttons, and the feature buttons the flow shows and hides.
    ObjectRef<GameObject> skinBtn, endlessBtn, levelsBtn, leaderboardBtn, adsEndlessBtn;
    ObjectRef<Text> endlessScore;
    ObjectRef<HudLayout> layout;  // bars or side columns, by the window's shape
    // The peel view's button (P), shown only on a large board with an inside to see.
    ObjectRef<Button> peelBtn;
    ObjectRef<LevelController> level;
    FlowRef flow;

    void Update() override;  // the coin balance, the peel button
    // A board on which the peel button shows: some side of 4 or more and a cube under the surface.
    static bool ShowsPeelButton(LevelController& lc);
    // What the coin line shows for a balance.
    static std::string CoinLabel(int coin);
    // Scales the coin text down from its built size until it fits its rectangle.
    void FitCoinText(Text& t);

private:
    void RefreshPeelButton();
    std::optional<int> shownCoin_;
    int shownPeelDepth_ = -1;   // none until the first refresh, so every balance shows
    float coinFontSize_ = 0.f;  // the size the text was built with, taken on the first fit
};

// Builds the HUD under `canvas` (the object with the Canvas, 1080x1920 reference layout) with
// the interface kit in `style` (its play-screen colours come from the scene's "hud" values) and
// wires the tutorial hand and hint into the level controller and the buttons' calls into `flow`
// (home: ShowHome, restart: OnButtonRestart, hint: AutoEscape). The scene builder hands the
// elements the flow shows and hides (the fields above) to the game controller.
GameHud* BuildGameHud(GameObject* canvas, const UiStyle& style, GameFlow& flow, LevelController& lc);

}  // namespace quillow
