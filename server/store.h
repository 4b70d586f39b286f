// The server's storage on PostgreSQL: installs and their tokens, endless games and their best
// scores, the analytics batches, and the remote configuration. Every statement binds its
// values as parameters. The schema is versioned; Migrate applies what a database lacks, under
// a lock, so two servers starting on one database take turns. Thread-safe: each call takes a
// connection of its own from a small pool.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <pqxx/connection>
#include <string>
#include <vector>

namespace quillow::server {

struct BoardRow {
    int64_t rank = 0;
    std::string name;
    int64_t score = 0;
    int64_t reachedAt = 0;  // seconds since 1970 (UTC)
    bool mine = false;
};

struct PlayerRank {
    int64_t rank = 0;
    int64_t score = 0;
};

struct StoredEvent {
    int64_t clientId = 0;
    std::string clientTime;
    std::string kind;
    std::string name;
    nlohmann::json params;
};

struct ScoreRecord {
    int64_t clientId = 0;
    std::string clientTime;
    int64_t game = 0;
    int64_t score = 0;
    int stages = 0;
    int cleared = 0;
    int64_t startedAt = 0;
};

struct EventCount {
    std::string kind;
    std::string name;
    int64_t events = 0;
    int64_t installs = 0;
};

class Store {
public:
    // conninfo as libpq takes it ("" uses the PG* environment). Throws when it cannot connect.
    explicit Store(const std::string& conninfo, int connections = 4);
    ~Store();

    // The schema versions this call applied (empty when the database was current).
    std::vector<int> Migrate();
    int SchemaVersion();
    static int LatestVersion();

    // False when the install is known already (its token is never replaced).
    bool RegisterInstall(const std::string& install, const std::string& tokenHash, const std::string& name,
                         const std::string& address, int64_t now);
    bool CheckToken(const std::string& install, const std::string& tokenHash);
    void SetName(const std::string& install, const std::string& name);

    // True when the post is new; a post seen before (same install, id and time) changes nothing.
    bool AddScore(const std::string& install, const ScoreRecord& score, int64_t now);
    std::vector<BoardRow> Top(int64_t windowStart, int limit, const std::string& viewer);
    std::optional<PlayerRank> Rank(int64_t windowStart, const std::string& install);

    // How many of the events were new.
    int AddEvents(const std::string& install, const std::vector<StoredEvent>& events, int64_t now);
    std::vector<EventCount> EventCounts();
    // For each install, its registration time and the attribution tokens it sent.
    struct InstallTokens {
        int64_t createdAt = 0;
        std::vector<std::string> tokens;
    };
    std::vector<InstallTokens> AttributionByInstall();

    void SetConfig(const std::string& key, const nlohmann::json& value, int64_t now);
    bool UnsetConfig(const std::string& key);
    nlohmann::json Config();  // an object, keys in name order

private:
    std::unique_ptr<pqxx::connection> Take();
    void Give(std::unique_ptr<pqxx::connection> c);
    template <class F>
    auto With(F&& f);

    std::string conninfo_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<pqxx::connection>> idle_;
};

}  // namespace quillow::server
