// Tests of the still-frame check on the game's own scene: once level 1 has settled, the World
// reports no work and the view no change; each kind of change (a block moving or fading, a
// label, a repainted picture, the camera, a tween, a routine, a timed
// routine, a resize) asks for a frame again. Every still screen comes to rest too, its idle
// animation included, and nothing under an opaque page asks for a frame.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "core/block.h"
#include "flow/game_controller.h"
#include "platform/engine/coroutine.h"
#include "platform/engine/input.h"
#include "platform/engine/screen.h"
#include "platform/engine/tween.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "platform/render/view_digest.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "screens/home_ui.h"
#include "screens/layout_helpers.h"
#include "screens/popup_complete.h"
#include "screens/popup_confirm.h"
#include "screens/popup_consent.h"
#include "screens/popup_leaderboard.h"
#include "screens/popup_level.h"
#include "screens/popup_puzzle.h"
#include "screens/popup_puzzle_fragment.h"
#include "screens/popup_setting.h"
#include "screens/puzzle_art.h"
#include "screens/sliding_screen.h"
#include "screens/ui_kit.h"
#include "skins/popup_cube_skin.h"
#include "support/scene_test.h"

namespace quillow {
namespace {

const OverlayBuilder kOverlay = [](World& w, UiDrawList& list) { UiSystem::BuildDrawList(w, list); };

// A component whose routines the test starts: one that waits a frame at a time, one timed.
class Ticker : public Component {
public:
    Coroutine EveryFrame() {
        for (int i = 0; i < 3; ++i) co_await NextFrame{};
    }
    Coroutine After(float seconds) { co_await WaitForSeconds{seconds}; }
};

class Redraw : public test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Build();
        ASSERT_TRUE(scene->WaitForPlay());
        // Settled: the first still frame is drawn once, then nothing more is asked for.
        ASSERT_TRUE(scene->StepUntil([&] { return !Frame(); }, 5.f)) << "the level never came to rest";
    }
    // Steps one frame and asks whether it must be drawn, as the app does.
    bool Frame() {
        scene->Step();
        return gate.NeedsDraw(*scene->world, kOverlay);
    }

    RedrawGate gate;
};

TEST_F(Redraw, StillLevelAsksForNothingAndSleepsWithoutATimer) {
    for (int i = 0; i < 30; ++i) EXPECT_FALSE(Frame()) << "frame " << i;
    const PendingWork pending = scene->world->Pending();
    EXPECT_FALSE(pending.everyFrame);
    EXPECT_GT(pending.secondsToNext, 1.0);
}

