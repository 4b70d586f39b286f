// Hostile stored values on the save's owners: every stored number is held to its range when it is
// read, the owner says in the log which key and value it refused, and what it uses instead
// never overflows the game's arithmetic. The second half starts the game's scene on such a save.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "modes/endless/endless_controller.h"
#include "platform/engine/log.h"
#include "platform/prefs/player_prefs.h"
#include "progress/data.h"
#include "progress/packed_int_array.h"
#include "progress/player_settings.h"
#include "progress/saved_boards.h"
#include "progress/stored_keys.h"
#include "progress/wallet.h"
#include "support/prefs_test.h"
#include "support/scene_test.h"

namespace quillow {
namespace {

// What a level check reads: the stored level when it is playable, else the level used instead.
int LevelRead(std::string_view key, int levelCount) {
    // An empty fault text means the level can be played and is returned as stored. Otherwise the
    // text is logged, and PlayableLevel picks the level used in its place.
    const int stored = PlayerPrefs::GetInt(key, 0);
    const std::string fault = SavedBoards::LevelFault(key, stored, levelCount);
    if (fault.empty()) return stored;
    LogError("Stored " + fault);
    return SavedBoards::PlayableLevel(stored, levelCount);
}

// The flag has to be set along with the list: while it is 0 the list locks nothing, and a level
// missing from it would still be read as playable.
void UnlockedLevels(const std::vector<int>& levels) {
    PlayerPrefs::SetInt(keys::kFirstTimeLevel, 1);
    PackedIntArray::Set(keys::kUnlockedLevels, levels);
}

// The smallest stage that passes the checks: the full number of cells and one block. Without the 1
// in cell 0 it would be refused as holding no block.
std::vector<int> GoodStage() {
    std::vector<int> cells(keys::kEndlessStageCells, -1);
    cells[0] = 1;
    return cells;
}

// Storing and reading are functions, so the table can be built before any store is open and each
// row touches only the store opened for it. Results are ints; a row that checks a bool or a list
// maps it to a number.
struct HostileCase {
    const char* name;
    // A view does not own its text, so a key built at run time must live in a string that outlasts
    // the table.
    std::string_view key;
    std::function<void()> store;  // the hostile value(s)
    std::function<int()> read;    // what the owner reads
    int expected;
    std::string logged;  // the log names the key and this
};

// Makes the conversion from bool visible in the rows that read a yes or no: false becomes 0, true
// 1.
int Int(int v) {
    return v;
}

// Reads the settings anew on each call into one static object, so a reference from an earlier call
// shows the latest values. The two counts set the limits: skins run from 0 to 19 and level sets
// from 0 to 1, which is why 20 and 2 are refused below.
const PlayerSettings::StoredTuning& Tuning() {
    static PlayerSettings::StoredTuning t;
    t = PlayerSettings::Tuning(/*levelSets=*/2, /*skinCount=*/20);
    return t;
}

// The keys of stored stages 0 and 1, kept for the table's views.
const std::string kEndless0 = keys::EndlessKey(0), kEndless1 = keys::EndlessKey(1);

// Each row stores a value out of range, names the number the owner must use instead and gives the
// text the log must hold. The replacement may be the nearest limit, such as 100 for a volume of
// 500, or a default, such as 500 for a rotate speed of -500.
const HostileCase kHostile[] = {
    {"a music level past full reads as full", keys::kMusicVolume,
     [] { PlayerPrefs::SetInt(keys::kMusicVolume, 500); },
     [] { return PlayerSettings::VolumeLevel(keys::kMusicVolume, keys::kMusic); }, 100, "500"},
    {"negative coins read as none", keys::kCoin, [] { PlayerPrefs::SetInt(keys::kCoin, -50); },
     [] {
         Wallet w;
         w.Load();
         return w.Coin();
     },
     0, "-50"},
    {"the save notice shows no debt either", keys::kCoin, [] { PlayerPrefs::SetInt(keys::kCoin, INT_MIN); },
     [] {
         // Covers both ways to the balance, the loaded wallet and Stored(). Taking the smaller one
         // fails the row if either is negative, and a missing stored value counts as -1, so it
         // fails too.
         Wallet w;
         w.Load();
         return std::min(w.Coin(), Wallet::Stored().value_or(-1));
     },
     0, std::to_string(INT_MIN)},
    {"a top score plus a block stays at the top", keys::kEndlessScore,
     [] { PlayerPrefs::SetInt(keys::kEndlessScore, INT_MAX - 3); },
     [] { return SavedBoards::ScoreEndlessBlock(SavedBoards::Endless().score, 40, 0); }, 2000000000,
     std::to_string(INT_MAX - 3)},
    {"a negative score reads as 0", keys::kEndlessScore, [] { PlayerPrefs::SetInt(keys::kEndlessScore, -7); },
     [] { return SavedBoards::Endless().score; }, 0, "-7"},
    {"a negative cleared count never takes points away", keys::kEndlessCleared,
     [] { PlayerPrefs::SetInt(keys::kEndlessCleared, INT_MIN); },
     [] {
         // The count reads as 0, so the block pays 5 * (0 + 0 + 1) = 5. Used as stored, INT_MIN
         // would make the points negative.
         const SavedBoards::EndlessGame g = SavedBoards::Endless();
         return SavedBoards::ScoreEndlessBlock(g.score, 0, g.cleared);
     },
     5, std::to_string(INT_MIN)},
    {"a huge cleared count is held below overflow", keys::kEndlessCleared,
     [] { PlayerPrefs::SetInt(keys::kEndlessCleared, INT_MAX); },
     [] { return SavedBoards::Endless().cleared; }, 10000000, std::to_string(INT_MAX)},
    {"a colour offset past the table reads as 0", keys::kCurrentEndlessColor,
     [] { PlayerPrefs::SetInt(keys::kCurrentEndlessColor, INT_MIN); },
     [] { return SavedBoards::Endless().color; }, 0, std::to_string(INT_MIN)},
    {"a challenge count past any board is held to the largest", keys::kCountBlockKillChallenge,
     [] { PlayerPrefs::SetInt(keys::kCountBlockKillChallenge, INT_MAX); },
     [] { return SavedBoards::Challenge().removedBlocks; }, 8000, std::to_string(INT_MAX)},
    {"a current level past the unlocked ones plays the nearest open one", keys::kCurrentLevel,
     [] {
         // Level 9 is a valid index among 100 levels but is not open; 2 is the closest open one.
         UnlockedLevels({0, 1, 2});
         PlayerPrefs::SetInt(keys::kCurrentLevel, 9);
     },
     [] { return LevelRead(keys::kCurrentLevel, 100); }, 2, "9 is a level that is not unlocked"},
    {"a cached level at INT_MAX is no level index", keys::kCachedLevel,
     [] {
         // INT_MAX is beyond the 100 levels, so the message differs from that of a locked level.
         // The expected 70 is not in the list stored here: levels 30 and 70 count as open besides
         // it, and 70 is the highest open level in the set.
         UnlockedLevels({0, 1, 2});
         PlayerPrefs::SetInt(keys::kCachedLevel, INT_MAX);
     },
     [] { return LevelRead(keys::kCachedLevel, 100); }, 70,
     std::to_string(INT_MAX) + " is not a level index"},
    {"an empty unlocked list opens level 0 again", keys::kUnlockedLevels,
     [] {
         UnlockedLevels({});
         PlayerPrefs::SetInt(keys::kCurrentLevel, 0);
     },
     [] {
         // Two checks in one number: a wrong list contributes -1 and the right one 0, and the
         // level read is added. The sum is 0 when the list is {0, 30, 70} and level 0 can be
         // played.
         const std::vector<int> open = Data::StoredUnlockedLevels(true);
         return Int(open == std::vector<int>{0, 30, 70} ? 0 : -1) + LevelRead(keys::kCurrentLevel, 100);
     },
     0, "does not hold level 0"},
    {"time_watchads below 0", keys::kTimeWatchAds, [] { PlayerPrefs::SetInt(keys::kTimeWatchAds, -1); },
     [] { return Tuning().timeWatchAds; }, 60, "-1"},
    {"time_ads_block past a day", keys::kTimeAdsBlock,
     [] { PlayerPrefs::SetInt(keys::kTimeAdsBlock, INT_MAX); }, [] { return Tuning().timeAdsBlock; }, 60,
     std::to_string(INT_MAX)},
    {"RotateStyle past the styles", keys::kRotateStyle, [] { PlayerPrefs::SetInt(keys::kRotateStyle, 3); },
     [] { return Tuning().rotateStyle; }, 1, "3"},
    {"newRotateStyle2 at INT_MIN", keys::kNewRotateStyle2,
     [] { PlayerPrefs::SetInt(keys::kNewRotateStyle2, INT_MIN); }, [] { return Tuning().newRotateStyle2; }, 1,
     std::to_string(INT_MIN)},
    {"a negative RotateSpeed", keys::kRotateSpeed, [] { PlayerPrefs::SetInt(keys::kRotateSpeed, -500); },
     [] { return Tuning().rotateSpeed; }, 500, "-500"},
    {"FirstSkin past the skins", keys::kFirstSkin, [] { PlayerPrefs::SetInt(keys::kFirstSkin, 20); },
     [] { return Tuning().firstSkin; }, 7, "20"},
    {"difficultLevel past the level sets", keys::kDifficultLevel,
     [] { PlayerPrefs::SetInt(keys::kDifficultLevel, 2); }, [] { return Tuning().difficultLevel; }, 0, "2"},
    {"an endless stage of the wrong cell count", kEndless1,
     [] {
         // Stage 0 is sound, so the refusal and the key in the log can only come from stage 1,
         // which is one cell short.
         PackedIntArray::Set(keys::EndlessKey(0), GoodStage());
         PackedIntArray::Set(keys::EndlessKey(1), std::vector<int>(124, 1));
     },
     [] { return Int(SavedBoards::EndlessStagesPlayable(2)); }, 0, "124 cells"},
    {"an endless stage with an unknown cell code", kEndless0,
     [] {
         std::vector<int> cells = GoodStage();
         cells[7] = 7;  // a puzzle cell has no place in endless
         PackedIntArray::Set(keys::EndlessKey(0), cells);
     },
     [] { return Int(SavedBoards::EndlessStagesPlayable(1)); }, 0, "unknown cell code 7 at cell 7"},
    {"endless stages without a block", kEndless0,
     [] {
         // Both stages have the right size and known cell codes; they fail only because neither 0
         // nor -1 is a block. The log names the key of stage 0 for the pair.
         PackedIntArray::Set(keys::EndlessKey(0), std::vector<int>(keys::kEndlessStageCells, 0));
         PackedIntArray::Set(keys::EndlessKey(1), std::vector<int>(keys::kEndlessStageCells, -1));
     },
     [] { return Int(SavedBoards::EndlessStagesPlayable(2)); }, 0, "hold no block"},
};

class StoredRanges : public test::InMemoryPrefsTest {};

TEST_F(StoredRanges, AHostileValueIsReadAsItsReplacementAndLogged) {
    for (const HostileCase& c : kHostile) {
        SCOPED_TRACE(c.name);
        // Reopening for every row keeps the values of one row from reaching the next, since
        // several rows use the same keys.
        PlayerPrefs::Close();
        PlayerPrefs::OpenInMemory();
        c.store();
        // Starts after the hostile value is stored, so only messages from reading it can satisfy
        // the checks.
        LogCapture log;
        EXPECT_EQ(c.read(), c.expected);
        // The quotes are part of the match, so a key that is merely contained in a longer one does
        // not pass for it.
        EXPECT_TRUE(log.Contains(LogLevel::Error, "\"" + std::string(c.key) + "\""));
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.logged));
    }
}

