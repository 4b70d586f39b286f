// The progress rules on their owners alone, with nothing but a stored-settings file open: what a
// finished board pays and records, a skin purchase, a fragment gain and the endless game's stage
// clear. Each change must reach the file as one commit (a kill keeps all of it or none).
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "platform/prefs/player_prefs.h"
#include "progress/challenge_rewards.h"
#include "progress/level_end.h"
#include "progress/packed_int_array.h"
#include "progress/puzzle_rewards.h"
#include "progress/saved_boards.h"
#include "progress/skin_inventory.h"
#include "progress/stored_keys.h"
#include "progress/wallet.h"
#include "support/files.h"

namespace quillow {
namespace {

// A file store, so that commits are counted, with the owners loaded from what it holds.
class ProgressRules : public ::testing::Test {
protected:
    // The directory is a member of the fixture, so it is constructed before this runs and
    // destroyed only after TearDown has closed the store in it.
    void SetUp() override { ASSERT_TRUE(PlayerPrefs::Open(dir.path())); }
    void TearDown() override { PlayerPrefs::Close(); }

    // Loads the owners as the game's start-up does (the catalogue's checks left out).
    void Load() {
        // Assigning new objects drops whatever the owners held in memory, so a test that changes
        // them and calls Load() again compares against the store and not against leftovers of its
        // own calls.
        wallet = Wallet{};
        claimed = ChallengeRewards{};
        skins = SkinInventory{};
        wallet.Load();
        claimed.Load();
        // The colour callback hands its list back unchanged. The two callbacks of LoadOwned leave
        // the owned list untouched and return the stored selection as it is, so expected values
        // depend on the save alone.
        skins.LoadColorChoices([](std::vector<int> v) { return v; });
        skins.LoadOwned([](std::vector<int>&) { return false; },
                        [](int stored, const std::vector<int>&) { return stored; });
    }
    // Commits made by `change`.
    template <class F>
    int Commits(F&& change) {
        // Only the difference counts, so writes a test makes while preparing the save do not
        // matter as long as they stay outside `change`.
        const int before = PlayerPrefs::CommitCount();
        change();
        return PlayerPrefs::CommitCount() - before;
    }

    test::TempDir dir{"progress-rules"};
    Wallet wallet;
    ChallengeRewards claimed;
    SkinInventory skins;
};

// One finished board with the save it starts from and the result it must give. The two "before"
// lists go to the store; the "after" lists are compared both with memory and with the store.
struct LevelEndCase {
    const char* name;
    int coin;                                 // stored balance before
    std::vector<int> completed, claimedList;  // stored before
    LevelEnd end;
    int reward;  // coins paid
    std::vector<int> completedAfter, claimedAfter;
    int coinAfter;
};

// Sets only the level and the size of the set; the other members of LevelEnd, the challenge ones
// and `won` among them, keep their defaults.
LevelEnd Level(int level, int levelCount = 10) {
    LevelEnd e;
    e.level = level;
    e.levelCount = levelCount;
    return e;
}
LevelEnd Challenge(int id, bool won, int coin) {
    LevelEnd e;
    e.challenge = true;
    e.challengeId = id;
    e.won = won;
    e.challengeCoin = coin;
    return e;
}

// A first win of level L pays L * L + 98 and at least 99: level 3 pays 9 + 98 = 107, while level 0
// pays what level 1 does. Level 25 of 10 is held to 9 and pays 81 + 98 = 179. In the saturating
// row the reward is still reported as 99, though the balance has room for only 5 more.
const LevelEndCase kLevelEnds[] = {
    {"first win of level 0", 0, {}, {}, Level(0), 99, {0}, {}, 99},
    {"first win of level 3", 50, {0, 1, 2}, {}, Level(3), 3 * 3 + 98, {0, 1, 2, 3}, {}, 50 + 107},
    {"replay pays 2L + 9 and records nothing", 10, {4}, {}, Level(4), 17, {4}, {}, 27},
    {"an index past the set is held to the last level", 0, {}, {}, Level(25, 10), 9 * 9 + 98, {9}, {}, 179},
    {"a negative index is held to level 0", 0, {}, {}, Level(-3, 10), 99, {0}, {}, 99},
    {"a balance at the top saturates", INT_MAX - 5, {}, {}, Level(1), 99, {1}, {}, INT_MAX},
    {"a won challenge pays once", 5, {}, {2}, Challenge(7, true, 300), 300, {}, {2, 7}, 305},
    {"a claimed challenge pays nothing", 5, {}, {7}, Challenge(7, true, 300), 0, {}, {7}, 5},
    {"a lost challenge pays nothing", 5, {}, {}, Challenge(7, false, 300), 0, {}, {}, 5},
};

TEST_F(ProgressRules, ALevelEndPaysRecordsAndCommitsOnce) {
    for (const LevelEndCase& c : kLevelEnds) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt(keys::kCoin, c.coin);
        PackedIntArray::Set(keys::kCompleteLevel, c.completed);
        PackedIntArray::Set(keys::kChallengeClaimed, c.claimedList);
        Load();
        // PayLevelEnd changes the caller's list in place, so it gets a copy and the table row
        // stays as it was.
        std::vector<int> completed = c.completed;
        int reward = -1;
        // One commit is expected in every row, also where a challenge was lost or already claimed
        // and nothing is paid.
        EXPECT_EQ(Commits([&] { reward = PayLevelEnd(c.end, wallet, claimed, completed); }), 1);
        EXPECT_EQ(reward, c.reward);
        EXPECT_EQ(completed, c.completedAfter);
        EXPECT_EQ(wallet.Coin(), c.coinAfter);
        // What the save holds is what the owners hold.
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoin), c.coinAfter);
        EXPECT_EQ(PackedIntArray::Get(keys::kCompleteLevel), c.completedAfter);
        EXPECT_EQ(PackedIntArray::Get(keys::kChallengeClaimed), c.claimedAfter);
    }
}

