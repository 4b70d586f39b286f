// Endless mode: the stage geometry against its formulas, generated stages (shells that can
// always be cleared), and the mode played on the game's own scene: a new game, added stages,
// scoring by depth, the rebuild with its zoom, the advert's stage removal, the restart through
// the confirmation popup, and what is stored after each change.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <set>

#include "core/block.h"
#include "generation/level_generator.h"
#include "generation/level_validator.h"
#include "modes/endless/endless_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/transform.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/ui/text.h"
#include "progress/packed_int_array.h"
#include "progress/stored_keys.h"
#include "rules/board.h"
#include "rules/move_rule.h"
#include "screens/popup_confirm.h"
#include "screens/screen_stack.h"
#include "screens/ui_kit.h"
#include "support/play.h"
#include "support/scene_test.h"
#include "support/seed.h"

namespace quillow {
namespace {

// Tolerance for positions, scales and sizes worked out in float, where powers of 0.6 and sums over
// 125 cells don't come out exact. Values that are copied or set outright are compared with
// EXPECT_EQ or EXPECT_FLOAT_EQ instead.
constexpr float kEps = 1e-4f;

// Each stage is checked three ways: its start and scale against the written-out table, its 125
// cell positions against the pitch formula, and its fit inside the stage around it. By the
// formula, stage 1 starts at -25 + 5 (0.6 + 1) = -17, and stage 2 at -17 + 5 (0.36 + 0.6) = -12.2.
TEST(EndlessGeometry, StagesZeroToFourFollowTheFormulas) {
    struct Case {
        int i;
        float start;
        float scale;
    };
    // start_i = start_(i-1) + 5 (0.6^i + 0.6^(i-1)), written out.
    const Case cases[] = {
        {0, -25.f, 1.f}, {1, -17.f, 0.6f}, {2, -12.2f, 0.36f}, {3, -9.32f, 0.216f}, {4, -7.592f, 0.1296f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("stage " + std::to_string(c.i));
        const float start = endless::StageStart(c.i);
        EXPECT_NEAR(start, c.start, kEps);
        EXPECT_NEAR(endless::StageScale(float(c.i)), c.scale, kEps);
        Vector3 sum(0.f);
        for (int cell = 0; cell < endless::kStageCells; ++cell) {
            const GridPos p = CellCoords(5, 5, cell);
            const Vector3 at = endless::StageCellPosition(start, start, start, float(c.i), cell);
            // Rows along local x, layers along y, columns along z; pitch 10 s.
            EXPECT_NEAR(at.x, 10.f * c.scale * float(p.y) + c.start + 5.f, kEps);
            EXPECT_NEAR(at.y, 10.f * c.scale * float(p.h) + c.start, kEps);
            EXPECT_NEAR(at.z, 10.f * c.scale * float(p.x) + c.start + 5.f, kEps);
            sum = sum + at;
        }
        // All stages share one centre, (0, -5, 0), or they would not nest. The mean cell
        // coordinate is 2, so for stage 1 x averages 10 * 0.6 * 2 - 17 + 5 = 0, and y, which lacks
        // the extra 5, averages -5.
        const Vector3 centre = sum / float(endless::kStageCells);
        EXPECT_NEAR(centre.x, 0.f, kEps);
        EXPECT_NEAR(centre.y, -5.f, kEps);
        EXPECT_NEAR(centre.z, 0.f, kEps);
        // Stage 0 has no stage around it, so the fit below starts with stage 1.
        if (c.i == 0) continue;
        // The shell of stage i fills the core of stage i-1 exactly: the outer faces of its
        // corner blocks are the outer faces of the inner core cells.
        const float outer = endless::StageStart(c.i - 1), s0 = endless::StageScale(float(c.i - 1));
        // The core is cells 1 to 3 on each axis, so its two opposite corner cells fix its bounds.
        // For stage 1 the low x is 10 - 25 + 5 = -10 for the centre of the outer core cell, and
        // its face is at -15.
        const Vector3 coreLow =
            endless::StageCellPosition(outer, outer, outer, float(c.i - 1), CellIndex(5, 5, 1, 1, 1));
        const Vector3 coreHigh =
            endless::StageCellPosition(outer, outer, outer, float(c.i - 1), CellIndex(5, 5, 3, 3, 3));
        // Cells 0 and 124 are the opposite corners of the 5 by 5 by 5 stage. For stage 1 the low
        // corner block has its centre at x = -17 + 5 = -12 and its face 3 further out, at -15, the
        // same as the core's face.
        const Vector3 low = endless::StageCellPosition(start, start, start, float(c.i), 0);
        const Vector3 high = endless::StageCellPosition(start, start, start, float(c.i), 124);
        // Half a block is 5 times the stage's scale, so going from centres to faces needs a
        // different offset on each side of the comparison.
        for (int a = 0; a < 3; ++a) {
            EXPECT_NEAR(low[a] - 5.f * c.scale, coreLow[a] - 5.f * s0, kEps) << "axis " << a;
            EXPECT_NEAR(high[a] + 5.f * c.scale, coreHigh[a] + 5.f * s0, kEps) << "axis " << a;
        }
    }
}

// One generator makes all 300 stages from a single seed, so a failing stage is reached again only
// by generating those before it. The messages therefore give both the seed and the stage number.
TEST(EndlessGeneration, EveryStageIsAShellWhoseBlocksCanAllLeave) {
    const uint32_t seed = test::TestSeed();
    Random random(seed);
    LevelGenerator generator(random);
    for (int n = 0; n < 300; ++n) {
        const std::vector<int> stage = generator.GenerateEndlessStage();
        ASSERT_EQ(stage.size(), 125u);
        int blocks = 0;
        for (int i = 0; i < 125; ++i) {
            const GridPos p = CellCoords(5, 5, i);
            const bool core = p.x >= 1 && p.x <= 3 && p.y >= 1 && p.y <= 3 && p.h >= 1 && p.h <= 3;
            // Core cells must be exactly -1, not merely unoccupied: the next stage's blocks are
            // drawn in that space.
            if (core) ASSERT_EQ(stage[size_t(i)], -1) << "seed " << seed << " stage " << n << " cell " << i;
            blocks += IsOccupied(stage[size_t(i)]);
        }
        EXPECT_GE(blocks, 1);
        // The 3 by 3 by 3 core takes 27 of the 125 cells, which leaves at most 98 for the shell.
        EXPECT_LE(blocks, 98);
        EXPECT_TRUE(IsOccupied(stage[0])) << "corner 0 always gets a way out";
        ASSERT_TRUE(CheckValidLevel(Board{5, 5, 5, stage, {}})) << "seed " << seed << " stage " << n;
    }
}

// ---- on the game's scene ----

class EndlessScene : public test::SceneTest {
protected:
    // Endless mode is entered from a numbered level that is already in play, as a player would
    // enter it. The tests therefore begin with the stages loaded and one frame run.
    void SetUp() override {
        SceneTest::SetUp();
        Build();
        ASSERT_TRUE(scene->WaitForPlay());
        ec = scene->scene.endless;
        scene->gc->LoadEndless();
        scene->Step();
    }
    // Collected from the stack on each call. A rebuild replaces the block objects, so a list taken
    // before one must not be used after it.
    std::vector<Block*> Blocks() { return test::EndlessBlocks(*scene->stack); }
    std::vector<Block*> StageBlocks(int stage) {
        std::vector<Block*> out;
        for (Block* b : Blocks())
            if (b->stageId == stage) out.push_back(b);
        return out;
    }
    // Takes the colour from the first material of the block's first renderer. It is returned by
    // value, so a test can keep it after a rebuild has removed the block.
    static Color BodyColor(Block* b) {
        std::vector<Renderer*> r = b->gameObject()->GetComponentsInChildren<Renderer>(true);
        return r.at(0)->sharedMaterials().at(0)->color();
    }
    // Empties stage `stage` through RemoveBlock, as blocks leaving the play area would.
    void EmptyStage(int stage) {
        // The codes must be copied. Removing the last block of stage 0 rebuilds the stack inside
        // RemoveBlock, and stages[0] is then the next stage; a loop reading the live codes would
        // go on to remove that stage's blocks in the cells still ahead.
        const std::vector<int> codes = ec->stages[size_t(stage)].blocks;
        for (int i = 0; i < 125; ++i)
            if (IsOccupied(codes[size_t(i)])) ec->RemoveBlock(stage, i);
    }
    // Reads the save and not the controller, so the tests can tell a change that was stored from
    // one made only in memory. 0 stands for no stored count.
    int StoredCount() const { return PlayerPrefs::GetInt(keys::kEndlessStageCount, 0); }

    // Points into the scene built by SetUp and does not own the controller.
    EndlessController* ec = nullptr;
};

TEST_F(EndlessScene, AFirstVisitShowsThreeStagesInDistinctColoursAndStoresNothing) {
    ASSERT_EQ(ec->stages.size(), 3u);
    EXPECT_EQ(ec->currentAppeared, 2);
    EXPECT_FLOAT_EQ(scene->camera->orthographicSize, 90.f);
    // The closest zoom follows the innermost stage: 90 * 0.6^2 = 32.4 with stage 2 innermost. A
    // fourth stage lowers it to 90 * 0.216 = 19.44.
    EXPECT_NEAR(scene->gc->minZoom, 32.4f, kEps);
    EXPECT_FLOAT_EQ(scene->gc->maxZoom, 90.f);
    // HasKey is asked because a read with a default could not tell a stored 0 from a key that was
    // never written.
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::kEndlessStageCount));
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::EndlessKey(0)));
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::kEndlessScore));
    const float scales[] = {10.f, 6.f, 3.6f};
    std::set<std::tuple<float, float, float>> colours;
    for (int stage = 0; stage < 3; ++stage) {
        std::vector<Block*> blocks = StageBlocks(stage);
        int occupied = 0;
        for (int code : ec->stages[size_t(stage)].blocks) occupied += IsOccupied(code);
        // The object count is checked against the stage's codes before blocks[0] is used. That use
        // relies on a new stage having at least one block.
        ASSERT_EQ(int(blocks.size()), occupied) << "one object per block of stage " << stage;
        const float start = endless::StageStart(stage);
        const Color c = BodyColor(blocks[0]);
        colours.insert({c.r, c.g, c.b});
        for (Block* b : blocks) {
            EXPECT_NEAR(b->transform()->localScale().x, scales[stage], kEps);
            // A block's id is its cell index within its own stage, so the same id gives both its
            // expected place and its code in the stage's array.
            const Vector3 want = endless::StageCellPosition(start, start, start, float(stage), b->id);
            EXPECT_NEAR(math::Distance(b->transform()->localPosition(), want), 0.f, kEps);
            EXPECT_EQ(b->type, ec->stages[size_t(stage)].blocks[size_t(b->id)]);
            EXPECT_TRUE(BodyColor(b) == c) << "one colour per stage";
        }
    }
    EXPECT_EQ(colours.size(), 3u) << "each stage has its own colour";
}

