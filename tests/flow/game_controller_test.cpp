// GameController in a headless scene: taps told from drags, the move rule at a tap, zoom bounds,
// the four rotation styles, coin rewards, level advance, saving on pause and the start-up.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "flow/flow_scene.h"
#include "modes/challenge/challenge_item.h"
#include "platform/backends/review_service.h"
#include "platform/engine/log.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/engine/screen.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/text.h"
#include "progress/packed_int_array.h"
#include "progress/stored_keys.h"
#include "scene/board_camera_fit.h"
#include "screens/feature_buttons.h"

namespace quillow::test {
namespace {

// Three blocks in a row along x, all pointing +x: the last one is free, the others blocked.
constexpr const char* kRowLevel = "1|3|1|6|6|6";
// Three blocks in a row, each free (pointing down through a single layer).
constexpr const char* kFreeRowLevel = "1|3|1|1|1|1";

class FlowTest : public SceneTest {
protected:
    FlowScene& Make(SceneOptions options = {}) {
        Build(options);
        scene->Step();
        return *scene;
    }
    FlowScene& MakePlaying(SceneOptions options) {
        FlowScene& s = Make(std::move(options));
        EXPECT_TRUE(s.WaitForPlay());
        return s;
    }
    // Cells of the row level split by the move rule.
    static void SplitRow(FlowScene& s, int& freeCell, std::vector<int>& blocked) {
        freeCell = -1;
        blocked.clear();
        for (int i = 0; i < int(s.lc->blocks.size()); ++i) {
            if (s.lc->CheckFreeToMove(i, s.lc->blocks[i]))
                freeCell = i;
            else
                blocked.push_back(i);
        }
    }
};

// ---------------------------------------------------------------------------------------------
// Taps

TEST_F(FlowTest, TapOnFreeBlockRemovesItAndTapOnBlockedOneBumpsIt) {
    SceneOptions o;
    o.levels = {kRowLevel};
    FlowScene& s = MakePlaying(o);
    s.gc->changeColor = true;
    int freeCell;
    std::vector<int> blocked;
    SplitRow(s, freeCell, blocked);
    ASSERT_GE(freeCell, 0);
    // Three cells: one free and two blocked.
    ASSERT_EQ(blocked.size(), 2u);

    s.TapCell(blocked[0]);
    EXPECT_EQ(s.lc->blocks[blocked[0]], 6) << "a blocked block stays on the board";
    EXPECT_TRUE(s.BlockAt(blocked[0])->failMove) << "a blocked block bumps toward its blocker";
    EXPECT_FALSE(s.BlockAt(blocked[0])->movingAway);
    EXPECT_EQ(s.gc->currentBlock.get(), s.BlockAt(blocked[0]));
    ASSERT_EQ(s.Cues().size(), 1u);
    EXPECT_EQ(s.Cues()[0], s.sound->blockFailSfx) << "a wrong tap plays the fail cue";
    EXPECT_TRUE(s.haptics.vibrations.empty()) << "outside a challenge a wrong tap does not buzz";

    s.TapCell(freeCell);
    EXPECT_EQ(s.lc->blocks[freeCell], 0) << "the cell empties at the tap";
    EXPECT_TRUE(s.BlockAt(freeCell)->movingAway);
    EXPECT_EQ(s.gc->CountBlockKillChallenge, 0) << "only challenges count removals";
    ASSERT_EQ(s.Cues().size(), 2u);
    EXPECT_EQ(s.Cues()[1], s.sound->blockSuccessSfx.at(0)) << "a removal plays the success cue";
    // The tap's tick (the leaving block may tick again when it brushes a neighbour).
    ASSERT_FALSE(s.haptics.vibrations.empty());
    // Checked by position and not by count, since later ticks may follow.
    EXPECT_EQ(s.haptics.vibrations[0], SoundManager::kHapticMilliseconds) << "and a tick";
}

TEST_F(FlowTest, LeavingBlockLetsATapThroughToTheBlockBehindIt) {
    // Two blocks one behind the other from the camera, both pointing at it (LEFT is local -z,
    // toward the viewer): the front one flies off past the back one on screen.
    SceneOptions o;
    o.levels = {"2|1|1|3|3"};
    FlowScene& s = MakePlaying(o);
    // The back block's screen point, taken while nothing has moved. Both raycasts and the final
    // tap use this same point.
    const Vector2 back = s.ScreenOf(1);
    RaycastHit hit;
    // Checks the setup: before anything is tapped, a ray through the back block's point hits the
    // front block. Without that overlap the test would prove nothing.
    ASSERT_TRUE(
        Physics::Raycast(s.camera->ScreenPointToRay(Vector3(back, 0.f)), 2000.f, s.gc->blockLayer, hit));
    ASSERT_EQ(hit.gameObject(), s.BlockAt(0)->gameObject()) << "the front block covers the back one";

    s.TapCell(0);
    ASSERT_EQ(s.lc->blocks[0], 0);
    ASSERT_TRUE(s.BlockAt(0)->movingAway);
    s.Step(2);  // still in flight, still in front
    ASSERT_TRUE(s.BlockAt(0)->gameObject()->activeSelf());
    // The leaving block still has a collider in the ray's way, so the nearest hit alone would give
    // the wrong block. The tap has to look past a block that is moving away.
    ASSERT_TRUE(
        Physics::Raycast(s.camera->ScreenPointToRay(Vector3(back, 0.f)), 2000.f, s.gc->blockLayer, hit));
    ASSERT_EQ(hit.gameObject(), s.BlockAt(0)->gameObject());
    const size_t cues = s.Cues().size();
    // Taps the stored point rather than cell 1, so the pointer is surely where the leaving block
    // covers the other.
    s.Tap(back);
    EXPECT_EQ(s.lc->blocks[1], 0) << "the tap reaches the block behind the leaving one";
    EXPECT_TRUE(s.BlockAt(1)->movingAway);
    EXPECT_EQ(s.gc->currentBlock.get(), s.BlockAt(1));
    ASSERT_EQ(s.Cues().size(), cues + 1);
    const auto& success = s.sound->blockSuccessSfx;
    // Success has a list of sounds and a later removal need not play the first, so one of the list
    // is enough.
    EXPECT_NE(std::find(success.begin(), success.end(), s.Cues().back()), success.end());
}

TEST_F(FlowTest, ShrinkingPuzzleBlockTakesNoSecondTap) {
    SceneOptions o;
    o.levels = {"1|3|1|6|7|3"};
    FlowScene& s = MakePlaying(o);
    // Kept in a variable because the second tap must land on the same spot after the cell has
    // already been emptied.
    const Vector2 at = s.ScreenOf(1);
    s.Tap(at);
    ASSERT_EQ(s.lc->blocks[1], 0);
    // The first tap has made its sound by now; an unchanged count after the second shows that it
    // was dropped.
    const size_t cues = s.Cues().size();
    s.Tap(at);  // the block is still shrinking under the pointer
    EXPECT_EQ(s.Cues().size(), cues) << "no second puzzle sound, no second icon flight";
}

TEST_F(FlowTest, TapsAreIgnoredBeforePlayStarts) {
    SceneOptions o;
    o.levels = {kFreeRowLevel};
    // Make, not MakePlaying: the board is there but play has not started, so the free block must
    // keep its value of 1.
    FlowScene& s = Make(o);
    ASSERT_FALSE(s.lc->started);
    s.TapCell(0);
    EXPECT_EQ(s.lc->blocks[0], 1);
}

TEST_F(FlowTest, StillPressesTapAndPressesThatTravelTurnHoweverQuick) {
    // Presses on a free block: how long they are held, how far the pointer wanders (and comes
    // back, so only the travel tells), on a display of which density, and whether the release
    // taps. The limits are the shipped scene's: 0.2 s for a quick press, 0.5 s for a slow one,
    // and 8 window units of travel for either.
    struct Press {
        float seconds;
        float wander;  // pixels, out and back again before the release
        bool touch;
        float density;
        bool taps;
    };
    const Press presses[] = {
        {0.1f, 0, false, 1, true},    {0.1f, 5, true, 1, true},    // quick and still
        {0.1f, 40, false, 1, false},  {0.1f, 40, true, 1, false},  // a quick swipe turns
        {0.1f, 12, true, 2, true},    {0.1f, 20, true, 2, false},  // 6 and 10 units
        {0.35f, 0, false, 1, true},   {0.35f, 5, false, 1, true},  {0.35f, 5, true, 1, true},
        {0.35f, 12, false, 1, false}, {0.35f, 12, true, 1, false},  // moved: a turn
        {0.8f, 0, false, 1, false},                                 // held past the long limit
    };
    for (const Press& p : presses) {
        SCOPED_TRACE(testing::Message() << p.seconds << " s, " << p.wander << " px at density " << p.density
                                        << (p.touch ? ", touch" : ""));
        scene.reset();
        PlayerPrefs::Close();
        PlayerPrefs::OpenInMemory();
        SkipTutorials();
        SceneOptions o;
        o.levels = {kFreeRowLevel};
        o.touch = p.touch;
        FlowScene& s = MakePlaying(o);
        Screen::SetDensity(p.density);
        ASSERT_FLOAT_EQ(s.gc->maxClickTime, 0.2f);
        ASSERT_FLOAT_EQ(s.gc->maxLongClickTime, 0.5f);
        ASSERT_FLOAT_EQ(s.gc->maxClickMove, 8.f);
        const Vector2 at = s.ScreenOf(1);
        auto move = [&](Vector2 to) {
            Input::Enqueue(p.touch ? InputEvent::TouchMove(0, to) : InputEvent::PointerMove(to));
        };
        if (!p.touch) move(at);
        Input::Enqueue(p.touch ? InputEvent::TouchDown(0, at) : InputEvent::PointerDown(at));
        const int frames = int(std::lround(p.seconds * 60));
        for (int f = 0; f < frames; ++f) {
            if (f == frames / 3) move(at + Vector2(p.wander, 0));
            if (f == 2 * frames / 3) move(at);
            s.Step();
        }
        Input::Enqueue(p.touch ? InputEvent::TouchUp(0, at) : InputEvent::PointerUp(at));
        s.Step();
        Screen::SetDensity(1);
        EXPECT_FALSE(s.gc->hold);
        EXPECT_EQ(s.lc->blocks[1], p.taps ? 0 : 1);
    }
}

TEST_F(FlowTest, TwoFingerGestureNeverTapsAndStopsTheSpin) {
    SceneOptions o;
    o.levels = {kFreeRowLevel};
    o.touch = true;
    FlowScene& s = MakePlaying(o);
    Vector2 at = s.ScreenOf(1);
    Input::Enqueue(InputEvent::TouchDown(0, at));
    s.Step();
    // Set by hand so that there is a spin for the second finger to stop.
    s.body->angularVelocity = Vector3(0, 3, 0);
    Input::Enqueue(InputEvent::TouchDown(1, at + Vector2(200, 0)));
    s.Step();
    EXPECT_EQ(s.body->angularVelocity, Vector3(0.f)) << "a second finger stops the spin";
    EXPECT_FALSE(s.gc->hold);
    // The fingers lift one at a time. The last one leaves from the point where it went down, over
    // a free block and after a few frames, which on its own would pass for a tap.
    Input::Enqueue(InputEvent::TouchUp(1, at + Vector2(200, 0)));
    s.Step();
    Input::Enqueue(InputEvent::TouchUp(0, at));
    s.Step();
    EXPECT_EQ(s.lc->blocks[1], 1) << "the release after a pinch is no tap";

    // A plain one-finger tap still works on the same screen.
    s.TapCell(1);
    EXPECT_EQ(s.lc->blocks[1], 0);
}

TEST_F(FlowTest, PuzzleBlockLeavesWhateverStandsAroundIt) {
    // The puzzle block sits in the middle, boxed in by blocks pointing at it.
    SceneOptions o;
    o.levels = {"1|3|1|6|7|3"};
    FlowScene& s = MakePlaying(o);
    // The middle cell's value 7 is what makes this a puzzle block; the move rule that holds back
    // other blocks does not apply to it.
    ASSERT_TRUE(s.BlockAt(1)->puzzle);
    s.TapCell(1);
    EXPECT_EQ(s.lc->blocks[1], 0);
    ASSERT_FALSE(s.Cues().empty());
    EXPECT_EQ(s.Cues().back(), s.sound->puzzleSfx);
}

TEST_F(FlowTest, ChallengeCountsRemovalsAndWrongTaps) {
    SceneOptions o;
    o.levels = {kRowLevel};
    FlowScene& s = MakePlaying(o);
    // Set once play has started, so the board is loaded as a numbered level and only the handling
    // of taps changes.
    s.lc->challenge = true;  // the same board played as a challenge
    int freeCell;
    std::vector<int> blocked;
    SplitRow(s, freeCell, blocked);
    s.TapCell(freeCell);
    EXPECT_EQ(s.gc->CountBlockKillChallenge, 1);
    // Drops the tick from the removal, so that the comparison below sees the wrong tap's buzz
    // alone.
    s.haptics.vibrations.clear();
    // Still blocked after the first removal: the last block has gone, which frees the middle one,
    // but the first has the middle one in front of it.
    s.TapCell(blocked[0]);
    EXPECT_EQ(s.gc->CountBlockKillChallenge, 1);
    EXPECT_EQ(s.lc->blocks[blocked[0]], 6);
    EXPECT_EQ(s.Cues().back(), s.sound->blockFailSfx);
    EXPECT_EQ(s.haptics.vibrations, std::vector<int>{SoundManager::kVibrateMilliseconds})
        << "a wrong tap in a challenge buzzes";
}

// ---------------------------------------------------------------------------------------------
// Zoom

TEST_F(FlowTest, ZoomStaysWithinHalfAndOnePointTwoOfTheBoardSize) {
    SceneOptions o;
    o.levels = {kRowLevel};  // largest size 3: camera size 70, zoomed in to fill the free band
    FlowScene& s = MakePlaying(o);
    // The bounds are taken from the size after fitting, not from the plain 70, so the fit's factor
    // is read from the scene instead of being written here.
    const float size = 70 * s.scene.cameraFit->applied();
    ASSERT_FLOAT_EQ(s.camera->orthographicSize, size);
    EXPECT_FLOAT_EQ(s.gc->minZoom, 0.5f * size);
    EXPECT_FLOAT_EQ(s.gc->maxZoom, 1.2f * size);

    Input::Enqueue(InputEvent::Wheel(1));  // one notch away from the user: 0.1 wheel units
    s.Step();
    // The wheel's speed is the width of the zoom range, 1.2 - 0.5 = 0.7 of the size. One notch is
    // 0.1 units and so adds 0.07 of the size; a positive wheel value makes the view larger.
    EXPECT_NEAR(s.camera->orthographicSize, size + 0.1f * 0.7f * size, 1e-3);
    // Unbounded, 100 notches would add 7 times the size; the result must stop at the upper bound.
    // The next event does the same toward the lower one.
    Input::Enqueue(InputEvent::Wheel(100));
    s.Step();
    EXPECT_FLOAT_EQ(s.camera->orthographicSize, 1.2f * size);
    Input::Enqueue(InputEvent::Wheel(-100));
    s.Step();
    EXPECT_FLOAT_EQ(s.camera->orthographicSize, 0.5f * size);
}

TEST_F(FlowTest, PinchZoomsInWhenFingersSpreadAndStopsAtTheBound) {
    SceneOptions o;
    o.levels = {kRowLevel};
    o.touch = true;
    FlowScene& s = MakePlaying(o);
    const float size = 70 * s.scene.cameraFit->applied();
    Vector2 c(270, 480);
    Input::Enqueue(InputEvent::TouchDown(0, c - Vector2(10, 0)));
    Input::Enqueue(InputEvent::TouchDown(1, c + Vector2(10, 0)));
    // This frame records the starting distance of 20 pixels, from which the next frame's spread is
    // measured.
    s.Step();
    // Spread by 20 pixels: the size shrinks by 20 * 0.0056 * size.
    Input::Enqueue(InputEvent::TouchMove(0, c - Vector2(20, 0)));
    Input::Enqueue(InputEvent::TouchMove(1, c + Vector2(20, 0)));
    s.Step();
    // The distance grew from 20 to 40 pixels. 20 * 0.0056 is 0.112, so the camera size drops to
    // 0.888 of what it was.
    EXPECT_NEAR(s.camera->orthographicSize, size - 20 * 0.0056f * size, 1e-2);
    // The fingers end 520 pixels apart, 480 more than before. That would take off 2.688 times the
    // size and turn it negative, so the bound of one half has to hold.
    Input::Enqueue(InputEvent::TouchMove(0, c - Vector2(260, 0)));
    Input::Enqueue(InputEvent::TouchMove(1, c + Vector2(260, 0)));
    s.Step();
    EXPECT_FLOAT_EQ(s.camera->orthographicSize, 0.5f * size);
    Input::Enqueue(InputEvent::TouchUp(0, c));
    Input::Enqueue(InputEvent::TouchUp(1, c));
    s.Step();
}

TEST(GameControllerZoom, BoundSettersKeepTheSpeedsInStep) {
    // Game objects need a world to live in, so it is declared before the controller is created and
    // outlives its use.
    World world;
    GameController* gc = GameObject::Create("gc")->AddComponent<GameController>();
    // One argument sets the bounds to 0.5 and 1.2 times the size, here 50 and 120. Both speeds
    // follow from the width of that range: 70 for the mouse, and a fiftieth of it, 1.4, for touch.
    gc->SetZoomSize(100);
    EXPECT_FLOAT_EQ(gc->minZoom, 50);
    EXPECT_FLOAT_EQ(gc->maxZoom, 120);
    EXPECT_FLOAT_EQ(gc->MouseZoomSpeed, 70);
    EXPECT_FLOAT_EQ(gc->TouchZoomSpeed, 1.4f);
    // Two arguments are the bounds themselves: 30 - 10 = 20. Raising the minimum to 20 then leaves
    // 10, and raising the maximum to 60 gives 40, with a touch speed of 40 / 50 = 0.8. A setter
    // that left out the speeds would fail at its own step.
    gc->SetZoomSize(10, 30);
    EXPECT_FLOAT_EQ(gc->MouseZoomSpeed, 20);
    gc->SetMinZoom(20);
    EXPECT_FLOAT_EQ(gc->MouseZoomSpeed, 10);
    gc->SetMaxZoom(60);
    EXPECT_FLOAT_EQ(gc->MouseZoomSpeed, 40);
    EXPECT_FLOAT_EQ(gc->TouchZoomSpeed, 0.8f);
}

// ---------------------------------------------------------------------------------------------
// Rotation

struct RotationCase {
    const char* name;
    int rotateStyle, newRotateStyle, newRotateStyle2;
    bool touch;
};

// Runs one set of direction checks on every rotation style, so the styles may differ in feel and
// speed but must agree on which way a drag turns the stack.
class RotationTest : public FlowTest, public ::testing::WithParamInterface<RotationCase> {
protected:
    // How the stack's front (its side facing the camera) moved: the turn since `before`
    // applied to the direction toward the camera.
    Vector3 FrontMove(const Quaternion& before) const {
        // Multiplying by the inverse on the right gives the turn in world axes, since turn *
        // before equals the present rotation. The result can then be compared with screen
        // directions whatever way the stack faced at the start.
        Quaternion turn = scene->stack->rotation() * glm::inverse(before);
        // With no turn this gives (0, 0, -1). A positive x means that the front went right, a
        // positive y that it went up.
        return turn * Vector3(0, 0, -1);
    }
};

TEST_P(RotationTest, DragRightTurnsTheFrontRightAndDragUpTipsItUp) {
    const RotationCase& c = GetParam();
    SceneOptions o;
    o.levels = {kFreeRowLevel};
    o.rotateStyle = c.rotateStyle;
    o.newRotateStyle = c.newRotateStyle;
    o.newRotateStyle2 = c.newRotateStyle2;
    o.touch = c.touch;
    FlowScene& s = MakePlaying(o);
    Vector2 start(100, 200);  // away from the blocks: a drag needs no block under it

    Quaternion before = s.stack->rotation();
    s.Drag(start, Vector2(8, 0), 20);
    // Leaves time for styles that go on turning after the release, so the front is measured once
    // that motion has had its effect.
    s.StepSeconds(0.5f);
    Vector3 front = FrontMove(before);
    // The sideways part of a unit vector is the sine of the angle, so 0.05 stands for a turn of
    // about 3 degrees. The same figure limits the drift on the other axis.
    EXPECT_GT(front.x, 0.05f) << c.name << ": dragging right turns the front to the right";
    EXPECT_NEAR(front.y, 0.f, 0.05f) << c.name;
    for (int cell = 0; cell < 3; ++cell) EXPECT_EQ(s.lc->blocks[cell], 1) << "a drag is no tap";

    // Both sources of leftover motion are cleared, the body's spin and the controller's own
    // rotateDir. Otherwise the first drag would still be turning the stack while the second is
    // measured.
    s.body->angularVelocity = Vector3(0.f);
    s.gc->rotateDir = Vector3(0.f);
    before = s.stack->rotation();
    s.Drag(start, Vector2(0, 8), 20);
    s.StepSeconds(0.5f);
    front = FrontMove(before);
    EXPECT_GT(front.y, 0.05f) << c.name << ": dragging up tips the front up";
    EXPECT_NEAR(front.x, 0.f, 0.05f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(AllStyles, RotationTest,
                         ::testing::Values(RotationCase{"swipe (defaults), mouse", 1, 1, 1, false},
                                           RotationCase{"swipe (defaults), touch", 1, 1, 1, true},
                                           RotationCase{"swipe, rotate style 0", 0, 1, 1, false},
                                           RotationCase{"touch drag", 1, 1, 0, true},
                                           RotationCase{"touch drag, mouse", 0, 1, 0, false},
                                           RotationCase{"pointer drag", 1, 0, 0, false},
                                           RotationCase{"pointer drag, touch", 0, 0, 0, true},
                                           RotationCase{"style 2", 2, 1, 0, false}),
                         [](const ::testing::TestParamInfo<RotationCase>& info) {
                             // gtest allows only letters, digits and underscores in these names,
                             // and the case names hold spaces and commas, so the index is used.
                             return "Case" + std::to_string(info.index);
                         });

TEST_F(FlowTest, StyleTwoCoastsAfterReleaseAndComesToRest) {
    SceneOptions o;
    o.levels = {kFreeRowLevel};
    o.rotateStyle = 2;
    o.newRotateStyle2 = 0;
    FlowScene& s = MakePlaying(o);
    // A flick: the finger leaves the screen while still moving.
    Vector2 p(100, 200);
    Input::Enqueue(InputEvent::PointerMove(p));
    Input::Enqueue(InputEvent::PointerDown(p));
    s.Step();
    for (int i = 0; i < 10; ++i) {
        p += Vector2(10, 0);
        Input::Enqueue(InputEvent::PointerMove(p));
        // The release shares a frame with the last 10-pixel move, so the controller still has a
        // turning speed when the finger leaves.
        if (i == 9) Input::Enqueue(InputEvent::PointerUp(p));
        s.Step();
    }
    ASSERT_FALSE(s.gc->hold);
    Quaternion atRelease = s.stack->rotation();
    s.StepSeconds(0.1f);
    EXPECT_GT(math::Angle(atRelease, s.stack->rotation()), 0.5f) << "it keeps turning after release";
    // Ample time for the coasting to die out. Two samples 0.2 s apart must then agree, and
    // rotateDir must have shrunk to practically nothing.
    s.StepSeconds(3.f);
    Quaternion rest = s.stack->rotation();
    s.StepSeconds(0.2f);
    EXPECT_LT(math::Angle(rest, s.stack->rotation()), 1e-3f) << "and comes to rest";
    EXPECT_LT(math::SqrMagnitude(s.gc->rotateDir), 1e-10f);

    // A drag that stops before the release leaves the stack where the finger held it.
    Input::Enqueue(InputEvent::PointerDown(p));
    s.Step();
    for (int i = 0; i < 10; ++i) {
        p += Vector2(10, 0);
        Input::Enqueue(InputEvent::PointerMove(p));
        s.Step();
    }
    // Without these still frames the release would carry the last move's speed, as in the flick
    // above, and the stack would coast.
    s.Step(3);  // held still for a few frames
    Input::Enqueue(InputEvent::PointerUp(p));
    s.Step();
    Quaternion held = s.stack->rotation();
    s.StepSeconds(0.3f);
    EXPECT_LT(math::Angle(held, s.stack->rotation()), 1e-3f);
}

TEST_F(FlowTest, TutorialHandHoldsTheStackStillButTapsWork) {
    SceneOptions o;
    o.levels = {kFreeRowLevel};
    FlowScene& s = MakePlaying(o);
    // Switched on once play is running. It blocks turning alone: the drag must leave the rotation
    // as it was, and the tap after it must still remove a block.
    s.lc->playTut = true;
    Quaternion before = s.stack->rotation();
    s.Drag(Vector2(100, 200), Vector2(8, 0), 20);
    s.StepSeconds(0.3f);
    EXPECT_LT(math::Angle(before, s.stack->rotation()), 1e-3f);
    s.TapCell(0);
    EXPECT_EQ(s.lc->blocks[0], 0);
}

// ---------------------------------------------------------------------------------------------
// Coins and the level end

TEST_F(FlowTest, LevelEndPaysMoreTheFirstTimeAndStoresTheCoins) {
    FlowScene& s = Make();
    s.lc->maxLevel = 100;
    s.scene.plugin->HaveShowInter = true;  // the pacing countdown has run out
    struct Case {
        int level;
        int paid;
    };
    // Level 0 twice, then 9 and 99 for the first time; an index past the set is held to its
    // last level, so a damaged one pays no more than level 99 and counts as its completion.
    for (Case c : {Case{0, 99}, Case{0, 9}, Case{9, 179}, Case{99999, 9899}, Case{99, 207}}) {
        s.lc->currentLevel = c.level;
        int before = s.data->wallet.Coin();
        s.gc->ShowPopupNext(false, -1, true);
        EXPECT_EQ(s.data->wallet.Coin() - before, c.paid) << "level " << c.level;
    }
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoin), 99 + 9 + 179 + 9899 + 207);
    const auto cues = s.Cues();
    EXPECT_EQ(std::count(cues.begin(), cues.end(), s.sound->winSfx), 5) << "the win cue each time";
    EXPECT_EQ(s.ads.ReadinessChecks(AdFormat::Interstitial), 5) << "every level end offers an interstitial";
}

TEST_F(FlowTest, ChallengeRewardIsPaidOnceAndALostChallengePaysNothing) {
    FlowScene& s = Make();
    for (int reward : {150, 300}) {
        auto* item = GameObject::Create("ChallengeItem")->AddComponent<ChallengeItem>();
        item->id = int(s.gc->challengeReward.size());
        item->rewardCoin = reward;
        s.gc->challengeReward.push_back(item);
    }
    s.gc->ShowPopupNext(true, 1, true);
    EXPECT_EQ(s.data->wallet.Coin(), 300);
    s.gc->ShowPopupNext(true, 1, true);
    EXPECT_EQ(s.data->wallet.Coin(), 300) << "a challenge pays its reward once";
    s.gc->ShowPopupNext(true, 0, false);
    EXPECT_EQ(s.data->wallet.Coin(), 300) << "a lost challenge pays nothing";
    EXPECT_EQ(PackedIntArray::Get(keys::kChallengeClaimed), std::vector<int>{1});
}

TEST_F(FlowTest, CurrentLevelAdvancesWithTheLevelEnd) {
    SceneOptions o;
    o.levels = {"1|1|1|1", "1|1|1|1", "1|1|1|1"};
    FlowScene& s = MakePlaying(o);
    s.TapCell(0);
    s.Step(2);
    EXPECT_FALSE(s.lc->started) << "the board is clear: the level has ended";
    EXPECT_EQ(s.data->wallet.Coin(), 99);
    // Stored with the pay, before Continue: a game closed over the popup starts on level 1
    // rather than playing (and paying) level 0 again.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCurrentLevel, 0), 1);
    EXPECT_EQ(s.lc->currentLevel, 0) << "the cleared board stays under the popup";

    // Going to the background now caches nothing.
    s.world->BroadcastApplicationFocus(false);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCachedLevel, -1), -1);

