/*
 * Keeps installs, scores, events and configuration in PostgreSQL. The public methods go through
 * With, which borrows a connection from a small pool, runs the method's lambda on it and puts it
 * back, so methods may run on several threads at once. Each lambda opens its own transaction, and
 * what it writes lasts only if it reaches commit; leaving early or by an exception rolls back.
 * Migrate must have run before the methods that use the tables. Repeated posts are absorbed by
 * primary keys and ON CONFLICT, so a game may send the same thing twice.
 */
#include "store.h"

#include <pqxx/pqxx>

namespace quillow::server {

namespace {

// Each entry takes the schema from the version before it to its own; never edit one that has
// shipped, add the next.
const std::vector<const char*>& Migrations() {
    static const std::vector<const char*> list = {
        // 1: installs, games, score posts, events and configuration.
        "CREATE TABLE installs(id text PRIMARY KEY, token_hash text NOT NULL, name text NOT NULL,"
        " created_at bigint NOT NULL, address text NOT NULL);"
        "CREATE TABLE games(install_id text NOT NULL REFERENCES installs(id), game bigint NOT NULL,"
        " best bigint NOT NULL, reached_at bigint NOT NULL, started_at bigint NOT NULL,"
        " stages integer NOT NULL, cleared integer NOT NULL, PRIMARY KEY(install_id, game));"
        "CREATE INDEX games_best ON games(best DESC, reached_at);"
        "CREATE INDEX games_reached ON games(reached_at);"
        "CREATE TABLE score_posts(install_id text NOT NULL, client_id bigint NOT NULL,"
        " client_time text NOT NULL, received_at bigint NOT NULL,"
        " PRIMARY KEY(install_id, client_id, client_time));"
        "CREATE TABLE events(install_id text NOT NULL, client_id bigint NOT NULL, client_time text NOT NULL,"
        " kind text NOT NULL, name text NOT NULL, params jsonb NOT NULL, received_at bigint NOT NULL,"
        " PRIMARY KEY(install_id, client_id, client_time));"
        "CREATE INDEX events_name ON events(kind, name);"
        "CREATE TABLE config(key text PRIMARY KEY, value jsonb NOT NULL, updated_at bigint NOT NULL);",
    };
    return list;
}

// Per install, its best game in the window.
constexpr const char* kBestInWindow =
    "SELECT DISTINCT ON (g.install_id) g.install_id, g.best, g.reached_at FROM games g"
    " WHERE g.reached_at >= $1 ORDER BY g.install_id, g.best DESC, g.reached_at";

}  // namespace

// Connects at once, with at least one connection, so an unreachable database throws here at
// startup and not on the first request.
Store::Store(const std::string& conninfo, int connections) : conninfo_(conninfo) {
    for (int i = 0; i < std::max(connections, 1); ++i)
        idle_.push_back(std::make_unique<pqxx::connection>(conninfo_));
}

// Defined where pqxx is included, because destroying the pooled pointers needs the complete
// connection type.
Store::~Store() = default;

// Hands out an idle connection or opens a new one, so a caller never waits for another to finish.
// The pool limits how many are kept, not how many are in use.
std::unique_ptr<pqxx::connection> Store::Take() {
    {
        std::lock_guard lock(mutex_);
        if (!idle_.empty()) {
            auto c = std::move(idle_.back());
            idle_.pop_back();
            // A connection known to be closed is dropped here, and a fresh one is opened in its
            // place below.
            if (c->is_open()) return c;
        }
    }
    // Reached after the lock is released, so a slow connect does not hold up other threads.
    return std::make_unique<pqxx::connection>(conninfo_);
}

void Store::Give(std::unique_ptr<pqxx::connection> c) {
    if (!c || !c->is_open()) return;
    std::lock_guard lock(mutex_);
    // Beyond 16 idle ones the connection is closed when c goes out of scope. If 20 calls overlap
    // on a pool of 8, 12 more are opened, 16 stay and 4 close.
    if (idle_.size() < 16) idle_.push_back(std::move(c));
}

template <class F>
auto Store::With(F&& f) {
    auto c = Take();
    // Gives the connection back when With ends, by return or by exception. The transaction is a
    // local of f, so it is finished before the connection can reach another thread.
    struct Back {
        Store* s;
        std::unique_ptr<pqxx::connection>* c;
        ~Back() { s->Give(std::move(*c)); }
    } back{this, &c};
    return f(*c);
}

int Store::LatestVersion() {
    // Versions count from 1 by position in the list, so its length is the newest version.
    return int(Migrations().size());
}

// Applies the migrations the database lacks, in order, and returns their version numbers; an empty
// result means it was up to date. All of it is one transaction, so a failing step leaves the
// schema as it was before the call.
std::vector<int> Store::Migrate() {
    return With([](pqxx::connection& c) {
        std::vector<int> applied;
        pqxx::work w(c);
        // One lock for the whole step: a second server waits here, then finds nothing to do.
        w.exec("SELECT pg_advisory_xact_lock(7411)");
        w.exec(
            "CREATE TABLE IF NOT EXISTS schema_migrations(version integer PRIMARY KEY, applied_at timestamptz"
            " NOT NULL DEFAULT now())");
        // Read only after the lock is held; read earlier, two servers starting together could both
        // see the old version and run the same step.
        const int have = w.exec("SELECT COALESCE(max(version), 0) FROM schema_migrations")[0][0].as<int>();
        // Version v sits at index v - 1: a new database has 0, so the loop starts with v = 1 and
        // runs entry 0.
        for (int v = have + 1; v <= int(Migrations().size()); ++v) {
            w.exec(Migrations()[size_t(v - 1)]);
            w.exec_params("INSERT INTO schema_migrations(version) VALUES ($1)", v);
            applied.push_back(v);
        }
        // The commit also releases the advisory lock, which lasts as long as the transaction.
        w.commit();
        return applied;
    });
}

int Store::SchemaVersion() {
    return With([](pqxx::connection& c) {
        pqxx::work w(c);
        // to_regclass gives null for a missing table where a plain SELECT would fail, so a
        // database never migrated reports 0.
        if (w.exec("SELECT to_regclass('schema_migrations') IS NULL")[0][0].as<bool>()) return 0;
        return w.exec("SELECT COALESCE(max(version), 0) FROM schema_migrations")[0][0].as<int>();
    });
}

bool Store::RegisterInstall(const std::string& install, const std::string& tokenHash, const std::string& name,
                            const std::string& address, int64_t now) {
    return With([&](pqxx::connection& c) {
        pqxx::work w(c);
        const auto r = w.exec_params(
            "INSERT INTO installs(id, token_hash, name, created_at, address) VALUES ($1, $2, $3, $4, $5)"
            " ON CONFLICT (id) DO NOTHING",
            install, tokenHash, name, now, address);
        w.commit();
        // False means the id was already taken; the earlier row keeps its token hash and name.
        return r.affected_rows() == 1;
    });
}

bool Store::CheckToken(const std::string& install, const std::string& tokenHash) {
    return With([&](pqxx::connection& c) {
        pqxx::work w(c);
        const auto r = w.exec_params("SELECT token_hash FROM installs WHERE id = $1", install);
        if (r.empty()) return false;
        const std::string stored = r[0][0].as<std::string>();
        // Compared in full, whatever differs first, so the time taken says nothing of the token.
        if (stored.size() != tokenHash.size()) return false;
        unsigned diff = 0;
        // Any differing bit stays set in diff, so it is 0 only when all characters match. The
        // lengths are equal by now, so i is valid in both strings.
        for (size_t i = 0; i < stored.size(); ++i) diff |= unsigned(stored[i] ^ tokenHash[i]);
        return diff == 0;
    });
}

void Store::SetName(const std::string& install, const std::string& name) {
    With([&](pqxx::connection& c) {
        pqxx::work w(c);
        w.exec_params("UPDATE installs SET name = $2 WHERE id = $1", install, name);
        w.commit();
        return 0;
    });
}

// Records a post and raises the game's best if the score beats it. Returns false only for a post
// seen before; a new post with a lower score returns true and changes nothing in games. With a
// best of 500, a post of 400 leaves the row and its reached_at alone, while 600 replaces both.
bool Store::AddScore(const std::string& install, const ScoreRecord& s, int64_t now) {
    return With([&](pqxx::connection& c) {
        pqxx::work w(c);
        // The post is noted in the same transaction as the score, so if the second statement fails
        // the note is rolled back too, and sending it again still counts.
        const auto post = w.exec_params(
            "INSERT INTO score_posts(install_id, client_id, client_time, received_at) VALUES ($1, $2, $3, $4)"
            " ON CONFLICT DO NOTHING",
            install, s.clientId, s.clientTime, now);
        if (post.affected_rows() == 0) return false;
        // A game keeps its best; it is reached now when it rises.
        w.exec_params(
            "INSERT INTO games(install_id, game, best, reached_at, started_at, stages, cleared)"
            " VALUES ($1, $2, $3, $4, $5, $6, $7)"
            " ON CONFLICT (install_id, game) DO UPDATE SET best = EXCLUDED.best, reached_at = "
            "EXCLUDED.reached_at,"
            " stages = EXCLUDED.stages, cleared = EXCLUDED.cleared WHERE games.best < EXCLUDED.best",
            install, s.game, s.score, now, s.startedAt, s.stages, s.cleared);
        w.commit();
        return true;
    });
}

std::vector<BoardRow> Store::Top(int64_t windowStart, int limit, const std::string& viewer) {
    return With([&](pqxx::connection& c) {
        pqxx::work w(c);
        // The inner query has $1 as the window start, so the outer one numbers its own parameters
        // from $2. DISTINCT ON keeps the first row per install in its sort order: the highest
        // best, and the earlier one on a tie.
        const auto r = w.exec_params(
            std::string("SELECT i.name, b.best, b.reached_at, b.install_id = $3 FROM (") + kBestInWindow +
                ") b JOIN installs i ON i.id = b.install_id"
                " ORDER BY b.best DESC, b.reached_at, b.install_id LIMIT $2",
            windowStart, limit, viewer);
        std::vector<BoardRow> rows;
        for (const auto& row : r)
            rows.push_back(BoardRow{int64_t(rows.size()) + 1, row[0].as<std::string>(), row[1].as<int64_t>(),
                                    row[2].as<int64_t>(), row[3].as<bool>()});
        return rows;
    });
}

// Finds an install's place by counting those ahead of it. The comparison must follow the same
// order as Top's ORDER BY (best, then earlier reached_at, then install_id), or a player's rank
// would disagree with the list. With bests of 900, 700 and 700, the later of the two 700s has two
// ahead and ranks 3.
std::optional<PlayerRank> Store::Rank(int64_t windowStart, const std::string& install) {
    return With([&](pqxx::connection& c) -> std::optional<PlayerRank> {
        pqxx::work w(c);
        const auto r = w.exec_params(
            std::string("WITH b AS (") + kBestInWindow +
                ") SELECT 1 + (SELECT count(*) FROM b o WHERE o.best > m.best OR (o.best = m.best AND"
                " (o.reached_at < m.reached_at OR (o.reached_at = m.reached_at AND o.install_id < "
                "m.install_id)))),"
                " m.best FROM b m WHERE m.install_id = $2",
            windowStart, install);
        // The install has no game whose best was reached within the window.
        if (r.empty()) return std::nullopt;
        return PlayerRank{r[0][0].as<int64_t>(), r[0][1].as<int64_t>()};
    });
}

// Stores a batch in one transaction and returns how many events were new. An event already held
// under the same install, client id and client time affects no row and adds 0, so a batch sent
// again is not counted twice. An error on one event drops the whole batch.
int Store::AddEvents(const std::string& install, const std::vector<StoredEvent>& events, int64_t now) {
    return With([&](pqxx::connection& c) {
        pqxx::work w(c);
        int added = 0;
        for (const StoredEvent& e : events)
            added +=
                int(w.exec_params(
                         "INSERT INTO events(install_id, client_id, client_time, kind, name, params,"
                         " received_at) VALUES ($1, $2, $3, $4, $5, $6::jsonb, $7) ON CONFLICT DO NOTHING",
                         install, e.clientId, e.clientTime, e.kind, e.name, e.params.dump(), now)
                        .affected_rows());
        w.commit();
        return added;
    });
}

std::vector<EventCount> Store::EventCounts() {
    return With([](pqxx::connection& c) {
        pqxx::work w(c);
        std::vector<EventCount> out;
        // The first count is of events, the second of different installs, so one install sending
        // an event five times shows as 5 and 1.
        for (const auto& row : w.exec("SELECT kind, name, count(*), count(DISTINCT install_id) FROM events"
                                      " GROUP BY kind, name ORDER BY kind, count(*) DESC, name"))
            out.push_back(EventCount{row[0].as<std::string>(), row[1].as<std::string>(), row[2].as<int64_t>(),
                                     row[3].as<int64_t>()});
        return out;
    });
}

// Lists each install's creation time with the different attribution names it sent, as Retention
// needs them. The LEFT JOIN keeps installs that sent none; they come back with no tokens and still
// count as eligible.
std::vector<Store::InstallTokens> Store::AttributionByInstall() {
    return With([](pqxx::connection& c) {
        pqxx::work w(c);
        std::vector<InstallTokens> out;
        for (const auto& row :
             w.exec("SELECT i.created_at, COALESCE(string_agg(DISTINCT e.name, ' '), '') FROM installs i"
                    " LEFT JOIN events e ON e.install_id = i.id AND e.kind = 'attribution' GROUP BY i.id, "
                    "i.created_at")) {
            InstallTokens t;
            t.createdAt = row[0].as<int64_t>();
            const std::string names = row[1].as<std::string>();
            for (size_t p = 0; p < names.size();) {
                // Without a further space, find returns npos, which min cuts down to the end of
                // the text. For "a b", p goes 0, 2, 4: it takes "a", then "b", then stops.
                const size_t q = std::min(names.find(' ', p), names.size());
                if (q > p) t.tokens.push_back(names.substr(p, q - p));
                p = q + 1;
            }
            out.push_back(std::move(t));
        }
        return out;
    });
}

void Store::SetConfig(const std::string& key, const nlohmann::json& value, int64_t now) {
    With([&](pqxx::connection& c) {
        pqxx::work w(c);
        // The value travels as JSON text and is cast to jsonb, so true and 1 stay different kinds.
        // Setting a key again replaces its row.
        w.exec_params(
            "INSERT INTO config(key, value, updated_at) VALUES ($1, $2::jsonb, $3)"
            " ON CONFLICT (key) DO UPDATE SET value = EXCLUDED.value, updated_at = EXCLUDED.updated_at",
            key, value.dump(), now);
        w.commit();
        return 0;
    });
}

bool Store::UnsetConfig(const std::string& key) {
    return With([&](pqxx::connection& c) {
        pqxx::work w(c);
        const auto r = w.exec_params("DELETE FROM config WHERE key = $1", key);
        w.commit();
        return r.affected_rows() > 0;
    });
}

// Returns the stored keys as one object, empty when none is set; ServedConfig fills in the
// defaults.
nlohmann::json Store::Config() {
    return With([](pqxx::connection& c) {
        pqxx::work w(c);
        nlohmann::json out = nlohmann::json::object();
        for (const auto& row : w.exec("SELECT key, value::text FROM config ORDER BY key"))
            out[row[0].as<std::string>()] = nlohmann::json::parse(row[1].as<std::string>(), nullptr, false);
        return out;
    });
}

}  // namespace quillow::server
