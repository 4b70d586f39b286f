// Scene tests of the board components: LevelController, Block and FadingObject in the game's
// scene from the builder, headless on a fixed 1/60 s clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/block.h"
#include "core/fading_object.h"
#include "core/level_controller.h"
#include "generation/level_validator.h"
#include "modes/endless/endless_controller.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/frame_renderer.h"
#include "platform/render/grid_occlusion.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"
#include "progress/data.h"
#include "progress/packed_int_array.h"
#include "progress/saved_boards.h"
#include "progress/stored_keys.h"
#include "rules/level_string.h"
#include "scene/block_templates.h"
#include "services/analytics_controller.h"
#include "services/attribution_tracking.h"
#include "services/plugin_controller.h"
#include "skins/skin_dresser.h"
#include "support/process.h"
#include "support/scene_test.h"
#include "support/seed.h"

namespace quillow {
namespace {

constexpr float kFrame = 1.f / 60.f;

// Rotated directions carry float rounding (cos 45° is not exact), so points built from them are
// compared within a small distance.
::testing::AssertionResult Near(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    const float d = math::Distance(actual, expected);
    if (d <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is " << d << " from ("
           << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// The game's scene from the builder, playing a level resource of the given lines; the tests
// drive its LevelController directly. The tutorial flags are set as shown so that the board
// alone decides when the stack may turn.
class BoardScene : public test::SceneTest {
protected:
    // Builds the scene and runs its start-up (which reads the first board), so a board loaded
    // next is not replaced by it.
    void Build(const std::vector<std::string>& levelLines = {"1|1|1|2"}) {
        scene.reset();
        test::TestSceneOptions options;
        options.levels = levelLines;
        SceneTest::Build(options);
        world = scene->world.get();
        stack = scene->stack;
        lc = scene->lc;
        analytics = scene->analytics;
        adjust = scene->adjust;
        plugin = scene->plugin;
        Step();
        // The player has reached every level of the set, so any of them may be stored to play
        // (a stored level that is not unlocked is held to the open ones; tests/progress).
        std::vector<int> open = PackedIntArray::Get(keys::kUnlockedLevels);
        for (int level = 0; level < int(levelLines.size()); ++level) open.push_back(level);
        PackedIntArray::Set(keys::kUnlockedLevels, open);
    }

    const BlockTemplates& templates() const { return scene->scene.templates; }

    void Load(const std::string& level, int index = 0) {
        lc->ClearAllBlock(false);
        lc->currentLevel = index;
        ASSERT_TRUE(lc->GetLevelFromString(level, false)) << level;
    }

    void Step(int frames = 1) { scene->Step(frames); }

    // Steps until the condition holds; false after `seconds` of game time.
    bool StepUntil(const std::function<bool()>& done, float seconds = 10.f) {
        return scene->StepUntil(done, seconds);
    }

    bool WaitForPlay() { return scene->WaitForPlay(); }

    Block* BlockAt(int cell) const {
        GameObject* obj = lc->blockList.at(size_t(cell)).get();
        return obj ? obj->GetComponent<Block>() : nullptr;
    }

    Vector3 PosOf(int cell) const { return BlockAt(cell)->transform()->localPosition(); }

    // What a tap on a free block does to the board.
    void SendAway(int cell) {
        ASSERT_TRUE(lc->CheckFreeToMove(*BlockAt(cell))) << "cell " << cell;
        BlockAt(cell)->MoveAway();
        lc->blocks[size_t(cell)] = 0;
    }

    // "Complete_Level_" events of any level sent so far.
    int Completions() const {
        const auto& names = scene->recordedAnalytics.names();
        return int(std::count_if(names.begin(), names.end(),
                                 [](const std::string& n) { return n.rfind("Complete_Level_", 0) == 0; }));
    }

    int Count(const std::vector<std::string>& list, const std::string& value) const {
        return int(std::count(list.begin(), list.end(), value));
    }

    World* world = nullptr;
    Transform* stack = nullptr;
    LevelController* lc = nullptr;
    AnalyticsController* analytics = nullptr;
    AttributionTracking* adjust = nullptr;
    PluginController* plugin = nullptr;
};

// A 3x3x3 stack whose eight corners are placeholders: they start last (0.45 s) and are not
// waited for, so play starts while they are still flying.
std::string CornerlessCube() {
    std::string s = "3|3|3";
    for (int i = 0; i < 27; ++i) {
        const int x = i % 3, y = (i / 3) % 3, h = i / 9;
        const bool corner = (x != 1 && y != 1 && h != 1);
        s += '|';
        s += corner ? std::string("-1") : std::to_string(1 + i % 6);
    }
    return s;
}

TEST_F(BoardScene, FlyInStartsPlayOnlyWhenEveryOccupiedBlockHasLanded) {
    Build();
    Load(CornerlessCube());
    ASSERT_EQ(lc->blockList.size(), 27u);
    EXPECT_TRUE(lc->checkingInteract);
    // Spawned at the fly-in start: cell 0 at ((b + s(b))·12, c·12, (a + s(a))·12) = (-132, -120, -132).
    EXPECT_EQ(PosOf(0), Vector3(-132.f, -120.f, -132.f));
    EXPECT_FLOAT_EQ(BlockAt(13)->delayTime, 0.01f);
    EXPECT_FLOAT_EQ(BlockAt(0)->delayTime, 0.45f);

    Step();
    EXPECT_TRUE(BlockAt(13)->movingToPos) << "the centre starts on the first frame";
    EXPECT_FALSE(BlockAt(1)->movingToPos);

    // Play starts only once every occupied cell's block has landed, and no later than the frame
    // after the last one lands (the controller may update before the blocks in a frame).
    auto allLanded = [&] {
        for (int i = 0; i < 27; ++i)
            if (IsOccupied(lc->blocks[size_t(i)]) && !BlockAt(i)->canInteract) return false;
        return true;
    };
    int frame = 1, landedFrame = -1;
    for (; frame < 600 && !lc->started; ++frame) {
        Step();
        if (allLanded() && landedFrame < 0) landedFrame = frame;
        if (lc->started) {
            ASSERT_GE(landedFrame, 0) << "frame " << frame << ": play started before every block landed";
            for (int i = 0; i < 27; ++i)
                if (IsOccupied(lc->blocks[size_t(i)])) {
                    EXPECT_EQ(PosOf(i), lc->GetOriginPos(i)) << "cell " << i;
                }
        } else if (landedFrame >= 0) {
            EXPECT_LE(frame - landedFrame, 0) << "every block landed at frame " << landedFrame
                                              << " but play had not started by frame " << frame + 1;
        }
    }
    EXPECT_GT(landedFrame, 10) << "the fly-in takes a while";
    EXPECT_LE(frame - 1 - landedFrame, 1);
    ASSERT_TRUE(lc->started);
    EXPECT_FALSE(lc->checkingInteract);
    EXPECT_FALSE(BlockAt(0)->canInteract) << "placeholders are not waited for";
    // Landed blocks carry their direction exactly.
    EXPECT_NEAR(math::Distance(BlockAt(1)->Down(), Vector3(0, 1, 0)), 0.f, 1e-5f);  // code 2: UP
}

TEST_F(BoardScene, LeavingBlockFadesAfterTenUnitsAndIsDeactivatedAboutASecondLater) {
    Build();
    Load("1|1|1|4");  // one RIGHT block: leaves along +z
    ASSERT_TRUE(WaitForPlay());
    Block* b = BlockAt(0);
    SendAway(0);
    ASSERT_TRUE(b->movingAway);
    EXPECT_FLOAT_EQ(b->speed, 100.f);  // movingAwaySpeed at scale 10
    EXPECT_FLOAT_EQ(b->acc, 10.f);

    ASSERT_TRUE(StepUntil([&] { return b->hide; }, 1.f));
    const float fadeStart = Time::time();
    EXPECT_GE(math::Distance(b->originPos, PosOf(0)), 10.f);
    EXPECT_LT(math::Distance(b->originPos, PosOf(0)), 12.f);

    // The fade works on the block's own material instances (body, arrow, sign), switched to
    // alpha blending; the arrow's queue is above the body's so it is drawn over it.
    ASSERT_GE(b->fading->Materials.size(), 3u);
    for (size_t i = 0; i < b->fading->Materials.size(); ++i) {
        const Material& m = *b->fading->Materials[i];
        EXPECT_EQ(m.GetInt("_SrcBlend"), 5);
        EXPECT_EQ(m.GetInt("_DstBlend"), 10);
        EXPECT_EQ(m.GetInt("_ZWrite"), 0);
        EXPECT_TRUE(m.IsKeywordEnabled("_ALPHABLEND_ON"));
        EXPECT_EQ(m.renderQueue, 3000 * int(i + 1));
    }
    EXPECT_FLOAT_EQ(scene->scene.skins->tables().boxMats[0]->color().a, 1.f)
        << "the shared look stays opaque";

    ASSERT_TRUE(StepUntil([&] { return !b->gameObject()->activeSelf(); }, 3.f));
    EXPECT_NEAR(Time::time() - fadeStart, 1.f, 0.05f);
    EXPECT_NEAR(b->fading->Materials[0]->color().a, 0.2f, 1e-4f);
    EXPECT_GT(PosOf(0).z, 100.f) << "still moving when it vanishes";
}

TEST_F(BoardScene, BlockedBlockBumpsToTheStopCellAndBackAndIgnoresASecondBump) {
    Build();
    // Five columns: a LEFT block in column 4 whose only blocker stands in column 0.
    Load("5|1|1|1|-1|-1|-1|3");
    ASSERT_TRUE(WaitForPlay());
    Block* b = BlockAt(4);
    EXPECT_FALSE(lc->CheckFreeToMove(*b));
    // The centre of column 1 plus 2 units toward column 0.
    EXPECT_TRUE(Near(b->failMovetarget, Vector3(0.f, 0.f, -12.f)));
    EXPECT_TRUE(b->failMove);
    const Vector3 target = b->failMovetarget;

    b->FailMove(Vector3(0.f, 0.f, 40.f));
    EXPECT_EQ(b->failMovetarget, target) << "a second bump is ignored";
    EXPECT_FALSE(lc->CheckFreeToMove(*b));
    EXPECT_EQ(b->failMovetarget, target);

    float minZ = PosOf(4).z;
    std::vector<float> backSteps;
    float last = PosOf(4).z;
    ASSERT_TRUE(StepUntil(
        [&] {
            const float z = PosOf(4).z;
            minZ = std::min(minZ, z);
            if (b->failMoveBack && z > last) backSteps.push_back(z - last);
            last = z;
            return !b->failMove && !b->failMoveBack;
        },
        2.f));
    EXPECT_FLOAT_EQ(minZ, -12.f);
    EXPECT_EQ(PosOf(4), Vector3(0.f, 0.f, 20.f));
    ASSERT_FALSE(backSteps.empty());
    EXPECT_NEAR(backSteps.front(), 100.f * 0.8f * kFrame, 1e-3f) << "the way back runs at 0.8 speed";
    EXPECT_EQ(lc->blocks[4], 3) << "a bump leaves the board as it was";
    // Home again, the block can be bumped anew.
    EXPECT_FALSE(lc->CheckFreeToMove(*b));
    EXPECT_TRUE(b->failMove);
}

TEST_F(BoardScene, TouchedNeighbourIsNudgedOneUnitAndReturns) {
    Build();
    Load("2|1|1|4|3");  // two blocks facing each other
    ASSERT_TRUE(WaitForPlay());
    Block* a = BlockAt(0);
    Block* n = BlockAt(1);
    EXPECT_FALSE(lc->CheckFreeToMove(*a));
    EXPECT_TRUE(Near(a->failMovetarget, Vector3(0.f, 0.f, -3.f)));  // its own cell plus 2 units

    float maxZ = PosOf(1).z;
    bool sawSource = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            maxZ = std::max(maxZ, PosOf(1).z);
            if (n->sourceObj.get() == a->gameObject()) sawSource = true;
            return sawSource && !n->failMove && !n->failMoveBack && !a->failMove && !a->failMoveBack;
        },
        2.f));
    EXPECT_TRUE(sawSource) << "the nudge comes through the trigger contact";
    EXPECT_FLOAT_EQ(maxZ, 6.f) << "0.1 x scale 10 along the bumping block's direction";
    EXPECT_EQ(PosOf(1), Vector3(0.f, 0.f, 5.f));
    EXPECT_EQ(n->sourceObj.get(), nullptr) << "forgotten once home again";
    EXPECT_FALSE(a->canCollide) << "one nudge per move";
}

TEST_F(BoardScene, EndOfLevelSequenceRunsOnce) {
    Build({"1|1|1|2", "1|1|1|1"});
    Load("1|1|1|2", 0);
    ASSERT_TRUE(WaitForPlay());
    SendAway(0);
    Step(120);
    EXPECT_FALSE(lc->started);
    EXPECT_EQ(Count(scene->recordedAnalytics.names(), "Complete_Level_0"), 1);
    EXPECT_EQ(Count(scene->recordedAttribution.events, adjust->LevelMilestoneToken(0)), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::AdjustLogLevelKey(0), 0), 1);

