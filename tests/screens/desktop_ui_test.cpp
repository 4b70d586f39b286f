// The desktop side of the game's screens in the scene from the builder: the level-complete
// popup inside every window from 320x480 to 4K in both orientations, keyboard focus and
// Return (one action per press), shortcut keys and tooltips, the key legend, and the stack
// turned and zoomed from the keyboard.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "core/level_controller.h"
#include "flow/flow_scene.h"
#include "flow/game_controller.h"
#include "generation/level_validator.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/math.h"
#include "platform/engine/transform.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "progress/stored_keys.h"
#include "scene/scene_builder.h"
#include "screens/depth_arrow_hint.h"
#include "screens/game_hud.h"
#include "screens/key_legend.h"
#include "screens/popup_complete.h"
#include "screens/screen_stack.h"
#include "support/input.h"
#include "support/play.h"

namespace quillow::test {
namespace {

// Drives the built scene through queued key and pointer events and checks what the player would
// see: focus, tooltips, the top screen, the stack's rotation and the camera's zoom. The fixture
// builds a scene, by default with four one-block levels, so a single tap finishes a board and
// brings up the level-complete popup. Screens are judged by what is on top of the shared
// ScreenStack. Restarts are counted indirectly, through the number of times the ads were asked for
// an interstitial. PlayerPrefs outlives a single scene, so a test that builds several has to reset
// what an earlier one stored.
bool Under(const Transform* t, const GameObject* root) {
    // The walk starts at the transform itself, so the root counts as being under itself.
    for (; t; t = t->parent())
        if (t->gameObject() == root) return true;
    return false;
}

class DesktopUi : public SceneTest {
protected:
    FlowScene& Make(int width = 540, int height = 960) {
        SceneOptions o;
        // Each level is 1 x 1 x 1 with one arrow block. Four of them leave a next level for the
        // popup's button to move on to.
        o.levels = std::vector<std::string>(4, "1|1|1|1");
        o.width = width;
        o.height = height;
        Build(o);
        return *scene;
    }
    // Clears the one-block board and waits for the popup's continue button.
    void OpenPopup() {
        // A failed ASSERT only leaves this helper, not the test that called it. Callers therefore
        // wrap the call in ASSERT_NO_FATAL_FAILURE, or they would go on without a popup.
        ASSERT_TRUE(scene->WaitForPlay());
        scene->TapCell(0);
        ASSERT_TRUE(scene->StepUntil([&] {
            GameObject* c = scene->popupComplete->continueBtn.get();
            return c && c->activeInHierarchy();
        }));
        scene->StepSeconds(1.f);  // every element has popped in
    }
};

TEST_F(DesktopUi, LevelCompletePopupStaysInsideEveryWindow) {
    const struct {
        int w, h;
    } windows[] = {{320, 480}, {480, 320},  {300, 960},   {1000, 400}, {1100, 560},
                   {540, 960}, {1280, 720}, {3840, 2160}, {2160, 3840}};
    for (const auto& win : windows) {
        SCOPED_TRACE(std::to_string(win.w) + "x" + std::to_string(win.h));
        // The window size is fixed when the scene is built, so each size gets a scene of its own.
        FlowScene& s = Make(win.w, win.h);
        ASSERT_NO_FATAL_FAILURE(OpenPopup());
        GameObject* root = s.popupComplete->gameObject();
        std::vector<UiSystem::GraphicBox> shown;
        UiSystem::ShownGraphics(*s.world, shown);
        int checked = 0;
        for (const auto& g : shown) {
            const Transform* t = g.graphic->transform();
            // The confetti bursts over the window's edges on purpose.
            if (!Under(t, root) || t->gameObject()->name == "Confetti") continue;
            ++checked;
            const Rect& r = g.rect;
            // Half a pixel of rounding is allowed on each side: in a window 320 wide, a right edge
            // at 320.5 passes and one at 321 fails.
            EXPECT_TRUE(r.x >= -0.5f && r.y >= -0.5f && r.x + r.width <= win.w + 0.5f &&
                        r.y + r.height <= win.h + 0.5f)
                << t->gameObject()->name << " at " << r.x << "," << r.y << " size " << r.width << "x"
                << r.height;
        }
        // Without this, a popup that drew nothing would pass, since the loop would have had
        // nothing to reject.
        EXPECT_GT(checked, 5);
        scene.reset();
    }
}

TEST_F(DesktopUi, TabFocusesThePopupsButtonAndReturnPressesItOnce) {
    FlowScene& s = Make();
    ASSERT_NO_FATAL_FAILURE(OpenPopup());
    EventSystem* es = s.scene.eventSystem;
    // The popup is the top screen: the buttons of the play screen behind it are out of reach.
    const std::vector<Button*> reach = es->FocusableButtons();
    ASSERT_EQ(reach.size(), 1u);
    EXPECT_EQ(reach[0]->gameObject(), s.popupComplete->continueBtn.get());
    PressKey(KeyCode::Tab);
    EXPECT_EQ(es->focusedButton(), reach[0]);
    EXPECT_EQ(es->tooltipButton(), reach[0]) << "focus shows the tooltip too";
    PressKey(KeyCode::Return);
    ASSERT_TRUE(s.WaitForPlay());
    // Levels count from 0, so 1 is the second level; a press that acted twice could have run on
    // past it.
    EXPECT_EQ(s.lc->currentLevel, 1) << "one press moves on one level";
    EXPECT_EQ(es->focusedButton(), nullptr) << "the closed popup's button lost focus";
}

TEST_F(DesktopUi, KeyListOverTheLevelCompletePopupLeavesTheBoardAlone) {
    FlowScene& s = Make();
    ASSERT_NO_FATAL_FAILURE(OpenPopup());
    PressKey(KeyCode::F1);
    // The legend now lies over the popup, so the keys that follow meet two stacked screens.
    ASSERT_EQ(ScreenStack::Instance->Top(), s.scene.keyLegend);
    const int offers = s.ads.ReadinessChecks(AdFormat::Interstitial);
    PressKey(KeyCode::R);
    EXPECT_EQ(s.ads.ReadinessChecks(AdFormat::Interstitial), offers) << "no restart under the popup";
    PressKey(KeyCode::Escape);
    // Escape closes the top screen only: the legend goes, and the popup below it must not take the
    // same press.
    EXPECT_FALSE(s.scene.keyLegend->gameObject()->activeSelf());
    EXPECT_EQ(ScreenStack::Instance->Top(), s.popupComplete) << "the popup is still up, its board finished";
}

TEST_F(DesktopUi, TabWalksThePlayScreenInReadingOrderAndShortcutsActOnce) {
    FlowScene& s = Make();
    ASSERT_TRUE(s.WaitForPlay());
    EventSystem* es = s.scene.eventSystem;
    const std::vector<Button*> reach = es->FocusableButtons();
    // With a single button, first and last would be the same and the wrap-around checks would
    // prove nothing.
    ASSERT_GE(reach.size(), 2u);
    EXPECT_EQ(reach.back(), s.scene.hud->restartBtn.get()) << "the bottom row comes last";
    // Nothing has focus yet, so the first Tab lands on the first button and as many Tabs as there
    // are buttons end on the last. With three buttons they visit 0, 1, 2, and the next Tab returns
    // to 0.
    for (size_t i = 0; i < reach.size(); ++i) PressKey(KeyCode::Tab);
    EXPECT_EQ(es->focusedButton(), reach.back());
    PressKey(KeyCode::Tab);
    EXPECT_EQ(es->focusedButton(), reach.front()) << "focus wraps around";
    // Shift is pressed and released by separate events around the Tab, so it is held while the Tab
    // arrives. Focus stands on the first button, so going back wraps to the last.
    Input::Enqueue(InputEvent::KeyDown(KeyCode::LeftShift));
    PressKey(KeyCode::Tab);
    Input::Enqueue(InputEvent::KeyUp(KeyCode::LeftShift));
    EXPECT_EQ(es->focusedButton(), reach.back()) << "Shift+Tab goes back";

    // R is the restart button's shortcut and the game's own key: the board restarts once (each
    // restart offers one interstitial, and offering starts by asking for one).
    EXPECT_EQ(s.scene.hud->restartBtn->TooltipText(), "Restart (R)");
    s.scene.plugin->HaveShowInter = true;  // the pacing countdown has run out
    const int offers = s.ads.ReadinessChecks(AdFormat::Interstitial);
    PressKey(KeyCode::R);
    // The exact count matters: if the button's shortcut and the game's own key both acted, it
    // would rise by 2.
    EXPECT_EQ(s.ads.ReadinessChecks(AdFormat::Interstitial), offers + 1);
}

TEST_F(DesktopUi, PointerRestingOnAButtonShowsItsTooltipWithTheKey) {
    FlowScene& s = Make();
    ASSERT_TRUE(s.WaitForPlay());
    EventSystem* es = s.scene.eventSystem;
    Button* restart = s.scene.hud->restartBtn.get();
    Input::Enqueue(InputEvent::PointerMove(FlowScene::ScreenOf(restart->gameObject())));
    // The two waits bracket the tooltip's delay: nothing at 0.2 s, shown by 0.7 s.
    s.StepSeconds(0.2f);
    EXPECT_EQ(es->tooltipButton(), nullptr) << "not at once";
    s.StepSeconds(0.5f);
    EXPECT_EQ(es->tooltipButton(), restart);
    EXPECT_EQ(restart->TooltipText(), "Restart (R)");
    // The middle of the default 540 x 960 window, away from the restart button.
    Input::Enqueue(InputEvent::PointerMove(Vector2(270, 480)));
    s.Step(2);
    EXPECT_EQ(es->tooltipButton(), nullptr);
}

TEST_F(DesktopUi, KeyLegendOpensWithF1OrQuestionMarkAndClosesLikeAScreen) {
    FlowScene& s = Make();
    ASSERT_TRUE(s.WaitForPlay());
    KeyLegend* legend = s.scene.keyLegend;
    ASSERT_NE(legend, nullptr);
    const struct {
        KeyCode open, close;
    } cases[] = {
        {KeyCode::F1, KeyCode::F1}, {KeyCode::Slash, KeyCode::Escape}, {KeyCode::F1, KeyCode::Slash}};
    // All rounds share one scene, so each close must really work before the next open. Between
    // them the cases show that F1 and the slash key both open and close the legend, and that
    // Escape closes it too.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(KeyCodeName(c.open)) + " then " + std::string(KeyCodeName(c.close)));
        PressKey(c.open);
        ASSERT_TRUE(legend->gameObject()->activeSelf());
        EXPECT_EQ(ScreenStack::Instance->Top(), legend);
        const std::vector<Button*> reach = s.scene.eventSystem->FocusableButtons();
        ASSERT_EQ(reach.size(), 1u) << "only the legend's close button";
        EXPECT_EQ(reach[0]->TooltipText(), "Close (F1)");
        PressKey(c.close);
        EXPECT_FALSE(legend->gameObject()->activeSelf());
        EXPECT_EQ(s.lc->currentLevel, 0) << "the keys did nothing else";
    }
}

TEST_F(DesktopUi, TheBoardsKeysWaitWhileAScreenCoversIt) {
    FlowScene& s = Make();
    ASSERT_TRUE(s.WaitForPlay());
    s.scene.plugin->HaveShowInter = true;  // a restart would offer an interstitial: the probe
    s.gc->ShowHome();
    s.StepSeconds(1.f);
    ASSERT_NE(ScreenStack::Instance->Top(), nullptr);
    const Quaternion before = s.stack->rotation();
    const int offers = s.ads.ReadinessChecks(AdFormat::Interstitial);
    // The key is held for half a second, which on an uncovered board would turn the stack by about
    // 60 degrees.
    Input::Enqueue(InputEvent::KeyDown(KeyCode::RightArrow));
    s.StepSeconds(0.5f);
    Input::Enqueue(InputEvent::KeyUp(KeyCode::RightArrow));
    PressKey(KeyCode::R);
    // For unit quaternions the dot product is the cosine of half the angle between them. This
    // limit lets through about half a degree, while a 60-degree turn would give 0.87.
    EXPECT_GT(glm::dot(s.stack->rotation(), before), 0.99999f) << "the arrows belong to the screen";
    EXPECT_EQ(s.ads.ReadinessChecks(AdFormat::Interstitial), offers) << "no restart under the home screen";
    PressKey(KeyCode::Escape);  // home's back is its continue
    s.StepSeconds(1.f);
    ASSERT_EQ(ScreenStack::Instance->Top(), nullptr);
    PressKey(KeyCode::R);
    // This also proves the probe: the same key that left the count alone under the home screen now
    // raises it.
    EXPECT_EQ(s.ads.ReadinessChecks(AdFormat::Interstitial), offers + 1) << "uncovered, R restarts";
}

TEST_F(DesktopUi, ArrowsTurnTheStackTheWayADragDoesAndPlusMinusZoom) {
    FlowScene& s = Make();
    ASSERT_TRUE(s.WaitForPlay());
    const struct {
        KeyCode key;
        Vector3 axis;  // the world axis the front turns about (as the drag's torque)
    } turns[] = {{KeyCode::RightArrow, {0, -1, 0}},
                 {KeyCode::A, {0, 1, 0}},
                 {KeyCode::UpArrow, {1, 0, 0}},
                 {KeyCode::S, {-1, 0, 0}}};
    for (const auto& t : turns) {
        SCOPED_TRACE(std::string(KeyCodeName(t.key)));
        // Read anew each round, because the turns add up on the same stack.
        const Quaternion before = s.stack->rotation();
        Input::Enqueue(InputEvent::KeyDown(t.key));
        s.StepSeconds(0.5f);
        Input::Enqueue(InputEvent::KeyUp(t.key));
        s.Step(2);
        // Multiplying by the inverse on the right gives the turn about the world's axes. The other
        // order would give it about the stack's own axes, which no longer match the world's after
        // the first turn.
        const Quaternion turn = s.stack->rotation() * glm::inverse(before);
        const float degrees = glm::degrees(glm::angle(turn));
        // Half a second at 120 degrees a second makes 60; the margin covers the frames around the
        // press and release.
        EXPECT_NEAR(degrees, 60.f, 5.f) << "120 degrees a second";
        // The sign carries the direction: a turn the wrong way gives about -1. The limit allows
        // the axis to be some 8 degrees off.
        EXPECT_GT(glm::dot(glm::axis(turn), t.axis), 0.99f);
    }
    Camera* cam = s.camera;
    const float size = cam->orthographicSize;
    PressKey(KeyCode::Plus);
    // The orthographic size is how much of the world the view takes in, so a smaller value makes
    // the blocks larger.
    EXPECT_LT(cam->orthographicSize, size) << "+ shows the blocks larger";
    // Two presses, because the first may only undo the Plus; the second has to go past the
    // starting size.
    PressKey(KeyCode::Minus);
    PressKey(KeyCode::Minus);
    EXPECT_GT(cam->orthographicSize, size);
}

TEST_F(DesktopUi, DotAndRingAreExplainedTheFirstTimeABlockPointsAlongTheView) {
    // Of the six directions, two point straight toward or away from the player.
    std::vector<int> alongView;
    // One board per direction code, so the test learns from the scene which codes point along the
    // view and doesn't fix them itself.
    for (int code = 1; code <= 6; ++code) {
        SceneOptions o;
        o.levels = {"1|1|1|" + std::to_string(code)};
        Build(o);
        ASSERT_TRUE(scene->WaitForPlay());
        if (DepthArrowHint::BoardShowsDepthArrow(*scene->lc)) alongView.push_back(code);
        scene.reset();
    }
    // Fatal, because the first entry is used to build the next board.
    ASSERT_EQ(alongView.size(), 2u);

    const std::string c = std::to_string(alongView[0]);
    PlayerPrefs::SetInt(keys::kTutDepthArrows, 0);  // the boards above were explained already
    SceneOptions o;
    // Two blocks, the second with a code found above, so the board still holds a block after one
    // has left.
    o.levels = {"1|2|1|4|" + c};
    Build(o);
    FlowScene& s = *scene;
    ASSERT_TRUE(s.WaitForPlay());
    s.Step();
    GameObject* panel = s.canvas->transform()->Find("HUD/TutDepth")->gameObject();
    EXPECT_TRUE(panel->activeSelf()) << "shown on the first board with such a block";
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kTutDepthArrows), 1);
    Vector2 at;
    // A negative result means no cell was found; the assert stops the test before it taps a point
    // that was not set.
    ASSERT_GE(FindTappableFreeCell(*s.lc, *s.camera, &at), 0);
    s.Tap(at);
    s.Step(2);
    EXPECT_FALSE(panel->activeSelf()) << "gone once a block has left";
}

