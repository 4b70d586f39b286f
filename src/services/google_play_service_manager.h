// GooglePlayServiceManager: the games service (sign-in, leaderboard). This first version logs
// the request; the service comes with the leaderboard work. Registered in Instance.
#pragma once
#include "platform/engine/component.h"

namespace quillow {

class GooglePlayServiceManager : public Component {
public:
    static inline GooglePlayServiceManager* Instance = nullptr;

    int leaderboardRequests = 0;  // for the flow's scene tests

    void Awake() override;
    void OnDestroy() override;
    // Signs in when needed, then shows the leaderboard.
    void DoLoginAndLeaderboard();
};

}  // namespace quillow