TEST_F(Redraw, EachKindOfChangeAsksForAFrameAndThenRestsAgain) {
    Block* block = scene->BlockAt(0);
    ASSERT_NE(block, nullptr);
    Renderer* renderer = block->GetComponentInChildren<Renderer>();
    ASSERT_NE(renderer, nullptr);
    Text* label = nullptr;
    scene->world->ForEachActive<Text>([&](Text& t) {
        if (!label && !t.text.empty()) label = &t;
    });
    ASSERT_NE(label, nullptr);
    auto* ticker = scene->canvas->AddComponent<Ticker>();
    auto picture = std::make_shared<Texture>(4, 4);
    UiKit::Icon(scene->canvas->transform(), "Picture", {Vector2(40, 40)}, Sprite{picture}, false);
    ASSERT_TRUE(scene->StepUntil([&] { return !Frame(); }, 2.f));

    const struct {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"a block moves",
         [&] {
             block->transform()->SetLocalPosition(block->transform()->localPosition() + Vector3(0.1f, 0, 0));
         }},
        {"a block fades", [&] { renderer->sharedMaterial()->SetColor(Color(1, 1, 1, 0.5f)); }},
        {"a block is hidden", [&] { renderer->hidden = true; }},
        {"a label changes", [&] { label->text += "!"; }},
        {"a picture is repainted in place",
         [&] {
             picture->SetPixel(1, 1, Color(1, 0, 0));
             picture->MarkChanged();
         }},
        {"the camera zooms", [&] { scene->camera->orthographicSize *= 1.1f; }},
        {"the window is resized", [&] { Screen::SetSize(600, 960); }},
        {"a tween runs", [&] { Tween::LocalMove(scene->stack, scene->stack->localPosition(), 0.2f); }},
        {"a routine waits frames", [&] { ticker->StartCoroutine(ticker->EveryFrame()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_TRUE(Frame());
        EXPECT_TRUE(scene->StepUntil([&] { return !Frame(); }, 2.f)) << "never came to rest again";
        EXPECT_FALSE(Frame());
    }
}

TEST_F(Redraw, TimedRoutineSetsTheWakeUpAndOutsideEventsAskForAFrame) {
    auto* ticker = scene->canvas->AddComponent<Ticker>();
    scene->Step();  // its Start
    ticker->StartCoroutine(ticker->After(1.5f));
    EXPECT_FALSE(Frame());
    const PendingWork pending = scene->world->Pending();
    EXPECT_FALSE(pending.everyFrame);
    EXPECT_NEAR(pending.secondsToNext, 1.5, 0.05);

    gate.Invalidate();  // input or an expose
    EXPECT_TRUE(gate.NeedsDraw(*scene->world, kOverlay));
    EXPECT_FALSE(gate.NeedsDraw(*scene->world, kOverlay));
}

// The first registered component of a type, shown or not (screens the fixture names no field for).
template <class T>
T* FindScreen(World& world) {
    T* found = nullptr;
    world.ForEachRegistered<T>([&](T& t) {
        if (!found) found = &t;
    });
    return found;
}

TEST_F(Redraw, EveryStillScreenComesToRestAndStaysThere) {
    World& w = *scene->world;
    const struct {
        const char* what;
        std::function<void()> open;
    } screens[] = {
        {"home", [&] { scene->home->Show(); }},
        {"level complete", [&] { scene->popupComplete->ShowFx(10, false, false); }},
        {"settings", [&] { scene->settings->Show(); }},
        {"confirm", [&] { scene->confirm->Show(0, "Sure?"); }},
        {"consent", [&] { FindScreen<PopupConsent>(w)->Show(); }},
        {"gained piece", [&] { scene->fragmentPopup->Show(0); }},
        {"leaderboard", [&] { FindScreen<PopupLeaderboard>(w)->Show({}); }},
        {"shop", [&] { scene->shop->Show(); }},
        {"album", [&] { scene->album->Show(); }},
        {"level list", [&] { scene->levelList->Show(); }},
        {"endless", [&] { scene->gc->LoadEndless(); }},
    };
    for (const auto& c : screens) {
        SCOPED_TRACE(c.what);
        c.open();
        WaitForPuzzlePictures();  // a picture arriving from the art worker is a frame of its own
        // The show animation and a few idle cycles, then nothing: not a frame for seconds on end.
        EXPECT_TRUE(scene->StepUntil([&] { return !Frame(); }, 12.f)) << "never came to rest";
        int drawn = 0;
        for (int i = 0; i < 180; ++i) drawn += Frame();
        EXPECT_EQ(drawn, 0);
        EXPECT_FALSE(w.Pending().everyFrame);
    }
}

TEST_F(Redraw, IdleAnimationsRestAndWakeAfterAPauseOrUnderThePointer) {
    GameObject* button =
        UiKit::Panel(scene->canvas->transform(), "Pulse", {Vector2(300, 300)}, Color::White(), 0.f)
            ->gameObject();
    auto* pulse = button->AddComponent<ScaleInOut>();
    pulse->minScale = Vector3(1.f);
    pulse->maxScale = Vector3(1.05f, 1.05f, 1.f);
    pulse->speed = 0.5f;  // a pulse in 0.2 s
    pulse->cycles = 2;
    pulse->restSeconds = 3.f;
    ASSERT_TRUE(scene->StepUntil([&] { return pulse->resting(); }, 2.f));
    EXPECT_EQ(button->transform()->localScale(), Vector3(1.f)) << "rests at its small size";
    ASSERT_TRUE(scene->StepUntil([&] { return !Frame(); }, 1.f));
    scene->StepSeconds(2.f);
    EXPECT_TRUE(pulse->resting());
    EXPECT_TRUE(scene->StepUntil([&] { return !pulse->resting(); }, 1.5f)) << "the pause ends it";
    ASSERT_TRUE(scene->StepUntil([&] { return pulse->resting(); }, 2.f));

    // A pointer moving onto it wakes it; a pointer moving elsewhere does not.
    const Vector2 centre = test::TestScene::ScreenOf(button);
    Input::Enqueue(InputEvent::PointerMove(Vector2(2, 2)));
    scene->Step(2);
    EXPECT_TRUE(pulse->resting());
    Input::Enqueue(InputEvent::PointerMove(centre));
    scene->Step(2);
    EXPECT_FALSE(pulse->resting());
}

TEST_F(Redraw, NothingUnderAnOpaquePageAsksForAFrame) {
    Block* block = scene->BlockAt(0);
    ASSERT_NE(block, nullptr);
    SlidingScreen* pages[] = {scene->album, scene->shop};
    for (SlidingScreen* page : pages) {
        SCOPED_TRACE(page->gameObject()->name);
        page->Show();
        WaitForPuzzlePictures();
        ASSERT_TRUE(scene->StepUntil([&] { return !Frame(); }, 5.f));
        UiDrawList ui;
        UiSystem::BuildDrawList(*scene->world, ui);
        EXPECT_TRUE(ui.coversScreen());
        block->transform()->SetLocalPosition(block->transform()->localPosition() + Vector3(0.1f, 0, 0));
        scene->camera->orthographicSize *= 1.1f;
        EXPECT_FALSE(Frame()) << "the board is hidden by the page";
        page->gameObject()->SetActive(false);
        EXPECT_TRUE(Frame()) << "and shows again when it closes";
        ASSERT_TRUE(scene->StepUntil([&] { return !Frame(); }, 5.f));
    }
}

}  // namespace
}  // namespace quillow
