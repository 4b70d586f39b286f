// EndlessSettings: endless mode's designer values, scene.json's "endless" block.
// EndlessController carries them as a base; the scene reader fills them and the scene builder
// assigns them in one go.
#pragma once
#include <vector>

#include "platform/engine/math.h"

namespace quillow {

struct EndlessSettings {
    float boundary{};           // half-width of the play area
    std::vector<Color> colors;  // stage colours of the special skins; colour-offset modulus
};

}  // namespace quillow
