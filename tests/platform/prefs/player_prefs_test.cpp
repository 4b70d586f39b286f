// Stored settings: typed reads and writes, persistence across processes and kills, and the
// handling of database files that cannot be read.
#include "platform/prefs/player_prefs.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <functional>

#include "platform/engine/log.h"
#include "platform/prefs/prefs_database.h"
#include "platform/prefs/prefs_test_support.h"

namespace quillow {
namespace {

namespace fs = std::filesystem;
using test::FilesStartingWith;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// A value of several database pages, so a torn write would show as a wrong length or letter.
std::string Blob(int i) {
    // Both length and letter follow from i: Blob(3) is 5111 times 'd' and Blob(4) is 5148 times
    // 'e'. Neighbouring numbers differ in their letter, so a reader can tell which write a stored
    // text came from.
    return std::string(size_t(5000 + (i * 37) % 4000), char('a' + i % 26));
}

// Runs one or more statements on a connection of its own, creating the file if it is missing. A
// failed ASSERT returns from this helper only; the calling test goes on.
void ExecSql(const fs::path& file, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

// The layout and ids that Open accepts as its own settings file. The bad-file cases repeat this
// SQL and change one item each, such as user_version 2.
const char* kCreatePrefs =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL, updated_at TEXT NOT NULL);"
    "PRAGMA application_id = 1363954775; PRAGMA user_version = 1;";

// A save whose key index disagrees with its rows: "Coin" and "CurrentLevel" are written while
// the index is hidden from SQLite, so the table has them and the index does not. quick_check
// passes such a file; only the full check compares the two.
void MakeIndexDisagreeWithRows(const fs::path& file) {
    ExecSql(file, kCreatePrefs);
    // Written while the index is still in place, so this key ends up in both the table and the
    // index.
    ExecSql(file, "INSERT INTO prefs VALUES ('Music', 0, '2024-03-07T10:00:00.000Z');");
    // The index's root page has to be noted before its schema row is deleted, because that row is
    // what says where the index lives in the file.
    int64_t indexRoot = 0;
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, "SELECT rootpage FROM sqlite_schema WHERE name = 'sqlite_autoindex_prefs_1'",
                           -1, &s, nullptr);
        if (sqlite3_step(s) == SQLITE_ROW) indexRoot = sqlite3_column_int64(s, 0);
        sqlite3_finalize(s);
        sqlite3_close(db);
    }
    ASSERT_GT(indexRoot, 0);
    // The table's SQL loses its PRIMARY KEY together with the index row; otherwise SQLite would
    // still expect an automatic index for the table. The index pages themselves stay in the file.
    ExecSql(file,
            "PRAGMA writable_schema = ON;"
            "UPDATE sqlite_schema SET sql = 'CREATE TABLE prefs (key TEXT NOT NULL, value NOT NULL, "
            "updated_at TEXT NOT NULL)' WHERE name = 'prefs';"
            "DELETE FROM sqlite_schema WHERE name = 'sqlite_autoindex_prefs_1';");
    // Each ExecSql call opens a new connection, which reads the edited schema afresh. On the
    // earlier connection the schema already loaded could still keep the index up to date.
    ExecSql(file,
            "INSERT INTO prefs VALUES ('Coin', 250, '2024-03-07T10:00:01.000Z'),"
            " ('CurrentLevel', 5, '2024-03-07T10:00:02.000Z');");
    // Puts back the original table SQL and an index row pointing at the old root page. The index
    // then holds only "Music" while the table has three rows.
    const std::string restore =
        "PRAGMA writable_schema = ON;"
        "UPDATE sqlite_schema SET sql = 'CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL, "
        "updated_at TEXT NOT NULL)' WHERE name = 'prefs';"
        "INSERT INTO sqlite_schema VALUES ('index', 'sqlite_autoindex_prefs_1', 'prefs', " +
        std::to_string(indexRoot) + ", NULL);";
    ExecSql(file, restore.c_str());
}

// Returns the first column of the first result row, or an empty string if the file cannot be
// opened or the statement gives no row. The read-only open keeps the check from creating a missing
// file. The text is copied before the statement is finalized, since finalizing frees it.
std::string Pragma(const fs::path& file, const char* pragma) {
    sqlite3* db = nullptr;
    std::string first;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, pragma, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW)
            first = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        sqlite3_finalize(s);
    }
    sqlite3_close(db);
    return first;
}

// PlayerPrefs is static and outlives a single test, so TearDown closes it to keep one test's store
// out of the next. TearDown runs before the members are destroyed, so the database is closed while
// its folder still exists.
class PlayerPrefsTest : public ::testing::Test {
protected:
    void TearDown() override { PlayerPrefs::Close(); }
    fs::path DbFile() const { return dir.path() / PlayerPrefs::kDatabaseFileName; }
    TempDir dir;
};

