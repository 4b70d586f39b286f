// The progress store's start-up over several runs on chosen days, its level lists, the
// play-day milestone, the puzzle records, and the date and coin texts it relies on.
#include "progress/data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/level_controller.h"
#include "flow/game_controller.h"
#include "platform/engine/log.h"
#include "platform/engine/random.h"
#include "platform/engine/world.h"
#include "platform/prefs/player_prefs.h"
#include "progress/packed_int_array.h"
#include "progress/puzzle_data.h"
#include "progress/stored_keys.h"
#include "progress/string_format.h"
#include "services/attribution_tracking.h"
#include "support/prefs_test.h"
#include "support/seed.h"
#include "support/test_scene.h"

namespace quillow {
namespace {

using namespace std::chrono;

// Without a time the result is midnight, the form in which Data keeps today and firstDay.
LocalDateTime Day(int y, unsigned m, unsigned d, int hour = 0, int minute = 0, int second = 0) {
    return local_days{year{y} / month{m} / day{d}} + hours{hour} + minutes{minute} + seconds{second};
}

// The first play day of most cases, caught in the afternoon to show the time is dropped.
const LocalDateTime kFirstDay = Day(2024, 3, 7, 15, 42, 10);

// The end is left out: Range(4, 10) is 4 to 9.
std::vector<int> Range(int from, int toExclusive) {
    std::vector<int> v;
    for (int i = from; i < toExclusive; ++i) v.push_back(i);
    return v;
}

// Record text owning every entry of a puzzle except the ones listed.
std::string RecordWithout(std::set<int> missing) {
    // An entry is picture * 10 + position with pictures 0 to 5 and positions 0 to 8, which makes
    // 54 in all. They are added in rising order, so the text can be compared directly with what a
    // record writes.
    PuzzleData record;
    for (int pic = 0; pic < 6; ++pic)
        for (int pos = 0; pos < 9; ++pos)
            if (!missing.count(pic * 10 + pos)) record.AddFragment(pic, pos);
    return record.GetPuzzleData();
}

// One run of the game scene: a World with the components Data talks to. GameController and
// LevelController are registered but kept from starting, so only Data's start-up runs.
// The game's scene from the builder with `maxLevel` one-block levels and `ownedSkins` stored as
// the player's, stepped once: GameController's start-up, then Data's, on the day `now`.
struct SceneRun {
    // Owns the whole scene. The pointers below only look into it and dangle once scene is reset.
    std::unique_ptr<test::TestScene> scene;
    GameController* game = nullptr;
    LevelController* level = nullptr;
    AttributionTracking* tracking = nullptr;
    RecordingAttribution* attribution = nullptr;  // the run's attribution events land here
    Data* data = nullptr;

    // The order matters: the stored skins are written before the scene exists, and the clock is
    // replaced before the one Step in which start-up reads it. Other preferences a case needs must
    // be set before this constructor runs. It overwrites the stored skins each time, so a restart
    // has to pass in what the player owns.
    SceneRun(LocalDateTime now, int maxLevel, std::vector<int> ownedSkins = {0}) {
        PackedIntArray::Set(keys::kUnlockedSkins, ownedSkins);
        PlayerPrefs::SetInt(keys::kOldSkin, 1);  // the skin ids above are today's numbering
        test::TestSceneOptions options;
        options.levels = std::vector<std::string>(size_t(maxLevel), "1|1|1|1");
        scene = std::make_unique<test::TestScene>(options);
        game = scene->gc;
        level = scene->lc;
        tracking = scene->adjust;
        attribution = &scene->recordedAttribution;
        data = scene->data;
        // The day is copied into the callback, which is kept after the constructor has returned.
        data->clock = [now] { return now; };
        scene->Step();
    }
};

class DataTest : public test::InMemoryPrefsTest {};

TEST_F(DataTest, FreshInstallBuildsTheListsAndSendsNoMilestone) {
    SceneRun run(kFirstDay, 20);
    Data& d = *run.data;

    EXPECT_EQ(Data::Instance, &d);
    EXPECT_EQ(d.unlockedLevels, (std::vector<int>{0, 30, 70}));
    EXPECT_TRUE(d.completeLevel.empty());
    // Puzzle levels begin at 4 and end before the number of levels, 20 here.
    EXPECT_EQ(d.levelHavePuzzle, Range(4, 20));
    EXPECT_EQ(d.puzzleDatas.size(), size_t(d.puzzleNum));
    EXPECT_EQ(d.today, Day(2024, 3, 7));
    EXPECT_EQ(d.firstDay, Day(2024, 3, 7));

    EXPECT_EQ(PlayerPrefs::GetString(keys::kFirstDayPlay), "03/07/2024 00:00:00");
    // These two flags mark that the first start has happened. Later tests set the first of them by
    // hand to pose as a returning player.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kFirstTimeLevel), 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kFirstTime), 1);
    EXPECT_EQ(PackedIntArray::Get(keys::kUnlockedLevels), (std::vector<int>{0, 30, 70}));
    EXPECT_EQ(PackedIntArray::Get(keys::kLevelHavePuzzle), Range(4, 20));
    EXPECT_TRUE(run.attribution->events.empty());
    // The first run leaves day 0 unmarked, so a second start on the same day can still send it, as
    // the day 0 case below expects.
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::LogDayPlayKey(0)));
}

