// PrefsDatabase: the SQLite file behind PlayerPrefs (one table "prefs" of key, value, updated_at).
// Owned by the PlayerPrefs store from Open to Close, main thread only. Each Write is one
// committed transaction in WAL mode with synchronous=FULL, so a kill or power loss keeps it; a
// write never waits for a lock another process holds, it reports Busy and is tried again later.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace quillow {

// A stored value keeps its type: ints are SQLite integers, texts are SQLite texts.
using PrefValue = std::variant<int32_t, std::string>;
using PrefMap = std::map<std::string, PrefValue, std::less<>>;

class PrefsDatabase {
public:
    // Stamped into the file header so a foreign database is never taken for ours.
    static constexpr int32_t kApplicationId = 0x514C4C57;  // "QLLW"
    static constexpr int32_t kSchemaVersion = 1;

    enum class Status {
        Ok,        // opened (created when absent)
        Unusable,  // corrupt, not a database, or a wrong schema: the file should be moved aside
        Failed,    // could not be opened for another reason (permissions, locked, I/O); untouched
    };

    struct OpenResult {
        Status status = Status::Failed;
        std::unique_ptr<PrefsDatabase> db;  // set when Ok
        PrefMap values;                     // every well-formed row when Ok
        std::vector<std::string> warnings;  // rows skipped on load, each naming its key
        std::string error;                  // why it is Unusable or Failed
        std::string why;                    // the same in the player's words, when Failed
        bool damaged = false;               // Unusable because its pages are damaged: rows may be salvaged
    };

    // What could still be read from a damaged file.
    struct SalvageResult {
        PrefMap values;                     // every readable well-formed row
        std::vector<std::string> warnings;  // readable rows skipped for their type, each naming its key
        bool complete = false;              // every row could be read
    };

    // Changes applied by one Write, in this order: every row removed when deleteAll, then each
    // key set to its value, or removed when it has none.
    struct Changes {
        bool deleteAll = false;
        std::map<std::string, std::optional<PrefValue>, std::less<>> keys;
        bool empty() const { return !deleteAll && keys.empty(); }
        size_t size() const { return keys.size() + (deleteAll ? 1 : 0); }
    };

    enum class WriteStatus {
        Written,  // committed
        Busy,     // another connection holds the write lock: nothing was written, try again later
        Failed,   // another error (disk full, I/O): nothing was written
    };

    // Opens or creates the database file and loads every row. A folder or a device in its
    // place fails; an empty file (no journal beside it) is Unusable.
    static OpenResult Open(const std::filesystem::path& file);
    // Reads the rows of a save that cannot be opened for writing (a read-only or full disk),
    // with the same checks as Open, writing nothing. Ok with no db, or Failed.
    static OpenResult OpenReadOnly(const std::filesystem::path& file);
    // Why a write or an open failed, for the player, from an SQLite result code.
    static std::string PlainReason(int sqliteCode);

    // Renames file (and its -wal / -shm companions) to "<name>.corrupt-YYYYMMDD-HHMMSS[-N]" in
    // the same folder, never replacing an existing file. Returns the new path of the main
    // file, or an empty path with *error set when it could not be moved.
    static std::filesystem::path MoveAside(const std::filesystem::path& file, std::string* error);
    // The same with a given time stamp (tests use it to force two moves in one second).
    static std::filesystem::path MoveAside(const std::filesystem::path& file, const std::string& stamp,
                                           std::string* error);

    // Reads the rows of a damaged settings file row by row, skipping the ones whose pages cannot
    // be read; the file (and its -wal) is opened read-only and left exactly as it was.
    static SalvageResult Salvage(const std::filesystem::path& file);

    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    // Applies the changes as one transaction: they reach the file together or not at all. Busy
    // and Failed set *error (the SQLite message).
    WriteStatus Write(const Changes& changes, std::string* error);
    // How long Write waits for another connection's lock; 0 (the default after Open) never waits.
    void SetBusyTimeout(int milliseconds);

    const std::filesystem::path& file() const { return file_; }
    // The SQLite result code of the last Write that did not commit.
    int lastErrorCode() const { return lastError_; }

private:
    PrefsDatabase(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}
    bool Finish(int rc, std::string* error);
    int Put(std::string_view key, const PrefValue& value);
    int Delete(std::string_view key);
    sqlite3_stmt* Prepare(sqlite3_stmt*& slot, const char* sql, std::string* error);

    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    int lastError_ = 0;
};

}  // namespace quillow
