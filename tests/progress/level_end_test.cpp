// What a finished level leaves in the stored settings, played through the game's own scene:
// the unlocked and completed levels, the puzzle-level list, the puzzle records and the pending
// fragment, the coins and the level to start with. One body over a table of level kinds.
#include "progress/level_end.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/random.h"
#include "platform/prefs/player_prefs.h"
#include "progress/packed_int_array.h"
#include "progress/stored_keys.h"
#include "screens/popup_complete.h"
#include "screens/popup_puzzle_fragment.h"
#include "support/seed.h"
#include "support/test_scene.h"

namespace quillow {
namespace {

constexpr int kLevelCount = 6;  // indices 0-5; 4 and 5 carry a puzzle when read afresh

struct LevelEndCase {
    const char* name;
    std::function<void()> before;  // what the stored settings hold when the game starts
    bool restart;                  // the player restarts first: a fresh read after the start-up
    bool pauseMidLevel;            // the game goes to the background once play has started
    int level;                     // the level that is played
    bool gainsFragment;
    // What is stored (and held) once its continue has been pressed.
    std::vector<int> unlocked, complete, puzzleLevelsThisRun;
    int coin, currentLevel;
};

const LevelEndCase kCases[] = {
    {"plain level, fresh install",
     [] {},
     false,
     false,
     0,
     false,
     {0, 30, 70, 1},
     {0},
     {4, 5},
     LevelReward(0, false),
     1},
    // The first board of a launch deals its puzzle cell as every later fresh board does.
    {"puzzle level, first board of the launch",
     [] { PlayerPrefs::SetInt(keys::kCurrentLevel, 4); },
     false,
     false,
     4,
     true,
     {0, 30, 70, 5},
     {4},
     {5},
     LevelReward(4, false),
     5},
    // A restart reads the board afresh and deals the cell again.
    {"puzzle level",
     [] { PlayerPrefs::SetInt(keys::kCurrentLevel, 4); },
     true,
     false,
     4,
     true,
     {0, 30, 70, 5},
     {4},
     {5},
     LevelReward(4, false),
     5},
    {"last level",
     [] { PlayerPrefs::SetInt(keys::kCurrentLevel, kLevelCount - 1); },
     false,
     false,
     kLevelCount - 1,
     true,
     {0, 30, 70},
     {kLevelCount - 1},
     {4},
     LevelReward(kLevelCount - 1, false),
     kLevelCount - 1},
    {"replay of a completed level",
     [] {
         PlayerPrefs::SetInt(keys::kFirstTimeLevel, 1);
         PackedIntArray::Set(keys::kUnlockedLevels, std::vector<int>{0, 30, 70, 1});
         PackedIntArray::Set(keys::kCompleteLevel, std::vector<int>{0});
         PlayerPrefs::SetInt(keys::kCoin, 500);
     },
     false,
     false,
     0,
     false,
     {0, 30, 70, 1},
     {0},
     {4, 5},
     500 + LevelReward(0, true),
     1},
    // Its puzzle block was tapped before the game went to the background: the fragment is pending.
    {"cached board restored",
     [] {
         PlayerPrefs::SetInt(keys::kCachedLevel, 4);
         PlayerPrefs::SetString(keys::kCachedLevelData, "2|1|1|1|1");
         PlayerPrefs::SetInt(keys::kPuzzleFragId, 152);
     },
     false,
     false,
     4,
     true,
     {0, 30, 70, 5},
     {4},
     {5},
     LevelReward(4, false),
     5},
    // A cache naming a level past the last is not restored: the stored current level is played.
    {"cached board of a level past the last",
     [] {
         PlayerPrefs::SetInt(keys::kCurrentLevel, 2);
         PlayerPrefs::SetInt(keys::kCachedLevel, kLevelCount);
         PlayerPrefs::SetString(keys::kCachedLevelData, "1|1|1|1");
     },
     false,
     false,
     2,
     false,
     {0, 30, 70, 3},
     {2},
     {4, 5},
     LevelReward(2, false),
     3},
    // The board is cached on the way to the background; finishing it drops the cache.
    {"paused, then finished",
     [] { PlayerPrefs::SetInt(keys::kCurrentLevel, 1); },
     false,
     true,
     1,
     false,
     {0, 30, 70, 2},
     {1},
     {4, 5},
     LevelReward(1, false),
     2},
    {"puzzle level paused, then finished",
     [] { PlayerPrefs::SetInt(keys::kCurrentLevel, 4); },
     true,
     true,
     4,
     true,
     {0, 30, 70, 5},
     {4},
     {5},
     LevelReward(4, false),
     5},
    // An earlier version cached the fragment of a puzzle board played before with this one.
    {"cached board of a level without a puzzle, with a fragment id",
     [] {
         PlayerPrefs::SetInt(keys::kCachedLevel, 2);
         PlayerPrefs::SetString(keys::kCachedLevelData, "1|1|1|1");
         PlayerPrefs::SetInt(keys::kPuzzleFragId, 152);
     },
     false,
     false,
     2,
     false,
     {0, 30, 70, 3},
     {2},
     {4, 5},
     LevelReward(2, false),
     3},
};

void PrintTo(const LevelEndCase& c, std::ostream* os) {
    *os << c.name;
}

class LevelEndTest : public ::testing::TestWithParam<LevelEndCase> {
protected:
    // A real file, so that the commits of the level end can be counted.
    void SetUp() override {
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        test::SkipTutorials();
    }
    void TearDown() override {
        scene.reset();
        PlayerPrefs::Close();
    }
    test::TempDir dir{"level-end"};
    std::unique_ptr<test::TestScene> scene;
};

TEST_P(LevelEndTest, StoresTheProgressOfTheFinishedLevel) {
    const LevelEndCase& c = GetParam();
    const uint32_t seed = test::TestSeed();
    SCOPED_TRACE(testing::Message() << c.name << ", QUILLOW_TEST_SEED=" << seed);
    Random::Engine().InitState(seed);  // the puzzle cell and the promised fragment
    c.before();
    test::TestSceneOptions options;
    options.levels = std::vector<std::string>(kLevelCount, "1|1|1|1");
    scene = std::make_unique<test::TestScene>(options);
    test::TestScene& s = *scene;
    s.Step();
    if (c.restart) s.gc->OnButtonRestart();
    ASSERT_TRUE(s.WaitForPlay());
    ASSERT_EQ(s.lc->currentLevel, c.level);
    const int fragment = s.lc->puzzleFragId;
    ASSERT_EQ(fragment >= 0, c.gainsFragment) << "promised fragment " << fragment;
    if (c.pauseMidLevel) {
        s.world->BroadcastApplicationFocus(false);
        s.world->BroadcastApplicationPause(true);
        s.world->BroadcastApplicationPause(false);
        s.world->BroadcastApplicationFocus(true);
        ASSERT_EQ(PlayerPrefs::GetInt(keys::kCachedLevel, -1), c.level);
        ASSERT_EQ(PlayerPrefs::GetInt(keys::kPuzzleFragId, -1), fragment);
    }

    // A block that has just left may still stand in front of the next one.
    auto inView = [&](int cell) {
        const Vector3 p = s.camera->WorldToScreenPoint(s.BlockAt(cell)->transform()->position());
        RaycastHit hit;
        return Physics::Raycast(s.camera->ScreenPointToRay(p), 2000.f, Physics::LayerMaskOf(kBlockLayer),
                                hit) &&
               hit.gameObject() == s.BlockAt(cell)->gameObject();
    };
    int commitsBeforeTheEnd = 0;
    for (int cell = 0; cell < int(s.lc->blocks.size()); ++cell) {
        if (s.lc->blocks[size_t(cell)] <= 0) continue;
        ASSERT_TRUE(s.StepUntil([&] { return inView(cell); }, 3.f)) << "cell " << cell;
        commitsBeforeTheEnd = PlayerPrefs::CommitCount();
        s.TapCell(cell);
    }
    ASSERT_TRUE(s.lc->CheckEndGame()) << "every block was tapped: " << testing::PrintToString(s.lc->blocks);
    if (c.gainsFragment) {
        ASSERT_TRUE(s.StepUntil([&] { return s.fragmentPopup->btnContinue->activeInHierarchy(); }))
            << "the fragment popup comes first";
        s.TapButton(s.fragmentPopup->btnContinue.get());
    }
    ASSERT_TRUE(s.StepUntil([&] { return s.popupComplete->continueBtn->activeInHierarchy(); }));
    // Unlock, completion, coins, fragment and cache: a kill keeps all of them or none.
    EXPECT_EQ(PlayerPrefs::CommitCount() - commitsBeforeTheEnd, 1) << "commits of the level end";
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCurrentLevel), c.currentLevel) << "the next level, before Continue";
    s.TapButton(s.popupComplete->continueBtn.get());
    s.StepSeconds(0.5f);

    EXPECT_EQ(PackedIntArray::Get(keys::kUnlockedLevels), c.unlocked);
    EXPECT_EQ(PackedIntArray::Get(keys::kCompleteLevel), c.complete);
    // The finished puzzle level leaves the list for this run only; start-up lists it again.
    EXPECT_EQ(s.data->levelHavePuzzle, c.puzzleLevelsThisRun);
    EXPECT_EQ(PackedIntArray::Get(keys::kLevelHavePuzzle), (std::vector<int>{4, 5}));
    for (int p = 0; p < s.data->puzzleNum; ++p) {
        const std::string owned = fragment >= 0 && fragment / 100 == p ? std::to_string(fragment % 100) : "";
        EXPECT_EQ(PlayerPrefs::GetString(keys::PuzzleDataKey(p)), owned) << "puzzle " << p;
    }
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kPuzzleFragId, -1), -1) << "no fragment is pending any more";
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCachedLevel, -1), -1) << "no finished board stays cached";
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoin), c.coin);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCurrentLevel), c.currentLevel);
}

INSTANTIATE_TEST_SUITE_P(Table, LevelEndTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LevelEndCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

}  // namespace
}  // namespace quillow