TEST_F(DataTest, StoredMaxLevelUnlocksEveryLevelUpToIt) {
    PlayerPrefs::SetInt(keys::kMaxLevel, 12);
    SceneRun run(kFirstDay, 100);
    // Level 12 itself is included, so the range ends at 13. The entries 30 and 70 follow, as on a
    // fresh install.
    std::vector<int> expected = Range(0, 13);
    expected.push_back(30);
    expected.push_back(70);
    EXPECT_EQ(run.data->unlockedLevels, expected);
    EXPECT_EQ(PackedIntArray::Get(keys::kUnlockedLevels), expected);
}

TEST_F(DataTest, DamagedMaxLevelIsLoggedAndBounded) {
    PlayerPrefs::SetInt(keys::kMaxLevel, -5);
    // Created before the run because the message is logged during start-up.
    LogCapture log;
    SceneRun run(kFirstDay, 100);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "MaxLevel"));
    // Same list as a fresh install: a negative maximum opens nothing extra and level 0 stays open.
    EXPECT_EQ(run.data->unlockedLevels, (std::vector<int>{0, 30, 70}));
}

// A later start sends the milestone of its day number once; days past 7 are marked only.
struct DayCase {
    int daysLater;
    bool sends;
};
// Takes the in-memory preferences from DataTest and adds the day as a parameter.
class DayMilestoneTest : public DataTest, public ::testing::WithParamInterface<DayCase> {};

TEST_P(DayMilestoneTest, SentOncePerDayNumber) {
    const DayCase c = GetParam();
    { SceneRun first(kFirstDay, 10); }
    // 15:42:10 plus three hours is 18:42:10, so the calendar date moves by exactly daysLater.
    const LocalDateTime later = kFirstDay + days{c.daysLater} + hours{3};  // a late-evening start

    SceneRun second(later, 10);
    const std::string token = second.tracking->DayPlayToken(c.daysLater);
    if (c.sends)
        EXPECT_EQ(second.attribution->events, std::vector<std::string>{token});
    else
        EXPECT_TRUE(second.attribution->events.empty());
    // The mark is written whether or not an event was sent, and it is what keeps the third run
    // silent.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::LogDayPlayKey(c.daysLater)), 1);
    EXPECT_EQ(second.data->firstDay, Day(2024, 3, 7));
    // The old scene has to go before the next is built: Data::Instance stays with the first Data
    // registered while that one is alive.
    second.scene.reset();

    SceneRun third(later, 10);
    EXPECT_TRUE(third.attribution->events.empty()) << "day " << c.daysLater << " sent twice";
}

// The last argument names each case by its day, as in Day0 or Day12.
INSTANTIATE_TEST_SUITE_P(Days, DayMilestoneTest,
                         ::testing::Values(DayCase{0, true}, DayCase{1, true}, DayCase{3, true},
                                           DayCase{7, true}, DayCase{8, false}, DayCase{12, false}),
                         [](const auto& info) { return "Day" + std::to_string(info.param.daysLater); });

