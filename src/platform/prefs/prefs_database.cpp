/*
 * Stores settings in one SQLite file. Open checks the file and loads its rows into memory, then
 * hands back either a live object that owns the connection or a status saying whether the file is
 * bad or merely could not be used. Later writes go straight to the connection, and each passes its
 * result code through Finish, which fills the error text or reports a commit. MoveAside works on
 * paths alone, so no connection may still have the file open when it runs; Open's error exits
 * close theirs first.
 */
#include "platform/prefs/prefs_database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace quillow {
namespace {

// Table, id and version land in one transaction, so a kill halfway leaves all of them unset and
// the next Open starts afresh. IF NOT EXISTS lets a second process that waited for the lock run
// the same script harmlessly.
const char* kCreateSchema =
    "BEGIN IMMEDIATE;"
    "CREATE TABLE IF NOT EXISTS prefs ("
    "  key TEXT PRIMARY KEY NOT NULL,"
    "  value NOT NULL,"  // no declared type: SQLite keeps integers and texts exactly as given
    "  updated_at TEXT NOT NULL"
    ");"
    "PRAGMA application_id = 1363954775;"
    "PRAGMA user_version = 1;"
    "COMMIT;";
// The SQL text above holds plain numbers, so these stop the build when a header constant changes
// without it.
static_assert(PrefsDatabase::kApplicationId == 1363954775);
static_assert(PrefsDatabase::kSchemaVersion == 1);

// Writing an existing key updates its row in place; "excluded" is the row the INSERT tried to add.
const char* kPutSql =
    "INSERT INTO prefs (key, value, updated_at) "
    "VALUES (?1, ?2, strftime('%Y-%m-%dT%H:%M:%fZ', 'now')) "
    "ON CONFLICT (key) DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at";

// Extended codes keep the primary code in their low byte: 267 (SQLITE_CORRUPT_VTAB) & 0xff is 11,
// SQLITE_CORRUPT.
bool IsCorruption(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// Describes the latest failure on the connection, so call it before another SQLite call replaces
// the text. Without a connection, only the generic text for the code is available.
std::string Message(sqlite3* db, int rc) {
    std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    return text + " (SQLite code " + std::to_string(rc) + ")";
}

// Runs one statement and hands each row to onRow; returns the SQLite result code.
template <class F>
int Query(sqlite3* db, const char* sql, F&& onRow) {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    // A failed prepare leaves stmt null, so there is nothing to finalize.
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) onRow(stmt);
    sqlite3_finalize(stmt);
    // Callers need to test for SQLITE_OK only. After an error partway, onRow has already seen the
    // earlier rows.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int QueryInt(sqlite3* db, const char* sql, int64_t& out) {
    out = 0;
    return Query(db, sql, [&](sqlite3_stmt* s) { out = sqlite3_column_int64(s, 0); });
}

// The text is fetched before its size because fetching may convert the value. Passing the size
// keeps embedded zero bytes; a NULL becomes an empty string.
std::string ColumnText(sqlite3_stmt* s, int column) {
    const unsigned char* text = sqlite3_column_text(s, column);
    return text ? std::string(reinterpret_cast<const char*>(text), size_t(sqlite3_column_bytes(s, column)))
                : std::string();
}

// rename() that fails with EEXIST instead of replacing the target.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    // The kernel tests for the target and renames in one step.
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // These two codes mean the flag or the call is unsupported. Other errors are real answers,
    // left in errno for the caller.
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // File systems without RENAME_NOREPLACE: a hard link also refuses an existing target.
    if (link(from.c_str(), to.c_str()) == 0) return unlink(from.c_str());
    if (errno == EEXIST) return -1;
    if (access(to.c_str(), F_OK) == 0) {
        // access() succeeded and set no error, yet MoveAside looks for EEXIST to try its next
        // name.
        errno = EEXIST;
        return -1;
    }
    return std::rename(from.c_str(), to.c_str());
}

std::string UtcStamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

}  // namespace