    // A replay sends the event again but the milestone only once per installation.
    Load("1|1|1|2", 0);
    ASSERT_TRUE(WaitForPlay());
    SendAway(0);
    Step(10);
    EXPECT_EQ(Count(scene->recordedAnalytics.names(), "Complete_Level_0"), 2);
    EXPECT_EQ(Count(scene->recordedAttribution.events, adjust->LevelMilestoneToken(0)), 1);
}

TEST_F(BoardScene, AutoEscapeTakesTheLowestFreeBlockThreeTimes) {
    struct Case {
        const char* level;
        std::vector<int> leaving;  // cells sent away, in order
        std::vector<int> left;     // board after the hint
    };
    const std::vector<Case> cases = {
        // Only column 2 is free at first, then 1, then 0: all three go in one reward.
        {"3|1|1|4|4|4", {2, 1, 0}, {0, 0, 0}},
        // Each pass chooses after the last removal: LEFT at the edge first, then from the right.
        {"4|1|1|3|4|4|4", {0, 3, 2}, {0, 4, 0, 0}},
        {"2|1|1|4|3", {}, {4, 3}},  // nothing free: nothing changes, nothing bumps
        {"1|1|1|1", {0}, {0}},      // one block: the first pass ends it
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Load(c.level);
        ASSERT_TRUE(WaitForPlay());
        lc->AutoEscape();
        EXPECT_EQ(lc->blocks, c.left);
        for (int i = 0; i < int(lc->blocks.size()); ++i) {
            const bool sent = std::find(c.leaving.begin(), c.leaving.end(), i) != c.leaving.end();
            EXPECT_EQ(BlockAt(i)->movingAway, sent) << "cell " << i;
            EXPECT_FALSE(BlockAt(i)->failMove) << "the hint never bumps";
        }
    }
}

// The designers' step: the lowest free block leaves, and every blocked block asked before it bumps.
TEST_F(BoardScene, GetNextMoveSendsTheLowestFreeBlockAndBumpsTheBlockedOnesAskedBefore) {
    Build();
    Load("3|1|1|4|4|4");
    ASSERT_TRUE(WaitForPlay());
    std::vector<std::string> moves;
    for (int call = 0; call < 4; ++call) {
        LogCapture log;
        lc->GetNextMove();
        for (const auto& line : log.lines())
            if (line.message.rfind("Move:", 0) == 0) moves.push_back(line.message);
        if (call == 0) {
            EXPECT_TRUE(BlockAt(0)->failMove && BlockAt(1)->failMove) << "asked first, both blocked";
            EXPECT_FALSE(BlockAt(2)->failMove);
        }
    }
    EXPECT_EQ(moves, (std::vector<std::string>{"Move:2", "Move:1", "Move:0"}));
    EXPECT_EQ(lc->blocks, (std::vector<int>{0, 0, 0}));
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(BlockAt(i)->movingAway) << "cell " << i;

    // No free block: the board stays as it is, but the blocks asked still bump.
    Load("2|1|1|4|3");
    ASSERT_TRUE(WaitForPlay());
    LogCapture log;
    lc->GetNextMove();
    EXPECT_FALSE(log.Contains("Move:"));
    EXPECT_EQ(lc->blocks, (std::vector<int>{4, 3}));
    EXPECT_TRUE(BlockAt(0)->failMove && BlockAt(1)->failMove);
}

// On random boards the hint sends away exactly the first three cells of the greedy play.
TEST_F(BoardScene, AutoEscapeRemovesTheFirstThreeCellsOfTheGreedyPlay) {
    const unsigned seed = test::TestSeed();
    SCOPED_TRACE(testing::Message() << "QUILLOW_TEST_SEED=" << seed);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> code(-1, 7);
    Build();
    for (int round = 0; round < 12; ++round) {
        Board board;
        board.xSize = 3;
        board.ySize = 2;
        board.height = 2;
        for (int i = 0; i < board.CellCount(); ++i) board.blocks.push_back(code(rng));
        const std::string level = WriteLevelString(board);
        SCOPED_TRACE(level);
        Load(level);
        ASSERT_TRUE(WaitForPlay());
        std::vector<int> expected = board.blocks;
        for (int cell : FindMoveSequence(board, 3)) expected[size_t(cell)] = 0;
        lc->AutoEscape();
        EXPECT_EQ(lc->blocks, expected);
    }
}

TEST_F(BoardScene, AutoEscapeTakesAPuzzleBlockWhenItIsTheLowestFreeCell) {
    Build();
    Load("3|1|1|7|4|4");
    ASSERT_TRUE(WaitForPlay());
    Block* puzzle = BlockAt(0);
    ASSERT_TRUE(puzzle->puzzle);
    lc->AutoEscape();
    EXPECT_EQ(lc->blocks, (std::vector<int>{0, 0, 0}));
    EXPECT_FALSE(puzzle->movingAway);
    EXPECT_TRUE(BlockAt(1)->movingAway);
    EXPECT_TRUE(BlockAt(2)->movingAway);
    Step(30);
    EXPECT_FLOAT_EQ(puzzle->transform()->localScale().x, 0.f) << "shrunk away in 0.3 s";
    EXPECT_TRUE(puzzle->gameObject()->activeSelf());
}

// The board in play reaches the save at the end of every frame in which a block left, as one
// commit however many left; a frame without a change writes nothing, a cleared board is the
// level end's, and a board replaced within the frame is not written.
TEST_F(BoardScene, TheBoardInPlayIsCachedOnceAtTheEndOfEachFrameABlockLeft) {
    struct Case {
        const char* level;
        std::function<void(LevelController&)> act;
        int commits;         // in the frame of the change
        int cachedLevel;     // "CachedLevel" after it
        const char* cached;  // "CachedLevelData" after it
    };
    const std::vector<Case> cases = {
        {"4|1|1|3|4|4|4", [](LevelController& l) { l.AutoEscape(); }, 1, 0, "4|1|1|-1|4|-1|-1"},
        {"3|1|1|4|4|4", [](LevelController& l) { l.GetNextMove(); }, 1, 0, "3|1|1|4|4|-1"},
        {"3|1|1|4|4|4", [](LevelController& l) { l.AutoEscape(); }, 1, -1, ""},  // the level end's commit
        {"4|1|1|3|4|4|4",
         [](LevelController& l) {
             l.AutoEscape();
             l.RestartLevel();
         },
         0, -1, ""},
    };
    // A save file, so that its commits are counted.
    const test::TempDir dataDir("prefs");
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dataDir.path()));
    test::SkipTutorials();
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        Load(c.level);
        ASSERT_TRUE(WaitForPlay());
        SavedBoards::DropNumbered();
        int commits = PlayerPrefs::CommitCount();
        Step(20);
        EXPECT_EQ(PlayerPrefs::CommitCount(), commits) << "frames without a change write nothing";
        c.act(*lc);
        Step();
        EXPECT_EQ(PlayerPrefs::CommitCount() - commits, c.commits);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kCachedLevel, -1), c.cachedLevel);
        EXPECT_EQ(PlayerPrefs::GetString(keys::kCachedLevelData), c.cached);
        if (c.cachedLevel < 0) continue;
        commits = PlayerPrefs::CommitCount();
        Step(20);
        EXPECT_EQ(PlayerPrefs::CommitCount(), commits) << "nothing more once the change is written";
    }
}

