#include "services/google_play_service_manager.h"

#include "platform/backends/games_service.h"
#include "platform/engine/object.h"
#include "platform/engine/time.h"
#include "progress/player_settings.h"
#include "progress/saved_boards.h"

namespace quillow {

namespace {

void InitializeService(IGamesService& games) {
    // Default client configuration, debug logging on, the active social platform.
    games.Initialize(true);
}

}  // namespace

void GooglePlayServiceManager::Awake() {
    if (!Instance) Instance = this;
    loggedin = PlayerSettings::GamesLoggedIn();
    if (loggedin) DoLogin();
}

void GooglePlayServiceManager::Start() {
    // Every removal stores the endless score in the same commit as the stages, so the save
    // holds the best a kill may have kept from the board; the board ignores a score it has.
    const int stored = SavedBoards::Endless().score;
    if (stored > 0) Report(stored);
}

void GooglePlayServiceManager::OnDestroy() {
    FlushScore();
    if (Instance == this) Instance = nullptr;
}

void GooglePlayServiceManager::Update() {
    sinceReport_ += Time::unscaledDeltaTime();
    if (pending_ && sinceReport_ >= postInterval) FlushScore();
}

void GooglePlayServiceManager::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) FlushScore();
}

void GooglePlayServiceManager::OnApplicationPause(bool paused) {
    if (paused) FlushScore();
}

void GooglePlayServiceManager::OnApplicationQuit() {
    FlushScore();
}

void GooglePlayServiceManager::DoLogin() {
    if (!loggedin) return;
    firstLogin = true;
    IGamesService& games = IGamesService::Default();
    InitializeService(games);
    games.Authenticate([](bool) {});
}

void GooglePlayServiceManager::DoLoginAndLeaderboard() {
    if (loggedin) {
        ShowLeaderboard();
        return;
    }
    IGamesService& games = IGamesService::Default();
    InitializeService(games);
    ObjectRef<GooglePlayServiceManager> self(this);
    games.Authenticate([self](bool signedIn) {
        GooglePlayServiceManager* m = self.get();
        // A cancelled or failed sign-in leaves everything as it was; the next press tries again.
        if (!m || !signedIn) return;
        m->loggedin = true;
        PlayerSettings::SetGamesLoggedIn();
        m->ShowLeaderboard();
    });
}

void GooglePlayServiceManager::ShowLeaderboard() {
    // The board shows what the player has reached, including a score still held back.
    FlushScore();
    IGamesService::Default().ShowLeaderboard(android_leaderboardId);
}

void GooglePlayServiceManager::PostScoreToLeaderboard(int score) {
    pending_ = score;
    if (sinceReport_ >= postInterval) FlushScore();
}

void GooglePlayServiceManager::FlushScore() {
    if (!pending_) return;
    const int score = *pending_;
    pending_.reset();
    Report(score);
}

void GooglePlayServiceManager::Report(int score) {
    sinceReport_ = 0.f;
    IGamesService::Default().ReportScore(score, android_leaderboardId, [](bool) {});
}

}  // namespace quillow
