#include "platform/prefs/player_prefs.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/engine/log.h"
#include "platform/prefs/prefs_database.h"

namespace quillow {
namespace {

struct Store {
    PrefMap values;
    std::unique_ptr<PrefsDatabase> db;
    bool opened = false;
    int groupDepth = 0;  // nesting of open WriteGroups
    // Changes made since the last commit: the writes of an open group, or every change a lock
    // held back. All of them are committed together, so a group is never split.
    PrefsDatabase::Changes pending;
    bool lockLogged = false;  // the lock has been reported since the last commit
    bool failing = false;     // the last write failed for another reason than a lock
    std::string notSaving;    // why changes do not reach the file, for the player; empty: they do
    PlayerPrefs::OpenReport report;
    int commits = 0;     // commits to the file since Open
    int killAfter = -1;  // the crash tests' kill point; -1 none, 0 count only
};

Store& TheStore() {
    static Store store;
    return store;
}

Store& Ready() {
    Store& s = TheStore();
    if (!s.opened) {
        s.opened = true;
        LogWarning("PlayerPrefs used before Open: settings are kept in memory only");
    }
    return s;
}

std::string Quoted(std::string_view key) {
    return "\"" + std::string(key) + "\"";
}

std::string Changes(size_t n) {
    return std::to_string(n) + (n == 1 ? " change" : " changes");
}

// Every commit that reached the file is counted; the crash tests may ask to die right after one.
void CountCommit(Store& s) {
    ++s.commits;
    if (s.killAfter <= 0 || s.commits != s.killAfter) return;
    // Straight to stderr: the log may buffer, and nothing runs after this.
    std::fprintf(stderr, "quillow: killed after commit %d of the save (%s)\n", s.commits,
                 PlayerPrefs::kKillAfterCommitVariable);
    std::fflush(stderr);
    std::raise(SIGKILL);
}

// Commits every pending change in one transaction. A lock held elsewhere keeps them for the
// next attempt (logged once); any other failure drops them from the file, and the values still
// hold in the running game.
void Flush(Store& s) {
    if (!s.db || s.pending.empty()) return;
    std::string error;
    switch (s.db->Write(s.pending, &error)) {
        case PrefsDatabase::WriteStatus::Written:
            if (s.lockLogged)
                Log("Stored settings: " + s.db->file().string() + " is free again; " +
                    Changes(s.pending.size()) + " written");
            if (s.failing)
                Log("Stored settings: " + s.db->file().string() + " can be written again; " +
                    Changes(s.pending.size()) + " written");
            s.lockLogged = false;
            s.failing = false;
            s.notSaving.clear();
            s.pending = {};
            CountCommit(s);
            return;
        case PrefsDatabase::WriteStatus::Busy:
            if (!s.lockLogged)
                LogWarning("Stored settings: " + s.db->file().string() + " is locked by another process (" +
                           error + "); changes are kept in memory and written when it is free");
            s.lockLogged = true;
            return;
        case PrefsDatabase::WriteStatus::Failed:
            // Kept, and tried again with the next change: room made on the disk saves them all.
            if (!s.failing)
                LogError("Stored settings: writing " + Changes(s.pending.size()) + " to " +
                         s.db->file().string() + " failed (" + error +
                         "); they hold in the running game and are written when the file can take them");
            s.failing = true;
            s.lockLogged = false;
            s.notSaving = PrefsDatabase::PlainReason(s.db->lastErrorCode());
            return;
    }
}

void Change(Store& s, std::string_view key, std::optional<PrefValue> value) {
    if (!s.db) return;
    auto it = s.pending.keys.find(key);
    if (it == s.pending.keys.end())
        s.pending.keys.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    if (s.groupDepth == 0) Flush(s);
}

void Remember(Store& s, std::string_view key, PrefValue v) {
    auto it = s.values.find(key);
    if (it == s.values.end())
        s.values.emplace(std::string(key), v);
    else
        it->second = v;
    Change(s, key, std::move(v));
}

// -1 unless the environment names a kill point: a whole number >= 0.
int RequestedKillPoint() {
    const char* text = std::getenv(PlayerPrefs::kKillAfterCommitVariable);
    if (!text || !*text) return -1;
    char* end = nullptr;
    const long n = std::strtol(text, &end, 10);
    if (*end != '\0' || n < 0 || n > 1000000000L) {
        LogWarning(std::string(PlayerPrefs::kKillAfterCommitVariable) + "=\"" + text +
                   "\" is not a commit number; ignored");
        return -1;
    }
    return int(n);
}

void WatchCommits(Store& s) {
    s.commits = 0;
    s.killAfter = RequestedKillPoint();
}

}  // namespace

bool PlayerPrefs::Open(const std::filesystem::path& dataDir) {
    Close();
    Store& s = TheStore();
    s.opened = true;
    const std::filesystem::path file = dataDir / kDatabaseFileName;
    s.report.file = file;
    PrefsDatabase::OpenResult r = PrefsDatabase::Open(file);
    PrefsDatabase::SalvageResult salvaged;
    if (r.status == PrefsDatabase::Status::Unusable) {
        std::string moveError;
        std::filesystem::path moved = PrefsDatabase::MoveAside(file, &moveError);
        if (moved.empty()) {
            LogError("Stored settings: " + file.string() + " cannot be read (" + r.error +
                     ") and could not be moved aside (" + moveError +
                     "); settings are kept in memory for this run only");
            s.notSaving = "the save file cannot be read and could not be moved aside";
            return false;
        }
        // Only a damaged save of ours is read for what is left; a foreign or newer file is not ours to guess
        // at.
        if (r.damaged) salvaged = PrefsDatabase::Salvage(moved);
        s.report.movedTo = moved;
        s.report.reason = r.error;
        s.report.damaged = r.damaged;
        s.report.recovered = int(salvaged.values.size());
        s.report.partial = r.damaged && !salvaged.complete;
        std::string carried;
        if (r.damaged && salvaged.values.empty())
            carried = "; nothing in it could be read";
        else if (r.damaged)
            carried = "; carried " + std::to_string(salvaged.values.size()) + " readable setting(s) into it" +
                      (salvaged.complete ? "" : " (some rows could not be read)");
        LogError("Stored settings: " + file.string() + " cannot be read (" + r.error +
                 "); moved it aside to " + moved.string() + " and started a new database" + carried);
        r = PrefsDatabase::Open(file);
    }
    if (r.status != PrefsDatabase::Status::Ok) {
        s.notSaving = r.why.empty() ? PrefsDatabase::PlainReason(0) : r.why;
        // A save that can still be read (a read-only or full disk) is played on, unsaved,
        // rather than replaced by a new game.
        PrefsDatabase::OpenResult readable = PrefsDatabase::OpenReadOnly(file);
        if (readable.status == PrefsDatabase::Status::Ok) {
            LogError("Stored settings: " + file.string() + " cannot be opened for writing (" + r.error +
                     "); its " + std::to_string(readable.values.size()) +
                     " setting(s) were read, and changes are kept in memory for this run only");
            for (const std::string& w : readable.warnings)
                LogWarning("Stored settings: " + file.string() + ": " + w);
            s.values = std::move(readable.values);
            s.report.readOnly = true;
        } else {
            LogError("Stored settings: " + file.string() + " cannot be opened (" + r.error +
                     "); settings are kept in memory for this run only");
        }
        for (auto& [key, value] : salvaged.values) s.values[key] = std::move(value);
        return false;
    }
    for (const std::string& w : r.warnings) LogWarning("Stored settings: " + file.string() + ": " + w);
    for (const std::string& w : salvaged.warnings)
        LogWarning("Stored settings: " + s.report.movedTo.string() + ": " + w);
    s.values = std::move(r.values);
    s.db = std::move(r.db);
    WatchCommits(s);
    // The rows saved from the damaged file reach the new one in one commit.
    for (auto& [key, value] : salvaged.values) {
        s.values[key] = value;
        s.pending.keys[key] = std::move(value);
    }
    Flush(s);
    return true;
}

void PlayerPrefs::OpenInMemory() {
    Close();
    TheStore().opened = true;
}

void PlayerPrefs::Close() {
    Store& s = TheStore();
    if (s.db && !s.pending.empty()) {
        // The game is leaving: a short wait for the lock is better than losing the changes.
        s.db->SetBusyTimeout(2000);
        s.groupDepth = 0;
        s.lockLogged = true;  // the lock was reported; a second report would say the same
        Flush(s);
        if (!s.pending.empty())
            LogError("Stored settings: " + s.db->file().string() +
                     (s.failing ? " could not be written; " : " stayed locked; ") +
                     Changes(s.pending.size()) + " made in this run could not be written");
    }
    s.pending = {};
    s.lockLogged = false;
    s.failing = false;
    s.notSaving.clear();
    s.groupDepth = 0;
    if (s.db && s.killAfter >= 0)
        Log("Stored settings: " + std::to_string(s.commits) + " commit(s) to " + s.db->file().string());
    s.killAfter = -1;
    s.commits = 0;
    s.db.reset();
    s.values.clear();
    s.opened = false;
    s.report = {};
}

const std::string& PlayerPrefs::NotSavingReason() {
    return TheStore().notSaving;
}

const PlayerPrefs::OpenReport& PlayerPrefs::LastOpenReport() {
    return TheStore().report;
}

bool PlayerPrefs::IsPersistent() {
    return TheStore().db != nullptr;
}

int PlayerPrefs::CommitCount() {
    return TheStore().commits;
}

std::filesystem::path PlayerPrefs::DatabasePath() {
    const Store& s = TheStore();
    return s.db ? s.db->file() : std::filesystem::path();
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    const Store& s = Ready();
    auto it = s.values.find(key);
    if (it == s.values.end()) return defaultValue;
    if (const int32_t* v = std::get_if<int32_t>(&it->second)) return *v;
    LogWarning("Stored setting " + Quoted(key) + " holds a text, read as an integer: using the default");
    return defaultValue;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Remember(Ready(), key, int32_t(value));
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    const Store& s = Ready();
    auto it = s.values.find(key);
    if (it == s.values.end()) return std::string(defaultValue);
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
    LogWarning("Stored setting " + Quoted(key) + " holds an integer, read as a text: using the default");
    return std::string(defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Remember(Ready(), key, std::string(value));
}

bool PlayerPrefs::HasKey(std::string_view key) {
    const Store& s = Ready();
    return s.values.find(key) != s.values.end();
}

PlayerPrefs::Kind PlayerPrefs::GetKind(std::string_view key) {
    const Store& s = Ready();
    auto it = s.values.find(key);
    if (it == s.values.end()) return Kind::None;
    return std::holds_alternative<int32_t>(it->second) ? Kind::Int : Kind::String;
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Store& s = Ready();
    auto it = s.values.find(key);
    if (it != s.values.end()) s.values.erase(it);
    // Also removes a row that was skipped on load for holding a value of neither type.
    Change(s, key, std::nullopt);
}

void PlayerPrefs::DeleteAll() {
    Store& s = Ready();
    s.values.clear();
    if (!s.db) return;
    // Earlier changes still waiting are replaced by the clear.
    s.pending.keys.clear();
    s.pending.deleteAll = true;
    if (s.groupDepth == 0) Flush(s);
}

void PlayerPrefs::RetryPendingWrites() {
    Store& s = TheStore();
    // A failed write is not tried every frame: a full disk would be written to sixty times a second.
    if (s.groupDepth == 0 && !s.failing) Flush(s);
}

bool PlayerPrefs::HasPendingWrites() {
    return !TheStore().pending.empty();
}

PlayerPrefs::WriteGroup::WriteGroup() {
    ++Ready().groupDepth;
}

PlayerPrefs::WriteGroup::~WriteGroup() {
    Store& s = TheStore();
    if (s.groupDepth == 0 || --s.groupDepth > 0) return;
    Flush(s);
}

}  // namespace quillow