    s.gc->OnButtonNextLevel();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCurrentLevel, 0), 1);
    EXPECT_EQ(s.lc->currentLevel, 1);

    // At the last level continue does nothing.
    s.lc->currentLevel = 2;
    s.gc->OnButtonNextLevel();
    EXPECT_EQ(s.lc->currentLevel, 2);
}

TEST_F(FlowTest, LoadLevelAndNextLevelLeaveTheStoredLevelAlone) {
    SceneOptions o;
    o.levels = {"1|1|1|1", "1|2|1|1|1", "1|3|1|1|1|1"};
    FlowScene& s = Make(o);
    // Jumps to a level for this session: the board changes to three cells, while the stored
    // current level stays 0.
    s.gc->LoadLevel(2);
    EXPECT_EQ(s.lc->currentLevel, 2);
    EXPECT_EQ(s.lc->blocks.size(), 3u);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCurrentLevel, 0), 0);

    GameObject* field = GameObject::Create("InputLevel");
    Text* input = field->AddComponent<Text>();
    s.gc->InputLevel = input;
    input->text = "one";
    s.gc->NextLevel();
    EXPECT_EQ(s.lc->currentLevel, 2) << "text that is no whole number does nothing";
    // The number is an index counted from 0, so "1" loads the second level, the one with two
    // cells. The field is emptied once the text has been used.
    input->text = "1";
    s.gc->NextLevel();
    EXPECT_EQ(s.lc->currentLevel, 1);
    EXPECT_EQ(s.lc->blocks.size(), 2u);
    EXPECT_EQ(input->text, "");
}