TEST_F(DataTest, NextDayGetsDayOneAndNeverDayZero) {
    { SceneRun first(Day(2024, 3, 4, 23, 59, 59), 10); }  // a Monday, just before midnight
    // Only two seconds after the first start, yet across midnight: the day number counts calendar
    // dates, not spans of 24 hours.
    SceneRun second(Day(2024, 3, 5, 0, 0, 1), 10);
    EXPECT_EQ(second.attribution->events, std::vector<std::string>{second.tracking->DayPlayToken(1)});
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::LogDayPlayKey(0)));
}

TEST_F(DataTest, MissingFirstDayPlayGivesMinusEightAndSendsNothing) {
    // The flag says the game has run before, while no first day is stored. Start-up takes the
    // returning player's path, arrives at day -8, marks it and sends nothing.
    PlayerPrefs::SetInt(keys::kFirstTimeLevel, 1);
    SceneRun run(kFirstDay, 10);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::LogDayPlayKey(-8)), 1);
    EXPECT_EQ(keys::LogDayPlayKey(-8), "LogDayPlay-8");
    EXPECT_TRUE(run.attribution->events.empty());
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::kFirstDayPlay));
}

TEST_F(DataTest, MalformedFirstDayPlayIsLoggedAndTakenAsToday) {
    PlayerPrefs::SetInt(keys::kFirstTimeLevel, 1);
    // A real date in the wrong layout, so it is the parser that turns it down.
    PlayerPrefs::SetString(keys::kFirstDayPlay, "2024-03-07");
    LogCapture log;
    SceneRun run(kFirstDay, 10);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "FirstDayPlay"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "2024-03-07"));
    EXPECT_EQ(run.data->firstDay, run.data->today);
    // With the first day taken as today, the day number is 0, and this start sends that milestone.
    EXPECT_EQ(run.attribution->events, std::vector<std::string>{run.tracking->DayPlayToken(0)});
    EXPECT_EQ(PlayerPrefs::GetString(keys::kFirstDayPlay), "2024-03-07");  // left as it was
    EXPECT_EQ(run.data->levelHavePuzzle, Range(4, 10));                    // start-up went on
}

TEST_F(DataTest, RestartsNeverStoreASecond30Or70) {
    for (int i = 0; i < 5; ++i) {
        SceneRun run(kFirstDay + days{i}, 10);
        // Writes the list back, so the next run reads 30 and 70 from the store and must notice
        // they are already there before adding them.
        run.data->AddUnlockedLevel(i + 1);  // stores the whole list each run
        for (int level : {30, 70}) {
            EXPECT_EQ(std::count(run.data->unlockedLevels.begin(), run.data->unlockedLevels.end(), level), 1);
            const std::vector<int> stored = PackedIntArray::Get(keys::kUnlockedLevels);
            EXPECT_EQ(std::count(stored.begin(), stored.end(), level), 1) << "run " << i;
        }
    }
    // New levels go to the end in the order they were opened; the list is not sorted.
    EXPECT_EQ(PackedIntArray::Get(keys::kUnlockedLevels), (std::vector<int>{0, 30, 70, 1, 2, 3, 4, 5}));
}

TEST_F(DataTest, CorruptStoredListsAreLoggedAndStartUpGoesOn) {
    { SceneRun first(kFirstDay, 10); }
    const std::string sixBytes = "AQIDBAUG";  // 01 02 03 04 05 06
    // Only the first two characters change, so the data behind them is still that of a sound array
    // and the list is refused for its type.
    const std::string wrongTag = PackedIntArray::Encode(std::vector<int>{4}).replace(0, 2, "Ag");
    PlayerPrefs::SetString(keys::kUnlockedLevels, sixBytes);
    PlayerPrefs::SetString(keys::kLevelHavePuzzle, wrongTag);
    PlayerPrefs::SetString(keys::kCompleteLevel, "not base64!");

    LogCapture log;
    // A day later, so the day 1 milestone expected below proves that start-up went on past the
    // three bad lists.
    SceneRun run(kFirstDay + days{1}, 10);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Corrupt preference file for UnlockedLevels"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "LevelHavePuzzle is not a Int32 array"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "CompleteLevel"));

    // Level 0 is opened again with the tab entries: a list without it would lock the first level.
    EXPECT_EQ(run.data->unlockedLevels, (std::vector<int>{0, 30, 70}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"UnlockedLevels\" does not hold level 0"));
    EXPECT_TRUE(run.data->completeLevel.empty());
    EXPECT_EQ(run.data->levelHavePuzzle, Range(4, 10));
    EXPECT_EQ(run.attribution->events, std::vector<std::string>{run.tracking->DayPlayToken(1)});
    // The damaged text stays in the store after start-up; the good list exists only in memory at
    // this point.
    EXPECT_EQ(PlayerPrefs::GetString(keys::kUnlockedLevels), sixBytes);  // nothing overwritten
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kFirstTimeLevel), 1);
}

