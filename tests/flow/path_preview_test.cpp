// The path preview on hover and the peel view in the game's scene: the preview's blocker is the
// move rule's on a table of boards, it stays off where it must, the peel hides layers that still
// block and lets clicks through, and neither asks for a frame while nothing changes.
#include "flow/path_preview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/block.h"
#include "core/level_controller.h"
#include "flow/cube_cursor.h"
#include "flow/flow_scene.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/transform.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/renderer.h"
#include "platform/render/view_digest.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "progress/stored_keys.h"
#include "rules/level_string.h"
#include "rules/move_rule.h"
#include "screens/game_hud.h"
#include "support/input.h"

namespace quillow::test {
namespace {

TEST(PathDots, SpacedAlongTheLineAndBounded) {
    struct Case {
        Vector2 from, to;
        float spacing;
        size_t count;
    };
    const Case cases[] = {
        {{0, 0}, {100, 0}, 10, 10},   // 0..90: the last is no nearer the end than half a step
        {{0, 0}, {0, -106}, 10, 11},  // 0..100, either way
        {{0, 0}, {0, -104}, 10, 10},  // ... 100 is too near the end
        {{5, 5}, {5, 5}, 10, 0},      // no line
        {{0, 0}, {9, 0}, 10, 0},      // shorter than a step
        {{0, 0}, {100, 0}, 0, 0},     // no spacing
        {{0, 0}, {1e9f, 0}, 1, 512},  // held to a few hundred dots
        {{0, 0}, {NAN, 0}, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y);
        const std::vector<Vector2> dots = PathDots(c.from, c.to, c.spacing);
        EXPECT_EQ(dots.size(), c.count);
        if (!dots.empty()) EXPECT_EQ(dots.front(), c.from);
    }
}

class PathPreviewTest : public SceneTest {
protected:
    FlowScene& Play(const std::string& level) {
        scene.reset();
        SceneOptions o;
        o.levels = {level};
        Build(o);
        scene->Step();
        EXPECT_TRUE(scene->WaitForPlay());
        FaceFront();
        return *scene;
    }
    // The stack straight at the player: a board one cell deep (xSize 1) shows every cube.
    void FaceFront() {
        scene->stack->SetRotation(math::Identity());
        scene->body->angularVelocity = Vector3(0.f);
        scene->Step();
    }
    void Hover(Vector2 at) {
        Input::Enqueue(InputEvent::PointerMove(at));
        scene->Step();
    }
    int PreviewCell() const {
        Block* b = scene->gc->PreviewBlock();
        return b ? b->id : -1;
    }
    int BlockerCell() const {
        Block* b = scene->gc->PreviewBlocker();
        return b ? b->id : -1;
    }
    template <class T>
    T* Drawn(const char* name) const {
        Transform* t = scene->canvas->transform()->Find(name);
        return t ? t->gameObject()->GetComponent<T>() : nullptr;
    }
    bool Hidden(int cell) const {
        Renderer* r = scene->BlockAt(cell)->GetComponentInChildren<Renderer>(true);
        return r && r->hidden;
    }
};

TEST_F(PathPreviewTest, TheHoveredCubesBlockerIsTheMoveRulesOnEachBoard) {
    // Flat boards (one cell deep) facing the player, so each cube is under its own screen point;
    // and two deeper ones where the pick decides which cube is hovered.
    const std::vector<std::string> boards = {
        "1|3|1|6|6|6",               // a row all leaving one way: the last one is free
        "1|3|1|6|5|6",               // facing pairs
        "1|1|3|1|2|2",               // a column: down free, up blocked, up free
        "1|3|3|6|-1|5|2|2|2|1|6|1",  // a hole and mixed ways
        "1|4|1|6|-1|-1|5",           // far blocker over empty cells
        "1|2|2|6|7|2|2",             // a puzzle cube blocks too
        "2|2|2|4|3|4|3|1|2|5|6",     // the depth codes: the pick's cube, the rule's blocker
        "3|3|3|1|2|3|4|5|6|1|2|3|4|5|6|1|2|3|4|5|6|1|2|3|4|5|6|1|2|3",
    };
    for (const std::string& level : boards) {
        FlowScene& s = Play(level);
        const Board board = ParseLevelString(level).board;
        int hovered = 0;
        for (int cell = 0; cell < int(board.blocks.size()); ++cell) {
            if (!IsOccupied(board.blocks[size_t(cell)])) continue;
            SCOPED_TRACE(level + " pointer on cell " + std::to_string(cell));
            Hover(s.ScreenOf(cell));
            const int picked = PreviewCell();
            if (board.xSize == 1 && board.blocks[size_t(cell)] != Code(BlockType::PUZZLE))
                EXPECT_EQ(picked, cell) << "a flat board shows every cube";
            if (picked < 0) continue;
            ++hovered;
            const MoveCheck rule = CheckMove(board, picked, board.blocks[size_t(picked)]);
            EXPECT_EQ(BlockerCell(), rule.blocker);
            PathPreviewLine* line = Drawn<PathPreviewLine>("PathPreview");
            CubeCursorRing* ring = Drawn<CubeCursorRing>("PathPreviewBlocker");
            ASSERT_NE(line, nullptr);
            ASSERT_NE(ring, nullptr);
            EXPECT_EQ(line->blocked, !rule.free);
            // A free cube's way runs across the screen unless it points at or away from the
            // player (LEFT and RIGHT face the camera here); a blocker next to it leaves no gap.
            const int code = board.blocks[size_t(picked)];
            if (rule.free && code != Code(BlockType::LEFT) && code != Code(BlockType::RIGHT))
                EXPECT_GT(glm::length(line->to - line->from), 1.f) << "a line is drawn";
            if (rule.free)
                EXPECT_EQ(ring->screenRect.width, 0.f) << "no outline on a free cube's way";
            else
                EXPECT_TRUE(ring->screenRect.Contains(s.ScreenOf(rule.blocker))) << "the blocker is outlined";
        }
        EXPECT_GT(hovered, 0) << level;
    }
}

TEST_F(PathPreviewTest, OffInChallengesTheDailyPuzzleWithTheSwitchWhilePressedAndUnderAScreen) {
    const std::string level = "1|3|1|6|5|6";
    struct Case {
        const char* what;
        std::function<void(FlowScene&)> set;
    } cases[] = {
        {"a challenge", [](FlowScene& s) { s.lc->challenge = true; }},
        {"the daily puzzle", [](FlowScene& s) { s.lc->daily = true; }},
        {"the switch off", [](FlowScene&) { PlayerPrefs::SetInt(keys::kPathPreview, 0); }},
        {"a button held",
         [](FlowScene& s) {
             Input::Enqueue(InputEvent::PointerMove(s.ScreenOf(0) + Vector2(1, 0)));
             Input::Enqueue(InputEvent::PointerDown(s.ScreenOf(0) + Vector2(1, 0)));
         }},
        {"a screen over the board", [](FlowScene& s) { s.gc->ShowPopupSetting(); }},
        {"a touch screen", [](FlowScene&) { Input::SetTouchSupported(true); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::SetInt(keys::kPathPreview, 1);
        FlowScene& s = Play(level);
        Hover(s.ScreenOf(0));
        ASSERT_EQ(PreviewCell(), 0) << "shown before";
        c.set(s);
        s.Step();
        Hover(s.ScreenOf(0) + Vector2(2, 0));
        EXPECT_EQ(PreviewCell(), -1);
        PathPreviewLine* line = Drawn<PathPreviewLine>("PathPreview");
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->from, line->to) << "nothing drawn";
        Input::SetTouchSupported(false);
        Input::Enqueue(InputEvent::PointerUp(s.ScreenOf(0)));
        s.Step();
    }
}

TEST_F(PathPreviewTest, PeelHidesLayersThatStillBlockAndClicksReachTheCubesBehind) {
    // 5x5x5 of UP cubes with the centre column pointing RIGHT: layers 0, 1 and 2.
    std::string level = "5|5|5";
    for (int i = 0; i < 125; ++i) level += i == 62 ? "|4" : "|2";
    FlowScene& s = Play(level);
    EXPECT_EQ(s.lc->DeepestPeelLayer(), 2);
    auto hiddenCount = [&] {
        int n = 0;
        for (int i = 0; i < 125; ++i) n += Hidden(i);
        return n;
    };
    EXPECT_FALSE(Hidden(0)) << "a corner is drawn";
    EXPECT_TRUE(Hidden(62)) << "the centre is enclosed";
    PressKey(KeyCode::P);
    EXPECT_EQ(s.lc->PeelDepth(), 1);
    for (int i : {0, 4, 24, 124}) EXPECT_TRUE(Hidden(i)) << "surface cube " << i << " peeled";
    EXPECT_FALSE(Hidden(62 - 25 - 5 - 1)) << "a cube of layer 1 now in sight";
    PressKey(KeyCode::P);
    EXPECT_EQ(s.lc->PeelDepth(), 2);
    EXPECT_FALSE(Hidden(62));
    EXPECT_EQ(hiddenCount(), 124) << "only the centre is left";

    // The centre is the only cube drawn: a click on it reaches it, and the peeled cubes still
    // keep it in (the rule is the board's, not the view's).
    const std::vector<int> before = s.lc->blocks;
    s.TapCell(62);
    EXPECT_EQ(s.lc->blocks, before) << "a peeled cube still blocks";
    EXPECT_EQ(s.gc->currentBlock.get(), s.BlockAt(62)) << "the click went through to the centre";

    s.StepSeconds(1.f);  // the centre's bump is over: it covers again
    PressKey(KeyCode::P);
    EXPECT_EQ(s.lc->PeelDepth(), 0) << "from the deepest back to the whole stack";
    EXPECT_FALSE(Hidden(0));
    EXPECT_TRUE(Hidden(62));

    // A new board starts whole.
    PressKey(KeyCode::P);
    s.gc->OnButtonRestart();
    ASSERT_TRUE(s.WaitForPlay());
    EXPECT_EQ(s.lc->PeelDepth(), 0);
}

TEST_F(PathPreviewTest, ALayerFollowsTheBoardWhenACubeLeaves) {
    // 3x3x3 of UP cubes: the top layer may leave, the centre is layer 1.
    std::string level = "3|3|3";
    for (int i = 0; i < 27; ++i) level += "|2";
    FlowScene& s = Play(level);
    PressKey(KeyCode::P);
    ASSERT_EQ(s.lc->PeelDepth(), 1);
    ASSERT_FALSE(Hidden(13));
    // The top face's middle leaves (as a hint sends it): the centre is surface now and so is
    // peeled, and with no layer 1 left the view is whole again.
    s.lc->RemoveCell(22);
    s.BlockAt(22)->MoveAway();
    EXPECT_EQ(s.lc->DeepestPeelLayer(), 0);
    EXPECT_EQ(s.lc->PeelDepth(), 0);
    EXPECT_FALSE(Hidden(0));
}

TEST_F(PathPreviewTest, ThePeelButtonShowsOnLargeBoardsWithAnInside) {
    auto full = [](int x, int y, int h) {
        std::string level = std::to_string(x) + "|" + std::to_string(y) + "|" + std::to_string(h);
        for (int i = 0; i < x * y * h; ++i) level += "|2";
        return level;
    };
    struct Case {
        std::string level;
        bool shown;
    } cases[] = {
        {full(4, 4, 4), true}, {full(3, 3, 3), false}, {full(6, 2, 6), false}, {full(5, 3, 4), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level.substr(0, 6));
        FlowScene& s = Play(c.level);
        s.Step();
        Button* peel = s.scene.hud->peelBtn.get();
        ASSERT_NE(peel, nullptr);
        EXPECT_EQ(peel->gameObject()->activeInHierarchy(), c.shown);
        if (!c.shown) continue;
        s.TapButton(peel->gameObject());
        EXPECT_EQ(s.lc->PeelDepth(), 1) << "the button peels as P does";
        PressKey(KeyCode::P);
        EXPECT_EQ(s.lc->PeelDepth(), 0) << "P once, not twice, while the button shows";
    }
}

TEST_F(PathPreviewTest, APreviewOrAPeelAsksForNoFrameWhileNothingChanges) {
    std::string level = "1|4|4";
    for (int i = 0; i < 16; ++i) level += i % 3 ? "|6" : "|5";
    FlowScene& s = Play(level);
    RedrawGate gate;
    const OverlayBuilder overlay = [](World& w, UiDrawList& list) { UiSystem::BuildDrawList(w, list); };
    auto frame = [&] {
        s.Step();
        return gate.NeedsDraw(*s.world, overlay);
    };
    Hover(s.ScreenOf(5));
    ASSERT_EQ(PreviewCell(), 5);
    ASSERT_TRUE(s.StepUntil([&] { return !frame(); }, 5.f)) << "the view never came to rest";
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(frame()) << "still frame " << i << " with the preview shown";
    Hover(s.ScreenOf(6));
    EXPECT_TRUE(gate.NeedsDraw(*s.world, overlay)) << "the pointer moved to another cube";

    // Peeled, the board rests as well.
    std::string box = "4|4|4";
    for (int i = 0; i < 64; ++i) box += "|2";
    FlowScene& peeled = Play(box);
    PressKey(KeyCode::P);
    ASSERT_EQ(peeled.lc->PeelDepth(), 1);
    RedrawGate still;
    auto peeledFrame = [&] {
        peeled.Step();
        return still.NeedsDraw(*peeled.world, overlay);
    };
    ASSERT_TRUE(peeled.StepUntil([&] { return !peeledFrame(); }, 5.f))
        << "the peeled view never came to rest";
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(peeledFrame()) << "still peeled frame " << i;
}

}  // namespace
}  // namespace quillow::test
