/*
 * Keeps scores and leaderboards working locally while exchanging them with a server in the
 * background. A score goes to the local service first and then into an outbox on disk, whose
 * sender starts once the install holds a token. Registration, board requests and name changes run
 * as jobs on one worker thread, in the order they were posted, and their results return through
 * the main-loop queue. The main loop works with identity_, while the worker reads workerIdentity_
 * under mutex_, so a change of name or token has to reach both copies.
 */
#include "platform/backends/server_games_service.h"

#include <chrono>
#include <fstream>
#include <nlohmann/json.hpp>

#include "platform/backends/http_deadline.h"
#include "platform/engine/log.h"
#include "platform/engine/main_thread_queue.h"

namespace quillow {

namespace {

using Json = nlohmann::json;

int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Splits a server URL into the part a client connects to and a path prefix for its requests. A URL
// ending in host:8080/api/ gives an origin ending in host:8080 and the base /api, so adding
// /v1/register yields /api/v1/register without a double slash. The search starts after the
// scheme's own slashes, and a URL without a path gives an empty base.
void SplitUrl(const std::string& url, std::string* origin, std::string* base) {
    const size_t scheme = url.find("://");
    const size_t slash = url.find('/', scheme == std::string::npos ? 0 : scheme + 3);
    *origin = url.substr(0, slash);
    *base = slash == std::string::npos ? "" : url.substr(slash);
    while (!base->empty() && base->back() == '/') base->pop_back();
}

}  // namespace

// Returns 16 bytes as 32 lowercase hex digits.
std::string ServerGamesService::NewInstallId() {
    std::ifstream random("/dev/urandom", std::ios::binary);
    unsigned char bytes[16] = {};
    random.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    if (!random) {  // no random source: the clock and the address of a local still differ per install
        const uint64_t t = uint64_t(std::chrono::steady_clock::now().time_since_epoch().count()) ^
                           uint64_t(reinterpret_cast<uintptr_t>(&random));
        // The eight bytes of t are used twice, and the index term makes the two halves differ:
        // bytes 1 and 9 share one byte of t but are mixed with 37 and 77 (333 modulo 256).
        for (int i = 0; i < 16; ++i) bytes[i] = uint8_t(t >> ((i % 8) * 8)) ^ uint8_t(i * 37);
    }
    static const char* digits = "0123456789abcdef";
    std::string id;
    for (unsigned char b : bytes) {
        // The high half of the byte comes first, so 0xAF becomes "af".
        id += digits[b >> 4];
        id += digits[b & 15];
    }
    return id;
}

// The identity parameter has already been moved from when the worker's copy is made, which is why
// that copy is taken from identity_.
ServerGamesService::ServerGamesService(ServerGamesOptions options, LocalGamesService& local,
                                       ServerIdentity identity, ServerRun run, SaveIdentity saveIdentity,
                                       SaveRun saveRun)
    : options_(std::move(options)),
      local_(local),
      identity_(std::move(identity)),
      run_(run),
      saveIdentity_(std::move(saveIdentity)),
      saveRun_(std::move(saveRun)),
      workerIdentity_(identity_) {
    OutboxOptions outbox(options_.outboxFile);
    outbox.endpoint = options_.url + "/v1/scores";
    outbox.batchSize = 50;
    outbox.firstRetrySeconds = 2;
    outbox.maxRetrySeconds = 300;
    outbox.httpTimeoutSeconds = options_.httpTimeoutSeconds;
    std::string error;
    outbox_ = EventOutbox::Open(outbox, &error);
    // A missing outbox is not fatal: boards and names still work, and ReportScore stops after the
    // local report.
    if (!outbox_) LogError("Leaderboard: the score outbox cannot be used, scores stay local: " + error);
    // Started in the body, when the members are constructed, because WorkerLoop uses the mutex,
    // the condition variable and the queue at once.
    worker_ = std::thread([this] { WorkerLoop(); });
    // Nothing reaches the server before there is a reason: a score, a board, or shared usage
    // data. Scores kept from an offline session are one.
    if (!identity_.token.empty())
        StartScoreSender();
    else if (options_.registerAtStart || (outbox_ && outbox_->PendingCount() > 0))
        Post([this] { EnsureRegistered(); });
}

// Jobs capture this, so the worker must be joined before the members go. Setting stop_ under the
// mutex keeps the worker from missing the wake-up between its check and its wait. Setting it
// before cancel_ means that no further job begins once a cancelled request returns. Jobs still
// queued are dropped.
ServerGamesService::~ServerGamesService() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        jobs_.clear();
    }
    cancel_->store(true);
    cv_.notify_all();
    if (worker_.joinable()) worker_.join();
}

// Queues a job for the worker; after shutdown has begun the job is discarded without notice.
void ServerGamesService::Post(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        if (stop_) return;
        jobs_.push_back(std::move(job));
    }
    cv_.notify_one();
}

void ServerGamesService::WorkerLoop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            cv_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
            // Tested before the queue is read, so stopping wins over waiting jobs.
            if (stop_) return;
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs with the mutex released: jobs such as EnsureRegistered lock it themselves, and the
        // main loop can go on posting during a slow request.
        job();
    }
}

