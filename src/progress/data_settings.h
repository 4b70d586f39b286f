// DataSettings: the progress store's designer values, scene.json's "data" block. Data carries
// them as a base, so its code names them directly; the scene reader fills them and the scene
// builder assigns them in one go. Remote configuration may replace the new-player flags.
#pragma once
#include <vector>

#include "platform/engine/math.h"

namespace quillow {

struct DataSettings {
    int puzzleNum{};                       // number of picture puzzles (2 to 4)
    int firstSkin{};                       // skin of the first coin unlock
    int music{}, haptic{};                 // new player's music and vibration flags
    std::vector<Color> textStatusColors;   // 0: locked level entry, 1: playable entry
    std::vector<Color> blockStatusColors;  // 0: wrong tap, 1: block sent away (colour feedback)
};

}  // namespace quillow