TEST_F(EndlessScene, SendingAwayInnermostBlocksAddsExactlyOneStage) {
    // Both blocks are taken while stage 2 is still the innermost. The second is sent only after
    // stage 3 exists, to show that an older stage adds nothing more.
    std::vector<Block*> inner = StageBlocks(2);
    ASSERT_GE(inner.size(), 2u);
    inner[0]->MoveAway();
    // No frame runs between MoveAway and this check, so the stage must be added when the block is
    // sent and not when it has left the play area.
    EXPECT_EQ(ec->stages.size(), 4u);
    EXPECT_EQ(ec->currentAppeared, 3);
    EXPECT_NEAR(scene->gc->minZoom, 90.f * 0.216f, kEps);
    EXPECT_EQ(StoredCount(), 4) << "the added stage is stored at once";
    EXPECT_EQ(PackedIntArray::Get(keys::EndlessKey(3)), ec->stages[3].blocks);
    for (Block* b : StageBlocks(3)) EXPECT_NEAR(b->transform()->localScale().x, 10.f * 0.216f, kEps);
    inner[1]->MoveAway();
    EXPECT_EQ(ec->stages.size(), 4u) << "a stage that is no longer the innermost adds none";
    StageBlocks(1)[0]->MoveAway();
    EXPECT_EQ(ec->stages.size(), 4u) << "nor does an outer one";
}