// First completions follow max(L, 1) squared plus 98, replays 2 * max(L, 0) + 9. Level 29 gives
// 841 + 98 = 939 and 58 + 9 = 67; level -4 gives 99 and 9, the same as level 0.
TEST(LevelRewardRule, FirstCompletionAndReplayTable) {
    struct Case {
        int level, first, replay;
    };
    for (Case c : {Case{0, 99, 9}, Case{1, 99, 11}, Case{2, 102, 13}, Case{9, 179, 27}, Case{29, 939, 67},
                   Case{99, 9899, 207}, Case{-4, 99, 9}}) {
        EXPECT_EQ(LevelReward(c.level, false), c.first) << "level " << c.level;
        EXPECT_EQ(LevelReward(c.level, true), c.replay) << "level " << c.level;
    }
    EXPECT_EQ(LevelReward(INT_MAX, false), INT_MAX) << "capped, never wrapped";
}

struct PurchaseCase {
    const char* name;
    int coin;
    int price;
    bool randomDraw;
    bool bought;
    int coinAfter;
    std::vector<int> ownedAfter;
    int drawnFlag;  // "FirstUnlockSkin" after
};

// The prices sit at the edge of the balance: 2000 coins buy a skin at 2000 and leave 0, 1999 do
// not. The draw flag is expected to be 1 only where the purchase is both a random draw and paid
// for.
const PurchaseCase kPurchases[] = {
    {"enough coins", 5000, 2000, false, true, 3000, {0, 18}, 0},
    {"exactly the price", 2000, 2000, false, true, 0, {0, 18}, 0},
    {"a coin short", 1999, 2000, false, false, 1999, {0}, 0},
    {"the random draw marks itself", 300, 300, true, true, 0, {0, 18}, 1},
    {"a refused draw marks nothing", 299, 300, true, false, 299, {0}, 0},
};

TEST_F(ProgressRules, APurchaseTakesThePriceAndGivesTheSkinInOneCommitOrNotAtAll) {
    for (const PurchaseCase& c : kPurchases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt(keys::kCoin, c.coin);
        PlayerPrefs::SetInt(keys::kOldSkin, 1);
        Load();
        bool bought = false;
        // A refused purchase must make no commit at all, not one that writes the old values again.
        EXPECT_EQ(Commits([&] { bought = BuySkin(wallet, skins, 18, c.price, c.randomDraw); }),
                  c.bought ? 1 : 0);
        EXPECT_EQ(bought, c.bought);
        EXPECT_EQ(wallet.Coin(), c.coinAfter);
        EXPECT_EQ(skins.Owned(), c.ownedAfter);
        EXPECT_EQ(skins.Selected(), 0) << "selecting is the shop's next step";
        // Up to here the checks saw the owners in memory; after this reload the same values must
        // come from the store.
        Load();
        EXPECT_EQ(wallet.Coin(), c.coinAfter) << "stored";
        EXPECT_EQ(skins.Owned(), c.ownedAfter) << "stored";
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kFirstUnlockSkin), c.drawnFlag);
    }
}