TEST_F(DataTest, StoredPuzzleLevelsAreListedAgainWithoutDuplicates) {
    { SceneRun first(kFirstDay, 10); }
    PackedIntArray::Set(keys::kLevelHavePuzzle, std::vector<int>{7, 5});
    SceneRun run(kFirstDay, 10);
    // The stored levels keep their place and order. The missing ones from 4 to 9 are added behind
    // them in rising order.
    EXPECT_EQ(run.data->levelHavePuzzle, (std::vector<int>{7, 5, 4, 6, 8, 9}));
}

TEST_F(DataTest, CompletedLevelIsStoredOnce) {
    SceneRun run(kFirstDay, 10);
    run.data->AddCompleteLevel(5);
    run.data->AddCompleteLevel(5);
    run.data->AddCompleteLevel(2);
    // Kept in the order of completion, and the repeated 5 is ignored.
    EXPECT_EQ(run.data->completeLevel, (std::vector<int>{5, 2}));
    EXPECT_EQ(PackedIntArray::Get(keys::kCompleteLevel), (std::vector<int>{5, 2}));
    run.scene.reset();

    SceneRun again(kFirstDay, 10);
    EXPECT_EQ(again.data->completeLevel, (std::vector<int>{5, 2}));
}

TEST_F(DataTest, SaveLevelHavePuzzleStoresBothLists) {
    SceneRun run(kFirstDay, 8);
    run.data->levelHavePuzzle = {6};
    // Both lists are changed directly, which stores nothing until the save below. Despite its
    // name, that call writes the unlocked levels as well.
    run.data->unlockedLevels.push_back(3);
    run.data->SaveLevelHavePuzzle();
    EXPECT_EQ(PackedIntArray::Get(keys::kLevelHavePuzzle), std::vector<int>{6});
    EXPECT_EQ(PackedIntArray::Get(keys::kUnlockedLevels), (std::vector<int>{0, 30, 70, 3}));
}

TEST_F(DataTest, SecondInstanceLeavesTheFirstRegistered) {
    SceneRun run(kFirstDay, 10);
    Data* second = GameObject::Create("Data2")->AddComponent<Data>();
    EXPECT_EQ(Data::Instance, run.data);
    // Destroying the second one must not clear Instance, which still belongs to the first.
    DestroyImmediate(second->gameObject());
    EXPECT_EQ(Data::Instance, run.data);
}

// ---- puzzle records ----

TEST(PuzzleDataTest, RecordTextReadsAndWritesBack) {
    // A separator at the end and empty fields are passed over, and writing gives the short form
    // back.
    for (const char* text : {"0|3|52", "0|3|52|", "|0||3|52"}) {
        PuzzleData record;
        record.SetData(text);
        EXPECT_EQ(record.fragmentList1, (std::vector<int>{0, 3})) << text;
        // 52 is picture 5, position 2. The lists are numbered from 1, so picture 5 is
        // fragmentList6 and holds just the position.
        EXPECT_EQ(record.fragmentList6, std::vector<int>{2}) << text;
        EXPECT_EQ(record.GetPuzzleData(), "0|3|52") << text;
    }
    PuzzleData empty;
    empty.SetData("");
    EXPECT_EQ(empty.GetPuzzleData(), "");
}

