// PopupCompleteSettings: the level-end popup's designer values, scene.json's "popupComplete"
// block. PopupComplete carries them as a base; the scene builder assigns them in one go.
#pragma once
#include <string>
#include <vector>

namespace quillow {

struct PopupCompleteSettings {
    std::vector<std::string> congratStrs;  // congratulation phrases
};

}  // namespace quillow
