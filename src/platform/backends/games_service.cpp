/*
 * Keeps a local sign-in and leaderboard in an SQLite file and serves them through the
 * games-service interface. Calls that need the data go through Ready, which opens the file on
 * first use and tries again on a later call if that failed; OpenFile moves a file whose layout
 * does not fit aside before it creates the schema. A run is one row of scores that ReportScore
 * raises as play goes on, until a lower score or StartNewRun ends it. Callbacks and the
 * leaderboard screen are reached through MainThreadQueue.
 */
#include "platform/backends/games_service.h"

#include <sqlite3.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>

#include "platform/engine/log.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/prefs/player_prefs.h"
#include "platform/prefs/prefs_database.h"

namespace quillow {

namespace {

// OpenFile runs this on every open, so each statement has to be harmless on a file that already
// has the tables. AUTOINCREMENT keeps ids rising and never reused, which the comparison with
// runs.closed relies on.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS profile(id INTEGER PRIMARY KEY CHECK(id = 1), name TEXT NOT NULL,"
    " signed_in INTEGER NOT NULL);"
    "CREATE TABLE IF NOT EXISTS scores(id INTEGER PRIMARY KEY AUTOINCREMENT, board TEXT NOT NULL,"
    " player TEXT NOT NULL, score INTEGER NOT NULL, time INTEGER NOT NULL);"
    "CREATE INDEX IF NOT EXISTS scores_board ON scores(board, score DESC);"
    // Per board, the last row of a run that has ended: a later report never joins it.
    "CREATE TABLE IF NOT EXISTS runs(board TEXT PRIMARY KEY, closed INTEGER NOT NULL);";

// The rows of a board that a report may still raise: those after its last ended run.
constexpr const char* kOpenRows =
    "board = ?1 AND id > COALESCE((SELECT closed FROM runs WHERE board = ?1), 0)";

std::string DesktopUserName() {
    for (const char* var : {"USER", "LOGNAME", "USERNAME"})
        if (const char* v = std::getenv(var); v && *v) return v;
    return "Player";
}

// A text column that may hold NULL (a hand-edited or older file): NULL reads as missing.
std::optional<std::string> NullableText(sqlite3_stmt* st, int column) {
    const unsigned char* text = sqlite3_column_text(st, column);
    if (!text) return std::nullopt;
    // The byte count is asked for after the text, since reading the text may convert the column
    // and change its length.
    return std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(st, column)));
}

// Why the file cannot hold this layout: a table with other columns (an older layout), or not
// a database at all; empty when it fits or is new. *busy is set when the file could not be
// read only because another process holds it, which is no reason to move it.
std::string LayoutProblem(sqlite3* db, bool* busy) {
    *busy = false;
    struct Table {
        const char* name;
        const char* columns;
    };
    // A table that does not exist yields no rows, so columns stays empty and a new file passes.
    // The names are joined in table order: a scores table without player gives
    // "id,board,score,time", which differs and is reported.
    for (Table t : {Table{"profile", "id,name,signed_in"}, Table{"scores", "id,board,player,score,time"}}) {
        sqlite3_stmt* st = nullptr;
        const std::string sql =
            std::string("SELECT name FROM pragma_table_info('") + t.name + "') ORDER BY cid";
        int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
        std::string columns;
        if (rc == SQLITE_OK)
            while ((rc = sqlite3_step(st)) == SQLITE_ROW)
                columns += (columns.empty() ? "" : ",") + NullableText(st, 0).value_or("");
        sqlite3_finalize(st);
        if (rc != SQLITE_DONE) {
            *busy = (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED;
            return sqlite3_errmsg(db);
        }
        if (!columns.empty() && columns != t.columns)
            return std::string("table ") + t.name + " has columns (" + columns + "), expected (" + t.columns +
                   ")";
    }
    return {};
}

}  // namespace

struct LocalGamesService::Db {
    sqlite3* db = nullptr;
    ~Db() {
        if (db) sqlite3_close(db);
    }
    bool Exec(const char* sql) {
        char* err = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &err) == SQLITE_OK) return true;
        Log(std::string("Leaderboard: ") + (err ? err : "error"));
        sqlite3_free(err);
        return false;
    }
};

// default_ is used but never deleted here, so a service given to SetDefault must outlive its use;
// null brings back the local one.
IGamesService& IGamesService::Default() {
    return default_ ? *default_ : LocalGamesService::Shared();
}

void IGamesService::SetDefault(IGamesService* service) {
    default_ = service;
}

LocalGamesService::LocalGamesService() = default;
// Defined here, where Db is a complete type, because the owning pointer to it needs its
// destructor.
LocalGamesService::~LocalGamesService() = default;

LocalGamesService& LocalGamesService::Shared() {
    static LocalGamesService local;
    return local;
}