// ---------------------------------------------------------------------------------------------
// Saving and start-up

class FlowFileTest : public FlowTest {
protected:
    // Replaces the base version without calling it, so the store is a file in a temporary
    // directory that a second session can open again. ASSERT stops the test if the file cannot be
    // opened.
    void SetUp() override {
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        SkipTutorials();
    }
    // Ends the scene and the store session, then opens the same file again.
    void Reopen() {
        scene.reset();
        PlayerPrefs::Close();
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    }
    // Lives as long as the fixture, so the file is still there after Reopen and is removed only
    // after TearDown has closed the store.
    TempDir dir{"flow-db"};
};

TEST_F(FlowFileTest, BackgroundCachesTheBoardAndTheNextSessionResumesIt) {
    SceneOptions o;
    o.levels = {kFreeRowLevel};
    FlowScene& s = MakePlaying(o);
    s.TapCell(0);
    ASSERT_EQ(s.lc->blocks, (std::vector<int>{0, 1, 1}));
    // Leaving the application can send both a focus and a pause message; the cached board has to
    // be right after the two of them in a row.
    s.world->BroadcastApplicationFocus(false);
    s.world->BroadcastApplicationPause(true);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCachedLevel, -1), 0);

    // Destroys the scene that s refers to, so from here on the test must use again.
    Reopen();
    FlowScene& again = Make(o);
    // A block that has left comes back as an empty placeholder cell (-1).
    EXPECT_EQ(again.lc->blocks, (std::vector<int>{-1, 1, 1})) << "the cached board, not a fresh one";
    ASSERT_TRUE(again.WaitForPlay());
    again.TapCell(1);
    again.TapCell(2);
    // Two taps finish a three-cell board: the placeholder at cell 0 must not count as a block that
    // is still to go. The frames let the end be noticed.
    again.Step(2);
    EXPECT_FALSE(again.lc->started) << "the resumed board ends when its last block leaves";
}