// Both stores must behave alike; the file store must also give the values back after reopening.
TEST_F(PlayerPrefsTest, ValuesRoundTripInMemoryAndThroughTheFile) {
    // The length is given explicitly because a string built from the bare literal would end at the
    // NUL.
    const std::string withNul("a\0b", 3);
    for (bool persistent : {false, true}) {
        SCOPED_TRACE(persistent ? "file" : "memory");
        if (persistent)
            ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        else
            PlayerPrefs::OpenInMemory();
        EXPECT_EQ(PlayerPrefs::IsPersistent(), persistent);

        EXPECT_FALSE(PlayerPrefs::HasKey("Coin"));
        EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 0);
        EXPECT_EQ(PlayerPrefs::GetInt("CachedLevel", -1), -1);
        EXPECT_EQ(PlayerPrefs::GetString("FirstDayPlay", "fallback"), "fallback");
        EXPECT_EQ(PlayerPrefs::GetKind("Coin"), PlayerPrefs::Kind::None);

        PlayerPrefs::SetInt("Coin", 120);
        PlayerPrefs::SetInt("Coin", 250);  // overwrite
        PlayerPrefs::SetInt("Min", INT_MIN);
        PlayerPrefs::SetInt("Max", INT_MAX);
        PlayerPrefs::SetString("Empty", "");
        PlayerPrefs::SetString("Name", "Åsa ✓ 03/07/2024 00:00:00");
        PlayerPrefs::SetString("Nul", withNul);
        PlayerPrefs::SetString("Gone", "x");
        PlayerPrefs::DeleteKey("Gone");
        // Deleting a key that was never stored must be harmless.
        PlayerPrefs::DeleteKey("NeverThere");

        // Closing and opening again drops the running copy, so the reads below can only be met
        // from the file. The memory store has nothing to reopen and is read directly.
        if (persistent) {
            PlayerPrefs::Close();
            ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        }
        EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 250);
        EXPECT_EQ(PlayerPrefs::GetInt("Min"), INT_MIN);
        EXPECT_EQ(PlayerPrefs::GetInt("Max"), INT_MAX);
        EXPECT_TRUE(PlayerPrefs::HasKey("Empty"));  // an empty text is still a stored value
        EXPECT_EQ(PlayerPrefs::GetString("Empty", "d"), "");
        EXPECT_EQ(PlayerPrefs::GetString("Name"), "Åsa ✓ 03/07/2024 00:00:00");
        EXPECT_EQ(PlayerPrefs::GetString("Nul"), withNul);
        EXPECT_FALSE(PlayerPrefs::HasKey("Gone"));
        EXPECT_EQ(PlayerPrefs::GetKind("Coin"), PlayerPrefs::Kind::Int);
        EXPECT_EQ(PlayerPrefs::GetKind("Name"), PlayerPrefs::Kind::String);

        PlayerPrefs::DeleteAll();
        // The same reopening shows that DeleteAll emptied the file and not just the values held in
        // memory.
        if (persistent) {
            PlayerPrefs::Close();
            ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        }
        EXPECT_FALSE(PlayerPrefs::HasKey("Coin"));
        EXPECT_FALSE(PlayerPrefs::HasKey("Name"));
        PlayerPrefs::Close();
    }
}

TEST_F(PlayerPrefsTest, ValuesKeepTheirTypeAndAWrongTypeReadGivesTheDefault) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    PlayerPrefs::SetInt("Coin", 7);
    PlayerPrefs::SetString("CachedLevelData", "3|3|3");
    {
        // A read of the other type is not converted: it gives the caller's default and logs a
        // warning that names the key.
        LogCapture log;
        EXPECT_EQ(PlayerPrefs::GetString("Coin", "d"), "d");
        EXPECT_EQ(PlayerPrefs::GetInt("CachedLevelData", 9), 9);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Coin\""));
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"CachedLevelData\""));
    }
    // A write of the other type replaces the value and its type, also on disk.
    PlayerPrefs::SetString("Coin", "seven");
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    EXPECT_EQ(PlayerPrefs::GetKind("Coin"), PlayerPrefs::Kind::String);
    EXPECT_EQ(PlayerPrefs::GetString("Coin"), "seven");
}

TEST_F(PlayerPrefsTest, HandEditedRowOfAnotherTypeIsSkippedWithAWarningNamingIt) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    PlayerPrefs::SetInt("Coin", 40);
    PlayerPrefs::SetInt("Music", 1);
    PlayerPrefs::Close();
    // Edited while the store is closed, so the next Open meets the odd rows. 2.5 is stored as a
    // real number, and 9000000000 is an integer above INT_MAX (2147483647), so neither fits the
    // two kinds the store knows.
    ExecSql(DbFile(),
            "UPDATE prefs SET value = 2.5 WHERE key = 'Music';"
            "INSERT INTO prefs VALUES ('Huge', 9000000000, 'now');");

    LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Music\" holds a real value"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "\"Huge\" holds 9000000000"));
    // An odd row is not damage: it costs a warning for its key, while the file stays in place and
    // "Coin" is still read.
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Music", 1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 40);
    EXPECT_TRUE(FilesStartingWith(dir.path(), "quillow.db.corrupt").empty());
    // The game's next write of that key replaces the odd row.
    PlayerPrefs::SetInt("Music", 0);
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    // The default of 1 differs from the 0 written above, so a lost write would show.
    EXPECT_EQ(PlayerPrefs::GetInt("Music", 1), 0);
}