// A full n x n x n board of DOWN blocks.
std::string SolidCube(int n) {
    std::string s = std::to_string(n) + "|" + std::to_string(n) + "|" + std::to_string(n);
    for (int i = 0; i < n * n * n; ++i) s += "|1";
    return s;
}

// The board seen through a recording renderer, with the camera where the game puts it and the
// stack at its resting view.
class BoardView : public BoardScene {
protected:
    void BuildView(float orthographicSize = 60.f) {
        Build();
        camera = scene->camera;
        camera->transform()->SetPosition(Vector3(0, 0, -800));
        camera->farClipPlane = 2000;
        camera->orthographicSize = orthographicSize;
        lc->cullByView = true;
    }

    Renderer* Body(int cell) const { return BlockAt(cell)->GetComponentsInChildren<Renderer>(true).at(0); }

    // A block with renderers, all of them hidden (a placeholder has none).
    bool Hidden(int cell) const {
        const std::vector<Renderer*> renderers = BlockAt(cell)->GetComponentsInChildren<Renderer>(true);
        return !renderers.empty() &&
               std::all_of(renderers.begin(), renderers.end(), [](Renderer* r) { return r->hidden; });
    }

    std::vector<int> HiddenCells() const {
        std::vector<int> cells;
        for (int i = 0; i < int(lc->blockList.size()); ++i)
            if (BlockAt(i) && Hidden(i)) cells.push_back(i);
        return cells;
    }

