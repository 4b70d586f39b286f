// The shared layout and decoration components on a bare World: which fitter watches the
// screen and what a safe-area change refits, the wide-display scaling, and the decorations'
// edge cases (a one-point tour, a pulse between equal sizes, the light streak's cycle).
#include "screens/layout_helpers.h"

#include <gtest/gtest.h>

#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"

namespace quillow {
namespace {

// Screen and SafeAreaFitter keep static state that outlives a World, so both are reset before each
// test and again after it. Without that, a size, a safe area or a listed fitter from one test
// would show up in the next.
class LayoutHelpersTest : public ::testing::Test {
protected:
    void SetUp() override {
        Screen::Reset();
        SafeAreaFitter::ResetShared();
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
        canvas->AddComponent<RectTransform>();
    }
    void TearDown() override {
        Screen::Reset();
        SafeAreaFitter::ResetShared();
    }
    // Builds a stretched outer object that carries the fitter, and an inner "Safe" child whose
    // anchors the fitter drives. SafeAreaTransform is set after AddComponent, so it is in place
    // before the first world.Step.
    SafeAreaFitter* Fitter(const char* name) {
        GameObject* go = GameObject::Create(name, canvas->transform());
        go->AddComponent<RectTransform>()->Stretch();
        GameObject* inner = GameObject::Create("Safe", go->transform());
        auto* rt = inner->AddComponent<RectTransform>();
        auto* f = go->AddComponent<SafeAreaFitter>();
        f->SafeAreaTransform = rt;
        return f;
    }
    World world;
    GameObject* canvas = nullptr;
};

TEST_F(LayoutHelpersTest, TheFirstFitterWatchesAndASafeAreaChangeRefitsBoth) {
    Screen::SetSize(1000, 2000);
    SafeAreaFitter* a = Fitter("A");
    SafeAreaFitter* b = Fitter("B");
    int resized = 0;
    // The listener holds a reference to a local, so the event must not be raised once the test
    // body has returned.
    SafeAreaFitter::onResolutionChange.AddListener([&] { ++resized; });
    world.Step();
    EXPECT_EQ(SafeAreaFitter::helpers, (std::vector<SafeAreaFitter*>{a, b}));
    EXPECT_EQ(a->SafeAreaTransform->anchorMax, Vector2(1.f));

    // The safe area runs from y 100 to 1900 on a screen 2000 high, so the anchors become 100/2000
    // = 0.05 and 1900/2000 = 0.95. Both fitters must take them, though one alone watches the
    // screen.
    Screen::SetSafeArea(Rect{0, 100, 1000, 1800});
    Screen::SetSize(1000, 2000);
    world.Step();
    EXPECT_EQ(resized, 0) << "the same size is no resolution change";
    for (SafeAreaFitter* f : {a, b}) {
        EXPECT_FLOAT_EQ(f->SafeAreaTransform->anchorMin.y, 0.05f);
        EXPECT_FLOAT_EQ(f->SafeAreaTransform->anchorMax.y, 0.95f);
    }
    // Now wider than tall, so landscape. Two fitters are alive here, so a count of 2 would mean
    // that both had raised the event.
    Screen::SetSize(2000, 1000);
    world.Step();
    EXPECT_EQ(resized, 1) << "raised once, by the first fitter only";
    EXPECT_TRUE(SafeAreaFitter::isLandscape);

    // A step follows Destroy before the list is read, and b must stay listed when the first fitter
    // goes.
    Destroy(a->gameObject());
    world.Step();
    EXPECT_EQ(SafeAreaFitter::helpers, (std::vector<SafeAreaFitter*>{b}));
}

TEST_F(LayoutHelpersTest, WidePortraitDisplaysScaleByHeight) {
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    auto* cc = canvas->AddComponent<CanvasController>();
    cc->canvasList.push_back(scaler);
    struct Case {
        int w, h;
        float match;
    };
    // Width over height is 0.5625, 0.75, 0.667 and 1.78 in turn. The two middle portrait shapes
    // switch to matching the height, so the switch lies between 0.5625 and 0.667, and landscape
    // keeps 0.5 however wide it is.
    for (Case c :
         {Case{1080, 1920, 0.5f}, Case{1536, 2048, 1.f}, Case{320, 480, 1.f}, Case{1280, 720, 0.5f}}) {
        Screen::SetSize(c.w, c.h);
        world.Step();
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match) << c.w << "x" << c.h;
    }
}

TEST_F(LayoutHelpersTest, DecorationEdgeCases) {
    // A tour of one waypoint keeps the pointer on it.
    GameObject* tut = GameObject::Create("Tut");
    GameObject* point = GameObject::Create("P", tut->transform());
    point->transform()->SetLocalPosition(Vector3(30, 40, 0));
    GameObject* pointer = GameObject::Create("Pointer", tut->transform());
    // With a single waypoint the next one is the same one again, so stepping through the list must
    // wrap to index 0. Pointer and point share a parent, which lets their local positions be
    // compared directly.
    auto* rt = tut->AddComponent<RotateTut>();
    rt->points = {point->transform()};
    rt->pointerObj = pointer->transform();
    // A pulse between equal sizes that never rests flips every frame and never changes the scale.
    GameObject* pulse = GameObject::Create("Pulse");
    auto* si = pulse->AddComponent<ScaleInOut>();
    si->minScale = si->maxScale = Vector3(1.f);
    si->cycles = 0;
    // The streak: the head runs to endX, the tail starts at midX, both restart together.
    auto* light = GameObject::Create("Light")->AddComponent<RunningLight>();
    // At 10 units a frame the head needs about 10 frames to reach 100, and the tail sets off about
    // halfway through that, so the 30 frames below leave room for a restart.
    light->endX = 100;
    light->midX = 50;
    light->moveSpeed = 600.f;  // 10 units a frame
    auto* spin = GameObject::Create("Spin")->AddComponent<RotateObject>();
    spin->rotateSpeed = Vector3(0, 0, 60);

    // Read before the first step, so the very first frame has to flip the direction too.
    bool lastUp = si->up;
    bool tailSeen = false, restarted = false;
    for (int i = 0; i < 30; ++i) {
        world.Step(1.f / 60.f);
        EXPECT_EQ(pointer->transform()->localPosition(), Vector3(30, 40, 0));
        EXPECT_NE(si->up, lastUp);
        lastUp = si->up;
        EXPECT_EQ(pulse->transform()->localScale(), Vector3(1.f));
        if (light->startTail2) {
            tailSeen = true;
            EXPECT_GE(light->points[0].x, light->points[1].x - 100.f);
        }
        // A restart counts only once the tail has been seen, which keeps the opening frames from
        // passing as one. The comparison with zero is exact, so the positions must be set back to
        // 0 and not merely come near it.
        if (tailSeen && light->startTail1 && light->currentX2 == 0.f && light->points[1].x == 0.f)
            restarted = true;
    }
    EXPECT_TRUE(tailSeen);
    EXPECT_TRUE(restarted);
    EXPECT_NEAR(spin->transform()->localEulerAngles().z, 30.f, 0.5f)
        << "60 degrees a second for half a second";
}

}  // namespace
}  // namespace quillow