bool LocalGamesService::OpenFile(const std::string& file) {
    auto db = std::make_unique<Db>();
    if (sqlite3_open(file.c_str(), &db->db) != SQLITE_OK) {
        Log("Leaderboard: cannot open " + file + ": " + sqlite3_errmsg(db->db));
        db_.reset();
        return false;
    }
    sqlite3_busy_timeout(db->db, 200);
    bool busy = false;
    // A busy file skips the move and goes on to the schema step. If that fails because the lock is
    // still held, the file stays where it is and Ready tries again on the next call.
    const std::string problem = LayoutProblem(db->db, &busy);
    if (!problem.empty() && !busy && file != ":memory:") {
        // An older or foreign file is kept for the player, never rewritten: a new one takes its place.
        db.reset();
        std::string moveError;
        const std::filesystem::path moved = PrefsDatabase::MoveAside(file, &moveError);
        if (moved.empty()) {
            LogError("Leaderboard: " + file + " cannot be used (" + problem +
                     ") and could not be moved aside (" + moveError + ")");
            return false;
        }
        LogError("Leaderboard: " + file + " cannot be used (" + problem + "); moved it aside to " +
                 moved.string() + " and started a new leaderboard");
        // With the old file gone from this path, the second pass starts from an empty database,
        // which gets past the layout check.
        return OpenFile(file);
    }
    if (!db->Exec(kSchema)) {
        db_.reset();
        return false;
    }
    // db_ is replaced only once the schema is in place, so to Ready and its callers a non-null db_
    // means usable tables.
    db_ = std::move(db);
    writes_ = 0;
    return true;
}

bool LocalGamesService::Ready() {
    if (db_) return true;
    // Beside the save; a save kept in memory keeps its leaderboard in memory too.
    const auto save = PlayerPrefs::DatabasePath();
    return OpenFile(save.empty() ? std::string(":memory:") : (save.parent_path() / kFileName).string());
}

void LocalGamesService::Initialize(bool) {
    Ready();
}

