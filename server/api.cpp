/*
 * Serves the game's HTTP interface as JSON over a Store: installs register and rename themselves,
 * post scores and events in batches, and read a leaderboard and the config. Mount wraps each
 * handler in route, which spends the address's allowance first and then turns whatever the handler
 * throws into a JSON error reply. Posting handlers run in a fixed order: ParseBody, then authorise
 * for the install and token, then the field readers, then the store. Register comes before any
 * other post, since it hands out the token that authorise checks. The two rate limiters are shared
 * between requests and are used only under limitsMutex_.
 */
#include "api.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <chrono>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <pqxx/pqxx>
#include <stdexcept>

#include "config_values.h"

namespace quillow::server {

namespace {

using Json = nlohmann::json;

// A request the server refuses: the status and the reason the caller is told.
struct Refusal : std::runtime_error {
    // Thrown from any depth of a handler, so helpers need no error return. The text goes to the
    // caller as it stands, so it must stay fit for them to read.
    Refusal(int s, const std::string& why) : std::runtime_error(why), status(s) {}
    int status;
};

// Writes two digits per byte, high half first, so a small byte keeps its leading zero: 0x0a gives
// "0a" and 0xaf gives "af".
std::string Hex(const unsigned char* p, size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[p[i] >> 4];
        out += digits[p[i] & 15];
    }
    return out;
}

// Capitals are refused rather than folded, so an install id has a single spelling and cannot be
// stored under two.
bool IsHex(const std::string& s, size_t length) {
    if (s.size() != length) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

Json ParseBody(const httplib::Request& req) {
    // The false turns parse exceptions off; bad text comes back as a discarded value and gets its
    // own message here. The readers below rely on the result being an object.
    Json body = Json::parse(req.body, nullptr, false);
    if (body.is_discarded()) throw Refusal(400, "the body is not JSON");
    if (!body.is_object()) throw Refusal(400, "the body is not a JSON object");
    return body;
}

// Reads a text field of at most `most` bytes, not characters, so "é" counts as two. Null is
// treated like a missing key: refused when required, otherwise read as empty. A value of another
// type is refused even when the field is optional.
std::string Text(const Json& o, const char* key, size_t most, bool required = true) {
    const auto it = o.find(key);
    if (it == o.end() || it->is_null()) {
        if (required) throw Refusal(400, std::string("\"") + key + "\" is missing");
        return {};
    }
    if (!it->is_string()) throw Refusal(400, std::string("\"") + key + "\" is not text");
    const std::string s = it->get<std::string>();
    if (s.size() > most)
        throw Refusal(400, std::string("\"") + key + "\" is longer than " + std::to_string(most));
    return s;
}

// Reads a whole number from lo to hi, both included. Unlike in Text, a null here is refused as not
// a whole number rather than as missing.
int64_t Whole(const Json& o, const char* key, int64_t lo, int64_t hi) {
    const auto it = o.find(key);
    if (it == o.end()) throw Refusal(400, std::string("\"") + key + "\" is missing");
    // JSON writers may send a whole number as a float, so 12.0 passes as 12 while 12.5 is refused.
    if (!it->is_number_integer() &&
        !(it->is_number_float() && it->get<double>() == double(int64_t(it->get<double>()))))
        throw Refusal(400, std::string("\"") + key + "\" is not a whole number");
    const double d = it->get<double>();
    if (it->is_number_float() && (d < double(lo) || d > double(hi)))
        throw Refusal(400, std::string("\"") + key + "\" is out of range");
    // An unsigned value above INT64_MAX is capped there, because a plain cast would make it
    // negative and the range message would then show a number the caller never sent.
    const int64_t v =
        it->is_number_unsigned()
            ? (it->get<uint64_t>() > uint64_t(INT64_MAX) ? INT64_MAX : int64_t(it->get<uint64_t>()))
            : it->get<int64_t>();
    if (v < lo || v > hi)
        throw Refusal(400, std::string("\"") + key + "\" is " + std::to_string(v) + ", outside " +
                               std::to_string(lo) + " to " + std::to_string(hi));
    return v;
}

void Reply(httplib::Response& res, int status, const Json& body) {
    res.status = status;
    res.set_content(body.dump(), "application/json");
}

}  // namespace

// An empty Clock falls back to the system time in whole seconds since the Unix epoch. A clock
// passed in must count in the same unit, as its value feeds the rate limiters, the stored times
// and the leaderboard window alike.
Api::Api(Store& store, ApiLimits limits, Clock now)
    : store_(store),
      limits_(limits),
      now_(now ? std::move(now) : Clock([] {
          return int64_t(std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count());
      })),
      byAddress_(limits.addressPerMinute, limits.addressBurst),
      byInstall_(limits.postsPerMinute, limits.postsBurst) {}

// SHA-256 gives 32 bytes, so the result is 64 hex digits. Register and authorise must both go
// through this, or a stored hash would no longer match its token.
std::string Api::HashToken(const std::string& token) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(token.data(), token.size(), digest, &length, EVP_sha256(), nullptr);
    return Hex(digest, length);
}

