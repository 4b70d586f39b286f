#include "services/leaderboard_service.h"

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

void LeaderboardService::Awake() {
    if (!Instance) Instance = this;
    loggedin = PlayerSettings::GamesLoggedIn();
    if (loggedin) DoLogin();
}

void LeaderboardService::Start() {
    // Every removal stores the endless score in the same commit as the stages, so the save
    // holds the best a kill may have kept from the board; the board ignores a score it has.
    const int stored = SavedBoards::Endless().score;
    if (stored > 0) Report(stored);
}

void LeaderboardService::OnDestroy() {
    FlushScore();
    if (Instance == this) Instance = nullptr;
}

void LeaderboardService::Update() {
    sinceReport_ += Time::unscaledDeltaTime();
    if (pending_ && sinceReport_ >= postInterval) FlushScore();
}

void LeaderboardService::OnApplicationFocus(bool hasFocus) {
    if (!hasFocus) FlushScore();
}

void LeaderboardService::OnApplicationPause(bool paused) {
    if (paused) FlushScore();
}

void LeaderboardService::OnApplicationQuit() {
    FlushScore();
}

void LeaderboardService::DoLogin() {
    if (!loggedin) return;
    firstLogin = true;
    IGamesService& games = IGamesService::Default();
    InitializeService(games);
    games.Authenticate([](bool) {});
}

void LeaderboardService::DoLoginAndLeaderboard() {
    if (loggedin) {
        ShowLeaderboard();
        return;
    }
    IGamesService& games = IGamesService::Default();
    InitializeService(games);
    ObjectRef<LeaderboardService> self(this);
    games.Authenticate([self](bool signedIn) {
        LeaderboardService* m = self.get();
        // A cancelled or failed sign-in leaves everything as it was; the next press tries again.
        if (!m || !signedIn) return;
        m->loggedin = true;
        PlayerSettings::SetGamesLoggedIn();
        m->ShowLeaderboard();
    });
}

void LeaderboardService::ShowLeaderboard() {
    // The board shows what the player has reached, including a score still held back.
    FlushScore();
    IGamesService::Default().ShowLeaderboard(android_leaderboardId);
}

void LeaderboardService::PostScoreToLeaderboard(int score) {
    pending_ = score;
    if (sinceReport_ >= postInterval) FlushScore();
}

void LeaderboardService::FlushScore() {
    if (!pending_) return;
    const int score = *pending_;
    pending_.reset();
    Report(score);
}

void LeaderboardService::NewGame() {
    FlushScore();
    IGamesService::Default().StartNewRun(android_leaderboardId);
}

void LeaderboardService::Report(int score) {
    sinceReport_ = 0.f;
    const SavedBoards::EndlessGame game = SavedBoards::Endless();
    IGamesService::Default().NoteGame(ScoreContext{game.stageCount, game.cleared});
    IGamesService::Default().ReportScore(score, android_leaderboardId, [](bool) {});
}

}  // namespace quillow