// A block is worth 5 * (cleared + stage + 1) points: with 3 stages cleared, one from stage 1 gives
// 5 * (3 + 1 + 1) = 25. The four cases bring the score to 5, 20, 45 and 65.
TEST_F(EndlessScene, RemovalsScoreByAbsoluteDepthStoreAndPost) {
    struct Case {
        int cleared, stage, points;
    };
    int score = 0;
    for (Case c : {Case{0, 0, 5}, Case{0, 2, 15}, Case{3, 1, 25}, Case{3, 0, 20}}) {
        // The count is set directly, which gives the depth of a long run without playing through
        // three rebuilds.
        ec->cleared = c.cleared;
        int id = -1;
        for (int i = 0; i < 125 && id < 0; ++i)
            if (IsOccupied(ec->stages[size_t(c.stage)].blocks[size_t(i)])) id = i;
        ASSERT_GE(id, 0);
        ec->RemoveBlock(c.stage, id);
        score += c.points;
        EXPECT_EQ(ec->score, score) << "cleared " << c.cleared << " stage " << c.stage;
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kEndlessScore), score);
        // A removed block leaves 0 in its cell, while the core cells that never held one are -1.
        // Both count as unoccupied.
        EXPECT_EQ(ec->stages[size_t(c.stage)].blocks[size_t(id)], 0);
        EXPECT_EQ(PackedIntArray::Get(keys::EndlessKey(c.stage)), ec->stages[size_t(c.stage)].blocks);
    }
    // A fast player's posts are coalesced; the latest score goes out when the game is sent away.
    ASSERT_FALSE(scene->gamesService.scores.empty());
    scene->world->BroadcastApplicationPause(true);
    EXPECT_EQ(scene->gamesService.scores.back().score, score);
    EXPECT_EQ(scene->gamesService.scores.back().leaderboardId,
              scene->config.leaderboard.android_leaderboardId);
}