TEST_F(PlayerPrefsTest, UseBeforeOpenStaysInMemoryWithAWarning) {
    LogCapture log;
    // Makes sure no store is open, whatever ran earlier in this process.
    PlayerPrefs::Close();
    EXPECT_EQ(PlayerPrefs::GetInt("Coin", 5), 5);
    PlayerPrefs::SetInt("Coin", 6);
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 6);
    EXPECT_FALSE(PlayerPrefs::IsPersistent());
    // Two reads and a write before Open give one warning between them, not one each.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "before Open"));
}

TEST_F(PlayerPrefsTest, AFolderThatCannotHoldTheFileFallsBackToMemoryAndTouchesNothing) {
    const fs::path notAFolder = dir.path() / "plain-file";
    WriteBytes(notAFolder, "keep me");
    LogCapture log;
    // The path is an existing file, so no database can be created beneath it. Open returns false,
    // yet later writes and reads still work in memory.
    EXPECT_FALSE(PlayerPrefs::Open(notAFolder));
    EXPECT_TRUE(log.Contains(LogLevel::Error, (notAFolder / PlayerPrefs::kDatabaseFileName).string()));
    EXPECT_FALSE(PlayerPrefs::IsPersistent());
    PlayerPrefs::SetInt("Coin", 3);
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 3);
    EXPECT_EQ(ReadBytes(notAFolder), "keep me");
}

// ----- Separate processes -----

TEST_F(PlayerPrefsTest, ASecondProcessReadsWhatTheFirstWroteWhileItIsStillOpen) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    PlayerPrefs::SetInt("Coin", 1234);
    PlayerPrefs::SetString("Name", "Åsa");
    // The parent's store stays open throughout, so the child sees the values only if each write
    // was committed when its call returned. The child's own checks decide its exit status.
    int status = test::WaitChild(test::SpawnChild("read", dir.path()));
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child did not read the values";
}

TEST_F(PlayerPrefsTest, AWriteSurvivesAKillRightAfterIt) {
    int status = test::WaitChild(test::SpawnChild("write-kill", dir.path()));
    // Checking for a signal first tells the planned kill apart from a child that failed a check
    // and exited normally.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was to kill itself";
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 777);
    EXPECT_EQ(PlayerPrefs::GetString("CachedLevelData"), Blob(3));
}

// A kill inside a write group keeps the old pair; a finished group keeps the new one.
TEST_F(PlayerPrefsTest, AWriteGroupReachesTheFileWholeOrNotAtAll) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    {
        PlayerPrefs::WriteGroup group;
        PlayerPrefs::SetInt("CachedLevel", 4);
        PlayerPrefs::SetString("CachedLevelData", Blob(4));
    }
    // Closed so that the child works on a finished file holding level 4 and Blob(4). It is killed
    // after writing 9 and Blob(9) inside an open group, and neither may show up afterwards.
    PlayerPrefs::Close();
    int status = test::WaitChild(test::SpawnChild("group-kill", dir.path()));
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was to kill itself";
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("CachedLevel"), 4);
    EXPECT_EQ(PlayerPrefs::GetString("CachedLevelData"), Blob(4));
}

// What the crash tests count: each write outside a group, and each group that changed something.
TEST_F(PlayerPrefsTest, CommitsAreCountedPerWriteAndPerGroup) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    // The count starts at 0 on a newly opened store. Here "Coin" makes it 1, the inner group adds
    // nothing when it ends, the outer group makes it 2, and the empty group leaves it at 2.
    EXPECT_EQ(PlayerPrefs::CommitCount(), 0);
    PlayerPrefs::SetInt("Coin", 1);
    {
        PlayerPrefs::WriteGroup group;
        PlayerPrefs::SetInt("CachedLevel", 4);
        {
            PlayerPrefs::WriteGroup inner;
            PlayerPrefs::SetString("CachedLevelData", Blob(4));
        }
        EXPECT_EQ(PlayerPrefs::CommitCount(), 1) << "a nested group commits with the outer one";
    }
    { PlayerPrefs::WriteGroup nothing; }
    EXPECT_EQ(PlayerPrefs::CommitCount(), 2);
}

// The kill point stops the game right after the commit it names: that one is kept, the next is not.
TEST_F(PlayerPrefsTest, TheKillPointKillsRightAfterItsCommit) {
    int status = test::WaitChild(test::SpawnChild("kill-point", dir.path()));
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child was to be killed";
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    // Commit 1 sets "Coin" to 1 and commit 2 is the group setting both keys to 2. A value of 3
    // would mean the kill came too late, a value of 1 that it came too early.
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("CachedLevel"), 2);
}