TEST_F(FlowFileTest, SkinRenumberingRunsOnceAndStartUpReadsStoredProgress) {
    PackedIntArray::Set(keys::kUnlockedSkins, std::vector<int>{0, 12, 13});
    PackedIntArray::Set(keys::kCustomColorIds, std::vector<int>(12, 2));
    PackedIntArray::Set(keys::kChallengeClaimed, std::vector<int>{3});
    PlayerPrefs::SetInt(keys::kCoin, 250);
    PlayerPrefs::SetInt(keys::kSelectedSkin, 14);  // owned once 13 is renumbered
    FlowScene& s = Make();
    EXPECT_EQ(s.data->skins.Owned(), (std::vector<int>{0, 13, 14}));
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kOldSkin), 1);
    EXPECT_EQ(s.data->skins.ColorChoices().size(), 13u);
    EXPECT_EQ(s.data->skins.ColorChoices().back(), 0);
    EXPECT_EQ(s.data->wallet.Coin(), 250);
    EXPECT_EQ(s.data->skins.Selected(), 14);
    EXPECT_EQ(s.data->challengeRewards.Claimed(), std::vector<int>{3});

    Reopen();
    FlowScene& again = Make();
    EXPECT_EQ(again.data->skins.Owned(), (std::vector<int>{0, 13, 14})) << "renumbered only once";
    EXPECT_EQ(PackedIntArray::Get(keys::kUnlockedSkins), (std::vector<int>{0, 13, 14}));
}