TEST_F(DesktopUi, TheFirstLevelSaysWhatToDoInOneLine) {
    SceneOptions o;
    // Two levels, so that Continue leads to a second board on which the line must stay hidden.
    o.levels = {"1|1|1|1", "1|1|1|1"};
    FlowScene& s = Build(o);
    ASSERT_TRUE(s.WaitForPlay());
    s.Step();
    GameObject* line = s.canvas->transform()->Find("HUD/TutTap")->gameObject();
    EXPECT_TRUE(line->activeSelf()) << "on level 1, tutorial done or not";
    EXPECT_EQ(line->GetComponentInChildren<Text>()->text, "Tap a block to send it along its arrow");
    s.TapCell(0);
    ASSERT_TRUE(s.StepUntil([&] {
        GameObject* c = s.popupComplete->continueBtn.get();
        return c && c->activeInHierarchy();
    }));
    EXPECT_FALSE(line->activeSelf()) << "gone with its board";
    s.StepSeconds(1.f);
    s.popupComplete->OnButtonContinue();
    // The level number alone is not enough: the new board must also have started before the line
    // is checked on it.
    ASSERT_TRUE(s.StepUntil([&] { return s.lc->currentLevel == 1 && s.lc->started; }));
    s.Step();
    EXPECT_FALSE(line->activeSelf()) << "level 2 has its own way";
}