TEST_F(EndlessScene, EmptyingTheOutermostStageRebuildsOneFurtherInAndZoomsFrom150To90) {
    std::vector<std::vector<int>> before;
    for (const EndlessStage& st : ec->stages) before.push_back(st.blocks);
    // Kept as a colour, not as a block pointer, because the rebuild below replaces the objects.
    const Color innerColour = BodyColor(StageBlocks(1)[0]);
    EmptyStage(0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kEndlessCleared), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCurrentEndlessColor), 1)
        << "the offset follows the stage that moved out";
    EXPECT_EQ(StoredCount(), 2);
    EXPECT_EQ(PackedIntArray::Get(keys::EndlessKey(0)), before[1]) << "the rest renumbered from 0";
    EXPECT_EQ(PackedIntArray::Get(keys::EndlessKey(1)), before[2]);
    ASSERT_EQ(ec->stages.size(), 2u);
    EXPECT_EQ(ec->cleared, 1);
    EXPECT_EQ(ec->currentCleared, 0);
    EXPECT_EQ(ec->currentAppeared, 1);
    EXPECT_EQ(ec->stages[0].blocks, before[1]);
    scene->Step();  // the old objects go at the end of the frame
    for (Block* b : StageBlocks(0)) {
        EXPECT_NEAR(b->transform()->localScale().x, 10.f, kEps) << "every stage grew by 1/0.6";
        EXPECT_TRUE(BodyColor(b) == innerColour) << "and kept its colour";
    }
    EXPECT_TRUE(ec->scaleCam);
    // The view starts at 90 / 0.6 = 150, which offsets the blocks' growth by 1/0.6 so that nothing
    // appears to jump. It then closes at 30 units a second: 149.5 after one frame of 1/60 second,
    // and 90 after two seconds.
    EXPECT_NEAR(scene->camera->orthographicSize, 150.f - 30.f / 60.f, 0.05f);
    scene->StepSeconds(1.f);
    EXPECT_NEAR(scene->camera->orthographicSize, 120.f, 1.f) << "halfway after one second";
    scene->StepSeconds(1.1f);
    EXPECT_FALSE(ec->scaleCam);
    EXPECT_FLOAT_EQ(scene->camera->orthographicSize, 90.f);
    // Points of the stage now in front count one stage deeper.
    const int score = ec->score;
    int id = 0;
    while (!IsOccupied(ec->stages[0].blocks[size_t(id)])) ++id;
    // With one stage cleared, a block of stage 0 is worth 5 * (1 + 0 + 1) = 10 points.
    ec->RemoveBlock(0, id);
    EXPECT_EQ(ec->score - score, 10);
}

