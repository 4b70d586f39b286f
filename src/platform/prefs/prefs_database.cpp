#include "platform/prefs/prefs_database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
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

// The value of a row when it is one the game can use: an integer within 32 bits or a text.
// Anything else is skipped with a warning naming the key, and reads as its default.
std::optional<PrefValue> ReadValue(sqlite3_stmt* s, int keyColumn, int valueColumn,
                                   std::vector<std::string>& warnings) {
    const std::string key = ColumnText(s, keyColumn);
    const int type = sqlite3_column_type(s, valueColumn);
    if (type == SQLITE_INTEGER) {
        const int64_t v = sqlite3_column_int64(s, valueColumn);
        if (v >= INT32_MIN && v <= INT32_MAX) return PrefValue(int32_t(v));
        warnings.push_back("stored setting \"" + key + "\" holds " + std::to_string(v) +
                           ", outside the 32-bit range; it reads as its default");
        return std::nullopt;
    }
    if (type == SQLITE_TEXT) return PrefValue(ColumnText(s, valueColumn));
    static const char* kTypeNames[] = {"?", "integer", "real", "text", "blob", "null"};
    warnings.push_back("stored setting \"" + key + "\" holds a " +
                       kTypeNames[type >= 1 && type <= 5 ? type : 0] +
                       " value, neither an integer nor a text; it reads as its default");
    return std::nullopt;
}