// The child writes a large text, then a counter, and reports each counter it has written. Killed
// at an arbitrary moment, every reported write must be there and no text may be half written.
TEST_F(PlayerPrefsTest, AKillAtAnyMomentKeepsEveryAcknowledgedWriteWhole) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t pid = test::SpawnChild("write-loop", dir.path(), fds[1]);
    // The parent has to close its copy of the write end. Otherwise the pipe would never report its
    // end after the child dies, and the second read loop would block forever.
    close(fds[1]);
    int last = 0, value = 0;
    while (last < 40 && read(fds[0], &value, sizeof value) == sizeof value) last = value;
    kill(pid, SIGKILL);
    // Once the child is reaped it can write no more, so the loop after this empties the
    // acknowledgements still in the pipe and stops at its end.
    int status = test::WaitChild(pid);
    while (read(fds[0], &value, sizeof value) == sizeof value) last = value;
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_GE(last, 40);

    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    const int counter = PlayerPrefs::GetInt("counter");
    // The stored counter may be ahead of the last one reported, since the kill can fall between
    // the write to the store and the report.
    EXPECT_GE(counter, last);
    const std::string blob = PlayerPrefs::GetString("blob");
    // The text is written before its counter, so it may be one step ahead. Killed between the two
    // writes of round 41, the file holds counter 40 with Blob(41), 6517 times 'p', which is still
    // a whole text.
    EXPECT_TRUE(blob == Blob(counter) || blob == Blob(counter + 1))
        << "counter " << counter << ", blob of " << blob.size() << " bytes";
}

// Another process holds the write lock: each write returns at once without waiting for it, the
// running game sees the new values, and they reach the file, a group whole, once it is free.
TEST_F(PlayerPrefsTest, WritesWhileAnotherProcessHoldsTheLockAreKeptAndLandWhenItIsFree) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    PlayerPrefs::SetInt("Coin", 1);
    int fds[2];
    // A socket pair carries bytes both ways: the child reports that it has the lock, and later the
    // parent tells it to let go. A pipe would serve one direction only.
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
    pid_t pid = test::SpawnChild("hold-lock", dir.path(), fds[1]);
    close(fds[1]);
    char c = 0;
    // Waiting for this byte ensures that the lock is held before the writes below begin. If the
    // child dies first, the read returns 0, because the parent has closed its copy of the child's
    // end.
    ASSERT_EQ(read(fds[0], &c, 1), 1) << "the child did not take the lock";

    LogCapture log;
    PlayerPrefs::SetInt("Coin", 250);
    {
        PlayerPrefs::WriteGroup group;
        PlayerPrefs::SetInt("CachedLevel", 4);
        PlayerPrefs::SetString("CachedLevelData", Blob(4));
    }
    // A delete followed by a new value for the same key checks the order in which waiting writes
    // are applied: the file must end up with 260, not with 250 or without the key.
    PlayerPrefs::DeleteKey("Coin");
    PlayerPrefs::SetInt("Coin", 260);
    // Repeated retries against a held lock must neither drop the waiting writes nor log the lock
    // again.
    for (int frame = 0; frame < 5; ++frame) PlayerPrefs::RetryPendingWrites();
    EXPECT_TRUE(PlayerPrefs::HasPendingWrites());
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 260);
    EXPECT_EQ(PlayerPrefs::GetInt("CachedLevel"), 4);
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << "the lock is logged once";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "locked by another process"));
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << "nothing is given up";

    ASSERT_EQ(write(fds[0], "r", 1), 1);  // the child commits its own write and lets go
    // The child has committed and closed its connection by the time it exits, so the single retry
    // below meets a free file.
    const int status = test::WaitChild(pid);
    close(fds[0]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    PlayerPrefs::RetryPendingWrites();
    EXPECT_FALSE(PlayerPrefs::HasPendingWrites());
    EXPECT_TRUE(log.Contains(LogLevel::Info, "free again"));

    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 260);
    EXPECT_EQ(PlayerPrefs::GetInt("CachedLevel"), 4);
    EXPECT_EQ(PlayerPrefs::GetString("CachedLevelData"), Blob(4));
    EXPECT_EQ(PlayerPrefs::GetInt("Other"), 7) << "the other process's own write stands";
}