TEST_F(EndlessScene, AnInnerStageEmptiedFirstLeavesTogetherWithTheOuterOne) {
    // Stage 1 stays in the list with no block left. Emptying stage 0 must then skip it as well, so
    // cleared goes from 0 to 2 and only the former stage 2 remains.
    EmptyStage(1);
    EXPECT_EQ(ec->stages.size(), 3u) << "an inner stage never rebuilds";
    EXPECT_EQ(StoredCount(), 3);
    EmptyStage(0);
    EXPECT_EQ(ec->cleared, 2);
    ASSERT_EQ(ec->stages.size(), 1u);
    EXPECT_FALSE(ec->stages[0].CheckAllOut()) << "the rebuilt stack never starts on an empty stage";
}

TEST_F(EndlessScene, TheAdvertRemovesTheOutermostStageAddsOneAndZoomsInHalfASecond) {
    const std::vector<int> second = ec->stages[1].blocks;
    scene->ads.SetReady(AdFormat::Rewarded, true);
    scene->gc->OnButtonAdsEndless();
    ASSERT_EQ(scene->ads.Count(RecordingAdMediation::Op::Show, AdFormat::Rewarded), 1);
    scene->ads.Deliver(AdEventKind::RewardReceived, AdFormat::Rewarded);
    // The reward only starts the removal. The stage's blocks fade out over several frames before
    // the rebuild, so the test waits for cleared to change.
    ASSERT_TRUE(scene->StepUntil([&] { return ec->cleared == 1; }, 3.f));
    EXPECT_EQ(ec->stages.size(), 3u) << "two left and one added";
    EXPECT_EQ(ec->stages[0].blocks, second);
    EXPECT_EQ(StoredCount(), 3);
    EXPECT_TRUE(ec->scaleCam);
    // The usual zoom covers the 60 units from 150 to 90 at 30 a second; at 120 a second it takes
    // half a second, and the 0.55 below is just past that.
    EXPECT_FLOAT_EQ(ec->speedCam, 120.f);
    scene->StepSeconds(0.55f);
    EXPECT_FALSE(ec->scaleCam);
}

TEST_F(EndlessScene, TheAdvertRebuildSkipsAnInnerStageEmptiedFirstAndPostsTheScore) {
    EmptyStage(1);
    const std::vector<int> third = ec->stages[2].blocks;
    ec->RemoveStage();
    ASSERT_TRUE(scene->StepUntil([&] { return ec->cleared > 0; }, 3.f));
    EXPECT_EQ(ec->cleared, 2) << "the emptied inner stage went with the outer one";
    // Three stages, less the outer one and the emptied one, plus one added, make two.
    ASSERT_EQ(ec->stages.size(), 2u) << "the third stage and the one the advert added";
    EXPECT_EQ(ec->stages[0].blocks, third);
    EXPECT_EQ(StoredCount(), 2);
    scene->world->BroadcastApplicationPause(true);
    ASSERT_FALSE(scene->gamesService.scores.empty());
    EXPECT_EQ(scene->gamesService.scores.back().score, ec->score) << "the advert's points reach the board";
}