bool IsBusy(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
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

// The checks every open makes before it trusts the file: ours, of this layout, and whole.
// Returns SQLITE_OK when it passed (a file with no table yet sets *fresh); otherwise result
// says why and the caller closes db.
int Inspect(sqlite3* db, PrefsDatabase::OpenResult& result, bool* fresh) {
    using Status = PrefsDatabase::Status;
    auto fail = [&](int code, const std::string& what) {
        result.status = IsCorruption(code) ? Status::Unusable : Status::Failed;
        result.damaged = IsCorruption(code);
        result.error = what + ": " + Message(db, code);
        result.why = PrefsDatabase::PlainReason(code);
        return code;
    };
    auto unusable = [&](std::string why) {
        result.status = Status::Unusable;
        result.error = std::move(why);
        return SQLITE_ERROR;
    };
    int64_t appId = 0, version = 0, tables = 0;
    int rc;
    if ((rc = QueryInt(db, "PRAGMA application_id", appId)) != SQLITE_OK ||
        (rc = QueryInt(db, "PRAGMA user_version", version)) != SQLITE_OK ||
        (rc = QueryInt(db, "SELECT count(*) FROM sqlite_schema", tables)) != SQLITE_OK)
        return fail(rc, "reading the header");
    *fresh = tables == 0 && appId == 0 && version == 0;
    if (!*fresh) {
        if (appId != PrefsDatabase::kApplicationId)
            return unusable("not a Quillow settings database (application_id " + std::to_string(appId) + ")");
        if (version != PrefsDatabase::kSchemaVersion)
            return unusable("schema version " + std::to_string(version) + ", expected " +
                            std::to_string(PrefsDatabase::kSchemaVersion));
        std::string columns;
        rc = Query(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid",
                   [&](sqlite3_stmt* s) { columns += (columns.empty() ? "" : ",") + ColumnText(s, 0); });
        if (rc != SQLITE_OK) return fail(rc, "reading the table layout");
        if (columns != "key,value,updated_at")
            return unusable("table prefs has columns (" + columns + "), expected (key,value,updated_at)");
    }

    // The full check, not quick_check: only it compares the key index with the rows, and an
    // index that disagrees sends every later write of a key to another row. The file is a few
    // pages, so it costs next to nothing.
    std::string check;
    int problems = 0;
    rc = Query(db, "PRAGMA integrity_check", [&](sqlite3_stmt* s) {
        if (problems++ == 0) check = ColumnText(s, 0);
    });
    if (rc != SQLITE_OK) return fail(rc, "checking integrity");
    if (check != "ok") {
        result.damaged = true;
        return unusable("integrity check failed: " + check +
                        (problems > 1 ? " (and " + std::to_string(problems - 1) + " more)" : ""));
    }
    return SQLITE_OK;
}

int LoadValues(sqlite3* db, PrefsDatabase::OpenResult& result) {
    return Query(db, "SELECT key, value FROM prefs", [&](sqlite3_stmt* s) {
        std::optional<PrefValue> v = ReadValue(s, 0, 1, result.warnings);
        if (v) result.values[ColumnText(s, 0)] = std::move(*v);
    });
}

// A file name as an SQLite URI path: the characters a URI gives a meaning are escaped.
std::string UriPath(const std::filesystem::path& file) {
    std::string out;
    for (char c : std::filesystem::absolute(file).string()) {
        if (c == '%' || c == '?' || c == '#') {
            char buf[4];
            std::snprintf(buf, sizeof buf, "%%%02X", static_cast<unsigned char>(c));
            out += buf;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::string PrefsDatabase::PlainReason(int code) {
    switch (code & 0xff) {
        case SQLITE_FULL:
            return "the disk is full";
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return "the save file cannot be written (the disk or the file is read-only)";
        case SQLITE_CANTOPEN:
            return "the save file cannot be opened for writing";
        case SQLITE_IOERR:
            return "the disk reported an error while writing";
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "another program holds the save file";
        default:
            return std::string("the save file cannot be written (") + sqlite3_errstr(code) + ")";
    }
}

PrefsDatabase::OpenResult PrefsDatabase::Open(const std::filesystem::path& file) {
    OpenResult result;
    // SQLite would take a folder's error for a generic one and a device (a link to /dev/zero)
    // for an empty database that swallows every write: only a regular file can hold the save.
    std::error_code ec;
    const std::filesystem::file_status st = std::filesystem::status(file, ec);
    if (std::filesystem::exists(st) && !std::filesystem::is_regular_file(st)) {
        result.status = Status::Failed;
        const bool folder = std::filesystem::is_directory(st);
        result.error = folder ? "it is a folder, not a file" : "it is not a regular file";
        result.why =
            file.filename().string() + (folder ? " is a folder, not a file" : " is not a regular file");
        return result;
    }
    // An empty file is no save of ours (SQLite would start afresh in it): it is moved aside, so
    // a lost save is never silently replaced. A journal beside it may still hold the data.
    if (std::filesystem::is_regular_file(st) && std::filesystem::file_size(file, ec) == 0 && !ec) {
        std::error_code walEc;
        const std::filesystem::path wal = file.string() + "-wal";
        if (!std::filesystem::exists(wal, walEc) || std::filesystem::file_size(wal, walEc) == 0) {
            result.status = Status::Unusable;
            result.damaged = true;
            result.error = "the file is empty (0 bytes)";
            return result;
        }
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    auto fail = [&](int code, std::string what) {
        result.status = IsCorruption(code) ? Status::Unusable : Status::Failed;
        result.damaged = IsCorruption(code);
        result.error = std::move(what) + ": " + Message(db, code);
        result.why = PlainReason(code);
        sqlite3_close(db);
        return std::move(result);
    };
    if (rc != SQLITE_OK) return fail(rc, "open");
    sqlite3_extended_result_codes(db, 1);
    // Another running copy of the game may hold the write lock for a moment; start-up may wait.
    sqlite3_busy_timeout(db, 2000);
    // A file the system opened read-only (a read-only disk) cannot be saved to.
    if (sqlite3_db_readonly(db, "main") == 1) {
        result.status = Status::Failed;
        result.error = "the file can only be opened read-only";
        result.why = PlainReason(SQLITE_READONLY);
        sqlite3_close(db);
        return result;
    }

    bool fresh = false;
    if (Inspect(db, result, &fresh) != SQLITE_OK) {
        sqlite3_close(db);
        return std::move(result);
    }

    // Only now, with the file known to be ours and whole, is anything written to it.
    std::string mode;
    rc = Query(db, "PRAGMA journal_mode = WAL", [&](sqlite3_stmt* s) { mode = ColumnText(s, 0); });
    if (rc != SQLITE_OK) return fail(rc, "switching to WAL");
    if (mode != "wal") {
        result.status = Status::Failed;
        result.error = "journal mode is \"" + mode + "\", not \"wal\"";
        result.why = PlainReason(SQLITE_CANTOPEN);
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
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            result.status = IsCorruption(rc) ? Status::Unusable : Status::Failed;
            result.error = std::move(cause);
            result.why = PlainReason(rc);
            sqlite3_close(db);
            return result;
        }
    }

    rc = LoadValues(db, result);
    if (rc != SQLITE_OK) return fail(rc, "reading the settings");

    // From here on a write never waits on the main loop for another process's lock.
    sqlite3_busy_timeout(db, 0);
    result.status = Status::Ok;
    result.db.reset(new PrefsDatabase(db, file));
    return result;
}

PrefsDatabase::OpenResult PrefsDatabase::OpenReadOnly(const std::filesystem::path& file) {
    OpenResult result;
    result.error = "no readable save";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec) || std::filesystem::file_size(file, ec) == 0)
        return result;
    // First with its journal; a disk that cannot hold the journal's index file is read as it
    // stands (immutable), which leaves out only writes never folded into the file.
    for (const char* how : {"?mode=ro", "?immutable=1"}) {
        const std::string uri = "file:" + UriPath(file) + how;
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(uri.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_extended_result_codes(db, 1);
            // The journal is never folded in by a read-only look.
            sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
            OpenResult attempt;
            bool fresh = false;
            rc = Inspect(db, attempt, &fresh);
            if (rc == SQLITE_OK && !fresh) rc = LoadValues(db, attempt);
            sqlite3_close(db);
            if (rc == SQLITE_OK && !fresh) {
                attempt.status = Status::Ok;
                attempt.error.clear();
                if (std::string(how) != "?mode=ro") {
                    std::error_code walEc;
                    const std::filesystem::path wal = file.string() + "-wal";
                    if (std::filesystem::exists(wal, walEc) && std::filesystem::file_size(wal, walEc) > 0)
                        attempt.warnings.push_back(
                            "its journal could not be read; the last changes in it are left out");
                }
                return attempt;
            }
            if (!attempt.error.empty()) result.error = attempt.error;
        } else {
            result.error = Message(db, rc);
            sqlite3_close(db);
        }
    }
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

PrefsDatabase::SalvageResult PrefsDatabase::Salvage(const std::filesystem::path& file) {
    SalvageResult result;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return result;
    }
    // The file is evidence for support: closing must not fold its journal into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Walks the table itself in rowid order, never the key index, which may be the damaged part.
    sqlite3_stmt* scan = nullptr;
    sqlite3_stmt* probe = nullptr;
    if (sqlite3_prepare_v2(db,
                           "SELECT rowid, key, value, updated_at FROM prefs NOT INDEXED "
                           "WHERE rowid >= ?1 ORDER BY rowid",
                           -1, &scan, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v2(db, "SELECT rowid FROM prefs NOT INDEXED WHERE rowid >= ?1 ORDER BY rowid LIMIT 1",
                           -1, &probe, nullptr) != SQLITE_OK) {
        sqlite3_finalize(scan);
        sqlite3_finalize(probe);
        sqlite3_close(db);
        return result;
    }
    // Whether a scan could start at rowid `from` (it reaches a readable row or the end).
    auto readableFrom = [&](int64_t from) {
        sqlite3_bind_int64(probe, 1, from);
        const int rc = sqlite3_step(probe);
        sqlite3_reset(probe);
        return rc == SQLITE_ROW || rc == SQLITE_DONE;
    };
    std::map<std::string, std::string, std::less<>> writtenAt;  // of the row kept per key
    result.complete = true;
    int64_t next = INT64_MIN;
    for (;;) {
        sqlite3_bind_int64(scan, 1, next);
        int rc;
        while ((rc = sqlite3_step(scan)) == SQLITE_ROW) {
            const int64_t rowid = sqlite3_column_int64(scan, 0);
            next = rowid == INT64_MAX ? rowid : rowid + 1;
            if (sqlite3_column_type(scan, 1) != SQLITE_TEXT) continue;
            std::optional<PrefValue> v = ReadValue(scan, 1, 2, result.warnings);
            if (!v) continue;
            // A damaged index lets a key be written twice: the later write is the one the game made last.
            const std::string key = ColumnText(scan, 1);
            const std::string at = ColumnText(scan, 3);
            auto seen = writtenAt.find(key);
            if (seen != writtenAt.end() && seen->second > at) continue;
            writtenAt[key] = at;
            result.values[key] = std::move(*v);
        }
        sqlite3_reset(scan);
        if (rc == SQLITE_DONE) break;
        result.complete = false;
        if (next == INT64_MAX) break;
        // The rows of the page that failed are lost; find the first rowid past it that reads,
        // stepping out in growing strides, then narrowing down to where the readable part starts.
        // The game's rows have rowids from 1 on.
        int64_t bad = std::max<int64_t>(next, 0);
        int64_t good = -1;
        for (int k = 0; k < 63 && bad <= INT64_MAX - (int64_t(1) << k); ++k) {
            const int64_t stride = int64_t(1) << k;
            if (readableFrom(bad + stride)) {
                good = bad + stride;
                break;
            }
            bad += stride;
        }
        if (good < 0) break;
        while (good - bad > 1) {
            const int64_t mid = bad + (good - bad) / 2;
            (readableFrom(mid) ? good : bad) = mid;
        }
        next = good;
    }
    sqlite3_finalize(scan);
    sqlite3_finalize(probe);
    sqlite3_close(db);
    return result;
}

// Statements go first: sqlite3_close refuses to close a connection that still has some. Finalizing
// one that was never prepared does nothing.
PrefsDatabase::~PrefsDatabase() {
    sqlite3_finalize(put_);
    sqlite3_finalize(delete_);
    sqlite3_close(db_);
}

bool PrefsDatabase::Finish(int rc, std::string* error) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE) return true;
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

int PrefsDatabase::Put(std::string_view key, const PrefValue& value) {
    std::string ignored;
    sqlite3_stmt* s = Prepare(put_, kPutSql, &ignored);
    if (!s) return sqlite3_errcode(db_);
    sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    if (const int32_t* i = std::get_if<int32_t>(&value)) {
        sqlite3_bind_int64(s, 2, *i);
    } else {
        const std::string& text = std::get<std::string>(value);
        sqlite3_bind_text(s, 2, text.data(), int(text.size()), SQLITE_TRANSIENT);
    }
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc;
}

int PrefsDatabase::Delete(std::string_view key) {
    std::string ignored;
    sqlite3_stmt* s = Prepare(delete_, "DELETE FROM prefs WHERE key = ?1", &ignored);
    if (!s) return sqlite3_errcode(db_);
    sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(s);
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc;
}

PrefsDatabase::WriteStatus PrefsDatabase::Write(const Changes& changes, std::string* error) {
    if (changes.empty()) return WriteStatus::Written;
    // IMMEDIATE takes the write lock up front, so a lock held elsewhere shows here, before any
    // change is made, and never halfway through.
    int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Finish(rc, error);
        lastError_ = rc;
        return IsBusy(rc) ? WriteStatus::Busy : WriteStatus::Failed;
    }
    if (changes.deleteAll) rc = sqlite3_exec(db_, "DELETE FROM prefs", nullptr, nullptr, nullptr);
    for (auto it = changes.keys.begin(); it != changes.keys.end() && (rc == SQLITE_OK || rc == SQLITE_DONE);
         ++it)
        rc = it->second ? Put(it->first, *it->second) : Delete(it->first);
    if (rc == SQLITE_OK || rc == SQLITE_DONE) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK) return WriteStatus::Written;
    // The cause is read before the rollback, whose own message would replace it.
    Finish(rc, error);
    lastError_ = rc;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return IsBusy(rc) ? WriteStatus::Busy : WriteStatus::Failed;
}

void PrefsDatabase::SetBusyTimeout(int milliseconds) {
    sqlite3_busy_timeout(db_, milliseconds);
}

}  // namespace quillow