// The roles the tests above start as separate processes.
TEST(DISABLED_PrefsChild, Run) {
    const char* role = std::getenv("QUILLOW_PREFS_ROLE");
    const char* dataDir = std::getenv("QUILLOW_PREFS_DIR");
    ASSERT_TRUE(role && dataDir);
    const std::string r = role;
    // Opened for every role; the ones that need another starting state close it again first.
    ASSERT_TRUE(PlayerPrefs::Open(dataDir));
    if (r == "read") {
        EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 1234);
        EXPECT_EQ(PlayerPrefs::GetString("Name"), "Åsa");
    } else if (r == "write-kill") {
        PlayerPrefs::SetString("CachedLevelData", Blob(3));
        PlayerPrefs::SetInt("Coin", 777);
        // SIGKILL cannot be caught, so no destructor and no Close runs: only what was already
        // committed can survive.
        raise(SIGKILL);
    } else if (r == "group-kill") {
        // The group is still in scope when the signal is raised, so its destructor, which ends the
        // group, never runs.
        PlayerPrefs::WriteGroup group;
        PlayerPrefs::SetInt("CachedLevel", 9);
        PlayerPrefs::SetString("CachedLevelData", Blob(9));
        raise(SIGKILL);
    } else if (r == "hold-lock") {
        // Holds the write lock until the parent says to let go, as another copy of the game would.
        PlayerPrefs::Close();
        const int fd = std::atoi(std::getenv("QUILLOW_PREFS_ACK_FD"));
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((fs::path(dataDir) / PlayerPrefs::kDatabaseFileName).c_str(), &db), SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the
        // first write. The row stays uncommitted until the parent answers.
        ASSERT_EQ(sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT INTO prefs VALUES ('Other', 7, 'now')", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        char c = 'l';
        ASSERT_EQ(write(fd, &c, 1), 1);
        // Blocks here with the lock held until the parent sends its byte.
        ASSERT_EQ(read(fd, &c, 1), 1);
        EXPECT_EQ(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    } else if (r == "kill-point") {
        // The variable is set while the store is closed and before it is opened again, so the kill
        // point is in place when the first commit is made.
        PlayerPrefs::Close();
        setenv(PlayerPrefs::kKillAfterCommitVariable, "2", 1);
        ASSERT_TRUE(PlayerPrefs::Open(dataDir));
        PlayerPrefs::SetInt("Coin", 1);
        {
            PlayerPrefs::WriteGroup group;
            PlayerPrefs::SetInt("Coin", 2);
            PlayerPrefs::SetInt("CachedLevel", 2);
        }
        PlayerPrefs::SetInt("Coin", 3);
        FAIL() << "not killed after commit 2";
    } else if (r == "write-loop") {
        const int ackFd = std::atoi(std::getenv("QUILLOW_PREFS_ACK_FD"));
        for (int i = 1; i < 100000; ++i) {
            // The text goes first and its counter second; the parent's check that the text may be
            // one ahead depends on this order.
            PlayerPrefs::SetString("blob", Blob(i));
            PlayerPrefs::SetInt("counter", i);
            // The number is sent only after both writes have returned, so each one the parent
            // reads stands for finished writes.
            if (write(ackFd, &i, sizeof i) != sizeof i) break;
        }
    } else {
        FAIL() << "unknown role " << r;
    }
}

// ----- Files that cannot be read -----

struct BadFile {
    // Also used to build the test's name, with characters other than letters and digits replaced.
    const char* name;
    // Creates the file at the given path and runs before the store is opened.
    std::function<void(const fs::path& file)> make;
    const char* reason;  // part of the logged error
};

// A linear congruential generator with a fixed seed, so a failing case gives the same bytes on
// every run. Unsigned arithmetic wraps by definition, and the shift takes higher bits because the
// lowest ones repeat after short periods.
std::string Garbage(size_t n, unsigned seed) {
    std::string bytes(n, '\0');
    for (size_t i = 0; i < n; ++i) bytes[i] = char((seed = seed * 1103515245u + 12345u) >> 16);
    return bytes;
}

const BadFile kBadFiles[] = {
    {"garbage bytes", [](const fs::path& f) { WriteBytes(f, Garbage(6000, 7)); }, "not a database"},
    {"a short text", [](const fs::path& f) { WriteBytes(f, "Coin=250\n"); }, "not a database"},
    {"another program's database",
     [](const fs::path& f) {
         ExecSql(f, "CREATE TABLE scores (name TEXT, points INT); INSERT INTO scores VALUES ('a', 1);");
     },
     "not a Quillow settings database"},
    {"a newer schema",
     [](const fs::path& f) {
         ExecSql(
             f,
             "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL, updated_at TEXT NOT NULL);"
             "PRAGMA application_id = 1363954775; PRAGMA user_version = 2;");
     },
     "schema version 2"},
    {"a prefs table of another layout",
     [](const fs::path& f) {
         ExecSql(f,
                 "CREATE TABLE prefs (key TEXT, value TEXT);"
                 "PRAGMA application_id = 1363954775; PRAGMA user_version = 1;");
     },
     "columns (key,value)"},
    {"an empty file", [](const fs::path& f) { WriteBytes(f, ""); }, "empty"},
    {"our database with a key index that disagrees with its rows", MakeIndexDisagreeWithRows,
     "missing from index"},
    {"our database with its pages scrambled",
     [](const fs::path& f) {
         // 400 rows with 200 characters each come to at least 80000 bytes, so the table covers
         // many pages beyond the first, which is kept.
         ExecSql(
             f,
             "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL, updated_at TEXT NOT NULL);"
             "PRAGMA application_id = 1363954775; PRAGMA user_version = 1;"
             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)"
             "  INSERT INTO prefs SELECT 'Key' || i, printf('%.200c', 'x'), 'now' FROM n;");
         std::string bytes = ReadBytes(f);
         // Keep the header page, scramble the rest.
         std::string junk = Garbage(bytes.size() - 4096, 11);
         WriteBytes(f, bytes.substr(0, 4096) + junk);
     },
     ""},
};

class BadFileTest : public PlayerPrefsTest, public ::testing::WithParamInterface<BadFile> {};

