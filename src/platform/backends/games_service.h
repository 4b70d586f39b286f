// IGamesService: the games service with leaderboards: set-up (default client configuration,
// debug logging, active social platform), sign-in of the local player, score reports and the
// leaderboard screen. Results of sign-in and score reports arrive later on the main loop; calls
// are main loop only. LocalGamesService has no service behind it; RecordingGamesService lets a
// test choose each result and when it arrives.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/backends/held_completions.h"

namespace quillow {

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

    static IGamesService& Default();
    static void SetDefault(IGamesService* service);  // nullptr: back to LocalGamesService

private:
    static inline IGamesService* default_ = nullptr;
};

// No games service on this machine: sign-in and score reports fail, and asking for the
// leaderboard screen only logs that there is none.
class LocalGamesService final : public IGamesService {
public:
    void Initialize(bool debugLogging) override;
    void Authenticate(std::function<void(bool)> done) override;
    void ReportScore(int64_t score, const std::string& leaderboardId,
                     std::function<void(bool)> done) override;
    void ShowLeaderboard(const std::string& leaderboardId) override;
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

    bool signInSucceeds = true;
    bool reportSucceeds = true;
    HeldCompletions completions;

    int initializations = 0;
    bool debugLogged = false;
    int authentications = 0;
    std::vector<Score> scores;
    std::vector<std::string> leaderboardsShown;
};

}  // namespace quillow
