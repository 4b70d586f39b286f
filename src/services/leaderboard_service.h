// LeaderboardService: the games service (sign-in, leaderboard, score posts) through
// IGamesService (the default at the moment of each call); results are handled on the main
// loop. The first one registers in Instance when it awakes. Score posts are coalesced: at most
// one report every postInterval seconds, the latest score going out when the game is sent away,
// and a best that a kill kept from the board is posted from the save at the next start.
#pragma once
#include <optional>
#include <string>

#include "platform/engine/component.h"
#include "services/leaderboard_settings.h"

namespace quillow {

class LeaderboardService : public Component, public LeaderboardSettings {
public:
    static inline LeaderboardService* Instance = nullptr;

    std::string ios_leaderboardId;  // another platform's id; nothing uses it
    bool loggedin = false;          // signed in, this launch or before
    bool firstLogin = false;        // a silent sign-in was started
    float postInterval = 2.f;       // seconds between two score reports of a fast player

    void Awake() override;
    void Start() override;   // posts the stored endless score a kill may have kept back
    void Update() override;  // sends a held-back score once the interval has passed
    void OnDestroy() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // Silent sign-in at start, for a player who signed in before.
    void DoLogin();
    // Signs in when needed, then shows the leaderboard; a failed sign-in shows nothing.
    void DoLoginAndLeaderboard();
    void ShowLeaderboard();
    // Reports the endless score (whether or not the player is signed in); the result is ignored.
    void PostScoreToLeaderboard(int score);
    // Sends a held-back score now.
    void FlushScore();
    // A new endless game begins: the old one's held-back best goes out first, and the next
    // score starts an entry of its own, whatever it is.
    void NewGame();

private:
    void Report(int score);
    std::optional<int> pending_;  // the latest score not reported yet
    float sinceReport_ = 1e9f;    // seconds since the last report
};

}  // namespace quillow