    // The cells whose body is drawn this frame, from the body batch's instance positions.
    std::vector<int> DrawnCells() {
        renderer.Render(*world);
        std::vector<int> cells;
        const DrawList& list = renderer.lastLists().at(0);
        for (const DrawBatch& batch : list.opaqueBatches()) {
            if (batch.submesh != 0) continue;
            for (uint32_t k = 0; k < batch.instanceCount; ++k) {
                const Vector3 p(list.instances()[batch.firstInstance + k][3]);
                for (int i = 0; i < int(lc->blockList.size()); ++i)
                    if (math::Distance(Body(i)->transform()->position(), p) < 1e-3f) cells.push_back(i);
            }
        }
        std::sort(cells.begin(), cells.end());
        return cells;
    }

    HeadlessRenderer renderer{true};
    Camera* camera = nullptr;
};

TEST_F(BoardView, HiddenNeedsAllTwentySixNeighboursInPlace) {
    struct Case {
        int missing;  // cell left as a placeholder, -1 for none
        const char* what;
    };
    // Cell 13 is the centre of the 3x3x3 stack; the others touch it by a face, an edge or a corner.
    const std::vector<Case> cases = {
        {-1, "solid"}, {4, "face"}, {1, "edge"}, {0, "corner"}, {26, "far corner"}};
    BuildView();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string level = "3|3|3";
        for (int i = 0; i < 27; ++i) level += i == c.missing ? "|-1" : "|1";
        Load(level);
        Step();
        EXPECT_TRUE(HiddenCells().empty()) << "nothing is hidden before any block has arrived";
        ASSERT_TRUE(WaitForPlay());
        EXPECT_EQ(HiddenCells(), c.missing < 0 ? std::vector<int>{13} : std::vector<int>{});
    }
}

