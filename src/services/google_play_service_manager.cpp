#include "services/google_play_service_manager.h"

#include "platform/backends/games_service.h"
#include "platform/engine/object.h"
#include "platform/prefs/player_prefs.h"
#include "progress/stored_keys.h"

namespace quillow {

void GooglePlayServiceManager::Awake() {
    if (!Instance) Instance = this;
}

void GooglePlayServiceManager::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void GooglePlayServiceManager::DoLoginAndLeaderboard() {
    if (loggedin) {
        ShowLeaderboard();
        return;
    }
    IGamesService& games = IGamesService::Default();
    games.Initialize(true);
    ObjectRef<GooglePlayServiceManager> self(this);
    games.Authenticate([self](bool signedIn) {
        GooglePlayServiceManager* m = self.get();
        // A cancelled or failed sign-in leaves everything as it was; the next press tries again.
        if (!m || !signedIn) return;
        m->loggedin = true;
        PlayerPrefs::SetInt(keys::kLoginGG, 1);
        m->ShowLeaderboard();
    });
}

void GooglePlayServiceManager::ShowLeaderboard() {
    IGamesService::Default().ShowLeaderboard(android_leaderboardId);
}

}  // namespace quillow