// The bytes are read before Open, so the moved file can be compared with the original. The second
// Open then shows that the replacement is accepted: "Coin" is still there and no further file has
// been moved aside.
TEST_P(BadFileTest, IsMovedAsideUntouchedLoggedAndReplacedByAWorkingDatabase) {
    const BadFile& bad = GetParam();
    bad.make(DbFile());
    const std::string oldBytes = ReadBytes(DbFile());

    LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    EXPECT_TRUE(PlayerPrefs::IsPersistent());
    const auto moved = FilesStartingWith(dir.path(), "quillow.db.corrupt-");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(ReadBytes(moved[0]) == oldBytes) << "the moved file's bytes changed";
    EXPECT_TRUE(log.Contains(LogLevel::Error, moved[0].string())) << "the log must name the moved file";
    EXPECT_TRUE(log.Contains(LogLevel::Error, bad.reason));

    PlayerPrefs::SetInt("Coin", 55);
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 55);
    EXPECT_EQ(FilesStartingWith(dir.path(), "quillow.db.corrupt-").size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Files, BadFileTest, ::testing::ValuesIn(kBadFiles),
                         [](const ::testing::TestParamInfo<BadFile>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so "a newer schema" becomes "a_newer_schema". The cast is
                             // needed because isalnum is undefined for negative char values.
                             std::string name;
                             for (char c : std::string(info.param.name))
                                 name += std::isalnum((unsigned char)c) ? c : '_';
                             return name;
                         });

TEST_F(PlayerPrefsTest, ADamagedSaveCarriesItsReadableRowsIntoTheNewOneAndReportsIt) {
    MakeIndexDisagreeWithRows(DbFile());
    ASSERT_EQ(Pragma(DbFile(), "PRAGMA quick_check"), "ok")
        << "the damage must be one only the full check sees";

    LogCapture log;
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    const auto moved = FilesStartingWith(dir.path(), "quillow.db.corrupt-");
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "carried 3 readable setting(s)"));
    const PlayerPrefs::OpenReport& report = PlayerPrefs::LastOpenReport();
    EXPECT_EQ(report.movedTo, moved[0]);
    EXPECT_TRUE(report.damaged);
    // The three are "Music", "Coin" and "CurrentLevel". The index knows only "Music", so the count
    // shows that the rows were read from the table itself. No row was unreadable, hence partial is
    // false.
    EXPECT_EQ(report.recovered, 3);
    EXPECT_FALSE(report.partial);
    EXPECT_NE(report.reason.find("missing from index"), std::string::npos) << report.reason;

    // Carried into the new file, whose index is whole: a later write replaces the row.
    PlayerPrefs::SetInt("Coin", PlayerPrefs::GetInt("Coin") + 1);
    PlayerPrefs::Close();
    // The full check runs on the closed new file. With a faulty index the write above could have
    // added a second "Coin" row instead of replacing the first.
    EXPECT_EQ(Pragma(DbFile(), "PRAGMA integrity_check"), "ok");
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    EXPECT_TRUE(PlayerPrefs::LastOpenReport().movedTo.empty()) << "a good file reports nothing";
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 251);
    EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("Music", 1), 0);
}

// A table page that cannot be read loses its own rows only: the scan steps past it.
TEST_F(PlayerPrefsTest, ADamagedTablePageLosesOnlyItsOwnRows) {
    ExecSql(DbFile(), kCreatePrefs);
    // Every key starts with its own number as the value, then the even ones become 200 letters
    // 'x'. So "Key1" stays the integer 1, while "Key200" and "Key400" hold text. "Coin" is
    // inserted last and does not match the pattern, so it sits at the end of the table as an
    // integer.
    ExecSql(DbFile(),
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 400)"
            "  INSERT INTO prefs SELECT 'Key' || i, i, 'now' FROM n;"
            "INSERT INTO prefs VALUES ('Coin', 250, 'now');"
            "UPDATE prefs SET value = printf('%.200c', 'x') WHERE key GLOB 'Key*' AND value % 2 = 0;");
    // Scramble the table page holding Key200, found by its row's bytes (the index holds no value).
    std::string bytes = ReadBytes(DbFile());
    const size_t at = bytes.find("Key200" + std::string(20, 'x'));
    ASSERT_NE(at, std::string::npos);
    // Rounds the offset down to the start of its page: an offset of 10000 gives 10000 / 4096 = 2
    // and so 8192. Page 0 is ruled out next because it holds the file header, and scrambling that
    // would test something else.
    const size_t page = at / 4096 * 4096;
    ASSERT_GT(page, 0u);
    bytes.replace(page, 4096, Garbage(4096, 5));
    WriteBytes(DbFile(), bytes);

    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    const PlayerPrefs::OpenReport& report = PlayerPrefs::LastOpenReport();
    EXPECT_TRUE(report.damaged);
    EXPECT_TRUE(report.partial);
    // There were 401 rows, 400 numbered keys and "Coin". Fewer than 401 recovered means some were
    // lost, and more than 340 means the loss stayed near the size of one page.
    EXPECT_GT(report.recovered, 340) << "more than the rows of one page were lost";
    EXPECT_LT(report.recovered, 401);
    EXPECT_FALSE(PlayerPrefs::HasKey("Key200"));
    // "Key1" comes before the damaged page, "Key400" and "Coin" after it, so the scan has to go on
    // past the damage and not just stop there.
    EXPECT_EQ(PlayerPrefs::GetInt("Key1"), 1);
    EXPECT_EQ(PlayerPrefs::GetString("Key400"), std::string(200, 'x'));
    EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 250) << "the row after the damaged page";
}