TEST_F(EndlessScene, ADamagedStoredStageCountIsRefusedAndANewGameBegins) {
    for (int count : {-3, INT_MIN, endless::kMaxStages + 1, 20000}) {
        SCOPED_TRACE("stored count " + std::to_string(count));
        scene->gc->LeaveEndless();
        scene->Step();
        {
            // The group ends with this block, before LoadEndless reads the save. The score of 40
            // is planted to show that a refused count discards the rest of the saved run too.
            PlayerPrefs::WriteGroup group;
            PlayerPrefs::SetInt(keys::kEndlessStageCount, count);
            PlayerPrefs::SetInt(keys::kEndlessScore, 40);
        }
        LogCapture log;
        scene->gc->LoadEndless();
        EXPECT_TRUE(log.Contains(LogLevel::Error, "\"EndlessStageCount\" = " + std::to_string(count)));
        ASSERT_EQ(ec->stages.size(), 3u);
        EXPECT_EQ(ec->score, 0);
        // Unlike a first visit, which stores nothing, this new game is written at once, so the
        // damaged count is not met again at the next start.
        EXPECT_EQ(StoredCount(), 3) << "the new game replaces the damaged one in the save";
        // The default of -1 shows that a 0 was really stored: a missing key would give -1 and
        // fail.
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kEndlessScore, -1), 0);
        scene->Step();
        int occupied = 0;
        for (const EndlessStage& st : ec->stages)
            for (int code : st.blocks) occupied += IsOccupied(code);
        EXPECT_EQ(int(Blocks().size()), occupied);
    }
    // Play never stores more stages than a start accepts.
    ec->stages.resize(size_t(endless::kMaxStages));
    ec->AddState();
    EXPECT_EQ(int(ec->stages.size()), endless::kMaxStages);
}

TEST_F(EndlessScene, RestartAsksFirstAndYesStartsANewGame) {
    EmptyStage(0);
    scene->Step();
    ASSERT_GT(ec->score, 0);
    PopupConfirm* confirm = scene->scene.popupConfirm;
    scene->gc->OnButtonRestart();
    ASSERT_TRUE(confirm->gameObject()->activeSelf());
    EXPECT_TRUE(confirm->destructive) << "the score is lost on Yes";
    EXPECT_TRUE(confirm->FaceYes->color == UiStyle().danger);
    confirm->OnButtonNo();
    EXPECT_FALSE(confirm->gameObject()->activeSelf());
    EXPECT_GT(ec->score, 0) << "no keeps the run";
    scene->gc->OnButtonRestart();
    ASSERT_TRUE(ScreenStack::Instance && ScreenStack::Instance->Back());
    EXPECT_FALSE(confirm->gameObject()->activeSelf());
    EXPECT_GT(ec->score, 0) << "the back action answers nothing";

    const int oldScore = ec->score;
    // This must hold before Yes is pressed. If the score had already been posted, the check after
    // OnButtonYes would pass without the restart posting anything.
    ASSERT_NE(scene->gamesService.scores.back().score, oldScore) << "the old game's best is held back";
    scene->gc->OnButtonRestart();
    confirm->OnButtonYes();
    EXPECT_EQ(scene->gamesService.scores.back().score, oldScore) << "and goes out before the new game";
    ASSERT_EQ(scene->gamesService.runsStarted.size(), 1u);
    EXPECT_EQ(scene->gamesService.runsStarted[0].afterScores, int(scene->gamesService.scores.size()));
    EXPECT_EQ(ec->score, 0);
    EXPECT_EQ(ec->cleared, 0);
    EXPECT_EQ(ec->currentColor, 0);
    EXPECT_EQ(ec->stages.size(), 3u);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kEndlessScore, -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kEndlessCleared, -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCurrentEndlessColor, -1), 0);
    EXPECT_EQ(StoredCount(), 3);
    EXPECT_EQ(PackedIntArray::Get(keys::EndlessKey(0)), ec->stages[0].blocks);
    int id = 0;
    while (!IsOccupied(ec->stages[0].blocks[size_t(id)])) ++id;
    ec->RemoveBlock(0, id);
    // The run before had one stage cleared, so a block of stage 0 would still give 10 here if the
    // restart had kept that count.
    EXPECT_EQ(ec->score, 5) << "points start again at 5";
}

