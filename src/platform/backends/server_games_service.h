// ServerGamesService: the games service when the studio's server is named in services.json.
// Scores go to the server's endless leaderboard through a durable outbox of their own (kept
// while offline, sent when the server answers); the leaderboard screen shows the server's
// daily, weekly and all-time boards with the player's row marked, or, when the server cannot be
// reached, says so and shows the local best. The local service keeps the local board and
// profile as before. Calls are main loop only; network work runs on one worker thread whose
// results come back through MainThreadQueue. Owned by the app for the run.
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/backends/event_outbox.h"
#include "platform/backends/games_service.h"

namespace quillow {

// Who this install is to the server: a random id made on first start, the token the server
// issued when it registered (empty until then), and the name shown on the boards.
struct ServerIdentity {
    std::string install;  // 32 lower-case hex digits
    std::string token;
    std::string name;
};

// The endless game the scores belong to: its own id, and when it began (seconds since 1970).
struct ServerRun {
    int64_t game = 0;
    int64_t started = 0;
};

struct ServerGamesOptions {
    std::string url;  // http(s)://host:port of quillow-server
    std::filesystem::path outboxFile;
    double httpTimeoutSeconds = 5;
    // Register when the game starts (the player shares usage data, whose batches need the
    // token); otherwise only once there is a score to send or a board to show.
    bool registerAtStart = false;
};

// One board as the leaderboard screen shows it.
struct LeaderboardView {
    std::string board;  // "daily", "weekly" or "alltime"
    std::vector<LeaderboardEntry> rows;
    std::optional<int64_t> myRank;  // the player's place on the board, also when below the rows
    std::optional<int64_t> myScore;
    bool offline = false;  // the server did not answer: rows are the local board
    std::string reason;    // why, for the screen and the log
};

class ServerGamesService final : public IGamesService {
public:
    using ViewPresenter = std::function<void(const LeaderboardView& view)>;
    using SaveIdentity = std::function<void(const ServerIdentity&)>;
    using SaveRun = std::function<void(const ServerRun&)>;

    // The service of the run when the studio's server is named; null otherwise.
    static ServerGamesService* Active() { return active_; }
    static void SetActive(ServerGamesService* service) { active_ = service; }

    // A 32-digit hex id from the system's random source.
    static std::string NewInstallId();

    ServerGamesService(ServerGamesOptions options, LocalGamesService& local, ServerIdentity identity,
                       ServerRun run, SaveIdentity saveIdentity, SaveRun saveRun);
    ~ServerGamesService() override;  // gives up a request in flight; queued scores stay in the outbox

    void Initialize(bool debugLogging) override;
    void Authenticate(std::function<void(bool)> done) override;
    void ReportScore(int64_t score, const std::string& leaderboardId,
                     std::function<void(bool)> done = {}) override;
    void ShowLeaderboard(const std::string& leaderboardId) override;
    void StartNewRun(const std::string& leaderboardId) override;
    void NoteGame(const ScoreContext& context) override { context_ = context; }

    // Fetches one board and hands it to the presenter (on the main loop).
    void ShowBoard(const std::string& board);
    void SetViewPresenter(ViewPresenter presenter) { presenter_ = std::move(presenter); }
    // Changes the shown name: kept at once, sent now (registering first when needed) and, when
    // the server did not answer, again before the next board is fetched.
    void SetName(const std::string& name);
    const ServerIdentity& identity() const { return identity_; }
    // Runs on the main loop once the install has its token (at once when it had one already):
    // the analytics outbox adds the identity to its batches then.
    void OnRegistered(std::function<void(const ServerIdentity&)> hook);
    EventOutbox* outbox() { return outbox_.get(); }

private:
    struct Reply {
        int status = 0;  // 0: no answer
        std::string body;
        std::string error;
    };
    Reply Call(const std::string& method, const std::string& path, const std::string& body);
    void Post(std::function<void()> job);  // to the worker
    void WorkerLoop();
    void EnsureRegistered();  // on the worker
    void SendName();          // on the worker
    void StartScoreSender();  // main loop, once a token is known

    ServerGamesOptions options_;
    LocalGamesService& local_;
    ServerIdentity identity_;
    ServerRun run_;
    SaveIdentity saveIdentity_;
    SaveRun saveRun_;
    ScoreContext context_;
    std::string boardId_;  // the local board shown when offline
    ViewPresenter presenter_;
    std::unique_ptr<EventOutbox> outbox_;
    bool senderStarted_ = false;
    std::vector<std::function<void(const ServerIdentity&)>> registeredHooks_;

    std::mutex mutex_;  // guards jobs_, stop_ and the worker's copy of the identity
    std::condition_variable cv_;
    std::deque<std::function<void()>> jobs_;
    bool stop_ = false;
    ServerIdentity workerIdentity_;
    bool nameUnsent_ = false;  // worker only
    std::shared_ptr<std::atomic<bool>> cancel_ = std::make_shared<std::atomic<bool>>(false);
    std::thread worker_;

    static inline ServerGamesService* active_ = nullptr;
};

}  // namespace quillow