TEST_F(PlayerPrefsTest, TwoMovesInTheSameSecondKeepBothFiles) {
    // Forced to the same stamp, then twice through Open, which very likely shares a second too.
    WriteBytes(DbFile(), "first");
    // Both calls get the same stamp, so the second one finds its first choice of name taken and
    // must choose another.
    const fs::path a = PrefsDatabase::MoveAside(DbFile(), "20240307-000000", nullptr);
    WriteBytes(DbFile(), "second");
    // A write-ahead log belongs to its database and has to move with it under the matching new
    // name.
    WriteBytes(DbFile().string() + "-wal", "second's wal");
    const fs::path b = PrefsDatabase::MoveAside(DbFile(), "20240307-000000", nullptr);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    EXPECT_NE(a, b);
    EXPECT_EQ(ReadBytes(a), "first");
    EXPECT_EQ(ReadBytes(b), "second");
    EXPECT_EQ(ReadBytes(b.string() + "-wal"), "second's wal");
    EXPECT_FALSE(fs::exists(DbFile().string() + "-wal")) << "a stale -wal must not meet the new database";

    for (const char* bytes : {"third", "fourth"}) {
        // The text is no database, so Open moves it aside and starts a new file. "third" becomes
        // 200 times 't' followed by the word, which makes each moved file recognisable by its
        // contents.
        WriteBytes(DbFile(), std::string(200, bytes[0]) + bytes);
        ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
        PlayerPrefs::Close();
    }
    std::vector<std::string> contents;
    for (const fs::path& p : FilesStartingWith(dir.path(), "quillow.db.corrupt-"))
        if (p.string().find("-wal") == std::string::npos) contents.push_back(ReadBytes(p));
    std::vector<std::string> expected{"first", "second", std::string(200, 't') + "third",
                                      std::string(200, 'f') + "fourth"};
    // The order of the listing depends on the names, and those depend on the clock, so both lists
    // are sorted before they are compared.
    std::sort(contents.begin(), contents.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(contents, expected);
}

}  // namespace
}  // namespace quillow

namespace quillow {
namespace {

// A file-size limit of 8 KiB lets the WAL switch through and fails the table's creation
// with an I/O error, as a full disk would.
TEST(PrefsDatabaseOpen, AFailedTableCreationReportsItsOwnCause) {
    test::TempDir dir;
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // By default SIGXFSZ ends the process when a write passes the limit. Ignored, the write fails
    // with an error instead, which SQLite can report.
    auto* oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit tiny = old;
    // Only the soft limit is lowered; it can be raised again afterwards without special rights,
    // which a lowered hard limit could not.
    tiny.rlim_cur = 8192;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
    PrefsDatabase::OpenResult r = PrefsDatabase::Open(dir.path() / "prefs.db");
    // The limit holds for the whole process, so it is lifted before the checks, whose output may
    // itself go to a file.
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, oldHandler);

    EXPECT_NE(r.status, PrefsDatabase::Status::Ok);
    // rfind with position 0 matches only at the start, so the message must begin with the step
    // that failed and its cause.
    EXPECT_EQ(r.error.rfind("creating the table: disk I/O error", 0), 0u) << r.error;
    // The first failure is the one to report, not a rollback that goes wrong after it.
    EXPECT_EQ(r.error.find("rollback"), std::string::npos) << r.error;
}

// Files written past `bytes` fail as on a full disk, while it lives.
struct FileSizeLimit {
    // Stores the old limit and signal handler before changing them, so the destructor can put both
    // back. The signal is ignored before the limit drops, so no write can end the process in
    // between.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old);
        oldHandler = signal(SIGXFSZ, SIG_IGN);
        struct rlimit tight = old;
        tight.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &tight);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldHandler);
    }
    struct rlimit old {};
    void (*oldHandler)(int) = nullptr;
};

class UnwritableSaveTest : public PlayerPrefsTest {};

// A save of a player at level 6 with 250 coins, closed as the game leaves it.
void MakeSave(const fs::path& dir) {
    // A failed ASSERT leaves only this helper, not the test that called it. "CurrentLevel" counts
    // from 0, so 5 stands for level 6.
    ASSERT_TRUE(PlayerPrefs::Open(dir));
    PlayerPrefs::SetInt("Coin", 250);
    PlayerPrefs::SetInt("CurrentLevel", 5);
    PlayerPrefs::Close();
}