// The middle arrives first: it stops being drawn once the blocks around it are in place, while
// the outer blocks still fly, and never while a neighbour is in the air.
TEST_F(BoardView, ArrivedCoreHidesWhileTheOuterBlocksStillFly) {
    BuildView(90.f);
    Load(SolidCube(5));
    auto arrived = [&](int cell) { return BlockAt(cell)->canInteract; };
    int flyingWhenCoreHid = 0;
    bool hiddenTooEarly = false;
    ASSERT_TRUE(StepUntil([&] {
        for (int cell : HiddenCells()) {
            int around[26];
            const int n = GridOcclusion::Neighbours(5, 5, 5, cell, around);
            hiddenTooEarly = hiddenTooEarly || !arrived(cell) ||
                             !std::all_of(around, around + n, [&](int i) { return arrived(i); });
        }
        if (!Hidden(62)) return false;  // (2, 2, 2)
        for (int i = 0; i < 125; ++i) flyingWhenCoreHid += !arrived(i);
        return true;
    }));
    EXPECT_FALSE(hiddenTooEarly) << "a block was hidden before it and its 26 neighbours had arrived";
    EXPECT_GT(flyingWhenCoreHid, 0) << "the centre hid only once the whole board had landed";
    ASSERT_TRUE(WaitForPlay());
    EXPECT_EQ(HiddenCells().size(), 27u);
}

// At rest the enclosed core is hidden and the back is culled by view, but the layer just under
// the faces turned to the camera is still drawn: it shows where four rounded blocks meet.
TEST_F(BoardView, RestingBoardDrawsTheFacingShellAndTheLayerBelowIt) {
    BuildView(90.f);
    Load(SolidCube(5));
    ASSERT_TRUE(WaitForPlay());
    // Per grid axis, the end nearer the camera, from where the cells actually lie.
    const Vector3 toViewer = -camera->transform()->forward();
    auto nearEnd = [&](int step) {
        const Vector3 axis = stack->TransformVector(lc->GetOriginPos(step) - lc->GetOriginPos(0));
        return glm::dot(axis, toViewer) > 0 ? 4 : 0;
    };
    const int ends[3] = {nearEnd(1), nearEnd(5), nearEnd(25)};
    std::vector<int> expected;
    for (int i = 0; i < 125; ++i) {
        const GridPos p = CellCoords(5, 5, i);
        const int depth =
            std::min({std::abs(p.x - ends[0]), std::abs(p.y - ends[1]), std::abs(p.h - ends[2])});
        const bool enclosed = p.x % 4 && p.y % 4 && p.h % 4;
        if (depth == 0 || (depth == 1 && !enclosed)) expected.push_back(i);
    }
    ASSERT_EQ(expected.size(), 61u + 18u) << "the three faces, and the cells under them outside the core";
    EXPECT_EQ(DrawnCells(), expected);
    EXPECT_EQ(renderer.stats().hiddenSkipped, 2 * 27) << "body and sign of the core";
    EXPECT_EQ(renderer.stats().viewCulled, 2 * (125 - 27 - 79)) << "the rest, body and sign";
}

TEST_F(BoardView, LeavingBlockShowsItsTwentySixNeighboursInTheSameFrame) {
    BuildView(90.f);
    Load(SolidCube(5));
    ASSERT_TRUE(WaitForPlay());
    std::vector<int> inner;
    for (int i = 0; i < 125; ++i) {
        const GridPos p = CellCoords(5, 5, i);
        if (p.x % 4 && p.y % 4 && p.h % 4) inner.push_back(i);
    }
    ASSERT_EQ(HiddenCells(), inner);

    const int centre = 62;
    BlockAt(centre)->MoveAway();  // as a hint would send it, without a frame in between
    EXPECT_TRUE(HiddenCells().empty()) << "every inner cell touches the centre";
    for (int dh = -1; dh <= 1; ++dh)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int n = centre + dx + 5 * dy + 25 * dh;
                SCOPED_TRACE(testing::Message() << "neighbour " << n);
                EXPECT_FALSE(Hidden(n));
                if (n != centre) {
                    EXPECT_TRUE(Body(n)->openSides & GridOcclusion::SideBit(-dx, -dy, -dh));
                }
            }
    EXPECT_EQ(Body(centre)->openSides, GridOcclusion::kAllSides) << "a moving block is never culled";
    const std::vector<int> drawn = DrawnCells();
    // The cell behind the centre (columns run away from the camera) now shows through the gap.
    for (int cell : {centre, centre + 1})
        EXPECT_TRUE(std::binary_search(drawn.begin(), drawn.end(), cell)) << "cell " << cell;
}

