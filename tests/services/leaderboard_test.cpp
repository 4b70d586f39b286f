// The leaderboard: the desktop backend's local profile and runs in SQLite beside the save, the
// games component's sign-in flow and coalesced score posts (a fast player does not write on
// every removal, and a kill never loses the best score), and the leaderboard screen reached
// from endless mode on the game's own scene.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <ctime>
#include <filesystem>
#include <fstream>

#include "platform/backends/games_service.h"
#include "platform/engine/game_object.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/engine/world.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/text.h"
#include "progress/stored_keys.h"
#include "screens/feature_buttons.h"
#include "screens/popup_leaderboard.h"
#include "services/leaderboard_service.h"
#include "support/files.h"
#include "support/test_scene.h"

namespace quillow {
namespace {

// Keeps the order of the rows, so comparing the result checks the ranking as well as the values.
std::vector<int64_t> Scores(const std::vector<LeaderboardEntry>& rows) {
    std::vector<int64_t> out;
    for (const LeaderboardEntry& e : rows) out.push_back(e.score);
    return out;
}

TEST(LocalLeaderboard, KeepsOneRowPerRunWithItsBestAndSurvivesAReopen) {
    test::TempDir dir{"board"};
    const std::string file = (dir.path() / LocalGamesService::kFileName).string();
    {
        LocalGamesService games;
        ASSERT_TRUE(games.OpenFile(file));
        EXPECT_FALSE(games.SignedIn());
        // Run 1 climbs to 30; run 2 starts lower and reaches 50; run 3 is still at 10.
        for (int64_t s : {5, 10, 10, 30, 5, 20, 50, 10}) games.ReportScore(s, "board");
        // A score on another board does not touch the run in play on "board", but it counts as a
        // write. Run 1 writes 5, 10 and 30, run 2 writes 5, 20 and 50, run 3 writes 10: seven, and
        // this one makes eight.
        games.ReportScore(999, "other");
        EXPECT_EQ(games.WriteCount(), 8) << "an equal score is already kept";
        const std::vector<LeaderboardEntry> rows = games.TopScores("board");
        // One row for each run, highest first. A score below the one before it is what began each
        // new run.
        EXPECT_EQ(Scores(rows), (std::vector<int64_t>{50, 30, 10}));
        EXPECT_TRUE(rows[2].latest) << "the run in play";
        EXPECT_FALSE(rows[0].latest);
        bool answered = false;
        games.Authenticate([&](bool ok) { answered = ok; });
        // The answer to Authenticate travels through the main thread queue, so the flag can be
        // read only after the queue is drained.
        MainThreadQueue::Drain();
        EXPECT_TRUE(answered);
        EXPECT_TRUE(games.SignedIn());
        // The queue is shared by the whole process, so it is emptied before the next part of the
        // test begins.
        MainThreadQueue::Clear();
    }
    // The first service was closed at the end of its block, so everything read here comes from the
    // file.
    LocalGamesService again;
    ASSERT_TRUE(again.OpenFile(file));
    EXPECT_TRUE(again.SignedIn()) << "the profile stays signed in";
    EXPECT_EQ(Scores(again.TopScores("board")), (std::vector<int64_t>{50, 30, 10}));
    // Twelve more runs, each starting at 1 and ending higher.
    for (int i = 0; i < 24; ++i) again.ReportScore(i % 2 ? 1 : 100 + i, "board");
    // More runs are stored than shown; TopScores cuts the list at kShownRows.
    EXPECT_EQ(int(again.TopScores("board").size()), LocalGamesService::kShownRows);
    EXPECT_EQ(again.TopScores("board").front().score, 122);
    MainThreadQueue::Clear();
}

// Prepares or changes a file over a connection of its own, closed before the service opens it. The
// statement is checked with EXPECT, not ASSERT, so that a failure still reaches the close;
// sqlite3_free accepts a null pointer.
void RunSql(const std::string& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// Files left by a hand edit or an older version: text columns holding NULL are read as missing,
// and a layout other than this version's is moved aside for a new leaderboard, never read.
TEST(LocalLeaderboard, NullColumnsAndOlderLayoutsNeverCrashAndOldFilesAreMovedAside) {
    struct Case {
        const char* what;
        // Exactly one of sql and bytes is set in each case.
        const char* sql;  // builds the file; nullptr: the bytes below
        const char* bytes;
        bool movedAside;
        // In the NULL case the row without a score is left out, while those without a player or a
        // time still count: 40 and 7 remain. A file moved aside leaves an empty board.
        std::vector<int64_t> before;  // the board's rows before the new report
    };
    const Case cases[] = {
        {"NULL name, player and score in the same layout",
         "CREATE TABLE profile(id INTEGER PRIMARY KEY, name TEXT, signed_in INTEGER);"
         "CREATE TABLE scores(id INTEGER PRIMARY KEY AUTOINCREMENT, board TEXT, player TEXT,"
         " score INTEGER, time INTEGER);"
         "INSERT INTO profile VALUES(1, NULL, 1);"
         "INSERT INTO scores(board, player, score, time) VALUES('board', NULL, 40, 1),"
         " ('board', 'ann', NULL, 2), ('board', NULL, 7, NULL);",
         nullptr,
         false,
         {40, 7}},
        {"an older layout without player and time",
         "CREATE TABLE scores(id INTEGER PRIMARY KEY, board TEXT, score INTEGER);"
         "INSERT INTO scores(board, score) VALUES('board', 90);",
         nullptr,
         true,
         {}},
        {"an older profile layout",
         "CREATE TABLE profile(id INTEGER PRIMARY KEY, nick TEXT);"
         "INSERT INTO profile VALUES(1, NULL);",
         nullptr,
         true,
         {}},
        {"not a database",
         nullptr,
         "this is not an SQLite file, only text of some length.............",
         true,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A folder for each case, so the count of files moved aside cannot include those of
        // another case.
        test::TempDir dir{"board-old"};
        const std::string file = (dir.path() / LocalGamesService::kFileName).string();
        if (c.sql)
            RunSql(file, c.sql);
        else
            std::ofstream(file, std::ios::binary) << c.bytes;
        LocalGamesService games;
        // Opening succeeds for every one of these files, even the one that is no database, because
        // a new file takes its place.
        ASSERT_TRUE(games.OpenFile(file));
        EXPECT_EQ(Scores(games.TopScores("board")), c.before);
        // The result does not matter; the call only has to get through a profile whose name is
        // NULL.
        games.SignedIn();
        // 3 is lower than every score in the table, so it starts a run of its own and ranks last:
        // {40, 7, 3} in the first case, {3} in the others.
        games.ReportScore(3, "board");
        bool answered = false;
        games.Authenticate([&](bool ok) { answered = ok; });
        MainThreadQueue::Drain();
        EXPECT_TRUE(answered);
        std::vector<int64_t> after = c.before;
        after.push_back(3);
        EXPECT_EQ(Scores(games.TopScores("board")), after);
        int aside = 0;
        // Adds 1 for each file name that begins with the prefix, as rfind from position 0 returns
        // 0 only for a match at the start.
        for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
            aside += entry.path().filename().string().rfind("leaderboard.db.corrupt-", 0) == 0;
        EXPECT_EQ(aside, c.movedAside ? 1 : 0) << "the old file is kept beside the new one";
        MainThreadQueue::Clear();
    }
}

// A run started anew is its own row even when it only equals the last one's score, also after
// a reopen; a run that climbs moves its row's date with its best.
TEST(LocalLeaderboard, ANewRunIsItsOwnRowAndABetterScoreMovesTheDate) {
    test::TempDir dir{"board-runs"};
    const std::string file = (dir.path() / LocalGamesService::kFileName).string();
    {
        LocalGamesService games;
        ASSERT_TRUE(games.OpenFile(file));
        games.ReportScore(5, "board");
        // Only ends the run in play; a row is written with the first score that follows.
        games.StartNewRun("board");
        EXPECT_FALSE(games.TopScores("board").at(0).latest) << "the new run has no row yet";
        // Without the new run this equal score would count as already kept and add no row.
        games.ReportScore(5, "board");
        games.StartNewRun("other");  // another board's run ends nothing here
        // Raises the second run from 5 to 10. Had the call for "other" ended it, the board would
        // read 10, 5, 5.
        games.ReportScore(10, "board");
        EXPECT_EQ(Scores(games.TopScores("board")), (std::vector<int64_t>{10, 5}));
        // Made just before the file is closed, so the end of the run has to be stored. If it were
        // lost, the 20 reported after the reopen would raise the row of 10 and leave {20, 5}.
        games.StartNewRun("board");
        MainThreadQueue::Clear();
    }
    LocalGamesService games;
    ASSERT_TRUE(games.OpenFile(file));
    games.ReportScore(20, "board");
    std::vector<LeaderboardEntry> rows = games.TopScores("board");
    ASSERT_EQ(Scores(rows), (std::vector<int64_t>{20, 10, 5}));
    EXPECT_TRUE(rows[0].latest);
    EXPECT_FALSE(rows[1].latest);

    // The run's row dated long ago; its next best is dated now.
    sqlite3* db = nullptr;
    // A second connection changes the file while the service has it open, so the service must read
    // the times afresh from the database.
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE scores SET time = 1000", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    // Whole seconds, taken before the report, so the comparison holds even when both fall in the
    // same second.
    const int64_t before = int64_t(std::time(nullptr));
    games.ReportScore(25, "board");
    rows = games.TopScores("board");
    ASSERT_EQ(Scores(rows), (std::vector<int64_t>{25, 10, 5}));
    EXPECT_GE(rows[0].time, before);
    EXPECT_EQ(rows[1].time, 1000) << "an ended run keeps its date";
    MainThreadQueue::Clear();
}

// Holds a world with one leaderboard component over a recording service and an empty store. Each
// test sets what should be stored before it calls Make, since the component reads it when it is
// created.
class GamesComponent : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerPrefs::OpenInMemory();
        IGamesService::SetDefault(&games);
        world = std::make_unique<World>();
        // Each step counts as a sixtieth of a second, so 180 steps are three seconds however fast
        // the machine is.
        world->SetFixedClock(1.f / 60.f);
    }
    void TearDown() override {
        // The world goes first, because its components may still reach for the service and the
        // store while they are destroyed.
        world.reset();
        IGamesService::SetDefault(nullptr);
        PlayerPrefs::Close();
        MainThreadQueue::Clear();
    }
    LeaderboardService* Make() {
        auto* gp = GameObject::Create("Games")->AddComponent<LeaderboardService>();
        // Set before the first step, because a post made at the start already needs the board's
        // id.
        gp->android_leaderboardId = "board";
        return gp;
    }
    RecordingGamesService games;
    std::unique_ptr<World> world;
};

TEST_F(GamesComponent, AFastPlayersPostsAreCoalescedAndTheLatestGoesOutWhenSentAway) {
    LeaderboardService* gp = Make();
    world->Step();
    // Three removals a second for three seconds.
    int score = 0;
    for (int frame = 0; frame < 180; ++frame) {
        // Posts at frames 0, 20 and so on to 160, nine in all, from 5 to 45. With the first sent
        // at frame 0 and two seconds between posts, the next is due about frame 120, so most are
        // held back.
        if (frame % 20 == 0) gp->PostScoreToLeaderboard(score += 5);
        world->Step();
    }
    ASSERT_FALSE(games.scores.empty());
    EXPECT_EQ(games.scores.front().score, 5) << "the first post goes out at once";
    EXPECT_LE(games.scores.size(), 3u) << "then at most one every two seconds";
    gp->PostScoreToLeaderboard(score += 5);
    // Called without another step: the 50 just posted has to leave within the pause itself, since
    // no later frame is certain to come.
    gp->OnApplicationPause(true);
    EXPECT_EQ(games.scores.back().score, score) << "nothing held back once the game is sent away";
    EXPECT_EQ(games.scores.back().leaderboardId, "board");
}

TEST_F(GamesComponent, ANewGameSendsTheOldGamesHeldBackBestFirst) {
    LeaderboardService* gp = Make();
    world->Step();
    gp->PostScoreToLeaderboard(5);
    gp->PostScoreToLeaderboard(10);  // held back: within the interval
    ASSERT_EQ(games.scores.size(), 1u);
    gp->NewGame();
    ASSERT_EQ(games.scores.size(), 2u);
    EXPECT_EQ(games.scores[1].score, 10);
    ASSERT_EQ(games.runsStarted.size(), 1u);
    // afterScores tells how many scores had been recorded when the run started. With 2, the 10
    // went out before the start; sent after it, it would count for the new run.
    EXPECT_EQ(games.runsStarted[0].afterScores, 2) << "the old game's best belongs to the old run";
    EXPECT_EQ(games.runsStarted[0].leaderboardId, "board");
}

TEST_F(GamesComponent, ABestAKillKeptFromTheBoardIsPostedAtTheNextStart) {
    // Stored before the component exists, and nothing is posted by hand, so the one score recorded
    // comes from the start alone.
    PlayerPrefs::SetInt(keys::kEndlessScore, 340);  // stored with the stages before the kill
    Make();
    world->Step();
    ASSERT_EQ(games.scores.size(), 1u);
    EXPECT_EQ(games.scores[0].score, 340);
}

TEST_F(GamesComponent, APlayerWhoSignedInBeforeIsSignedInSilentlyAndGoesStraightToTheBoard) {
    PlayerPrefs::SetInt(keys::kLoginGG, 1);
    LeaderboardService* gp = Make();
    // True straight after creation, before any step and before the queue could deliver an answer:
    // the stored mark alone decides it.
    EXPECT_TRUE(gp->loggedin);
    EXPECT_TRUE(gp->firstLogin);
    EXPECT_EQ(games.initializations, 1);
    EXPECT_EQ(games.authentications, 1);
    games.signInSucceeds = false;  // a failed silent sign-in still counts as signed in
    world->Step();
    gp->DoLoginAndLeaderboard();
    // Still the one silent sign-in: the button opens the board without asking again.
    EXPECT_EQ(games.authentications, 1);
    EXPECT_EQ(games.leaderboardsShown, (std::vector<std::string>{"board"}));
}

TEST(LeaderboardScreen, OpensFromEndlessModeWithTheBestRunsAfterASignIn) {
    PlayerPrefs::OpenInMemory();
    test::SkipTutorials();
    {
        test::TestSceneOptions o;
        o.configure = [](SceneConfig& c) { c.featureButtons.featureUnlockLevels[3] = 0; };  // endless open
        test::TestScene s(o);
        LocalGamesService local;
        ASSERT_TRUE(local.OpenFile(":memory:"));
        // The service hands its rows to this function, which shows them in the scene's popup. It
        // refers to s, so the service is declared after the scene and destroyed before it.
        local.SetPresenter([&](const std::string&, std::vector<LeaderboardEntry> rows) {
            if (PopupLeaderboard* p = s.scene.popupLeaderboard) p->Show(rows);
        });
        IGamesService::SetDefault(&local);
        ASSERT_TRUE(s.WaitForPlay());
        local.ReportScore(120, s.config.leaderboard.android_leaderboardId);
        // Lower than 120, so it begins a second run. That run is the latest, which is why row 1
        // and not row 0 is highlighted below.
        local.ReportScore(15, s.config.leaderboard.android_leaderboardId);
        s.TapButton(s.gc->featureButtons->featureBtns.at(3).get());  // the HUD's Endless button
        ASSERT_TRUE(s.gc->endless);
        ASSERT_TRUE(s.gc->btnLeaderboard->activeInHierarchy());
        s.TapButton(s.gc->btnLeaderboard.get());
        PopupLeaderboard* board = s.scene.popupLeaderboard;
        // The sign-in answer comes through the queue, so the board opens some frames after the
        // tap, here within the limit of one second.
        ASSERT_TRUE(s.StepUntil([&] { return board->gameObject()->activeSelf(); }, 1.f));
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kLoginGG, 0), 1);
        EXPECT_EQ(board->scoreTxt[0]->text, "120");
        EXPECT_EQ(board->scoreTxt[1]->text, "15");
        EXPECT_EQ(board->scoreTxt[2]->text, "");
        EXPECT_TRUE(board->scoreTxt[1]->color == board->highlight) << "the run in play stands out";
        EXPECT_FALSE(board->emptyTxt->gameObject()->activeSelf());
        // Cleared while the local service still exists. The block then destroys the service and
        // the scene before the store is closed.
        IGamesService::SetDefault(nullptr);
    }
    PlayerPrefs::Close();
    MainThreadQueue::Clear();
}

}  // namespace
}  // namespace quillow
