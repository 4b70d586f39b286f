// LevelControllerSettings: the level controller's designer values, scene.json's
// "levelController" block. LevelController carries them as a base, so its code names them
// directly; the scene reader fills them and the scene builder assigns them in one go.
#pragma once
#include <string>
#include <vector>

namespace quillow {

struct LevelControllerSettings {
    std::vector<std::string> levelsFile;  // level resource names per difficulty
    int maxLevel{};
    float moveTime{};                      // copied into every spawned block
    float hiddingSpeed{};                  // hand fade, alpha per second
    int multi{};                           // the editor's multi-exit generator: exits per block
    std::vector<int> startIds, escapeIds;  // the editor's challenge generator: seed cells, their codes
};

}  // namespace quillow
