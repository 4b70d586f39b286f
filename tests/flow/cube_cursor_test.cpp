// The keyboard's cube cursor in the game's scene: its moves among the cubes a click could
// reach on small boards, the tap it gives (the click's own road), and the step rule itself.
#include "flow/cube_cursor.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/block.h"
#include "flow/flow_scene.h"
#include "platform/engine/game_object.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"
#include "support/input.h"

namespace quillow::test {
namespace {

TEST(CubeCursorStep, TakesTheNearestSpotThatWayPreferringOnesInLine) {
    // A 3 x 3 grid, 100 px apart, and a lone spot off to the upper right.
    const std::vector<Vector2> spots = {{0, 0},     {100, 0}, {200, 0},   {0, 100},   {100, 100},
                                        {200, 100}, {0, 200}, {100, 200}, {200, 200}, {300, 330}};
    struct Case {
        Vector2 from, dir;
        int next;
    };
    const Case cases[] = {
        {{100, 100}, {1, 0}, 5},     {{100, 100}, {-1, 0}, 3},
        {{100, 100}, {0, 1}, 7},     {{100, 100}, {0, -1}, 1},  // the four neighbours
        {{200, 100}, {1, 0}, -1},                               // nothing that way within 60 degrees
        {{200, 200}, {1, 0}, 9},                                // the lone one, 45 degrees up
        {{0, 0}, {1, 0}, 1},                                    // in line beats the diagonal (100, 100)
        {{100, 100}, {0, 0}, -1},                               // no direction
        {{100.5f, 100}, {-1, 0}, 3},                            // its own spot is no step
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "from " << c.from.x << "," << c.from.y << " dir " << c.dir.x << "," << c.dir.y);
        EXPECT_EQ(NextCursorSpot(spots, c.from, c.dir), c.next);
    }
}

class CubeCursorTest : public SceneTest {
protected:
    FlowScene& Play(const char* level) {
        SceneOptions o;
        o.levels = {level};
        Build(o);
        scene->Step();
        EXPECT_TRUE(scene->WaitForPlay());
        return *scene;
    }
    // Faces the stack straight at the player, so only the front layer is in sight.
    static void FaceFront(FlowScene& s) {
        s.stack->SetRotation(math::Identity());
        s.body->angularVelocity = Vector3(0.f);
        s.Step();
    }
    static int Selected(FlowScene& s) {
        Block* b = s.gc->CursorBlock();
        return b ? b->id : -1;
    }
    // The middle of the cubes on screen.
    static Vector2 BoardMiddle(FlowScene& s) {
        Vector2 sum(0.f);
        int n = 0;
        for (int i = 0; i < int(s.lc->blocks.size()); ++i, ++n) sum += s.ScreenOf(i);
        return sum / float(n);
    }
    static CubeCursorRing* Ring(FlowScene& s) {
        Transform* t = s.canvas->transform()->Find("CubeCursor");
        return t ? t->gameObject()->GetComponent<CubeCursorRing>() : nullptr;
    }
};

TEST_F(CubeCursorTest, KeysMoveTheSelectionAmongTheCubesInSightOfSmallBoards) {
    using K = KeyCode;
    using Chord = std::vector<KeyCode>;
    struct Case {
        const char* level;
        std::vector<Chord> keys;  // the first only shows the cursor on the cube nearest the middle
        Vector2 side;             // where the selection ends, from the board's middle: -1, 0 or 1
    };
    const Case cases[] = {
        {"1|3|1|1|1|1", {{K::L}}, {0, 0}},  // a row across the screen
        {"1|3|1|1|1|1", {{K::L}, {K::L}}, {1, 0}},
        {"1|3|1|1|1|1", {{K::L}, {K::L}, {K::L}, {K::L}}, {1, 0}},  // stays at the end
        {"1|3|1|1|1|1", {{K::L}, {K::J}, {K::J}}, {-1, 0}},
        {"1|3|1|1|1|1", {{K::L}, {K::I}}, {0, 0}},   // nothing above
        {"1|1|3|1|1|1", {{K::K}, {K::K}}, {0, -1}},  // a column
        {"1|1|3|1|1|1", {{K::I}, {K::I}, {K::I}}, {0, 1}},
        {"1|3|3|1|1|1|1|1|1|1|1|1",
         {{K::L}, {K::LeftShift, K::RightArrow}, {K::RightShift, K::UpArrow}},
         {1, 1}},
        {"1|3|3|1|1|1|1|1|1|1|1|1", {{K::L}, {K::J}, {K::K}}, {-1, -1}},
        {"2|2|2|1|1|1|1|1|1|1|1", {{K::L}, {K::L}, {K::I}}, {1, 1}},  // the front four of a cube
        {"2|2|2|1|1|1|1|1|1|1|1", {{K::L}, {K::J}, {K::I}, {K::K}, {K::J}}, {-1, -1}},
        {"3|1|1|1|1|1", {{K::L}, {K::L}, {K::I}, {K::J}, {K::K}}, {0, 0}},  // a row going away
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " after " << c.keys.size() << " keys");
        scene.reset();
        FlowScene& s = Play(c.level);
        FaceFront(s);
        const Vector2 middle = BoardMiddle(s);
        float frontZ = 1e9f;
        for (int i = 0; i < int(s.lc->blocks.size()); ++i)
            frontZ = std::min(frontZ, s.BlockAt(i)->transform()->position().z);
        for (const Chord& chord : c.keys) {
            if (chord.size() == 1)
                PressKey(chord[0]);
            else
                PressKeys(*s.world, {chord[0], chord[1]});
            const int cell = Selected(s);
            ASSERT_GE(cell, 0) << "a cursor key shows the selection";
            EXPECT_LT(s.BlockAt(cell)->transform()->position().z, frontZ + 1.f)
                << "cell " << cell << " is behind";
        }
        const Vector2 d = s.ScreenOf(Selected(s)) - middle;
        auto sign = [](float v) { return std::fabs(v) < 2.f ? 0.f : (v > 0 ? 1.f : -1.f); };
        EXPECT_EQ(sign(d.x), c.side.x);
        EXPECT_EQ(sign(d.y), c.side.y);
        EXPECT_EQ(s.stack->rotation(), math::Identity()) << "Shift+arrows move the cursor, not the stack";
        CubeCursorRing* ring = Ring(s);
        ASSERT_NE(ring, nullptr);
        EXPECT_TRUE(ring->screenRect.Contains(s.ScreenOf(Selected(s)))) << "the ring is drawn around it";
    }
}