TEST_F(StoredRanges, ValuesInRangeAreReadAsStoredWithoutAWord) {
    UnlockedLevels({0, 1, 2, 3});
    PlayerPrefs::SetInt(keys::kCoin, 120);
    PlayerPrefs::SetInt(keys::kCurrentLevel, 3);
    PlayerPrefs::SetInt(keys::kEndlessScore, 400);
    PlayerPrefs::SetInt(keys::kEndlessCleared, 6);
    PlayerPrefs::SetInt(keys::kCurrentEndlessColor, 2);
    PlayerPrefs::SetInt(keys::kRotateStyle, 2);
    // The highest skin index allowed with 20 skins; one more is refused in the table above.
    PlayerPrefs::SetInt(keys::kFirstSkin, 19);
    PackedIntArray::Set(keys::EndlessKey(0), GoodStage());
    LogCapture log;
    Wallet w;
    w.Load();
    EXPECT_EQ(w.Coin(), 120);
    EXPECT_EQ(LevelRead(keys::kCurrentLevel, 10), 3);
    const SavedBoards::EndlessGame g = SavedBoards::Endless();
    EXPECT_EQ(g.score, 400);
    EXPECT_EQ(g.cleared, 6);
    EXPECT_EQ(g.color, 2);
    // Stage 1 with six cleared is the eighth stage of the game: 5 * (1 + 6 + 1) = 40, giving 440.
    EXPECT_EQ(SavedBoards::ScoreEndlessBlock(g.score, 1, g.cleared), 400 + 5 * 7 + 5);
    EXPECT_EQ(Tuning().rotateStyle, 2);
    EXPECT_EQ(Tuning().firstSkin, 19);
    EXPECT_TRUE(SavedBoards::EndlessStagesPlayable(1));
    // Before the first run has built the list, no level is locked.
    PlayerPrefs::SetInt(keys::kFirstTimeLevel, 0);
    // Level 9 is missing from the stored list {0, 1, 2, 3} but is the last index of a set of 10,
    // so with the flag at 0 it must be read as it stands.
    PlayerPrefs::SetInt(keys::kCurrentLevel, 9);
    EXPECT_EQ(LevelRead(keys::kCurrentLevel, 10), 9);
    // The capture has run since before the first read, so a single error from any of the reads
    // above fails the test.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
}