TEST_F(ProgressRules, SelectingAndColouringASkinAreStored) {
    PlayerPrefs::SetInt(keys::kOldSkin, 1);
    Load();
    // Skin 16 refuses a colour and skin 5 takes one, so the reload below must find 5 as the last
    // selection. A colour skin nobody coloured (4) and an id far outside the skins (99) both read
    // as choice 0.
    skins.Select(16);
    EXPECT_FALSE(skins.ChooseColor(2)) << "skin 16 is no colour skin";
    skins.Select(5);
    EXPECT_TRUE(skins.ChooseColor(2));
    Load();
    EXPECT_EQ(skins.Selected(), 5);
    EXPECT_EQ(skins.ColorChoice(5), 2);
    EXPECT_EQ(skins.ColorChoice(4), 0);
    EXPECT_EQ(skins.ColorChoice(99), 0);
}

// Records of two puzzles: puzzle 0 lacks `missing0`, puzzle 1 is empty.
std::vector<PuzzleData> Records(const std::vector<int>& missing0) {
    // Entries of `missing0` are picture * 10 + position, so 53 is position 3 of picture 5. The
    // encoding stays unambiguous only while positions are below 10. An empty list makes puzzle 0
    // complete.
    std::vector<PuzzleData> records(2);
    for (int pic = 0; pic < PuzzleData::kPictureCount; ++pic)
        for (int pos = 0; pos < PuzzleData::kFragmentsPerPicture; ++pos)
            if (std::find(missing0.begin(), missing0.end(), pic * 10 + pos) == missing0.end())
                records[0].AddFragment(pic, pos);
    return records;
}

// `fragmentId` is puzzle * 100 + picture * 10 + position, while `missing0` uses only the last two
// digits because it always refers to puzzle 0.
struct FragmentCase {
    const char* name;
    std::vector<int> missing0;  // entries puzzle 0 lacks
    std::vector<int> owned;     // skins owned before
    int fragmentId;
    bool gained;
    std::vector<int> ownedAfter;
};

// Id 117 is puzzle 1, picture 1, position 7; it leaves that puzzle far from complete, so no skin
// follows. Id 253 would be puzzle 2, but only two records exist. Id 52 is refused where only 53 is
// missing, since puzzle 0 already has it.
const FragmentCase kFragments[] = {
    {"a fragment of a puzzle still short", {52, 53}, {0}, 52, true, {0}},
    {"the last fragment grants the puzzle's skin", {53}, {0}, 53, true, {0, kFirstPuzzleSkin}},
    {"a skin owned already is not granted twice",
     {53},
     {0, kFirstPuzzleSkin},
     53,
     true,
     {0, kFirstPuzzleSkin}},
    {"a fragment of the second puzzle", {53}, {0}, 100 + 17, true, {0}},
    {"an owned fragment is refused", {53}, {0}, 52, false, {0}},
    {"an id naming no puzzle is refused", {53}, {0}, 253, false, {0}},
    {"a negative id is refused", {53}, {0}, -1, false, {0}},
};

TEST_F(ProgressRules, AFragmentGainStoresTheRecordAndItsSkinInOneCommit) {
    for (const FragmentCase& c : kFragments) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt(keys::kOldSkin, 1);
        PackedIntArray::Set(keys::kUnlockedSkins, c.owned);
        Load();
        std::vector<PuzzleData> records = Records(c.missing0);
        // Taken before the call, so that a refused id can be shown to leave the records in memory
        // alone as well as the save.
        const std::vector<std::string> before = {records[0].GetPuzzleData(), records[1].GetPuzzleData()};
        bool gained = false;
        // When the last fragment also grants a skin, the count must still be 1: record and skin
        // share the commit.
        EXPECT_EQ(Commits([&] { gained = GainFragment(records, skins, c.fragmentId); }), c.gained ? 1 : 0);
        EXPECT_EQ(gained, c.gained);
        Load();
        EXPECT_EQ(skins.Owned(), c.ownedAfter);
        for (int p = 0; p < 2; ++p) {
            // The default "none" tells a key that was never written from one that holds a record.
            // After a gain both puzzles are compared with the store, so the record that did not
            // change must have been written too.
            const std::string stored = PlayerPrefs::GetString(keys::PuzzleDataKey(p), "none");
            if (!c.gained) {
                EXPECT_EQ(stored, "none") << "nothing written for puzzle " << p;
                EXPECT_EQ(records[size_t(p)].GetPuzzleData(), before[size_t(p)]);
            } else {
                EXPECT_EQ(stored, records[size_t(p)].GetPuzzleData()) << "puzzle " << p;
            }
        }
        if (c.gained) {
            // Splits the id again: 117 gives puzzle 1, picture 1 and position 7.
            const int p = c.fragmentId / 100;
            EXPECT_TRUE(records[size_t(p)].HaveFragment((c.fragmentId % 100) / 10, c.fragmentId % 10));
        }
    }
}

