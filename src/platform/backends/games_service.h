// IGamesService: the games service with leaderboards: set-up (default client configuration,
// debug logging, active social platform), sign-in of the local player, score reports and the
// leaderboard screen. Results of sign-in and score reports arrive later on the main loop; calls
// are main loop only. LocalGamesService keeps a local profile and leaderboard on this machine;
// RecordingGamesService lets a test choose each result and when it arrives.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/held_completions.h"

namespace quillow {

// What a score report tells about the endless game it comes from, for a server that checks
// whether the score could have been reached.
struct ScoreContext {
    int stages = 0;   // stages the board holds
    int cleared = 0;  // boards emptied and rebuilt in this game
};

class IGamesService {
public:
    virtual ~IGamesService() = default;
    // Builds the default client configuration, initialises with it, switches debug logging on
    // when asked and makes the service the active social platform.
    virtual void Initialize(bool debugLogging) = 0;
    virtual void Authenticate(std::function<void(bool signedIn)> done) = 0;
    virtual void ReportScore(int64_t score, const std::string& leaderboardId,
                             std::function<void(bool reported)> done = {}) = 0;
    virtual void ShowLeaderboard(const std::string& leaderboardId) = 0;
    // The player began a new run: the next score reported is its own entry, even one equal to
    // or above the last. A service that keeps one best per player has nothing to do.
    virtual void StartNewRun(const std::string& leaderboardId) { (void)leaderboardId; }
    // The game the next reports belong to; a service that checks nothing ignores it.
    virtual void NoteGame(const ScoreContext& context) { (void)context; }

    static IGamesService& Default();
    static void SetDefault(IGamesService* service);  // nullptr: back to LocalGamesService::Shared()

private:
    static inline IGamesService* default_ = nullptr;
};

// One row of a leaderboard as the local backend keeps it.
struct LeaderboardEntry {
    int64_t score = 0;
    int64_t time = 0;     // when the score was reached, seconds since 1970 (UTC)
    std::string player;   // the local profile's name
    bool latest = false;  // the run being played (the last one reported)
};

// The desktop's games service: a local player profile and a local leaderboard kept in SQLite
// in leaderboard.db beside the save (in memory when the save is). Sign-in signs the profile
// in (named after the desktop user); each leaderboard keeps one row per run with its best
// score and the date it was reached, a run ending when a lower score is reported or a new run
// is started (kept in the file, so it holds across launches). Showing
// the leaderboard hands the top rows to the presenter the game set, on the main loop.
class LocalGamesService final : public IGamesService {
public:
    static constexpr const char* kFileName = "leaderboard.db";
    static constexpr int kShownRows = 10;
    using Presenter =
        std::function<void(const std::string& leaderboardId, std::vector<LeaderboardEntry> rows)>;

    LocalGamesService();
    ~LocalGamesService() override;
    // The instance Default() returns when no other backend is set.
    static LocalGamesService& Shared();

    void Initialize(bool debugLogging) override;
    void Authenticate(std::function<void(bool)> done) override;
    void ReportScore(int64_t score, const std::string& leaderboardId,
                     std::function<void(bool)> done = {}) override;
    void ShowLeaderboard(const std::string& leaderboardId) override;
    void StartNewRun(const std::string& leaderboardId) override;

    // The screen that shows a leaderboard; none: ShowLeaderboard only logs.
    void SetPresenter(Presenter presenter) { presenter_ = std::move(presenter); }
    // The best rows first (ties: the earlier first), at most `limit`.
    std::vector<LeaderboardEntry> TopScores(const std::string& leaderboardId, int limit = kShownRows);
    bool SignedIn();
    // Opens `file` instead of the one beside the save (":memory:" for none); for tests.
    bool OpenFile(const std::string& file);
    // Rows written to the file since it was opened: the cost a fast player's posts make.
    int WriteCount() const { return writes_; }

private:
    struct Db;
    bool Ready();
    std::unique_ptr<Db> db_;
    Presenter presenter_;
    int writes_ = 0;
};

// Sign-in answers signInSucceeds and reports answer reportSucceeds, both read when asked;
// completions pass through `completions`. The backend must outlive what it handed out.
class RecordingGamesService final : public IGamesService {
public:
    struct Score {
        int64_t score;
        std::string leaderboardId;
    };

    void Initialize(bool debugLogging) override {
        ++initializations;
        debugLogged = debugLogged || debugLogging;
    }
    void Authenticate(std::function<void(bool)> done) override {
        ++authentications;
        completions.Complete([done = std::move(done), ok = signInSucceeds] {
            if (done) done(ok);
        });
    }
    void ReportScore(int64_t score, const std::string& leaderboardId,
                     std::function<void(bool)> done) override {
        scores.push_back(Score{score, leaderboardId});
        completions.Complete([done = std::move(done), ok = reportSucceeds] {
            if (done) done(ok);
        });
    }
    void ShowLeaderboard(const std::string& leaderboardId) override {
        leaderboardsShown.push_back(leaderboardId);
    }
    void StartNewRun(const std::string& leaderboardId) override {
        runsStarted.push_back({int(scores.size()), leaderboardId});
    }

    bool signInSucceeds = true;
    bool reportSucceeds = true;
    HeldCompletions completions;

    int initializations = 0;
    bool debugLogged = false;
    int authentications = 0;
    std::vector<Score> scores;
    std::vector<std::string> leaderboardsShown;
    struct Run {
        int afterScores;  // how many scores had been reported when the run began
        std::string leaderboardId;
    };
    std::vector<Run> runsStarted;
};

}  // namespace quillow