// Whatever stands in the save's place, the game plays on in memory, says why it is not saving,
// and a readable save is played on rather than replaced by a new game.
TEST_F(UnwritableSaveTest, TheGameSaysWhyItIsNotSavingAndPlaysOnWithAReadableSave) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& dir)> make;  // builds the hostile save
        bool rootCannotSee;                             // file permissions do not stop root
        // A function rather than a ready-made limit, because the limit has to start only after
        // make has written its save; created with the table, it would stop that save too.
        std::function<std::unique_ptr<FileSizeLimit>()> limit;
        const char* reason;  // part of NotSavingReason
        bool readable;       // the save's values are read
    };
    // Gives a null pointer, so the reset that lifts the limit does nothing in these cases.
    auto noLimit = [] { return std::unique_ptr<FileSizeLimit>(); };
    const Case cases[] = {
        {"quillow.db is a folder",
         [](const fs::path& d) { fs::create_directory(d / PlayerPrefs::kDatabaseFileName); }, false, noLimit,
         "is a folder", false},
        {"quillow.db links to /dev/zero",
         [](const fs::path& d) { fs::create_symlink("/dev/zero", d / PlayerPrefs::kDatabaseFileName); },
         false, noLimit, "not a regular file", false},
        {"a full disk at start", MakeSave, false, [] { return std::make_unique<FileSizeLimit>(1); }, "",
         true},
        {"a read-only save",
         [](const fs::path& d) {
             MakeSave(d);
             fs::permissions(d / PlayerPrefs::kDatabaseFileName,
                             fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
             // Without write permission on the folder, SQLite cannot create its journal or log
             // files beside the database either.
             fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec);
         },
         true, noLimit, "read-only", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.rootCannotSee && geteuid() == 0) continue;  // root writes through any permission
        TempDir caseDir;
        const fs::path file = caseDir.path() / PlayerPrefs::kDatabaseFileName;
        c.make(caseDir.path());
        {
            LogCapture log;
            std::unique_ptr<FileSizeLimit> limit = c.limit();
            EXPECT_FALSE(PlayerPrefs::Open(caseDir.path()));
            // Lifted before any value is read, so the checks below work with what Open managed to
            // load while the limit was in force.
            limit.reset();
            EXPECT_TRUE(log.Contains(LogLevel::Error, file.string()));
        }
        EXPECT_FALSE(PlayerPrefs::NotSavingReason().empty());
        EXPECT_NE(PlayerPrefs::NotSavingReason().find(c.reason), std::string::npos)
            << PlayerPrefs::NotSavingReason();
        EXPECT_EQ(PlayerPrefs::LastOpenReport().readOnly, c.readable);
        EXPECT_EQ(PlayerPrefs::LastOpenReport().file, file);
        // With a readable save the value is the stored 250; otherwise the key is missing and
        // GetInt gives its default of 0.
        EXPECT_EQ(PlayerPrefs::GetInt("Coin"), c.readable ? 250 : 0) << "a readable save is played on";
        EXPECT_EQ(PlayerPrefs::GetInt("CurrentLevel"), c.readable ? 5 : 0);
        EXPECT_TRUE(PlayerPrefs::LastOpenReport().movedTo.empty()) << "nothing on disk is touched";
        PlayerPrefs::SetInt("Coin", 300);
        EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 300) << "the running game keeps its changes";
        PlayerPrefs::Close();
        fs::permissions(caseDir.path(), fs::perms::owner_all);
        if (c.readable) {
            ASSERT_TRUE(PlayerPrefs::Open(caseDir.path()));
            EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 250) << "the save was left as it was";
            EXPECT_TRUE(PlayerPrefs::NotSavingReason().empty());
            PlayerPrefs::Close();
        }
    }
}

// A disk that fills mid-session: the player is told from the failed write on; the changes hold,
// and the first write that fits again saves them all and ends the notice's reason.
TEST_F(UnwritableSaveTest, ADiskThatFillsMidSessionIsReportedAndItsChangesLandWhenThereIsRoom) {
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    PlayerPrefs::SetInt("Coin", 10);
    EXPECT_TRUE(PlayerPrefs::NotSavingReason().empty());
    {
        // With a limit of one byte, practically every write to a file fails. The block's end lifts
        // it, like a disk that has room again.
        FileSizeLimit full(1);
        LogCapture log;
        {
            // The group is attempted when its scope ends and fails as a whole, but both values
            // stay visible to the running game and wait to be saved.
            PlayerPrefs::WriteGroup purchase;
            PlayerPrefs::SetInt("Coin", 0);
            PlayerPrefs::SetString("UnlockedSkins", std::string(20000, 'x'));
        }
        EXPECT_FALSE(PlayerPrefs::NotSavingReason().empty());
        EXPECT_TRUE(PlayerPrefs::HasPendingWrites());
        PlayerPrefs::RetryPendingWrites();
        // A further write during the shortage joins the waiting ones. It must not clear the reason
        // or log a second error.
        PlayerPrefs::SetInt("Music", 0);
        EXPECT_FALSE(PlayerPrefs::NotSavingReason().empty()) << "still full";
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << "logged once while it stays full";
        EXPECT_EQ(PlayerPrefs::GetInt("Coin"), 0);
    }
    // RetryPendingWrites is not called here: an ordinary write that succeeds has to bring the
    // waiting purchase and "Music" into the file with it.
    PlayerPrefs::SetInt("Sound", 0);
    EXPECT_TRUE(PlayerPrefs::NotSavingReason().empty()) << "saved again";
    EXPECT_FALSE(PlayerPrefs::HasPendingWrites());
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    // The default of -1 tells a stored 0 apart from a key that never reached the file.
    EXPECT_EQ(PlayerPrefs::GetInt("Coin", -1), 0) << "the purchase landed whole";
    EXPECT_EQ(PlayerPrefs::GetString("UnlockedSkins").size(), 20000u);
    EXPECT_EQ(PlayerPrefs::GetInt("Music", -1), 0);
}

}  // namespace
}  // namespace quillow