// A bump and the nudge it gives uncover what they covered while they move, and the board
// hides the same blocks as before once both are home.
TEST_F(BoardView, BumpedAndNudgedBlocksAreNeverHiddenAndCoverAgainWhenHome) {
    BuildView(90.f);
    Load(SolidCube(5));
    ASSERT_TRUE(WaitForPlay());
    const std::vector<int> before = HiddenCells();
    const int centre = 62, below = 37;
    ASSERT_TRUE(Hidden(below));
    EXPECT_FALSE(lc->CheckFreeToMove(*BlockAt(centre)));
    ASSERT_TRUE(BlockAt(centre)->failMove);
    EXPECT_FALSE(Hidden(centre));
    EXPECT_FALSE(Hidden(below)) << "the blocker is uncovered as soon as the bump starts";

    bool nudged = false;
    ASSERT_TRUE(StepUntil(
        [&] {
            for (int i = 0; i < 125; ++i) {
                const Block* b = BlockAt(i);
                if (!b->failMove && !b->failMoveBack) continue;
                if (i == below) nudged = true;
                EXPECT_FALSE(Hidden(i)) << "cell " << i << " is moving";
                EXPECT_EQ(Body(i)->openSides, GridOcclusion::kAllSides) << "cell " << i << " is moving";
            }
            return nudged && !BlockAt(centre)->failMoveBack && !BlockAt(below)->failMoveBack &&
                   !BlockAt(below)->failMove;
        },
        3.f));
    EXPECT_EQ(HiddenCells(), before);
}

// Board blocks share the skin's mesh: near, one call per part (body, arrow, front, back); far,
// one call of plain boxes whose shader paints the arrow. The puzzle block has no arrow either
// way, but its own mark, a star on each face, near and far.
TEST_F(BoardView, BlocksBatchAndFallBackToTheBoxWhenSmall) {
    BuildView();
    Load("3|1|1|1|7|4");
    ASSERT_TRUE(WaitForPlay());
    const skins::SkinTables& skin = scene->scene.skins->tables();
    struct Case {
        float orthographicSize;
        bool box;
    };
    for (const Case c : {Case{40.f, false}, Case{400.f, true}}) {
        SCOPED_TRACE(c.orthographicSize);
        camera->orthographicSize = c.orthographicSize;
        renderer.Render(*world);
        const DrawList& list = renderer.lastLists().at(0);
        int arrows = 0, caps = 0, puzzles = 0, marks = 0;
        for (const DrawBatch& b : list.opaqueBatches()) {
            if (b.material == templates().look.puzzleMarkMaterial.get()) {
                EXPECT_EQ(b.mesh, templates().look.puzzleMarkMesh.get());
                EXPECT_EQ(b.instanceCount, 1u);
                ++marks;
                continue;
            }
            EXPECT_EQ(b.mesh->shaderDecal, c.box);
            if (b.material == skin.boxMats[0].get()) {
                EXPECT_EQ(b.submesh, 0);
                EXPECT_EQ(b.instanceCount, 2u);
                EXPECT_EQ(b.decalMaterial, c.box ? skin.arrowMats[0].get() : nullptr);
            } else if (b.material == skin.arrowMats[0].get()) {
                EXPECT_EQ(b.instanceCount, 2u);
                ++arrows;
            } else if (b.material == skin.frontMats[0].get() || b.material == skin.backMats[0].get()) {
                EXPECT_EQ(b.instanceCount, 2u);
                ++caps;
            } else if (b.material == templates().look.puzzleMaterial.get()) {
                EXPECT_EQ(b.decalMaterial, nullptr);
                ++puzzles;
            }
        }
        EXPECT_EQ(list.opaqueBatches().size(), c.box ? 3u : 6u);
        EXPECT_EQ(arrows, c.box ? 0 : 1);
        EXPECT_EQ(caps, c.box ? 0 : 2);
        EXPECT_EQ(puzzles, 1);
        EXPECT_EQ(marks, 1) << "the puzzle block shows its star";
        EXPECT_EQ(renderer.stats().shaderDecalInstances, c.box ? 3 : 0);
    }
}

// A coloured board takes the palette for the body's parts and keeps the skin's arrow.
TEST_F(BoardView, ColouredBoardChangesOnlyTheBodyParts) {
    BuildView();
    lc->baseColorMaterials = {Material::Create(Color(1, 0, 0)), Material::Create(Color(0, 0, 1))};
    lc->ClearAllBlock(false);
    ASSERT_TRUE(lc->GetLevelFromStringWithColor("2|1|1|4,1|3,0", false));
    for (int cell : {0, 1}) {
        const auto& slots = Body(cell)->sharedMaterials();
        ASSERT_EQ(slots.size(), 4u);
        for (int part : {0, 2, 3}) EXPECT_EQ(slots[size_t(part)], lc->baseColorMaterials[size_t(1 - cell)]);
        EXPECT_EQ(slots[1], scene->scene.skins->tables().arrowMats[0]);
    }
}