TEST_F(FlowTest, FirstLaunchSetupWaitsForRemoteConfigurationAndRunsOnce) {
    FlowScene& s = Make();
    // Changed before the setup is allowed to run, so the values that end up stored must have been
    // read at that moment and not at start-up.
    s.data->music = 0;  // what remote configuration chose for new players
    s.data->haptic = 0;
    s.Step(3);
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::kFirstMusicSetup)) << "waits for doneFirebase";
    s.gc->doneFirebase = true;
    s.Step();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kFirstMusicSetup, 0), 1);
    // Read with a default of 1, so a 0 can only come from a value that was really stored.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kMusic, 1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kHaptic, 1), 0);
    EXPECT_FLOAT_EQ(s.sound->MusicVolume, 0.f);

    s.data->music = 1;  // a later change of the remote value does not overwrite the player's
    s.Step();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kMusic, 1), 0);
}

TEST_F(FlowTest, ChallengeBeforeTheFirstRemovalSavesNothing) {
    SceneOptions o;
    o.levels = {kFreeRowLevel};
    FlowScene& s = MakePlaying(o);
    // The board is untouched, so there is no progress to keep. It must not be filed under the
    // numbered level's key either, although it was loaded as one.
    s.lc->challenge = true;
    s.world->BroadcastApplicationFocus(false);
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::kCachedLevelChallenge));
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::kCachedLevel));
}