// Opens its own save folder, because commits to a file are what is counted. The scene lives in the
// inner block so that it is gone before PlayerPrefs closes.
TEST(EndlessSave, EveryChangeReachesTheFileAsOneCommit) {
    test::TempDir dir{"endless-save"};
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    test::SkipTutorials();
    {
        test::TestScene s;
        ASSERT_TRUE(s.WaitForPlay());
        s.gc->LoadEndless();
        EndlessController& ec = *s.scene.endless;
        // Counts the commits made while the change runs, so it suits only changes that finish
        // within the call. The advert's removal takes many frames and is counted by hand further
        // down.
        auto commitsOf = [](const std::function<void()>& change) {
            const int before = PlayerPrefs::CommitCount();
            change();
            return PlayerPrefs::CommitCount() - before;
        };
        auto firstBlock = [&](int stage) {
            int id = 0;
            while (!IsOccupied(ec.stages[size_t(stage)].blocks[size_t(id)])) ++id;
            return id;
        };
        EXPECT_EQ(commitsOf([&] { ec.AddState(); }), 1) << "an added stage";
        EXPECT_EQ(commitsOf([&] { ec.RemoveBlock(1, firstBlock(1)); }), 1) << "a removal with its score";
        // The last block of the outermost stage: removal, the save of the rebuild and its reload.
        for (int i = 0; i < 125; ++i)
            if (IsOccupied(ec.stages[0].blocks[size_t(i)]) && i != 124) ec.stages[0].blocks[size_t(i)] = 0;
        // The other cells were emptied directly in the array, with no score or commit. Cell 124 is
        // set because it may have been empty, so this one removal is certain to be the stage's
        // last and to cause the rebuild.
        ec.stages[0].blocks[124] = 1;
        EXPECT_EQ(commitsOf([&] { ec.RemoveBlock(0, 124); }), 1) << "a rebuild";
        EXPECT_EQ(ec.cleared, 1);
        // The advert's stage: every fade-out counts, and the last stores the score with the
        // rebuilt stages, so a kill part way can neither keep the score nor score blocks twice.
        const int commits = PlayerPrefs::CommitCount();
        // The expected score is added up before RemoveStage, while the stage's codes are still
        // there. One stage is cleared by now, so each block is worth 5 * (1 + 0 + 1) = 10.
        int owed = ec.score;
        for (int code : ec.stages[0].blocks) owed += IsOccupied(code) ? 10 : 0;
        ec.RemoveStage();
        ASSERT_TRUE(s.StepUntil([&] { return ec.cleared == 2; }, 3.f));
        EXPECT_EQ(PlayerPrefs::CommitCount() - commits, 1) << "the advert's stage removal";
        EXPECT_EQ(ec.score, owed);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kEndlessScore), owed);
        EXPECT_EQ(commitsOf([&] { ec.Restart(); }), 1) << "a restart";
    }
    PlayerPrefs::Close();
}

TEST_F(EndlessScene, ASkinChangeReDressesEveryBlockInPlace) {
    // Keyed by the block object itself: a block replaced by a new object during the skin change
    // would not find its old position here.
    std::map<Block*, Vector3> before;
    for (Block* b : Blocks()) before[b] = b->transform()->localPosition();
    scene->gc->ChangeSkin(16);
    ASSERT_EQ(Blocks().size(), before.size());
    for (Block* b : Blocks()) {
        // This skin's blocks have a base size of 8 where the first visit showed 10, still shrunk
        // by 0.6 per stage: 8, 4.8 and 2.88.
        EXPECT_NEAR(b->transform()->localScale().x, 8.f * std::pow(0.6f, b->sizeEndless), kEps);
        EXPECT_EQ(b->transform()->localPosition(), before[b]);
    }
    EXPECT_EQ(ec->boxMatList.size(), ec->colors.size()) << "a special skin has one material per stage colour";
}

