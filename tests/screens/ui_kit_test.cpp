// The interface kit's pointer rules, through the event system: a button's face takes the tap
// even under its caption and next to decoration laid over it, and a popup's backdrop keeps
// every tap off what lies behind it.
#include "screens/ui_kit.h"

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"

namespace quillow {
namespace {

// A 540 x 960 screen with one canvas at one pixel per unit.
class UiKitTest : public ::testing::Test {
protected:
    UiKitTest() : kit(UiStyle()) {
        Screen::Reset();
        world.SetFixedClock(1.f / 60.f);
        GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        auto* scaler = canvas->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = ScaleMode::ConstantPixelSize;
        scaler->scaleFactor = 1.f;
    }
    void Tap(Vector2 p) {
        Input::Enqueue({InputEvent::PointerMove(p), InputEvent::PointerDown(p), InputEvent::PointerUp(p)});
        world.StepFrames(3);
    }

    World world;
    UiKit kit;
    GameObject* canvas = nullptr;
};

TEST_F(UiKitTest, ButtonsTakeTapsThroughTheirCaptionAndDecorationButNotThroughABackdrop) {
    int pill = 0, round = 0;
    Transform* c = canvas->transform();
    kit.PillButton(c, "Pill", {Vector2(300, 100), Vector2(0, 200)}, kit.style.go, "Go", 40, [&] { ++pill; });
    kit.RoundButton(c, "Round", {Vector2(120), Vector2(0, -200)}, kit.style.home, "?", 40, [&] { ++round; });
    // A badge and a line laid over the round button, as a HUD does with counters.
    UiKit::Disc(c, "Badge", {Vector2(60), Vector2(0, -200)}, kit.style.coin);
    UiKit::Label(c, "Line", {Vector2(400, 80), Vector2(0, -200)}, 30, kit.style.ink, "over the button");
    // A panel over the board on its own, like the coin pill.
    UiKit::Panel(c, "Pill", {Vector2(250, 100)}, kit.style.panel, 50);

    Tap({270, 680});  // the pill button's centre, on its caption
    Tap({270, 280});  // the round button's centre, under the badge and the line
    EXPECT_EQ(pill, 1);
    EXPECT_EQ(round, 1);
    Tap({270, 480});
    EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject()) << "a tap on a panel reaches the board";

    GameObject* popup = GameObject::Create("Popup", c);
    kit.Backdrop(popup);
    Tap({270, 680});
    Tap({270, 280});
    EXPECT_EQ(pill + round, 2) << "nothing behind a popup's backdrop takes a tap";
    Tap({270, 480});
    EXPECT_TRUE(EventSystem::current()->IsPointerOverGameObject()) << "nor does the board";
}

// A tooltip shows only what the player cannot read already: the name of a button that shows a
// picture alone, or the key of a labelled one. It never repeats a printed label.
TEST_F(UiKitTest, TooltipsAddAKeyOrANameButNeverRepeatAPrintedLabel) {
    Transform* c = canvas->transform();
    auto captioned = [&](const char* caption, KeyCode key) {
        Button* b = kit.RoundButton(c, "Round", {Vector2(120)}, kit.style.home, "?", 40, [] {});
        kit.Caption(b->transform(), caption);
        b->shortcut = key;
        return b;
    };
    auto pill = [&](const char* caption, KeyCode key) {
        Button* b = kit.PillButton(c, "Pill", {Vector2(300, 100)}, kit.style.go, caption, 40, [] {});
        b->shortcut = key;
        return b;
    };
    Button* glyphOnly = kit.RoundButton(c, "Glyph", {Vector2(120)}, kit.style.home, "\u2190", 40, [] {});
    glyphOnly->tooltip = "Back";
    Button* glyphWithKey = kit.RoundButton(c, "Glyph", {Vector2(120)}, kit.style.home, "\u2715", 40, [] {});
    glyphWithKey->shortcut = KeyCode::F1;
    const struct {
        const char* name;
        Button* button;
        const char* shown;
    } cases[] = {
        {"caption without a key", captioned("Levels", KeyCode::None), ""},
        {"caption with a key", captioned("Hint", KeyCode::H), "Hint (H)"},
        {"pill without a key", pill("Continue", KeyCode::None), ""},
        {"pill with a key", pill("Close", KeyCode::F1), "Close (F1)"},
        {"glyph with words", glyphOnly, "Back"},
        {"glyph with a key only", glyphWithKey, "F1"},
    };
    for (const auto& t : cases) EXPECT_EQ(t.button->TooltipText(), t.shown) << t.name;
}

}  // namespace
}  // namespace quillow
