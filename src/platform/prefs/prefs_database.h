// PrefsDatabase: the SQLite file behind PlayerPrefs (one table "prefs" of key, value, updated_at).
// Owned by the PlayerPrefs store from Open to Close, main thread only. Every Put/Delete is its
// own committed transaction in WAL mode with synchronous=FULL, so a kill or power loss keeps it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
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
    };

    // Opens or creates the database file and loads every row.
    static OpenResult Open(const std::filesystem::path& file);

    // Renames file (and its -wal / -shm companions) to "<name>.corrupt-YYYYMMDD-HHMMSS[-N]" in
    // the same folder, never replacing an existing file. Returns the new path of the main
    // file, or an empty path with *error set when it could not be moved.
    static std::filesystem::path MoveAside(const std::filesystem::path& file, std::string* error);
    // The same with a given time stamp (tests use it to force two moves in one second).
    static std::filesystem::path MoveAside(const std::filesystem::path& file, const std::string& stamp,
                                           std::string* error);

    ~PrefsDatabase();
    PrefsDatabase(const PrefsDatabase&) = delete;
    PrefsDatabase& operator=(const PrefsDatabase&) = delete;

    // Each returns false with *error set (the SQLite message) when the write did not commit.
    bool Put(std::string_view key, const PrefValue& value, std::string* error);
    bool Delete(std::string_view key, std::string* error);
    bool DeleteAll(std::string* error);
    // Writes between Begin and Commit reach the file together or not at all.
    bool Begin(std::string* error);
    bool Commit(std::string* error);
    // Runs `afterCommit` right after each commit has reached the file: a Put, Delete or
    // DeleteAll outside Begin/Commit, or a Commit. The store counts commits with it.
    void SetAfterCommit(std::function<void()> afterCommit);

    const std::filesystem::path& file() const { return file_; }

private:
    PrefsDatabase(sqlite3* db, std::filesystem::path file) : db_(db), file_(std::move(file)) {}
    bool Finish(int rc, std::string* error);
    sqlite3_stmt* Prepare(sqlite3_stmt*& slot, const char* sql, std::string* error);

    sqlite3* db_ = nullptr;
    std::filesystem::path file_;
    sqlite3_stmt* put_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    std::function<void()> afterCommit_;
};

}  // namespace quillow