TEST(PuzzleDataTest, OutOfRangeAndDamagedEntriesAreSkipped) {
    LogCapture log;
    PuzzleData record;
    record.SetData("72|4|x1|-3|12", "PuzzleData0");
    // 4 is picture 0, position 4, and 12 is picture 1, position 2. The other three entries are
    // dropped without costing these two.
    EXPECT_EQ(record.GetPuzzleData(), "4|12");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "x1"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "-3"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "PuzzleData0"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "entry 72 names no fragment"));  // no picture 7

    // Ten digits and more never reach the int: the entry is skipped, its text shown cut short.
    PuzzleData longEntries;
    longEntries.SetData("99999999999|2147483648|" + std::string(5000, '7') + "|052", "PuzzleData1");
    // A leading zero does no harm: 052 reads as 52, and it is still reached after three oversized
    // entries.
    EXPECT_EQ(longEntries.GetPuzzleData(), "52");
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "\"99999999999\" is not a fragment number of at most 9 digits"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"2147483648\""));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"777777777777777777...\""));
    // However long the entry is, the log shows only its start, so a damaged save cannot flood it.
    EXPECT_FALSE(log.Contains(std::string(100, '7')));
}

TEST(PuzzleDataTest, FilledAtFiftyFourEntries) {
    PuzzleData record;
    record.SetData(RecordWithout({31}));
    EXPECT_FALSE(record.IsFilled());
    // With one entry missing the draw has a single possible answer: 31, which is picture 3,
    // position 1. A filled record answers -1.
    EXPECT_EQ(record.GetFragment(), 31);  // the only entry missing
    record.AddFragment(3, 1);
    EXPECT_TRUE(record.IsFilled());
    EXPECT_EQ(record.GetFragment(), -1);
    EXPECT_TRUE(record.HaveFragment(3, 1));
    // Pictures run from 0 to 5, so 6 is simply not owned.
    EXPECT_FALSE(record.HaveFragment(6, 1));
}

TEST_F(DataTest, GainedFragmentIsStoredUnderItsPuzzleOnce) {
    SceneRun run(kFirstDay, 10);
    // 152 is puzzle 1, picture 5, position 2. The puzzle number picks the preference key, so only
    // 52 is stored under it.
    run.data->AddPuzzleFragment(152);
    run.data->AddPuzzleFragment(152);  // a fragment gained again (a replayed cache) adds nothing
    EXPECT_EQ(PlayerPrefs::GetString(keys::PuzzleDataKey(1)), "52");
    EXPECT_TRUE(run.data->HaveFragment(1, 5, 2));
    EXPECT_FALSE(run.data->HaveFragment(0, 5, 2));
    // A puzzle number that does not exist gets the answer false.
    EXPECT_FALSE(run.data->HaveFragment(9, 5, 2));
}

// A fragment id from a damaged cache is refused with a logged reason and grants nothing, even
// one fragment short of a complete puzzle.
TEST_F(DataTest, FragmentIdOfNoPuzzlePictureOrPositionIsRefused) {
    // Puzzle 0 lacks one entry and puzzle 1 lacks another. If a bad id were taken as a real
    // fragment there, a puzzle could fill and grant a skin.
    const std::string almostFull = RecordWithout({0});
    // 999 names puzzle 9 and -1 no puzzle. The ids 9, 69, 99 and 159 end in position 9, one past
    // the last; 69 and 99 also name pictures above 5.
    for (int id : {999, -1, 9, 69, 99, 159}) {
        SCOPED_TRACE(id);
        // Each id starts from an empty store, so what one case leaves behind cannot hide another's
        // result.
        PlayerPrefs::OpenInMemory();
        PlayerPrefs::SetString(keys::PuzzleDataKey(0), almostFull);
        PlayerPrefs::SetString(keys::PuzzleDataKey(1), RecordWithout({50}));
        SceneRun run(kFirstDay, 10, {0});
        LogCapture log;
        run.data->AddPuzzleFragment(id);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "fragment id " + std::to_string(id)));
        EXPECT_EQ(run.data->skins.Owned(), std::vector<int>{0});
        EXPECT_EQ(PlayerPrefs::GetString(keys::PuzzleDataKey(0)), almostFull);
        EXPECT_EQ(PlayerPrefs::GetString(keys::PuzzleDataKey(1)), RecordWithout({50}));
        for (int i = 2; i < run.data->puzzleNum; ++i)
            EXPECT_EQ(PlayerPrefs::GetString(keys::PuzzleDataKey(i)), "");
        PlayerPrefs::Close();
    }
}

