// GooglePlayServiceManager: the games service (sign-in, leaderboard) through IGamesService
// (the default at the moment of each call); sign-in results are handled on the main loop.
// The first one registers in Instance when it awakes.
#pragma once
#include <string>

#include "platform/engine/component.h"

namespace quillow {

class GooglePlayServiceManager : public Component {
public:
    static inline GooglePlayServiceManager* Instance = nullptr;

    // The top endless score leaderboard of the maker's account, set from the service settings.
    std::string android_leaderboardId;
    bool loggedin = false;  // signed in this launch

    void Awake() override;
    void OnDestroy() override;
    // Signs in when needed, then shows the leaderboard; a failed sign-in shows nothing.
    void DoLoginAndLeaderboard();
    void ShowLeaderboard();
};

}  // namespace quillow