TEST_F(DesktopUi, HintTurnsTheStackSoTheFreedBlockFacesThePlayer) {
    SceneOptions o;
    o.levels = {"2|2|2|4|4|4|4|4|4|4|4"};  // every block free, each one a possible hint
    FlowScene& s = Build(o);
    ASSERT_TRUE(s.WaitForPlay());
    // The test looks up the move itself and expects AutoEscape to pick the same cell, so the board
    // must not change in between.
    const int cell = FindNextMove(s.lc->CurrentBoard());
    ASSERT_GE(cell, 0);
    // A position in the stack's own frame; multiplied by the stack's rotation it tells where the
    // cell lies as seen in the world.
    const Vector3 home = s.lc->GetOriginPos(cell);
    // Turn the stack so the hint's block sits right at the back, out of sight.
    s.stack->SetRotation(
        glm::normalize(math::FromToRotation(math::Normalized(s.stack->rotation() * home), Vector3(0, 0, 1)) *
                       s.stack->rotation()));
    ASSERT_GT((s.stack->rotation() * home).z, 0.f);
    s.lc->AutoEscape();
    s.Step();
    EXPECT_GT((s.stack->rotation() * home).z, 0.f) << "a smooth turn, not a jump";
    s.StepSeconds(GameController::kHintTurnSeconds + 0.1f);
    const Vector3 w = s.stack->rotation() * home;
    // Compared with the vector's length, so the cell's distance from the centre doesn't matter.
    // For a length of 1, z must be below -0.8, which puts the cell within about 37 degrees of the
    // line to the player.
    EXPECT_LT(w.z, -0.8f * math::Magnitude(w)) << "the freed block's cell faces the player";
}

}  // namespace
}  // namespace quillow::test