// 32 random bytes become 64 digits, within the 128 that authorise accepts. When the generator
// fails this throws, so no token is made from an unfilled buffer.
std::string Api::NewToken() {
    unsigned char bytes[32];
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for a token");
    return Hex(bytes, sizeof bytes);
}

// The handlers keep this Api by pointer, so it must outlive the server. They copy the local
// lambdas, because requests arrive after Mount has returned.
void Api::Mount(httplib::Server& server) {
    server.set_payload_max_length(limits_.maxBody);
    // Every route: the address's rate limit, then the handler; refusals become their 4xx.
    auto route = [this](auto handler) {
        return [this, handler](const httplib::Request& req, httplib::Response& res) {
            try {
                double retry = 0;
                bool allowed;
                {
                    // The lock ends with this block, before the handler runs: authorise takes the
                    // same mutex from inside the handler, and requests should not queue behind
                    // each other's store work.
                    std::lock_guard lock(limitsMutex_);
                    allowed = byAddress_.Allow(req.remote_addr, double(now_()), &retry);
                }
                if (!allowed) {
                    // Cutting off the fraction and adding one never tells the caller to return too
                    // early: a wait of 2.7 s is sent as 3.
                    res.set_header("Retry-After", std::to_string(int64_t(retry) + 1));
                    throw Refusal(429, "too many requests from this address");
                }
                handler(req, res);
            } catch (const Refusal& r) {
                // Refusal is itself a std::exception, so this catch and the other specific ones
                // must stay above the general one, or every refusal would be answered with a 500.
                Reply(res, r.status, Json{{"error", r.what()}});
            } catch (const Json::exception& e) {
                Reply(res, 400, Json{{"error", std::string("malformed request: ") + e.what()}});
            } catch (const pqxx::broken_connection&) {
                Reply(res, 503, Json{{"error", "the store cannot be reached"}});
            } catch (const pqxx::data_exception& e) {
                Reply(res, 400, Json{{"error", "a value does not fit"}});
            } catch (const std::exception& e) {
                // The detail goes to the log only; the caller gets a fixed sentence.
                std::fprintf(stderr, "quillow-server: %s %s failed: %s\n", req.method.c_str(),
                             req.path.c_str(), e.what());
                Reply(res, 500, Json{{"error", "the server failed"}});
            }
        };
    };

    // The install must be known and the token the one it was given.
    auto authorise = [this](const Json& body) {
        const std::string install = Text(body, "install", 64);
        const std::string token = Text(body, "token", 128);
        if (!IsHex(install, 32)) throw Refusal(400, "\"install\" is not 32 lower-case hex digits");
        // The token is checked before the install's allowance is touched, so a post with a wrong
        // token cannot use up the real install's posts.
        if (!store_.CheckToken(install, HashToken(token)))
            throw Refusal(401, "unknown install or wrong token");
        double retry = 0;
        std::lock_guard lock(limitsMutex_);
        if (!byInstall_.Allow(install, double(now_()), &retry))
            throw Refusal(429, "too many posts from this install; try again in " +
                                   std::to_string(int64_t(retry) + 1) + " s");
        return install;
    };
    // Returns a reference into the body, so the caller must keep that body alive while it uses the
    // list. The size is tested before the events are walked.
    auto events = [this](const Json& body) -> const Json& {
        const auto it = body.find("events");
        if (it == body.end() || !it->is_array()) throw Refusal(400, "\"events\" is not a list");
        if (int(it->size()) > limits_.maxEventsPerBatch)
            throw Refusal(413,
                          "more than " + std::to_string(limits_.maxEventsPerBatch) + " events in one batch");
        for (const Json& e : *it)
            if (!e.is_object()) throw Refusal(400, "an event is not an object");
        return *it;
    };

    server.Get("/v1/health", route([this](const httplib::Request&, httplib::Response& res) {
                   Reply(res, 200, Json{{"ok", true}, {"schema", store_.SchemaVersion()}});
               }));

    server.Post("/v1/register", route([this](const httplib::Request& req, httplib::Response& res) {
                    const Json body = ParseBody(req);
                    const std::string install = Text(body, "install", 64);
                    if (!IsHex(install, 32))
                        throw Refusal(400, "\"install\" is not 32 lower-case hex digits");
                    // The name is optional here: absent, null and empty all skip the name check
                    // and register the install with an empty name.
                    std::string name = Text(body, "name", 200, false);
                    if (!name.empty()) {
                        const std::string why = WhyBadName(name);
                        if (!why.empty()) throw Refusal(400, why);
                    }
                    const std::string token = NewToken();
                    // The store receives only the hash. The reply below is the one place the plain
                    // token is given out, so the client has to keep it.
                    if (!store_.RegisterInstall(install, HashToken(token), name, req.remote_addr, now_()))
                        throw Refusal(409, "this install is registered already");
                    Reply(res, 201, Json{{"token", token}});
                }));

    server.Post("/v1/profile", route([this, authorise](const httplib::Request& req, httplib::Response& res) {
                    const Json body = ParseBody(req);
                    const std::string install = authorise(body);
                    const std::string name = Text(body, "name", 200);
                    const std::string why = WhyBadName(name);
                    if (!why.empty()) throw Refusal(400, why);
                    store_.SetName(install, name);
                    Reply(res, 200, Json{{"name", name}});
                }));

    // The score outbox's batches: each event one score of an endless game.
    server.Post(
        "/v1/scores", route([this, authorise, events](const httplib::Request& req, httplib::Response& res) {
            const Json body = ParseBody(req);
            const std::string install = authorise(body);
            const Json& list = events(body);
            int added = 0, seen = 0;
            Json refused = Json::array();
            // Read once, so the whole batch is judged and stored against the same moment.
            const int64_t now = now_();
            for (const Json& e : list) {
                // Read outside the inner try because a refusal is reported by its id. An event
                // without a usable id therefore fails the whole request with a 400.
                const int64_t id = Whole(e, "id", 1, INT64_MAX);
                try {
                    const Json params = e.value("params", Json::object());
                    if (!params.is_object()) throw Refusal(400, "\"params\" is not an object");
                    ScoreRecord s;
                    s.clientId = id;
                    s.clientTime = Text(e, "time", 40);
                    s.score = Whole(params, "score", 0, kMaxScore);
                    s.stages = int(Whole(params, "stages", 0, kMaxStages));
                    s.cleared = int(Whole(params, "cleared", 0, kMaxCleared));
                    s.game = Whole(params, "game", 1, INT64_MAX);
                    s.startedAt = Whole(params, "started", 1, INT64_MAX);
                    const std::string why = WhyUnreachable({s.score, s.stages, s.cleared, s.startedAt}, now);
                    if (!why.empty()) throw Refusal(422, why);
                    if (store_.AddScore(install, s, now))
                        ++added;
                    else
                        ++seen;
                } catch (const Refusal& r) {
                    // Only the reason is kept; the status thrown inside the loop is dropped, and
                    // the next score is still tried.
                    refused.push_back(Json{{"id", id}, {"reason", r.what()}});
                }
            }
            if (!refused.empty())
                std::fprintf(stderr, "quillow-server: %zu scores of %s refused, first: %s\n", refused.size(),
                             install.c_str(), refused[0]["reason"].get<std::string>().c_str());
            // Refused scores are answered, not failed: sending them again cannot change them.
            Reply(res, 200, Json{{"added", added}, {"duplicates", seen}, {"refused", refused}});
        }));

    // The analytics outbox's batches, stored once however often they are sent.
    server.Post(
        "/v1/events", route([this, authorise, events](const httplib::Request& req, httplib::Response& res) {
            const Json body = ParseBody(req);
            const std::string install = authorise(body);
            const Json& list = events(body);
            // Rows are gathered first and stored in one call after the loop, so one bad event
            // refuses the batch before anything is stored, unlike scores, which are taken one by
            // one.
            std::vector<StoredEvent> rows;
            for (const Json& e : list) {
                StoredEvent s;
                s.clientId = Whole(e, "id", 1, INT64_MAX);
                s.clientTime = Text(e, "time", 40);
                s.kind = Text(e, "kind", 20);
                if (s.kind != "analytics" && s.kind != "attribution")
                    throw Refusal(400, "event kind \"" + s.kind + "\" is neither analytics nor attribution");
                s.name = Text(e, "name", 200);
                s.params = e.value("params", Json::object());
                if (!s.params.is_object()) throw Refusal(400, "\"params\" is not an object");
                rows.push_back(std::move(s));
            }
            const int added = store_.AddEvents(install, rows, now_());
            // Whatever the store did not add counts as a duplicate: 5 sent and 3 added gives 2.
            Reply(res, 200, Json{{"stored", added}, {"duplicates", int(rows.size()) - added}});
        }));

    server.Get("/v1/leaderboard", route([this](const httplib::Request& req, httplib::Response& res) {
                   const auto board = ParseBoard(req.get_param_value("board"));
                   if (!board)
                       throw Refusal(400, "board \"" + req.get_param_value("board") +
                                              "\" is not daily, weekly or alltime");
                   int limit = 10;
                   if (req.has_param("limit")) {
                       const std::string text = req.get_param_value("limit");
                       char* end = nullptr;
                       const long v = std::strtol(text.c_str(), &end, 10);
                       // Each test catches a different input: empty text, trailing characters as
                       // in "10x", and numbers out of range such as 0.
                       if (text.empty() || *end || v < 1 || v > limits_.maxBoardRows)
                           throw Refusal(400, "limit \"" + text + "\" is not 1 to " +
                                                  std::to_string(limits_.maxBoardRows));
                       limit = int(v);
                   }
                   const std::string install = req.get_param_value("install");
                   if (!install.empty() && !IsHex(install, 32))
                       throw Refusal(400, "\"install\" is not 32 lower-case hex digits");
                   // The rows and the caller's own rank use this same start, so both describe one
                   // window.
                   const int64_t start = WindowStart(*board, now_());
                   Json rows = Json::array();
                   for (const BoardRow& r : store_.Top(start, limit, install))
                       rows.push_back(Json{{"rank", r.rank},
                                           {"name", r.name},
                                           {"score", r.score},
                                           {"time", r.reachedAt},
                                           {"mine", r.mine}});
                   // Stays null in the reply when no install is named or the store has no rank for
                   // it in this window.
                   Json me = nullptr;
                   if (!install.empty())
                       if (const auto rank = store_.Rank(start, install))
                           me = Json{{"rank", rank->rank}, {"score", rank->score}};
                   Reply(res, 200, Json{{"board", BoardName(*board)}, {"rows", rows}, {"me", me}});
               }));

    server.Get("/v1/config", route([this](const httplib::Request&, httplib::Response& res) {
                   Reply(res, 200, ServedConfig(store_.Config()));
               }));
}

}  // namespace quillow::server