TEST_F(DataTest, FiftyFourthFragmentGrantsThePuzzleSkin) {
    PlayerPrefs::SetString(keys::PuzzleDataKey(2), RecordWithout({48}));
    SceneRun run(kFirstDay, 10, {0, 3});
    EXPECT_TRUE(run.data->HavePuzzle());
    // 248 is puzzle 2, picture 4, position 8, the one entry left out above. The skin is 13 plus
    // the puzzle number, so puzzle 2 gives 15.
    run.data->AddPuzzleFragment(248);
    EXPECT_TRUE(run.data->puzzleDatas[2].IsFilled());
    EXPECT_EQ(run.data->skins.Owned(), (std::vector<int>{0, 3, 15}));
    EXPECT_EQ(PackedIntArray::Get(keys::kUnlockedSkins), (std::vector<int>{0, 3, 15}));
    EXPECT_EQ(PlayerPrefs::GetString(keys::PuzzleDataKey(2)), RecordWithout({}));
}

TEST_F(DataTest, StartUpGrantsSkinOfAnAlreadyFilledPuzzle) {
    // The puzzle is already full in the store but its skin is not owned, so start-up itself has to
    // grant it.
    PlayerPrefs::SetString(keys::PuzzleDataKey(0), RecordWithout({}));
    SceneRun run(kFirstDay, 10, {0});
    EXPECT_EQ(run.data->skins.Owned(), (std::vector<int>{0, 13}));
    run.scene.reset();

    SceneRun again(kFirstDay, 10, {0, 13});  // already owned: not granted twice
    EXPECT_EQ(again.data->skins.Owned(), (std::vector<int>{0, 13}));
}