TEST_F(ProgressRules, CompletedPuzzlesFromAnOlderSaveGrantTheirMissingSkins) {
    PlayerPrefs::SetInt(keys::kOldSkin, 1);
    Load();
    std::vector<PuzzleData> records = Records({});
    // The second call finds the skin already owned and must not add it again. Puzzle 1 is empty
    // and earns nothing.
    GrantCompletedPuzzleSkins(records, skins);
    GrantCompletedPuzzleSkins(records, skins);
    Load();
    EXPECT_EQ(skins.Owned(), (std::vector<int>{0, kFirstPuzzleSkin})) << "once, and only the complete one";
}

// Five cells are enough here, because saving and reading back treat a stage as a plain list; the
// fill value shows which stage came back.
std::vector<int> Stage(int fill) {
    return std::vector<int>(5, fill);
}

struct EndlessCase {
    const char* name;
    int firstStanding;  // stages of the list emptied
    int cleared, color, colorCount;
    int storedCount, clearedAfter, colorAfter;
};

// With n stages emptied, 3 - n are stored, the cleared count grows by n and the colour becomes
// (color + n) % colorCount: for n = 2, (2 + 2) % 3 = 1. A colorCount of 0 must give 0 instead of a
// division by zero.
const EndlessCase kEndless[] = {
    {"nothing cleared yet", 0, 4, 1, 3, 3, 4, 1},
    {"the first stage cleared", 1, 4, 1, 3, 2, 5, 2},
    {"two cleared wrap the colour", 2, 4, 2, 3, 1, 6, 1},
    {"no colours: the offset stays 0", 1, 0, 0, 0, 2, 1, 0},
};

TEST_F(ProgressRules, AClearedEndlessStageLeavesTheSaveWithTheStagesStillStandingInOneCommit) {
    const std::vector<std::vector<int>> list = {Stage(0), Stage(1), Stage(2)};
    for (const EndlessCase& c : kEndless) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::DeleteAll();
        // Stages of an earlier, longer game: the new count says how many are read back.
        for (int i = 0; i < 4; ++i) PackedIntArray::Set(keys::EndlessKey(i), Stage(9));
        EXPECT_EQ(Commits([&] {
                      SavedBoards::SaveEndlessStages(list, c.firstStanding, c.cleared, c.color, c.colorCount);
                  }),
                  1);
        const SavedBoards::EndlessGame game = SavedBoards::Endless();
        EXPECT_EQ(game.stageCount, c.storedCount);
        EXPECT_EQ(game.cleared, c.clearedAfter);
        EXPECT_EQ(game.color, c.colorAfter);
        // The stages still standing are renumbered from 0: with one stage emptied, stored stage 0
        // is list[1].
        for (int p = 0; p < game.stageCount; ++p)
            EXPECT_EQ(SavedBoards::EndlessStage(p), list[size_t(c.firstStanding + p)]) << "stage " << p;
    }
}

TEST_F(ProgressRules, EndlessBlocksScoreByStageAndARestartForgetsTheGame) {
    int score = 0;
    // A block pays 5 * (stage + cleared + 1): stage 0 with none cleared pays 5, stage 2 with three
    // cleared pays 5 * 6 = 30. Each call returns the new total and stores it as well.
    score = SavedBoards::ScoreEndlessBlock(score, 0, 0);
    EXPECT_EQ(score, 5);
    score = SavedBoards::ScoreEndlessBlock(score, 2, 3);
    EXPECT_EQ(score, 5 + 30);
    EXPECT_EQ(SavedBoards::Endless().score, 35);

    // Gives the save a stage, a cleared count and a colour that are not 0, so that the reset has
    // something to clear besides the score.
    SavedBoards::SaveEndlessStages({Stage(1)}, 0, 7, 2, 4);
    EXPECT_EQ(Commits([] { SavedBoards::ResetEndless(); }), 1);
    const SavedBoards::EndlessGame game = SavedBoards::Endless();
    EXPECT_EQ(game.score, 0);
    EXPECT_EQ(game.stageCount, 0);
    EXPECT_EQ(game.cleared, 0);
    EXPECT_EQ(game.color, 0);
}

}  // namespace
}  // namespace quillow
