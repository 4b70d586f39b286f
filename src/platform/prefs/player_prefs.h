// PlayerPrefs: the game's stored settings, a key-value store of 32-bit integers and texts.
// A static facade over one store, opened by the app at start (Open) and closed at exit; every
// call runs on the main loop. Reads come from memory; every write is committed to the SQLite
// file at once, so nothing needs saving and a kill right after a write keeps it. While another
// process holds the file's lock, writes are kept in memory and the main loop's once-a-frame
// RetryPendingWrites commits them when it is free; no write ever waits for the lock.
//
// Values keep their type: GetInt of a key that holds a text (or GetString of an int) returns
// the default and logs a warning; HasKey is true for either type. Used before Open, the store
// lives in memory only (with a warning), so a stray early call never crashes or writes.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace quillow {

class PlayerPrefs {
public:
    static constexpr const char* kDatabaseFileName = "quillow.db";

    enum class Kind { None, Int, String };

    // What the last Open found. A file that could not be read is moved aside, and what could
    // still be read from a damaged one is carried into the new file; the game tells the player.
    struct OpenReport {
        std::filesystem::path file;     // the save Open was asked for
        std::filesystem::path movedTo;  // where the unreadable file went; empty when none was moved
        std::string reason;             // why it could not be read
        bool damaged = false;           // its pages were damaged (rather than foreign or of another version)
        int recovered = 0;              // settings carried from it into the new file
        bool partial = false;           // some of its rows could not be read at all
        bool readOnly = false;          // the save could only be read: it is played on, unsaved
    };

    // Opens <dataDir>/quillow.db, creating it when absent. A file that is corrupt, not a
    // database or of a wrong schema is moved aside under a time-stamped name (logged) and a new
    // one is started. Returns false when no file could be used: the store then keeps values
    // in memory for this run (logged), and the file on disk is left as it was.
    static bool Open(const std::filesystem::path& dataDir);
    // A store that keeps nothing after Close: for tests and tools.
    static void OpenInMemory();
    // Closes the file and forgets every value held in memory.
    static void Close();
    // What the last Open did; empty after OpenInMemory or Close.
    static const OpenReport& LastOpenReport();

    // Why what the game changes does not reach the save, in the player's words: it could not be
    // opened for writing, or the last write failed (a full disk). Empty while the game saves,
    // and after OpenInMemory, whose store keeps nothing by intent.
    static const std::string& NotSavingReason();

    static bool IsPersistent();                   // a database file is open
    static std::filesystem::path DatabasePath();  // empty when not persistent
    // Commits to the file since Open: each write outside a group, each group that wrote.
    static int CommitCount();

    // Crash tests set this to N to have the game killed (SIGKILL) right after its Nth commit
    // since Open; 0 only counts, and Close then logs the count. Read by Open; unset, nothing.
    static constexpr const char* kKillAfterCommitVariable = "QUILLOW_KILL_AFTER_COMMIT";

    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static Kind GetKind(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();

    // Commits the changes a locked file held back, when it is free again. Never waits: the main
    // loop calls it once a frame. Close makes a last attempt, waiting up to two seconds.
    // Changes a failed write (a full disk) held back go in with the next change, or at Close.
    static void RetryPendingWrites();
    // Changes made in the running game that are not in the file yet (the file was locked).
    static bool HasPendingWrites();

    // Makes the writes of its lifetime one commit, for values that only make sense together
    // (a cached board and its level number): a crash keeps both old values or both new ones.
    // Groups nest; the outermost one commits. Held back by a lock, a group waits whole, and is
    // committed whole with any other change waiting beside it.
    class WriteGroup {
    public:
        WriteGroup();
        ~WriteGroup();
        WriteGroup(const WriteGroup&) = delete;
        WriteGroup& operator=(const WriteGroup&) = delete;
    };
};

}  // namespace quillow
