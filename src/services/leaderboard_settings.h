// LeaderboardSettings: the games service's values, scene.json's "leaderboard" block (the app
// replaces the id with the maker's own from the service settings). LeaderboardService
// carries them as a base; the scene builder assigns them in one go.
#pragma once
#include <string>

namespace quillow {

struct LeaderboardSettings {
    // The top endless score leaderboard of the maker's account (a placeholder of its form).
    std::string android_leaderboardId;
};

}  // namespace quillow
