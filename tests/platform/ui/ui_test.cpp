// The interface: rectangle layout from anchors, pivot and offsets; the canvas scale; buttons
// and their interactable flag; and the event system keeping taps on the interface away from
// the scene behind it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/physics.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/render/frame_renderer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "support/input.h"

namespace quillow {
namespace {

// A 540 x 960 screen with one canvas at one pixel per unit.
class UiTest : public ::testing::Test {
protected:
    // Screen is shared between tests, so it is reset first. With a constant scale of 1, one canvas
    // unit is one pixel, and the tests can write rectangles and taps in the same numbers. The
    // fixed clock makes each step 1/60 of a second whatever the machine's speed.
    UiTest() {
        Screen::Reset();
        world.SetFixedClock(1.f / 60.f);
        GameObject* c = GameObject::Create("Canvas");
        canvas = c->AddComponent<Canvas>();
        auto* scaler = c->AddComponent<CanvasScaler>();
        scaler->uiScaleMode = ScaleMode::ConstantPixelSize;
        scaler->scaleFactor = 1.f;
    }

    // Without a parent the element goes directly under the fixture's canvas.
    RectTransform* Element(const char* name, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(name, parent ? parent : canvas->transform());
        return go->AddComponent<RectTransform>();
    }

    // The listener keeps the clicks pointer, so the counter must outlive the button. The Image on
    // the same object is what pointers hit and what the button tints.
    Button* AddButton(const char* name, Vector2 anchor, Vector2 size, Vector2 position, int* clicks) {
        RectTransform* rt = Element(name);
        rt->Place(anchor, size, position);
        rt->gameObject()->AddComponent<Image>();
        auto* b = rt->gameObject()->AddComponent<Button>();
        b->onClick.AddListener([clicks] { ++*clicks; });
        return b;
    }

    void Tap(Vector2 p) { test::Tap(world, p); }

