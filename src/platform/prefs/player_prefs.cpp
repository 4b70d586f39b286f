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
    int groupDepth = 0;       // nesting of open WriteGroups
    bool groupOpen = false;   // the outermost group began a transaction in the file
    bool groupTried = false;  // ... or tried to, at its first write
    int commits = 0;          // commits to the file since Open
    int killAfter = -1;       // the crash tests' kill point; -1 none, 0 count only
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

// A write that did not commit: the value stays in memory for this run, and the log says so.
void OnWriteFailed(Store& s, std::string_view what, const std::string& error) {
    LogError("Stored settings: " + std::string(what) + " in " + s.db->file().string() + " failed (" + error +
             "); the change holds for this run only");
}

// A group's transaction begins at its first write, so a group that writes nothing commits
// nothing (and takes no lock).
void JoinGroup(Store& s) {
    if (s.groupDepth == 0 || s.groupTried || !s.db) return;
    s.groupTried = true;
    std::string error;
    s.groupOpen = s.db->Begin(&error);
    // Without a transaction each write still commits on its own.
    if (!s.groupOpen) OnWriteFailed(s, "starting a group of writes", error);
}

void Persist(Store& s, std::string_view key, const PrefValue& value) {
    if (!s.db) return;
    JoinGroup(s);
    std::string error;
    if (!s.db->Put(key, value, &error)) OnWriteFailed(s, "writing " + Quoted(key), error);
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
    s.db->SetAfterCommit([&s] {
        ++s.commits;
        if (s.killAfter <= 0 || s.commits != s.killAfter) return;
        // Straight to stderr: the log may buffer, and nothing runs after this.
        std::fprintf(stderr, "quillow: killed after commit %d of the save (%s)\n", s.commits,
                     PlayerPrefs::kKillAfterCommitVariable);
        std::fflush(stderr);
        std::raise(SIGKILL);
    });
}

}  // namespace

bool PlayerPrefs::Open(const std::filesystem::path& dataDir) {
    Close();
    Store& s = TheStore();
    s.opened = true;
    const std::filesystem::path file = dataDir / kDatabaseFileName;
    PrefsDatabase::OpenResult r = PrefsDatabase::Open(file);
    if (r.status == PrefsDatabase::Status::Unusable) {
        std::string moveError;
        std::filesystem::path moved = PrefsDatabase::MoveAside(file, &moveError);
        if (moved.empty()) {
            LogError("Stored settings: " + file.string() + " cannot be read (" + r.error +
                     ") and could not be moved aside (" + moveError +
                     "); settings are kept in memory for this run only");
            return false;
        }
        LogError("Stored settings: " + file.string() + " cannot be read (" + r.error +
                 "); moved it aside to " + moved.string() + " and started a new database");
        r = PrefsDatabase::Open(file);
    }
    if (r.status != PrefsDatabase::Status::Ok) {
        LogError("Stored settings: " + file.string() + " cannot be opened (" + r.error +
                 "); settings are kept in memory for this run only");
        return false;
    }
    for (const std::string& w : r.warnings) LogWarning("Stored settings: " + file.string() + ": " + w);
    s.values = std::move(r.values);
    s.db = std::move(r.db);
    WatchCommits(s);
    return true;
}

void PlayerPrefs::OpenInMemory() {
    Close();
    TheStore().opened = true;
}

void PlayerPrefs::Close() {
    Store& s = TheStore();
    if (s.groupOpen && s.db) {
        std::string error;
        if (!s.db->Commit(&error)) OnWriteFailed(s, "committing a group of writes", error);
    }
    s.groupOpen = false;
    s.groupTried = false;
    s.groupDepth = 0;
    if (s.db && s.killAfter >= 0)
        Log("Stored settings: " + std::to_string(s.commits) + " commit(s) to " + s.db->file().string());
    s.killAfter = -1;
    s.commits = 0;
    s.db.reset();
    s.values.clear();
    s.opened = false;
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
    Store& s = Ready();
    PrefValue v = int32_t(value);
    auto it = s.values.find(key);
    if (it == s.values.end())
        s.values.emplace(std::string(key), v);
    else
        it->second = v;
    Persist(s, key, v);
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
    Store& s = Ready();
    PrefValue v = std::string(value);
    auto it = s.values.find(key);
    if (it == s.values.end())
        s.values.emplace(std::string(key), v);
    else
        it->second = v;
    Persist(s, key, v);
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
    JoinGroup(s);
    std::string error;
    if (s.db && !s.db->Delete(key, &error)) OnWriteFailed(s, "deleting " + Quoted(key), error);
}

void PlayerPrefs::DeleteAll() {
    Store& s = Ready();
    s.values.clear();
    JoinGroup(s);
    std::string error;
    if (s.db && !s.db->DeleteAll(&error)) OnWriteFailed(s, "deleting every setting", error);
}

PlayerPrefs::WriteGroup::WriteGroup() {
    ++Ready().groupDepth;
}

PlayerPrefs::WriteGroup::~WriteGroup() {
    Store& s = TheStore();
    if (s.groupDepth == 0 || --s.groupDepth > 0) return;
    s.groupTried = false;
    if (!s.groupOpen || !s.db) return;
    s.groupOpen = false;
    std::string error;
    if (!s.db->Commit(&error)) OnWriteFailed(s, "committing a group of writes", error);
}

}  // namespace quillow