TEST_F(CubeCursorTest, SpaceOrReturnTapsTheSelectedCubeAsAClickWould) {
    // Three blocks in a row pointing along the row: only the end one is free.
    FlowScene& s = Play("1|3|1|6|6|6");
    FaceFront(s);
    s.gc->changeColor = false;
    PressKey(KeyCode::Space);
    EXPECT_FALSE(s.gc->CursorShown());
    EXPECT_FALSE(s.gc->UsedSpaceKey()) << "without the cursor Space stays the screenshot key";
    EXPECT_TRUE(s.Cues().empty());

    int freeCell = -1;
    for (int i = 0; i < 3; ++i)
        if (s.lc->CheckFreeToMove(i, s.lc->blocks[size_t(i)])) freeCell = i;
    ASSERT_GE(freeCell, 0);
    PressKey(KeyCode::L);  // shows the cursor on the middle cube, which is blocked
    const int blocked = Selected(s);
    ASSERT_NE(blocked, freeCell);
    PressKey(KeyCode::Space);
    EXPECT_EQ(s.lc->blocks[size_t(blocked)], 6) << "a blocked cube stays";
    ASSERT_FALSE(s.Cues().empty());
    EXPECT_EQ(s.Cues().back(), s.sound->blockFailSfx);
    EXPECT_TRUE(s.BlockAt(blocked)->failMove) << "and bumps";
    s.StepSeconds(0.6f);

    // Walk to the free end, whichever side it is on, and press Return.
    const KeyCode toFree = s.ScreenOf(freeCell).x > s.ScreenOf(blocked).x ? KeyCode::L : KeyCode::J;
    PressKey(toFree);
    ASSERT_EQ(Selected(s), freeCell);
    PressKey(KeyCode::Return);
    EXPECT_EQ(s.lc->blocks[size_t(freeCell)], 0);
    EXPECT_EQ(s.Cues().back(), s.sound->blockSuccessSfx.at(0));
    s.Step();
    EXPECT_EQ(Selected(s), blocked) << "the selection passes to the nearest cube still there";

    // The pointer takes over again: a click hides the cursor.
    s.Tap(s.ScreenOf(blocked));
    EXPECT_FALSE(s.gc->CursorShown());
    CubeCursorRing* ring = Ring(s);
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->screenRect.width, 0.f);
}

}  // namespace
}  // namespace quillow::test