    World world;
    Canvas* canvas = nullptr;
};

Rect ScreenRect(const RectTransform* rt) {
    Vector3 c[4];
    // Corners 0 and 2 are opposite ones, bottom-left and top-right. Their difference is the size
    // only while the element is not turned.
    rt->GetWorldCorners(c);
    return Rect{c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
}

// Each case builds its own element under the canvas, so no layout carries over. The panel and
// child afterwards repeat the arithmetic one level down.
TEST_F(UiTest, AnchorsPivotAndOffsetsPlaceTheRectangle) {
    struct Case {
        const char* name;
        Vector2 anchorMin, anchorMax, pivot, sizeDelta, position;
        Rect expected;  // screen pixels, origin bottom-left
    };
    // The pivot is put at the anchor point plus the position, and the rectangle hangs from it.
    // Centred: (270, 480) plus (10, 20) is (280, 500), less half of 100 x 50 gives (230, 475).
    // With stretched anchors sizeDelta is added to the parent's size: 540 - 40 = 500 wide, which
    // leaves 20 on either side. The top bar's pivot sits on the top edge, so it starts at 960 -
    // 120 = 840.
    const Case cases[] = {
        {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50}, {10, 20}, {230, 475, 100, 50}},
        {"top-right corner", {1, 1}, {1, 1}, {1, 1}, {80, 40}, {-20, -30}, {440, 890, 80, 40}},
        {"bottom-left pivot", {0, 0}, {0, 0}, {0, 0}, {60, 60}, {5, 5}, {5, 5, 60, 60}},
        {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -100}, {0, 0}, {20, 50, 500, 860}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 120}, {0, 0}, {0, 840, 540, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RectTransform* rt = Element(c.name);
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->sizeDelta = c.sizeDelta;
        // The position is measured between the anchors and the pivot, so those are set before it.
        rt->SetAnchoredPosition(c.position);
        const Rect r = ScreenRect(rt);
        EXPECT_NEAR(r.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(r.y, c.expected.y, 1e-3f);
        EXPECT_NEAR(r.width, c.expected.width, 1e-3f);
        EXPECT_NEAR(r.height, c.expected.height, 1e-3f);
    }

    // Offsets move single edges; a child lays out inside its parent.
    RectTransform* panel = Element("panel");
    panel->Stretch();
    // The minimum offset moves the left and bottom edges, the maximum one the right and top. The
    // panel then spans 30 to 530 and 40 to 900, which is 500 x 860.
    panel->SetOffsetMin({30, 40});
    panel->SetOffsetMax({-10, -60});
    EXPECT_EQ(panel->offsetMin(), Vector2(30, 40));
    EXPECT_EQ(panel->offsetMax(), Vector2(-10, -60));
    EXPECT_EQ(ScreenRect(panel), (Rect{30, 40, 500, 860}));
    RectTransform* child = Element("child", panel->transform());
    // Place uses the anchor as the pivot too: the child's bottom-right corner sits on the panel's
    // at (530, 40), so its left edge is at 480.
    child->Place({1, 0}, {50, 50}, {0, 0});
    EXPECT_EQ(ScreenRect(child), (Rect{480, 40, 50, 50}));
    EXPECT_TRUE(child->ContainsScreenPoint({500, 60}));
    EXPECT_FALSE(child->ContainsScreenPoint({470, 60}));
    // Moving the Transform moves the element (tweens rely on it).
    child->transform()->SetLocalPosition({-100, 10, 0});
    // The local position counts from the anchor: the pivot corner goes from (530, 40) to (430,
    // 50), and the box starts 50 to the left of it.
    EXPECT_EQ(ScreenRect(child), (Rect{380, 50, 50, 50}));
}

// ScaleFor takes the size as arguments, so a scaler outside any canvas is enough and Screen plays
// no part. By width the scale is 540 / 1080 = 0.5, by height 1200 / 1920 = 0.625.
TEST_F(UiTest, ScalerMatchesTheReferenceResolution) {
    CanvasScaler s;
    s.uiScaleMode = ScaleMode::ScaleWithScreenSize;
    s.referenceResolution = {1080, 1920};
    s.matchWidthOrHeight = 0;
    EXPECT_FLOAT_EQ(s.ScaleFor(540, 960), 0.5f);
    EXPECT_FLOAT_EQ(s.ScaleFor(540, 1200), 0.5f);  // by width only
    s.matchWidthOrHeight = 1;
    EXPECT_FLOAT_EQ(s.ScaleFor(540, 1200), 0.625f);
    s.matchWidthOrHeight = 0.5f;
    // The width alone gives 1 and the height 0.5. Their geometric middle is about 0.707; a plain
    // average would give 0.75.
    EXPECT_NEAR(s.ScaleFor(1080, 960), std::sqrt(1.f * 0.5f), 1e-5f);  // geometric blend
}

// One counter runs through the whole test, so each later expectation also shows that the steps
// before it added nothing.
TEST_F(UiTest, ButtonsClickOnlyWhenInteractableAndReleasedOverThem) {
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    int clicks = 0;
    Button* b = AddButton("ok", {0.5f, 0.5f}, {200, 100}, {0, 0}, &clicks);
    // The middle of the 540 x 960 screen, where the button is centred.
    Tap({270, 480});
    EXPECT_EQ(clicks, 1);

    // Pressed on the button, released off it: no click.
    Input::Enqueue({InputEvent::PointerMove({270, 480}), InputEvent::PointerDown({270, 480})});
    world.Step();
    // The press is remembered between frames; the click is decided at the release, by where the
    // pointer is then.
    EXPECT_EQ(EventSystem::current()->pressedButton(), b);
    Input::Enqueue({InputEvent::PointerMove({20, 20}), InputEvent::PointerUp({20, 20})});
    // The second frame would let a click that arrives late show up in the count.
    world.StepFrames(2);
    EXPECT_EQ(clicks, 1);

    b->interactable = false;
    Tap({270, 480});
    // A direct call obeys the flag as well, so code cannot press a disabled button by going round
    // the pointer.
    b->Click();
    EXPECT_EQ(clicks, 1);
    world.Step();
    EXPECT_EQ(b->GetComponent<Image>()->tint, b->disabledColor);
    b->interactable = true;
    // The group sits on the canvas, above the button. Its flag switches off the buttons below it
    // even though the button's own flag is true again.
    auto* group = canvas->gameObject()->AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap({270, 480});
    EXPECT_EQ(clicks, 1);
    group->interactable = true;
    Tap({270, 480});
    EXPECT_EQ(clicks, 2);
}

// Stands in for the game's tap handling: a tap casts into the scene unless the interface
// has the pointer.
struct SceneTapper : Component {
    int sceneHits = 0;
    // Acts on the release, so the interface must still report the pointer as over it in the frame
    // the button goes up. Without an event system each tap goes to the scene. Camera::main() is
    // used without a check, so a scene with this component needs a main camera.
    void Update() override {
        if (!Input::GetMouseButtonUp(0)) return;
        const EventSystem* es = EventSystem::current();
        if (es && es->IsPointerOverGameObject()) return;
        RaycastHit hit;
        if (Physics::Raycast(Camera::main()->ScreenPointToRay(Input::mousePosition()), 2000,
                             Physics::kAllLayers, hit))
            ++sceneHits;
    }
};

TEST_F(UiTest, ATapOnTheInterfaceNeverReachesTheSceneBehindIt) {
    GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform()->SetPosition({0, 0, -200});
    // 200 units over 960 pixels make 4.8 pixels a unit, so the block of 150 units is 720 pixels
    // wide and fills the screen's width. A tap beside the button therefore still meets the block.
    cam->AddComponent<Camera>()->orthographicSize = 100;
    // A wide block right behind the button.
    GameObject::Create("Block")->AddComponent<BoxCollider>()->size = Vector3(150, 150, 10);
    auto* tapper = GameObject::Create("Game")->AddComponent<SceneTapper>();
    int clicks = 0;
    Button* button = AddButton("button", {0.5f, 0.5f}, {100, 60}, {0, 0}, &clicks);

    Tap({270, 480});  // on the button, in front of the block
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(tapper->sceneHits, 0);
    // The button covers x from 220 to 320, so 200 misses it, while the block is hit about 15 units
    // left of its middle.
    Tap({200, 480});  // beside the button, still on the block
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(tapper->sceneHits, 1);

    struct Case {
        const char* name;
        // A plain function pointer: the setters capture nothing, so they are handed the button and
        // the group they change.
        void (*set)(Button*, CanvasGroup*);
        bool blocks;
    };
    // Placed on the button's own object, so the group affects this button and not the rest of the
    // canvas.
    auto* group = button->gameObject()->AddComponent<CanvasGroup>();
    const Case cases[] = {
        {"not a raycast target",
         [](Button* b, CanvasGroup*) { b->GetComponent<Image>()->raycastTarget = false; }, false},
        {"group lets pointers through", [](Button*, CanvasGroup* g) { g->blocksRaycasts = false; }, false},
        {"inactive", [](Button* b, CanvasGroup*) { b->gameObject()->SetActive(false); }, false},
        // A disabled button's picture still covers the block: the tap is swallowed, not clicked.
        {"not interactable", [](Button* b, CanvasGroup*) { b->interactable = false; }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The button is shared by the cases, so whatever the last one switched off is switched on
        // again before the next is applied.
        button->gameObject()->SetActive(true);
        button->interactable = true;
        button->GetComponent<Image>()->raycastTarget = true;
        group->blocksRaycasts = true;
        c.set(button, group);
        // Hits add up over the cases, so the difference is compared. The click count has to stay
        // at the 1 from the first tap, whether or not the tap gets through.
        const int hitsBefore = tapper->sceneHits;
        Tap({270, 480});
        EXPECT_EQ(tapper->sceneHits - hitsBefore, c.blocks ? 0 : 1);
        EXPECT_EQ(clicks, 1);
    }
}

TEST_F(UiTest, TheTopCanvasIsHitFirstAndTouchesAreAskedByFinger) {
    auto* es = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
    GameObject* top = GameObject::Create("Popup");
    // Above the fixture's canvas, which keeps its default order. The cover has no button, only a
    // picture, and that is enough to take a press meant for what is below.
    top->AddComponent<Canvas>()->sortingOrder = 5;
    auto* cover = GameObject::Create("Cover", top->transform())->AddComponent<RectTransform>();
    cover->Stretch();
    Image* coverImage = cover->gameObject()->AddComponent<Image>();
    int clicks = 0;
    AddButton("under", {0.5f, 0.5f}, {100, 100}, {0, 0}, &clicks);
    EXPECT_EQ(UiSystem::RaycastTop(world, {270, 480}), coverImage);
    Tap({270, 480});
    EXPECT_EQ(clicks, 0);  // the popup's cover takes the press

    // Hiding the popup bares the button at the same point, so the touch that follows differs from
    // the tap above only in what covers it.
    top->SetActive(false);
    Input::Enqueue(InputEvent::TouchDown(3, {270, 480}));
    world.Step();
    // Asked while finger 3 is still down, between its two events. The finger number picks which
    // touch is meant, and an unknown one answers false.
    EXPECT_TRUE(es->IsPointerOverGameObject(3));
    EXPECT_FALSE(es->IsPointerOverGameObject(4));  // no such finger
    Input::Enqueue(InputEvent::TouchUp(3, {270, 480}));
    world.StepFrames(2);
    EXPECT_EQ(clicks, 1);  // the first finger presses buttons like the pointer
}

TEST_F(UiTest, HeadlessFramesBuildTheOverlayWithoutGl) {
    RectTransform* label = Element("label");
    label->Place({0.5f, 0.5f}, {300, 80});
    auto* text = label->gameObject()->AddComponent<Text>();
    text->text = "Level 1";
    RectTransform* panel = Element("panel");
    panel->Place({0.5f, 0.f}, {200, 100});
    panel->gameObject()->AddComponent<Image>();
    // With true the renderer keeps what a frame would have drawn, so lastOverlay can be read
    // without a graphics context.
    HeadlessRenderer renderer(true);
    // The renderer does not know the interface by itself; the caller connects the two through this
    // callback.
    renderer.overlay = [](World& w, UiDrawList& list) { UiSystem::BuildDrawList(w, list); };
    world.Step();
    renderer.Render(world);
    EXPECT_GT(renderer.lastOverlay().batches().size(), 0u);
    // Text is measured here without a graphics context too, so layout that depends on its size
    // also works in headless runs.
    EXPECT_GT(text->PreferredSize().x, 0.f);
    HeadlessRenderer quiet;
    quiet.Render(world);  // draws and records nothing
    EXPECT_EQ(quiet.stats().drawCalls, 0);
}

// A page that paints the whole screen opaque hides everything drawn before it, the 3D pass
// included; anything that lets a pixel through (alpha, rounded corners, a gap, a picture, a
// turn) hides nothing.
TEST_F(UiTest, OnlyAnOpaquePageOverTheWholeScreenHidesWhatIsUnderIt) {
    GameObject* camObject = GameObject::Create("Camera");
    // The camera gives the frame a 3D pass, so that its absence under the page means something.
    camObject->AddComponent<Camera>();
    RectTransform* below = Element("below");
    below->Place({0.5f, 0.5f}, {100, 100});
    below->gameObject()->AddComponent<Image>()->color = Color(1, 0, 0, 1);
    RectTransform* page = Element("page");
    page->Stretch();
    auto* paper = page->gameObject()->AddComponent<Image>();
    // A child of the page, drawn after it. It has to stay visible in each case, and it is the
    // second quad in the counts below.
    RectTransform* above = Element("above", page->transform());
    above->Place({0.5f, 0.5f}, {50, 50});
    above->gameObject()->AddComponent<Image>();
    HeadlessRenderer renderer(true);
    renderer.overlay = [](World& w, UiDrawList& list) { UiSystem::BuildDrawList(w, list); };

    // Each entry changes one thing on an otherwise covering page. The gap is a single row of 960,
    // and the turn a single degree, which is enough to bare the screen's corners. The setters
    // capture locals, hence std::function.
    const struct {
        const char* what;
        std::function<void()> set;
        bool covers;
    } cases[] = {
        {"opaque, square, full screen", [] {}, true},
        {"translucent", [&] { paper->color.a = 0.9f; }, false},
        {"faded by its group", [&] { page->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f; }, false},
        {"rounded corners", [&] { paper->cornerRadius = 8.f; }, false},
        {"a gap at the top", [&] { page->SetOffsetMax(Vector2(0, -1)); }, false},
        {"a picture that may hold alpha", [&] { paper->sprite = Sprite{std::make_shared<Texture>(2, 2)}; },
         false},
        {"turned", [&] { page->transform()->SetLocalEulerAngles(Vector3(0, 0, 1)); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One page serves all the cases, so each change is undone here before the next is made.
        // Stretch also takes back the gap at the top.
        paper->color = Color::White();
        paper->cornerRadius = 0.f;
        paper->sprite = Sprite{};
        page->Stretch();
        page->transform()->SetLocalEulerAngles(Vector3(0.f));
        // Removed at once, so that a fade from an earlier case is gone before the step and render
        // below.
        if (auto* g = page->gameObject()->GetComponent<CanvasGroup>()) DestroyImmediate(g);
        c.set();
        world.Step();
        renderer.Render(world);
        const UiDrawList& ui = renderer.lastOverlay();
        EXPECT_EQ(ui.coversScreen(), c.covers);
        // Two quads are the page and the one on it; the third is the red square below, which is
        // dropped only when the page covers it.
        EXPECT_EQ(ui.QuadCount(), c.covers ? 2u : 3u) << "the page and what is on it, nothing under it";
        EXPECT_EQ(renderer.lastLists().size(), c.covers ? 0u : 1u) << "no 3D pass under the page";
    }
}

}  // namespace
}  // namespace quillow