// A line that cannot be played is passed over for the next playable one (else the closest
// before it), and a stored index past the set is held to it: no board is ever won unplayed.
TEST_F(BoardScene, UnplayableLinesAreSkippedAndAStoredIndexIsHeldToTheSet) {
    struct Case {
        int storedLevel;
        int played;
        const char* expected;  // in the logged error
    };
    const std::vector<Case> cases = {
        {1, 4, "\"testlevels\" line 2 cannot be played"},  // not an integer
        {2, 4, "\"testlevels\" line 3 cannot be played"},  // too few fields
        {3, 4, "line 4 cannot be played (it holds no block to remove)"},
        {99999, 4, "Stored \"CurrentLevel\" = 99999 is not a level index"},
        {-3, 0, "Stored \"CurrentLevel\" = -3 is not a level index"},
        {5, 4, "not a level index"},  // the first past the end
    };
    Build({"1|1|1|1", "2|1|x|4|3", "3|3|3|1|1", "2|2|1|-1|0|-1|-1", "2|1|1|3|4"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        lc->ClearAllBlock(false);
        PlayerPrefs::SetInt(keys::kCurrentLevel, c.storedLevel);
        LogCapture log;
        lc->GetInitLevel();
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.expected));
        EXPECT_EQ(lc->currentLevel, c.played);
        EXPECT_EQ(scene->gc->levelTxt->text, "Level " + std::to_string(c.played + 1));
        EXPECT_FALSE(lc->blocks.empty());
        Step(3);
        EXPECT_FALSE(lc->CheckEndGame()) << "a real board, still to be played";
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kCurrentLevel, -5), c.storedLevel) << "nothing is rewritten";
    }
    EXPECT_EQ(Completions(), 0) << "no level was completed";
    EXPECT_EQ(scene->data->wallet.Coin(), 0);

    // Past the last playable line the closest one before it is played.
    Build({"1|1|1|1", "2|1|1|3|4", "x"});
    PlayerPrefs::SetInt(keys::kCurrentLevel, 2);
    lc->ClearAllBlock(false);
    lc->GetInitLevel();
    EXPECT_EQ(lc->currentLevel, 1);
    EXPECT_EQ(lc->blocks, (std::vector<int>{3, 4}));
}

// A set with no playable line builds nothing: play never starts, so nothing is won or paid.
TEST_F(BoardScene, SetWithoutAPlayableLineShowsNoBoardAndNeverEnds) {
    Build({"x", "1|1|1|-1"});
    for (int stored : {0, 1}) {
        PlayerPrefs::SetInt(keys::kCurrentLevel, stored);
        lc->ClearAllBlock(false);
        LogCapture log;
        lc->GetInitLevel();
        EXPECT_TRUE(log.Contains(LogLevel::Error, "holds no level that can be played"));
        EXPECT_TRUE(lc->blocks.empty());
        Step(10);
        EXPECT_FALSE(lc->started);
        EXPECT_FALSE(lc->checkingInteract);
    }
    EXPECT_EQ(Completions(), 0);
    EXPECT_EQ(scene->data->wallet.Coin(), 0);
    EXPECT_TRUE(scene->data->completeLevel.empty());
    EXPECT_EQ(scene->data->unlockedLevels, (std::vector<int>{0, 30, 70}));
}

// A cached board with no block left, or one whose level index is past the set, is not restored:
// the stored level is played instead and pays only when it is really won.
TEST_F(BoardScene, CachedBoardWithoutBlocksOrPastTheSetFallsBackAndPaysOnlyForPlay) {
    struct Case {
        int cachedLevel;
        const char* cachedData;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {1, "2|1|1|-1|-1", "\"CachedLevelData\" is not a board the game plays (it holds no block to remove)"},
        {1, "1|1|1|0", "\"CachedLevelData\" is not a board the game plays (it holds no block to remove)"},
        {99999, "1|1|1|2", "\"CachedLevel\" = 99999 is not a level index"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cachedData);
        PlayerPrefs::SetInt(keys::kCurrentLevel, 99999);
        PlayerPrefs::SetInt(keys::kCachedLevel, c.cachedLevel);
        PlayerPrefs::SetString(keys::kCachedLevelData, c.cachedData);
        LogCapture log;
        Build({"1|1|1|2", "1|1|1|2"});  // its start-up restores the cache
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.expected));
        EXPECT_EQ(lc->currentLevel, 1) << "the stored 99999 is held to the last level";
        ASSERT_TRUE(WaitForPlay());
        EXPECT_EQ(scene->data->wallet.Coin(), 0);
        SendAway(0);
        Step(60);
        EXPECT_EQ(scene->data->wallet.Coin(), 1 * 1 + 98) << "the first-win reward of level index 1";
        PlayerPrefs::DeleteAll();
        test::SkipTutorials();
    }
}

TEST_F(BoardScene, LevelStringWithABadFieldIsRejectedNamingIt) {
    Build();
    lc->ClearAllBlock(false);
    for (const char* bad : {"3|3", "3|3|3|1", "0|1|1", "65|1|1", "1|1|1|9", "a|1|1|1", "25|1|1|2"}) {
        SCOPED_TRACE(bad);
        LogCapture log;
        EXPECT_FALSE(lc->GetLevelFromString(bad, false));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "field"));
        EXPECT_TRUE(lc->blocks.empty());
    }
    // Larger than the game plays, in either form: refused from its sizes.
    for (bool colored : {false, true}) {
        std::string big = "20|20|21";
        for (int i = 0; i < 20 * 20 * 21; ++i) big += colored ? "|2,0" : "|2";
        LogCapture log;
        EXPECT_FALSE(colored ? lc->GetLevelFromStringWithColor(big, false)
                             : lc->GetLevelFromString(big, false));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "8400 cells, more than 8000"));
        EXPECT_TRUE(lc->blockList.empty());
    }
}