// A stored record the game did not write is logged and read for what it holds, and never
// counts as a complete puzzle on entries that name no real fragment or one fragment twice.
TEST_F(DataTest, DamagedPuzzleRecordsGrantNothing) {
    // 48 real entries. With the six of position 9 added in the table below, the text holds 54,
    // which a mere count of entries would take for a complete puzzle.
    const std::string realMinusSix = RecordWithout({0, 1, 2, 3, 4, 5});
    const struct {
        const char* name;
        std::string text;
        std::string readsAs;
    } cases[] = {
        {"one fragment 54 times",
         [] {
             // 54 entries again, this time all the same fragment, which may count only once.
             std::string t = "0";
             for (int i = 1; i < 54; ++i) t += "|0";
             return t;
         }(),
         "0"},
        {"six entries of position 9", realMinusSix + "|9|19|29|39|49|59", realMinusSix},
        {"garbage", "abc|||--|\x01", ""},
        {"huge numbers", "99999999999|2147483647|4294967296", ""},
        {"negative", "-5|-0|-52", ""},
        {"out-of-range pictures", "72|600|60", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::OpenInMemory();
        PlayerPrefs::SetString(keys::PuzzleDataKey(0), c.text);
        // The record is read during start-up, so the capture must already be listening.
        LogCapture log;
        SceneRun run(kFirstDay, 10, {0});
        EXPECT_FALSE(run.data->puzzleDatas[0].IsFilled());
        EXPECT_EQ(run.data->puzzleDatas[0].GetPuzzleData(), c.readsAs);
        EXPECT_EQ(run.data->skins.Owned(), std::vector<int>{0});
        EXPECT_TRUE(log.Contains(LogLevel::Error, "PuzzleData0"));
        // A puzzle with open places still has a fragment to promise; -1 would mean that nothing is
        // left.
        EXPECT_NE(run.data->GetPuzzleFragmentId(), -1) << "the puzzle is still open";
        PlayerPrefs::Close();
    }
}

// Filling a puzzle grants its skin at once; the next start finds it stored and grants nothing
// more, however often the game restarts.
TEST_F(DataTest, CompletedPuzzleGrantsItsSkinOnceAcrossRestarts) {
    PlayerPrefs::SetString(keys::PuzzleDataKey(1), RecordWithout({33}));
    {
        // Lives in its own block, so this scene is gone before the restarts below build theirs.
        SceneRun run(kFirstDay, 10, {0, 2});
        run.data->AddPuzzleFragment(133);
        // By now the puzzle is full and the skin owned. Adding the last fragment again must not
        // grant a second copy.
        run.data->AddPuzzleFragment(133);
        EXPECT_EQ(run.data->skins.Owned(), (std::vector<int>{0, 2, 14}));
    }
    for (int restart = 0; restart < 2; ++restart) {
        // The owned skins are what the last run stored, not a list the test hands in.
        const std::vector<int> stored = PackedIntArray::Get(keys::kUnlockedSkins);
        ASSERT_EQ(stored, (std::vector<int>{0, 2, 14})) << "restart " << restart;
        // The constructor stores the list it is given, so passing the stored one keeps the last
        // run's result.
        SceneRun again(kFirstDay, 10, stored);
        EXPECT_TRUE(again.data->puzzleDatas[1].IsFilled());
        EXPECT_EQ(again.data->skins.Owned(), (std::vector<int>{0, 2, 14})) << "restart " << restart;
    }
}

// The promised fragment is one the player lacks, of a puzzle still open, for every owned set.
TEST_F(DataTest, PromisedFragmentIsAlwaysOneNotOwned) {
    // The trace prints the seed on a failure, so the same draws can be repeated.
    const uint32_t seed = test::TestSeed();
    SCOPED_TRACE("QUILLOW_TEST_SEED=" + std::to_string(seed));
    Random::Engine().InitState(seed);
    std::set<int> notPicture3;
    // Collects the 45 entries outside picture 3. A record without them owns exactly that picture's
    // nine.
    for (int pic = 0; pic < 6; ++pic)
        for (int pos = 0; pos < 9; ++pos)
            if (pic != 3) notPicture3.insert(pic * 10 + pos);
    const std::string full = RecordWithout({});
    const struct {
        const char* name;
        std::vector<std::string> records;  // puzzles 0..3
    } cases[] = {
        {"none owned", {"", "", "", ""}},
        {"one picture full, the other puzzles complete", {RecordWithout(notPicture3), full, full, full}},
        {"all but one owned", {full, full, RecordWithout({57}), full}},
        {"all owned", {full, full, full, full}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerPrefs::OpenInMemory();
        for (int p = 0; p < 4; ++p) PlayerPrefs::SetString(keys::PuzzleDataKey(p), c.records[size_t(p)]);
        // Skins 13 to 16 belong to puzzles 0 to 3. They are passed as owned, so the full records
        // in some cases grant nothing at start-up.
        SceneRun run(kFirstDay, 10, {0, 13, 14, 15, 16});
        std::set<int> missing;
        // The missing set is worked out through HaveFragment, not through the draw being tested.
        // Ids are puzzle * 100 + picture * 10 + position.
        for (int p = 0; p < 4; ++p)
            for (int pic = 0; pic < 6; ++pic)
                for (int pos = 0; pos < 9; ++pos)
                    if (!run.data->HaveFragment(p, pic, pos)) missing.insert(p * 100 + pic * 10 + pos);
        std::set<int> drawn;
        // With at most 45 fragments missing and even odds, 1500 draws would leave one out about
        // once in ten trillion runs, so the exact comparison below does not depend on luck.
        for (int i = 0; i < 1500; ++i) drawn.insert(run.data->GetPuzzleFragmentId());
        if (missing.empty()) {
            EXPECT_EQ(drawn, std::set<int>{-1});
        } else if (missing.size() <= 45) {
            EXPECT_EQ(drawn, missing) << "every missing fragment can come, and nothing else";
        } else {
            // With nothing owned, 4 * 54 = 216 fragments are missing, too many to expect each in
            // 1500 draws. So the test asks that each id drawn is missing and that each puzzle
            // turns up.
            std::set<int> puzzles;
            for (int id : drawn) {
                EXPECT_TRUE(missing.count(id)) << id;
                puzzles.insert(id / 100);
            }
            EXPECT_EQ(puzzles, (std::set<int>{0, 1, 2, 3}));
        }
        PlayerPrefs::Close();
    }
}

TEST_F(DataTest, FromLevel30OnlyPuzzlesZeroAndOneArePromised) {
    const uint32_t seed = test::TestSeed();
    SCOPED_TRACE("QUILLOW_TEST_SEED=" + std::to_string(seed));
    Random::Engine().InitState(seed);
    SceneRun run(kFirstDay, 10);
    // With only two puzzles the limit at level 30 could not be told from having no limit.
    ASSERT_GE(run.data->puzzleNum, 3);

    auto drawnPuzzles = [&](int currentLevel) {
        // Set directly after start-up, since the draw reads the current level at the time of the
        // call.
        run.level->currentLevel = currentLevel;
        std::set<int> puzzles;
        for (int i = 0; i < 300; ++i) {
            const int id = run.data->GetPuzzleFragmentId();
            // Splits the id back: 152 gives puzzle 1, picture 5, position 2.
            EXPECT_FALSE(run.data->HaveFragment(id / 100, id % 100 / 10, id % 10)) << id;
            puzzles.insert(id / 100);
        }
        return puzzles;
    };
    EXPECT_EQ(drawnPuzzles(30), (std::set<int>{0, 1}));
    const std::vector<int> all = Range(0, run.data->puzzleNum);
    // Level 29 is the last one below the limit, so all the puzzles must turn up again.
    EXPECT_EQ(drawnPuzzles(29), std::set<int>(all.begin(), all.end()));
}

TEST_F(DataTest, NoFragmentLeftMeansNoPuzzleBlock) {
    // Full records for puzzles 0 to 3 leave nothing to promise. HavePuzzle and the draw must agree
    // on that.
    for (int i = 0; i < 4; ++i) PlayerPrefs::SetString(keys::PuzzleDataKey(i), RecordWithout({}));
    SceneRun run(kFirstDay, 10, {0, 13, 14, 15, 16});
    EXPECT_FALSE(run.data->HavePuzzle());
    EXPECT_EQ(run.data->GetPuzzleFragmentId(), -1);
}

// ---- texts ----

TEST(StringFormatTest, DateTextRoundTrips) {
    EXPECT_STREQ(StringFormat::dateFormat, "MM/dd/yyyy HH:mm:ss");
    EXPECT_EQ(StringFormat::FormatDate(Day(2024, 3, 7)), "03/07/2024 00:00:00");
    EXPECT_EQ(StringFormat::FormatDate(Day(1999, 12, 31, 23, 5, 9)), "12/31/1999 23:05:09");
    LocalDateTime parsed{};
    // 2024 is a leap year, so 29 February is a real date. The ASSERT stops the test before parsed
    // is used after a failure.
    ASSERT_TRUE(StringFormat::ParseDate("02/29/2024 23:59:59", parsed));
    EXPECT_EQ(parsed, Day(2024, 2, 29, 23, 59, 59));
    EXPECT_EQ(StringFormat::DateOnly(parsed), Day(2024, 2, 29));
}

TEST(StringFormatTest, MalformedDatesAreRejected) {
    for (const char* text :
         {"", "3/7/2024 00:00:00", "03/07/24 00:00:00", "03-07-2024 00:00:00", "02/30/2024 00:00:00",
          "02/29/2023 00:00:00", "13/01/2024 00:00:00", "00/01/2024 00:00:00", "03/07/2024 24:00:00",
          "03/07/2024 00:60:00", "03/07/2024 00:00:00 ", "03/07/2024T00:00:00", "03/07/0000 00:00:00"}) {
        // A date none of the texts contains. It must still be there afterwards: a failed parse
        // leaves the output alone, even when the first fields were readable.
        LocalDateTime out = Day(2000, 1, 1);
        EXPECT_FALSE(StringFormat::ParseDate(text, out)) << '"' << text << '"';
        EXPECT_EQ(out, Day(2000, 1, 1));
    }
}

TEST(StringFormatTest, MoneyFormat) {
    // Short forms start at 10000, and a whole number of units has no decimal. 12345 / 1000 =
    // 12.345 becomes 12.3K. The unit is chosen before rounding, so 999999 gives 1000.0K and not
    // 1M. Negative amounts are written in full, and the largest int still fits as 2.1B.
    const std::pair<int, const char*> cases[] = {
        {0, "0"},          {9999, "9999"},      {10000, "10K"},
        {12345, "12.3K"},  {999999, "1000.0K"}, {1000000, "1M"},
        {1500000, "1.5M"}, {2000000000, "2B"},  {1234567890, "1.2B"},
        {-5, "-5"},        {-20000, "-20000"},  {2147483647, "2.1B"},
    };
    for (const auto& [money, text] : cases) EXPECT_EQ(StringFormat::MoneyFormat(money), text) << money;
}

}  // namespace
}  // namespace quillow