PrefsDatabase::OpenResult PrefsDatabase::Open(const std::filesystem::path& file) {
    OpenResult result;
    sqlite3* db = nullptr;
    // Opening does not read the contents, so a file that is no database first fails at the header
    // queries below. A failed open can still return a handle that must be closed.
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // The message is built before the close, since its text belongs to the connection. result is
    // captured by reference and holds a unique_ptr, so it has to be moved out explicitly.
    auto fail = [&](int code, std::string what) {
        result.status = IsCorruption(code) ? Status::Unusable : Status::Failed;
        result.error = std::move(what) + ": " + Message(db, code);
        sqlite3_close(db);
        return std::move(result);
    };
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_extended_result_codes(db, 1);
    // Another running copy of the game may hold the write lock for a moment.
    sqlite3_busy_timeout(db, 2000);

    int64_t appId = 0, version = 0, tables = 0;
    if ((rc = QueryInt(db, "PRAGMA application_id", appId)) != SQLITE_OK ||
        (rc = QueryInt(db, "PRAGMA user_version", version)) != SQLITE_OK ||
        (rc = QueryInt(db, "SELECT count(*) FROM sqlite_schema", tables)) != SQLITE_OK)
        return fail(rc, "reading the header");

    // For files SQLite reads without error but whose contents do not fit; there is no SQLite
    // message to add.
    auto unusable = [&](std::string why) {
        result.status = Status::Unusable;
        result.error = std::move(why);
        sqlite3_close(db);
        return std::move(result);
    };
    // A new or zero-byte file reports 0 for all three. A foreign database with tables but no id is
    // not fresh, so it fails the id check instead of getting our table.
    const bool fresh = tables == 0 && appId == 0 && version == 0;
    if (!fresh) {
        if (appId != kApplicationId)
            return unusable("not a Quillow settings database (application_id " + std::to_string(appId) + ")");
        if (version != kSchemaVersion)
            return unusable("schema version " + std::to_string(version) + ", expected " +
                            std::to_string(kSchemaVersion));
        std::string columns;
        // A missing table yields no rows rather than an error, so columns stays empty and fails
        // the comparison below.
        rc = Query(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid",
                   [&](sqlite3_stmt* s) { columns += (columns.empty() ? "" : ",") + ColumnText(s, 0); });
        if (rc != SQLITE_OK) return fail(rc, "reading the table layout");
        if (columns != "key,value,updated_at")
            return unusable("table prefs has columns (" + columns + "), expected (key,value,updated_at)");
    }

    std::string check;
    // A sound database gives the single row "ok"; otherwise there is a row per problem, and the
    // first is enough for the message.
    rc = Query(db, "PRAGMA quick_check", [&](sqlite3_stmt* s) {
        if (check.empty()) check = ColumnText(s, 0);
    });
    if (rc != SQLITE_OK) return fail(rc, "checking integrity");
    if (check != "ok") return unusable("integrity check failed: " + check);

    // Only now, with the file known to be ours and whole, is anything written to it.
    std::string mode;
    rc = Query(db, "PRAGMA journal_mode = WAL", [&](sqlite3_stmt* s) { mode = ColumnText(s, 0); });
    if (rc != SQLITE_OK) return fail(rc, "switching to WAL");
    // SQLite answers with the mode now in force and may report success without switching, so the
    // result code alone proves nothing. The file passed its checks, hence Failed and not Unusable.
    if (mode != "wal") {
        result.status = Status::Failed;
        result.error = "journal mode is \"" + mode + "\", not \"wal\"";
        sqlite3_close(db);
        return result;
    }
    // FULL: a committed write survives power loss, not just a crash of the game.
    rc = sqlite3_exec(db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc, "setting synchronous");
    if (fresh) {
        rc = sqlite3_exec(db, kCreateSchema, nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) {
            // The cause is read before the rollback, whose own message would replace it.
            std::string cause = "creating the table: " + Message(db, rc);
            // sqlite3_exec stops at the first failing statement, which can leave the transaction
            // open. If BEGIN itself failed, this does nothing.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            result.status = IsCorruption(rc) ? Status::Unusable : Status::Failed;
            result.error = std::move(cause);
            sqlite3_close(db);
            return result;
        }
    }

    rc = Query(db, "SELECT key, value FROM prefs", [&](sqlite3_stmt* s) {
        std::string key = ColumnText(s, 0);
        switch (sqlite3_column_type(s, 1)) {
            case SQLITE_INTEGER: {
                int64_t v = sqlite3_column_int64(s, 1);
                // 2147483647 still loads, while 2147483648 is skipped with a warning. The return
                // leaves only this row's callback, so loading goes on.
                if (v < INT32_MIN || v > INT32_MAX) {
                    result.warnings.push_back("stored setting \"" + key + "\" holds " + std::to_string(v) +
                                              ", outside the 32-bit range; it reads as its default");
                    return;
                }
                result.values[key] = int32_t(v);
                return;
            }
            case SQLITE_TEXT:
                result.values[key] = ColumnText(s, 1);
                return;
            default: {
                // Indexed by SQLite's type codes 1 to 5: a stored 1.5 has code 2 and is reported
                // as "real".
                static const char* kTypeNames[] = {"?", "integer", "real", "text", "blob", "null"};
                int type = sqlite3_column_type(s, 1);
                result.warnings.push_back("stored setting \"" + key + "\" holds a " +
                                          kTypeNames[type >= 1 && type <= 5 ? type : 0] +
                                          " value, neither an integer nor a text; it reads as its default");
            }
        }
    });
    if (rc != SQLITE_OK) return fail(rc, "reading the settings");

    result.status = Status::Ok;
    // The constructor is private, so std::make_unique cannot be used. From here the destructor
    // closes db.
    result.db.reset(new PrefsDatabase(db, file));
    return result;
}