// Makes one blocking request for a worker job, under a single deadline. A status of 0 means there
// is no usable HTTP answer and error says why; callers rely on this to tell an unreachable server
// from a refusal.
ServerGamesService::Reply ServerGamesService::Call(const std::string& method, const std::string& path,
                                                   const std::string& body) {
    std::string origin, base;
    SplitUrl(options_.url, &origin, &base);
    auto client = MakeServerClient(origin, options_.httpTimeoutSeconds);
    const auto timeout = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::duration<double>(options_.httpTimeoutSeconds));
    struct Result {
        httplib::Result result{nullptr, httplib::Error::Unknown};
    };
    // The result has shared ownership and the request's strings are captured by value, so the
    // callback borrows nothing from this stack frame. The result is read further down only when
    // the request neither timed out nor was cancelled.
    auto out = std::make_shared<Result>();
    const std::string fullPath = base + path;
    const HttpEnd end = RunWithDeadline(
        client,
        [out, method, fullPath, body](httplib::Client& c) {
            out->result = method == "GET" ? c.Get(fullPath.c_str())
                                          : c.Post(fullPath.c_str(), body, "application/json");
        },
        std::chrono::steady_clock::now() +
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(timeout),
        cancel_);
    Reply reply;
    if (end == HttpEnd::TimedOut) {
        reply.error =
            "the server did not answer within " + std::to_string(int(options_.httpTimeoutSeconds)) + " s";
    } else if (end == HttpEnd::Cancelled) {
        reply.error = "the game is closing";
    } else if (!out->result) {
        reply.error = "cannot reach " + origin + " (" + httplib::to_string(out->result.error()) + ")";
    } else {
        // An answer above 262144 bytes loses this status again and is reported as 0, so callers
        // handle it like a server that did not answer.
        reply.status = out->result->status;
        // The boards are small; a larger answer is not one this server sends.
        if (out->result->body.size() > 256 * 1024)
            reply = {0, {}, "the server's answer is too large"};
        else
            reply.body = out->result->body;
    }
    return reply;
}

void ServerGamesService::Initialize(bool debugLogging) {
    local_.Initialize(debugLogging);
}

// Runs on the worker. Several of these jobs may be queued at once; since they run one after
// another, those following a success find the token and return without a request.
void ServerGamesService::EnsureRegistered() {
    ServerIdentity id;
    {
        std::lock_guard lock(mutex_);
        // Works on a copy so that the mutex is not held during the network call, which would block
        // SetName and Post on the main loop.
        id = workerIdentity_;
    }
    if (!id.token.empty()) return;
    Json request{{"install", id.install}};
    if (!id.name.empty()) request["name"] = id.name;
    const Reply r = Call("POST", "/v1/register", request.dump());
    if (r.status != 201) {
        const Json body = Json::parse(r.body, nullptr, false);
        const std::string why = r.status ? "HTTP " + std::to_string(r.status) +
                                               (body.is_object() ? ": " + body.value("error", "") : "")
                                         : r.error;
        LogWarning("Leaderboard: registering with " + options_.url + " failed (" + why +
                   "); scores wait in the outbox");
        return;
    }
    // Parsing without exceptions turns a malformed body into a discarded value, which is not an
    // object and so leaves the token empty. The install then stays unregistered, and a later job
    // tries again.
    const Json body = Json::parse(r.body, nullptr, false);
    const std::string token = body.is_object() ? body.value("token", "") : "";
    if (token.empty()) return;
    {
        std::lock_guard lock(mutex_);
        // The worker's copy is set at once, so a SendName job next in the queue can already use
        // the token. The main loop's copy follows when the posted step runs.
        workerIdentity_.token = token;
    }
    MainThreadQueue::Post([this, token] {
        identity_.token = token;
        if (saveIdentity_) saveIdentity_(identity_);
        Log("Leaderboard: this install is registered with " + options_.url);
        StartScoreSender();
    });
}

// Needs identity_.token to be set. The hooks run even when there is no outbox, and the batch
// fields are filled in before sending starts, so the first batch carries them.
void ServerGamesService::StartScoreSender() {
    for (const auto& hook : registeredHooks_) hook(identity_);
    if (!outbox_ || senderStarted_) return;
    outbox_->SetBatchField("install", identity_.install);
    outbox_->SetBatchField("token", identity_.token);
    senderStarted_ = outbox_->StartSending();
}

// A hook added after registration runs immediately; one added earlier runs from StartScoreSender
// once the token reaches the main loop.
void ServerGamesService::OnRegistered(std::function<void(const ServerIdentity&)> hook) {
    if (!identity_.token.empty()) hook(identity_);
    registeredHooks_.push_back(std::move(hook));
}

void ServerGamesService::Authenticate(std::function<void(bool)> done) {
    local_.Authenticate(std::move(done));
}