TEST_F(EndlessScene, EveryBlockLeavesAtThePlayAreaEdgePastEachFace) {
    const float b = ec->boundary;
    // The stages' centre (0, -5, 0) is inside the area only when the boundary is over 5, and the
    // first case below depends on that.
    ASSERT_GT(b, 5.f);
    for (Block* block : Blocks()) ASSERT_EQ(block->endlessBoundary, b) << "the edge its flight is tested at";
    struct Case {
        Vector3 pos;
        bool out;
    };
    // The stages sit 5 units off the parent's x and z, so the area is offset there too.
    const float in = 0.01f;
    // Each face is tried just inside and just outside. The x and z limits are 5 - b and 5 + b,
    // while y runs from -b to b with no offset.
    const Case cases[] = {
        {{0, -5, 0}, false},         {{b + 5 - in, 0, 0}, false}, {{b + 5 + in, 0, 0}, true},
        {{5 - b + in, 0, 0}, false}, {{5 - b - in, 0, 0}, true},  {{0, b - in, 0}, false},
        {{0, b + in, 0}, true},      {{0, -b + in, 0}, false},    {{0, -b - in, 0}, true},
        {{0, 0, b + 5 - in}, false}, {{0, 0, b + 5 + in}, true},  {{0, 0, 5 - b + in}, false},
        {{0, 0, 5 - b - in}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ec->OutOfBoundary(c.pos), c.out) << c.pos.x << " " << c.pos.y << " " << c.pos.z;
        EXPECT_EQ(Block::OutOfBoundary(c.pos, b), c.out) << "the block tests the same area";
    }
}

TEST_F(EndlessScene, ATappedBlockFliesOutOrStopsAtTheBlockInItsWayAndRestsAgainstIt) {
    // Out: a block whose line is clear leaves the play area and is counted.
    Vector2 at;
    Block* free = test::FindTappableEndlessBlock(*scene->stack, *scene->camera, 0, &at);
    ASSERT_NE(free, nullptr);
    // The id is copied because the block leaves the game during the wait below, while its cell in
    // the stage's array can still be read.
    const int id = free->id;
    scene->Tap(at);
    ASSERT_TRUE(scene->StepUntil([&] { return ec->stages[0].blocks[size_t(id)] == 0; }, 3.f));
    EXPECT_EQ(ec->score, 5);

    // Blocked: a block whose first cell ahead in its own stage is occupied flies anyway, stops
    // at that block and comes to rest in contact with it, uncounted.
    Block* blocked = nullptr;
    Block* blocker = nullptr;
    for (Block* b : StageBlocks(0)) {
        const MoveCheck m = CheckMove(5, 5, 5, ec->stages[0].blocks, b->id, b->type);
        // A stop cell equal to the block's own cell means it cannot advance even one cell. The gap
        // and the distance from home checked at the end hold only for such a pair.
        if (m.free || m.stopCell != b->id) continue;  // the blocker is its direct neighbour
        for (Block* o : StageBlocks(0))
            if (o->id == m.blocker) blocker = o;
        blocked = b;
        break;
    }
    ASSERT_NE(blocked, nullptr);
    ASSERT_NE(blocker, nullptr);
    const Vector3 home = blocked->transform()->localPosition();
    const int score = ec->score;
    blocked->MoveAway();
    // The flight and the move back after the hit are separate phases, so the block is at rest only
    // when both flags are down.
    ASSERT_TRUE(scene->StepUntil([&] { return !blocked->movingAway && !blocked->failMoveBack; }, 3.f));
    EXPECT_EQ(ec->score, score);
    EXPECT_NE(ec->stages[0].blocks[size_t(blocked->id)], 0);
    const float gap =
        math::Distance(blocked->transform()->localPosition(), blocker->transform()->localPosition());
    // Stage 0 has scale 1 and a pitch of 10, so two touching blocks have their centres 10 apart.
    EXPECT_NEAR(gap, 10.f, 0.5f) << "at rest against the block it hit";
    EXPECT_LT(math::Distance(blocked->transform()->localPosition(), home), 1.f);
}

}  // namespace
}  // namespace quillow