std::filesystem::path PrefsDatabase::MoveAside(const std::filesystem::path& file, std::string* error) {
    return MoveAside(file, UtcStamp(), error);
}

// Tries ".corrupt-S", then ".corrupt-S-2", ".corrupt-S-3" and so on for a stamp S. The companions
// take the main file's new name plus their suffix, because SQLite finds a -wal by that name.
std::filesystem::path PrefsDatabase::MoveAside(const std::filesystem::path& file, const std::string& stamp,
                                               std::string* error) {
    for (int n = 1; n < 10000; ++n) {
        std::filesystem::path target = file;
        target += ".corrupt-" + stamp + (n > 1 ? "-" + std::to_string(n) : "");
        // Taken by an earlier move, even when only a companion of it is left.
        if (access((target.string() + "-wal").c_str(), F_OK) == 0) continue;
        if (RenameNoReplace(file, target) != 0) {
            if (errno == EEXIST) continue;
            if (error) *error = "renaming " + file.string() + ": " + std::strerror(errno);
            return {};
        }
        // A stale -wal left beside a new database would be replayed into it: it moves too.
        for (const char* suffix : {"-wal", "-shm"}) {
            std::string from = file.string() + suffix;
            // Companions are often absent, as SQLite normally removes them when the last
            // connection closes.
            if (access(from.c_str(), F_OK) != 0) continue;
            if (RenameNoReplace(from, target.string() + suffix) != 0) {
                if (error) *error = "renaming " + from + ": " + std::strerror(errno);
                return {};
            }
        }
        return target;
    }
    if (error) *error = "no free name for " + file.string() + ".corrupt-" + stamp;
    return {};
}

// Statements go first: sqlite3_close refuses to close a connection that still has some. Finalizing
// one that was never prepared does nothing.
PrefsDatabase::~PrefsDatabase() {
    sqlite3_finalize(put_);
    sqlite3_finalize(delete_);
    sqlite3_close(db_);
}

// Accepts SQLITE_OK from exec and SQLITE_DONE from step. Begin, Put, Put, Commit runs the callback
// once, at the Commit, because autocommit is off until then; two Puts on their own run it twice.
bool PrefsDatabase::Finish(int rc, std::string* error) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE) {
        // Out of a transaction again: a write of its own or a Commit has just reached the file.
        if (afterCommit_ && sqlite3_get_autocommit(db_)) afterCommit_();
        return true;
    }
    if (error) *error = Message(db_, rc);
    return false;
}

// slot refers to the member, so the first use compiles the statement and later ones reuse it.
// After a failure it stays null and the next call tries again.
sqlite3_stmt* PrefsDatabase::Prepare(sqlite3_stmt*& slot, const char* sql, std::string* error) {
    if (!slot) {
        int rc = sqlite3_prepare_v2(db_, sql, -1, &slot, nullptr);
        if (rc != SQLITE_OK) {
            Finish(rc, error);
            slot = nullptr;
        }
    }
    return slot;
}

bool PrefsDatabase::Put(std::string_view key, const PrefValue& value, std::string* error) {
    sqlite3_stmt* s = Prepare(put_, kPutSql, error);
    if (!s) return false;
    // The length is passed because a string_view need not end in a zero byte; SQLITE_TRANSIENT
    // makes SQLite take its own copy.
    sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int64(s, 2, *i);
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text(s, 2, text.data(), int(text.size()), SQLITE_TRANSIENT);
    }
    int rc = sqlite3_step(s);
    // A statement must be reset before it can be bound again, and a reset keeps the old bindings,
    // so they are cleared separately. Both come before Finish, so its callback finds the statement
    // ready for use.
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return Finish(rc, error);
}

// Deleting a key that is not there also succeeds, and counts as a commit.
bool PrefsDatabase::Delete(std::string_view key, std::string* error) {
    sqlite3_stmt* s = Prepare(delete_, "DELETE FROM prefs WHERE key = ?1", error);
    if (!s) return false;
    sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return Finish(rc, error);
}

bool PrefsDatabase::DeleteAll(std::string* error) {
    return Finish(sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr), error);
}

}  // namespace quillow

namespace quillow {

// IMMEDIATE takes the write lock now, so a busy file shows up here and not at the first Put.
// SQLite does not nest transactions: a second Begin before Commit fails.
bool PrefsDatabase::Begin(std::string* error) {
    return Finish(sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), error);
}

bool PrefsDatabase::Commit(std::string* error) {
    if (Finish(sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr), error)) return true;
    // A failed COMMIT can leave the transaction open, and later writes would silently join it.
    // Finish has already copied the error text.
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return false;
}

// Replaces any earlier callback; an empty function turns the reports off.
void PrefsDatabase::SetAfterCommit(std::function<void()> afterCommit) {
    afterCommit_ = std::move(afterCommit);
}

}  // namespace quillow