// ---- the game started on such a save ----

class HostileSaveScene : public test::SceneTest {
protected:
    // Three levels; the stored remote tuning is applied at start.
    void Launch() {
        // Hostile values must be in the save before this is called, because the scene reads them
        // as it starts.
        test::TestSceneOptions o;
        o.levels = {"1|1|1|1", "1|1|1|1", "1|1|1|1"};
        o.remoteConfig = true;
        Build(o);
    }
    // As a member it exists before the test body runs, so it also catches what is logged during
    // Launch().
    LogCapture log;
};

TEST_F(HostileSaveScene, TheGameStartsOnHostileNumbersAndPlaysOnWithTheirReplacements) {
    UnlockedLevels({});  // level 0 locked
    PlayerPrefs::SetInt(keys::kFirstTime, 1);
    PlayerPrefs::SetInt(keys::kCurrentLevel, 2);
    PlayerPrefs::SetInt(keys::kCachedLevel, INT_MAX);
    PlayerPrefs::SetInt(keys::kCoin, -50);
    PlayerPrefs::SetInt(keys::kEndlessScore, INT_MAX - 3);
    PlayerPrefs::SetInt(keys::kEndlessCleared, INT_MIN);
    PlayerPrefs::SetInt(keys::kCurrentEndlessColor, INT_MIN);
    // One stage that passes the checks lets endless resume the stored game; a damaged one would
    // start a new game and the top score would never be used.
    PlayerPrefs::SetInt(keys::kEndlessStageCount, 1);
    PackedIntArray::Set(keys::EndlessKey(0), GoodStage());
    PlayerPrefs::SetInt(keys::kRotateStyle, 9);
    PlayerPrefs::SetInt(keys::kNewRotateStyle2, INT_MIN);
    PlayerPrefs::SetInt(keys::kRotateSpeed, INT_MIN);
    PlayerPrefs::SetInt(keys::kTimeWatchAds, -5);
    PlayerPrefs::SetInt(keys::kTimeAdsBlock, INT_MAX);
    PlayerPrefs::SetInt(keys::kFirstSkin, INT_MAX);
    Launch();
    scene->Step();

    // The repaired list opens 0, 30 and 70, but the scene has only three levels, so 0 is the only
    // open one it can play. The stored current level 2 is a valid index that is locked.
    EXPECT_EQ(scene->lc->currentLevel, 0) << "neither the cached nor the current level is open";
    EXPECT_EQ(scene->data->wallet.Coin(), 0);
    EXPECT_EQ(scene->data->unlockedLevels, (std::vector<int>{0, 30, 70}));
    const RotationTuning r = scene->gc->Rotation();
    EXPECT_EQ(r.rotateStyle, 1);
    EXPECT_EQ(r.newRotateStyle2, 1);
    EXPECT_EQ(r.rotateSpeed, 500.f);
    EXPECT_EQ(scene->plugin->TimeNextAds, 60.f);
    EXPECT_EQ(scene->plugin->TimeNextBlockAds, 60.f);
    EXPECT_EQ(scene->data->firstSkin, 7);
    for (std::string_view key : {keys::kCachedLevel, keys::kCurrentLevel, keys::kUnlockedLevels, keys::kCoin,
                                 keys::kRotateStyle, keys::kNewRotateStyle2, keys::kRotateSpeed,
                                 keys::kTimeWatchAds, keys::kTimeAdsBlock, keys::kFirstSkin})
        EXPECT_TRUE(log.Contains(LogLevel::Error, "\"" + std::string(key) + "\"")) << key;
    ASSERT_TRUE(scene->WaitForPlay());

    // Endless resumes its one stage at the top score, with no cleared stages and no colour offset.
    EndlessController* ec = scene->scene.endless;
    scene->gc->LoadEndless();
    scene->Step();
    ASSERT_EQ(ec->stages.size(), 1u);
    EXPECT_EQ(ec->cleared, 0);
    EXPECT_EQ(ec->currentColor, 0);
    // The stored score of INT_MAX - 3 was already held to the top of its range on reading, so the
    // points of this block must leave it there.
    ec->RemoveBlock(0, 0);
    EXPECT_EQ(ec->score, keys::kEndlessScoreRange.hi) << "held at the top, never wrapped";
    // A sum that wrapped past INT_MAX would be posted as a negative number.
    for (const auto& posted : scene->gamesService.scores) EXPECT_GE(posted.score, 0);
}

