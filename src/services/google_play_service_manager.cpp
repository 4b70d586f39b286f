#include "services/google_play_service_manager.h"

#include "platform/engine/log.h"

namespace quillow {

void GooglePlayServiceManager::Awake() {
    if (!Instance) Instance = this;
}

void GooglePlayServiceManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GooglePlayServiceManager::DoLoginAndLeaderboard() {
    ++leaderboardRequests;
    Log("GooglePlayServiceManager: leaderboard requested (no games service in this build)");
}

}  // namespace quillow