// ---------------------------------------------------------------------------------------------
// Buttons and the review

TEST_F(FlowTest, HintButtonScalesInAndHidesAfterItsTween) {
    FlowScene& s = Make();
    GameObject* btn = GameObject::Create("btnAdNormal");
    btn->SetActive(false);
    s.gc->btnAdNormal = btn;
    s.gc->BtnAdNormalShow();
    EXPECT_TRUE(btn->activeSelf());
    // Covers the whole scale-in, after which the button must stand at full size.
    s.StepSeconds(0.5f);
    EXPECT_NEAR(btn->transform()->localScale().x, 1.f, 1e-3);
    s.gc->BtnAdNormalHide();
    // Hiding plays a tween first and switches the object off when it ends, so the check has to
    // wait for it.
    s.StepSeconds(0.4f);
    EXPECT_FALSE(btn->activeSelf());
}

TEST_F(FlowTest, FeatureButtonsShowHideAndAnnounce) {
    FlowScene& s = Make();
    // The buttons are the HUD's feature buttons' owner's; the flow hides, shows and announces.
    FeatureButtons& buttons = *s.gc->featureButtons;
    buttons.featureBtns.clear();  // this test's own buttons instead of the HUD's
    for (int i = 0; i < 5; ++i) {
        GameObject* b = GameObject::Create("feature" + std::to_string(i));
        b->SetActive(false);
        buttons.featureBtns.push_back(b);
    }
    auto shown = [&] {
        std::vector<int> on;
        for (int i = 0; i < 5; ++i)
            if (buttons.featureBtns[i]->activeSelf()) on.push_back(i);
        return on;
    };
    // A feature whose level is not unlocked keeps its button hidden, also when leaving a mode.
    buttons.featureUnlockLevels = {0, 4, 9, 14, 19};
    s.data->unlockedLevels = {0, 1};
    buttons.ShowButtonUI();
    EXPECT_EQ(shown(), std::vector<int>{0});
    s.data->unlockedLevels.push_back(9);
    buttons.ShowButtonUI();
    EXPECT_EQ(shown(), (std::vector<int>{0, 2}));
    s.gc->SetActiveFeatureBtn(false);
    EXPECT_EQ(shown(), std::vector<int>{0}) << "the shop button stays";
    s.gc->SetActiveFeatureBtn(true);
    EXPECT_EQ(shown(), (std::vector<int>{0, 2}));
    s.gc->SetActiveFeatureBtn(false);

    buttons.featureUnlockLevels = {2, 5, 8, 12, 12};
    buttons.CheckUnlockFeature(12);
    EXPECT_TRUE(buttons.unlockNewFeature);
    EXPECT_EQ(buttons.newFeatureId, 3) << "the first feature announced at that level";
    s.gc->UnlockNewFeature();
    EXPECT_FALSE(buttons.unlockNewFeature);
    EXPECT_TRUE(buttons.featureBtns[3]->activeSelf());
}

TEST_F(FlowTest, ReviewLaunchesOnlyAfterASuccessfulRequest) {
    FlowScene& s = Make();
    RecordingReviewService review;
    s.gc->reviewService = &review;
    // Each of these two calls files one request, which gives the test one to fail and one to
    // grant.
    s.gc->ShowRate();
    s.gc->RequestReview();
    ASSERT_EQ(review.requests.size(), 2u);
    ReviewRequestResult ok;
    ok.ok = true;
    ok.info.token = "flow";
    ReviewRequestResult failed;
    failed.error = "no store";
    // The failed request is completed first and must lead to no launch, nor hold back the good one
    // after it.
    review.CompleteRequest(0, failed);
    review.CompleteRequest(1, ok);
    EXPECT_TRUE(review.launches.empty()) << "completions arrive on the main loop";
    // Completions wait in a queue for the main loop, so the launch happens in this frame and not
    // inside CompleteRequest.
    s.Step();
    ASSERT_EQ(review.launches.size(), 1u);
    // The token from the granted request must arrive unchanged, which ties the launch to that
    // request and not to the failed one.
    EXPECT_EQ(review.launches[0].token, "flow");
}

}  // namespace
}  // namespace quillow::test