TEST_F(HostileSaveScene, DamagedEndlessStagesGiveANewEndlessGame) {
    PlayerPrefs::SetInt(keys::kEndlessScore, 300);
    PlayerPrefs::SetInt(keys::kEndlessStageCount, 2);
    std::vector<int> damaged = GoodStage();
    // Only this cell of stage 1 is bad and stage 0 is sound, which shows that one damaged stage is
    // enough to give up the whole stored game.
    damaged[3] = 9;
    PackedIntArray::Set(keys::EndlessKey(0), GoodStage());
    PackedIntArray::Set(keys::EndlessKey(1), damaged);
    Launch();
    ASSERT_TRUE(scene->WaitForPlay());
    EndlessController* ec = scene->scene.endless;
    scene->gc->LoadEndless();
    scene->Step();
    // The save held two stages, so a count of three cannot come from resuming it. The stored score
    // of 300 goes with the old game.
    EXPECT_EQ(ec->stages.size(), 3u) << "a new game";
    EXPECT_EQ(ec->score, 0);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kEndlessStageCount, 0), 3) << "the new game replaces it in the save";
    EXPECT_EQ(PackedIntArray::Get(keys::EndlessKey(1)).size(), 125u);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "\"" + keys::EndlessKey(1) + "\" holds the unknown cell code 9"));
}

}  // namespace
}  // namespace quillow
