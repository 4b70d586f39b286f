// Tests of the still-frame check on the game's own scene: once level 1 has settled, the World
// reports no work and the view no change; each kind of change (a block moving or fading, a
// label, a repainted picture, the camera, a tween, a routine, a timed
// routine, a resize) asks for a frame again.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/engine/coroutine.h"
#include "platform/engine/screen.h"
#include "platform/engine/tween.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "platform/render/view_digest.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "screens/ui_kit.h"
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

}  // namespace
}  // namespace quillow