// The done callback belongs to the local service, so it says nothing about delivery to the server.
// Scores reported within one run share the same game and started values.
void ServerGamesService::ReportScore(int64_t score, const std::string& leaderboardId,
                                     std::function<void(bool)> done) {
    boardId_ = leaderboardId;
    local_.ReportScore(score, leaderboardId, std::move(done));
    if (!outbox_) return;
    if (run_.game == 0) StartNewRun(leaderboardId);
    nlohmann::ordered_json params;
    params["score"] = score;
    params["stages"] = context_.stages;
    params["cleared"] = context_.cleared;
    params["game"] = run_.game;
    params["started"] = run_.started;
    outbox_->Append("score", "endless", params);
    // Without a token the rows wait; registering is tried again with each score.
    if (identity_.token.empty()) Post([this] { EnsureRegistered(); });
}

// The game number always rises, even if the clock stands still or is set back: after game 1000, a
// clock reading of 1000 or 400 gives 1001.
void ServerGamesService::StartNewRun(const std::string& leaderboardId) {
    // With no run yet, the local service is not told. ReportScore gets here after its local
    // report, and that score must not be followed by a new local run.
    if (run_.game != 0) local_.StartNewRun(leaderboardId);
    const int64_t now = NowSeconds();
    // Milliseconds make two games begun in one second two games.
    run_.game = std::max(run_.game + 1, int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                    std::chrono::system_clock::now().time_since_epoch())
                                                    .count()));
    run_.started = now;
    if (saveRun_) saveRun_(run_);
}

void ServerGamesService::ShowLeaderboard(const std::string& leaderboardId) {
    // Remembered for the offline fallback, which looks up the local scores by this id; the server
    // is asked by board name instead.
    boardId_ = leaderboardId;
    ShowBoard("alltime");
}

void ServerGamesService::ShowBoard(const std::string& board) {
    // Copied here because the job runs on the worker, which must not read identity_.
    const std::string install = identity_.install;
    // Queued ahead of the board request, so registering is tried first. The board is fetched
    // whatever comes of it, as the request carries no token.
    if (identity_.token.empty()) Post([this] { EnsureRegistered(); });
    Post([this, board, install] {
        // The flag is set and read in worker jobs, so it needs no lock.
        if (nameUnsent_) SendName();
        const Reply r = Call("GET",
                             "/v1/leaderboard?board=" + board + "&limit=" +
                                 std::to_string(LocalGamesService::kShownRows) + "&install=" + install,
                             "");
        LeaderboardView view;
        view.board = board;
        const Json body = Json::parse(r.body, nullptr, false);
        if (r.status == 200 && body.is_object() && body.contains("rows") && body["rows"].is_array()) {
            for (const Json& row : body["rows"]) {
                if (!row.is_object()) continue;
                LeaderboardEntry e;
                e.score = row.value("score", int64_t(0));
                e.time = row.value("time", int64_t(0));
                e.player = row.value("name", std::string());
                e.latest = row.value("mine", false);
                view.rows.push_back(std::move(e));
            }
            // The player's own rank is optional; without it the view keeps its initial values.
            if (body.contains("me") && body["me"].is_object()) {
                view.myRank = body["me"].value("rank", int64_t(0));
                view.myScore = body["me"].value("score", int64_t(0));
            }
        } else {
            // Covers more than a lost connection: an error status, or a 200 whose body has no rows
            // array, also leads to the local scores.
            view.offline = true;
            view.reason = r.status ? "the server answered HTTP " + std::to_string(r.status) : r.error;
        }
        // The local scores are read here rather than in the job, which keeps local_ on the main
        // loop. The lambda is mutable because it fills the rows of its own copy of the view.
        MainThreadQueue::Post([this, view]() mutable {
            if (view.offline) {
                LogWarning("Leaderboard: offline (" + view.reason + "); showing the local best");
                view.rows = local_.TopScores(boardId_);
            }
            if (presenter_) presenter_(view);
        });
    });
}

void ServerGamesService::SetName(const std::string& name) {
    identity_.name = name;
    if (saveIdentity_) saveIdentity_(identity_);
    {
        std::lock_guard lock(mutex_);
        workerIdentity_.name = name;
    }
    // Registering sends the name; a token that arrives meanwhile is read when the job runs.
    Post([this] { EnsureRegistered(); });
    // Follows the registration job on purpose: if that succeeded, the token is there, and if it
    // failed, SendName returns without a request.
    Post([this] { SendName(); });
}

// Runs on the worker and reads the name when the job starts, so after two quick changes the first
// job may already send the newer name.
void ServerGamesService::SendName() {
    ServerIdentity id;
    {
        std::lock_guard lock(mutex_);
        id = workerIdentity_;
    }
    if (id.token.empty()) return;  // not registered yet: registering sends the name
    const Reply r = Call("POST", "/v1/profile",
                         Json{{"install", id.install}, {"token", id.token}, {"name", id.name}}.dump());
    // Unanswered, it goes again before the next board is fetched; a refusal would be refused again.
    nameUnsent_ = r.status == 0;
    if (r.status != 200) {
        const Json body = Json::parse(r.body, nullptr, false);
        const std::string why = r.status ? "HTTP " + std::to_string(r.status) +
                                               (body.is_object() ? ": " + body.value("error", "") : "")
                                         : r.error;
        LogWarning("Leaderboard: the server did not take the new name (" + why + ")");
    }
}

}  // namespace quillow