bool LocalGamesService::SignedIn() {
    if (!Ready()) return false;
    sqlite3_stmt* st = nullptr;
    bool in = false;
    if (sqlite3_prepare_v2(db_->db, "SELECT signed_in FROM profile WHERE id = 1", -1, &st, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        in = sqlite3_column_int(st, 0) != 0;
    sqlite3_finalize(st);
    return in;
}

void LocalGamesService::Authenticate(std::function<void(bool)> done) {
    bool ok = false;
    if (Ready()) {
        sqlite3_stmt* st = nullptr;
        // The first sign-in stores the desktop user name; a later one only sets signed_in, so a
        // name already in the profile is kept.
        if (sqlite3_prepare_v2(db_->db,
                               "INSERT INTO profile(id, name, signed_in) VALUES(1, ?, 1)"
                               " ON CONFLICT(id) DO UPDATE SET signed_in = 1",
                               -1, &st, nullptr) == SQLITE_OK) {
            const std::string name = DesktopUserName();
            sqlite3_bind_text(st, 1, name.c_str(), -1, SQLITE_TRANSIENT);
            ok = sqlite3_step(st) == SQLITE_DONE;
        }
        sqlite3_finalize(st);
    }
    // The answer is posted on failure too, with ok false, so a caller waiting for it is not left
    // hanging.
    MainThreadQueue::Post([done = std::move(done), ok] {
        if (done) done(ok);
    });
}

void LocalGamesService::ReportScore(int64_t score, const std::string& leaderboardId,
                                    std::function<void(bool)> done) {
    bool ok = false;
    if (Ready()) {
        std::string player = DesktopUserName();
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db_->db, "SELECT name FROM profile WHERE id = 1", -1, &st, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW)
            player = NullableText(st, 0).value_or(player);
        sqlite3_finalize(st);
        // The run in play is the board's last row: a higher score raises it, an equal one is
        // already kept, and a lower one means a new run began.
        int64_t lastId = -1, lastScore = 0;
        // Reports of 10, 25, 25 and 5 show the cases: 10 is inserted, 25 raises that row, the
        // second 25 writes nothing and still succeeds, and 5 inserts a new row that later reports
        // are compared with. After StartNewRun no row is found, so even a higher score is
        // inserted.
        const std::string last = std::string("SELECT id, score FROM scores WHERE ") + kOpenRows +
                                 " AND score IS NOT NULL ORDER BY id DESC LIMIT 1";
        if (sqlite3_prepare_v2(db_->db, last.c_str(), -1, &st, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(st, 1, leaderboardId.c_str(), -1, SQLITE_TRANSIENT);
            if (sqlite3_step(st) == SQLITE_ROW) {
                lastId = sqlite3_column_int64(st, 0);
                lastScore = sqlite3_column_int64(st, 1);
            }
        }
        sqlite3_finalize(st);
        const int64_t now = int64_t(std::time(nullptr));
        // Testing lastId keeps a first score of 0 from matching the initial lastScore of 0, which
        // would report success without storing a row.
        if (lastId >= 0 && score == lastScore) {
            ok = true;
        } else if (lastId >= 0 && score > lastScore) {
            if (sqlite3_prepare_v2(db_->db, "UPDATE scores SET score = ?, time = ? WHERE id = ?", -1, &st,
                                   nullptr) == SQLITE_OK) {
                sqlite3_bind_int64(st, 1, score);
                sqlite3_bind_int64(st, 2, now);
                sqlite3_bind_int64(st, 3, lastId);
                ok = sqlite3_step(st) == SQLITE_DONE;
            }
            sqlite3_finalize(st);
            writes_ += ok;
        } else {
            if (sqlite3_prepare_v2(db_->db,
                                   "INSERT INTO scores(board, player, score, time) VALUES(?, ?, ?, ?)", -1,
                                   &st, nullptr) == SQLITE_OK) {
                sqlite3_bind_text(st, 1, leaderboardId.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_text(st, 2, player.c_str(), -1, SQLITE_TRANSIENT);
                sqlite3_bind_int64(st, 3, score);
                sqlite3_bind_int64(st, 4, now);
                ok = sqlite3_step(st) == SQLITE_DONE;
            }
            sqlite3_finalize(st);
            writes_ += ok;
        }
    }
    MainThreadQueue::Post([done = std::move(done), ok] {
        if (done) done(ok);
    });
}

std::vector<LeaderboardEntry> LocalGamesService::TopScores(const std::string& leaderboardId, int limit) {
    std::vector<LeaderboardEntry> rows;
    if (!Ready()) return rows;
    int64_t latest = -1;
    sqlite3_stmt* st = nullptr;
    // Nothing is highlighted between a new run's start and its first score.
    const std::string open =
        std::string("SELECT MAX(id) FROM scores WHERE ") + kOpenRows + " AND score IS NOT NULL";
    // MAX returns one row even when the board has no open score, with NULL in it, so the type is
    // tested. latest then stays -1, which equals no id because they start at 1.
    if (sqlite3_prepare_v2(db_->db, open.c_str(), -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, leaderboardId.c_str(), -1, SQLITE_TRANSIENT);
        if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) != SQLITE_NULL)
            latest = sqlite3_column_int64(st, 0);
    }
    sqlite3_finalize(st);
    // Ties go to the lower id: with a score of 50 in rows 3 and 7, row 3 comes first. A negative
    // limit means no limit to SQLite.
    if (sqlite3_prepare_v2(db_->db,
                           "SELECT id, score, time, player FROM scores WHERE board = ? AND score IS NOT NULL"
                           " ORDER BY score DESC, id ASC"
                           " LIMIT ?",
                           -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, leaderboardId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 2, limit);
        while (sqlite3_step(st) == SQLITE_ROW) {
            LeaderboardEntry e;
            e.latest = sqlite3_column_int64(st, 0) == latest;
            e.score = sqlite3_column_int64(st, 1);
            e.time = sqlite3_column_int64(st, 2);
            e.player = NullableText(st, 3).value_or("");
            rows.push_back(std::move(e));
        }
    }
    sqlite3_finalize(st);
    return rows;
}

void LocalGamesService::StartNewRun(const std::string& leaderboardId) {
    if (!Ready()) return;
    sqlite3_stmt* st = nullptr;
    // Closes the board at its highest id. With rows 3 and 7, closed becomes 7 and kOpenRows
    // matches nothing until a report inserts a row with a higher id. A board without scores stores
    // 0, which closes nothing. REPLACE keeps one row per board, since board is the primary key.
    if (sqlite3_prepare_v2(db_->db,
                           "INSERT OR REPLACE INTO runs(board, closed)"
                           " SELECT ?1, COALESCE(MAX(id), 0) FROM scores WHERE board = ?1",
                           -1, &st, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(st, 1, leaderboardId.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
}

void LocalGamesService::ShowLeaderboard(const std::string& leaderboardId) {
    if (!presenter_) {
        Log("Games service: no leaderboard screen in this program");
        return;
    }
    // The rows are read now, before the post, so the screen shows the scores as they stood at this
    // call. The presenter is copied into the closure, so replacing presenter_ later does not
    // affect it; mutable lets the rows be moved out.
    MainThreadQueue::Post([presenter = presenter_, leaderboardId, rows = TopScores(leaderboardId)]() mutable {
        presenter(leaderboardId, std::move(rows));
    });
}

}  // namespace quillow