// A hand-edited or foreign cache of a huge board is refused, naming the key and why, and the
// stored level is played: the cells are never read, let alone spawned.
TEST_F(BoardScene, AHugeCachedBoardIsRefusedAndTheStoredLevelPlays) {
    Build({"1|1|1|1", "2|1|1|3|4"});
    std::string huge = "64|64|64";
    huge.reserve(64 * 64 * 64 * 2 + 8);
    for (int i = 0; i < 64 * 64 * 64; ++i) huge += "|2";
    PlayerPrefs::SetInt(keys::kCurrentLevel, 1);
    PlayerPrefs::SetInt(keys::kCachedLevel, 1);
    PlayerPrefs::SetString(keys::kCachedLevelData, huge);
    LogCapture log;
    lc->LoadCachedLevel();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Cached board not restored: stored \"CachedLevelData\""));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "(xSize) \"64\" is outside 1..24"));
    EXPECT_EQ(lc->blocks, (std::vector<int>{3, 4}));
    EXPECT_EQ(lc->blockList.size(), 2u);
}

// A cached board written by one process is restored by another from the same database file.
TEST_F(BoardScene, CachedBoardSurvivesASaveAndAReloadInANewProcess) {
    const std::vector<std::string> levels = {"1|1|1|1", "1|1|1|1", "1|1|1|1", "1|1|1|1", "3|1|1|4|4|4"};
    Build(levels);
    scene->data->levelHavePuzzle.clear();  // the board is read as given, with no cell drawn
    Load("3|1|1|4|4|4", 4);
    ASSERT_TRUE(WaitForPlay());
    SendAway(2);
    // As if cell 2 had been its puzzle block, tapped: the fragment is pending.
    lc->havePuzzle = true;
    lc->puzzleFragId = 152;

    const test::TempDir dataDir("prefs");
    ASSERT_TRUE(test::RunInChild([&] {
        PlayerPrefs::Close();
        bool ok = PlayerPrefs::Open(dataDir.path());
        if (ok) lc->SaveCurrentLevel();
        PlayerPrefs::Close();
        return ok;
    }));

    // A fresh start: new World, new store session on the file the child wrote.
    scene.reset();
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dataDir.path()));
    EXPECT_EQ(PlayerPrefs::GetString(keys::kCachedLevelData), "3|1|1|4|4|-1");
    Build(levels);
    LogCapture log;
    lc->LoadCachedLevel();
    EXPECT_TRUE(log.Contains("load puzzleFragId = 152"));
    EXPECT_EQ(lc->currentLevel, 4);
    EXPECT_EQ(lc->blocks, (std::vector<int>{4, 4, -1}));
    EXPECT_TRUE(lc->havePuzzle);
    EXPECT_EQ(lc->puzzleFragId, 152);
    ASSERT_TRUE(WaitForPlay());
    SendAway(1);
    SendAway(0);
    Step(2);
    EXPECT_EQ(Count(scene->recordedAnalytics.names(), "Complete_Level_4"), 1);
}

// puzzleFragId outlives its board: a board without a puzzle caches no fragment, and a cache of
// an earlier version that paired one with a level below the puzzle levels restores none.
TEST_F(BoardScene, ABoardWithoutAPuzzleCachesAndRestoresNoFragment) {
    Build({"1|1|1|1", "1|1|1|1", "3|1|1|4|4|4"});
    Load("3|1|1|4|4|4", 2);
    ASSERT_TRUE(WaitForPlay());
    lc->puzzleFragId = 152;  // left from a puzzle level played before
    lc->SaveCurrentLevel();
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kPuzzleFragId, -1), -1);

    PlayerPrefs::SetInt(keys::kPuzzleFragId, 152);
    lc->LoadCachedLevel();
    EXPECT_EQ(lc->currentLevel, 2);
    EXPECT_FALSE(lc->havePuzzle);
    EXPECT_EQ(lc->puzzleFragId, -1);
}

TEST_F(BoardScene, UnreadableCacheFallsBackToTheStoredLevelAndKeepsTheCache) {
    Build({"1|1|1|1", "2|1|1|3|4"});
    PlayerPrefs::SetInt(keys::kCurrentLevel, 1);
    PlayerPrefs::SetInt(keys::kCachedLevel, 1);
    PlayerPrefs::SetString(keys::kCachedLevelData, "3|3|3|1|1");
    LogCapture log;
    lc->LoadCachedLevel();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Cached board not restored"));
    EXPECT_EQ(lc->blocks, (std::vector<int>{3, 4}));
    EXPECT_EQ(lc->blockList.size(), 2u);
    EXPECT_EQ(PlayerPrefs::GetString(keys::kCachedLevelData), "3|3|3|1|1");
}

// A final line feed ends the last level; it must not add an empty, unplayable one.
TEST_F(BoardScene, ResourceLinesIgnoreOnlyTheEmptyPieceAfterAFinalLineFeed) {
    struct Case {
        const char* text;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"1|1|1|1\n2|1|1|4|3\n", {"1|1|1|1", "2|1|1|4|3"}},
        {"1|1|1|1\n2|1|1|4|3", {"1|1|1|1", "2|1|1|4|3"}},
        {"1|1|1|1\n\n2|1|1|4|3", {"1|1|1|1", "", "2|1|1|4|3"}},
        {"1|1|1|1\r\n", {"1|1|1|1\r"}},
        {"", {""}},
    };
    Build();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(Resources::TextPath("readlines"), std::ios::binary) << c.text;
        bool ok = false;
        EXPECT_EQ(LevelController::ReadLines("readlines", ok), c.lines);
        EXPECT_TRUE(ok);
    }
}

}  // namespace
}  // namespace quillow
