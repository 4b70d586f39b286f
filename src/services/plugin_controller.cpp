#include "services/plugin_controller.h"

#include <algorithm>

#include "core/level_controller.h"
#include "platform/engine/log.h"

namespace quillow {

void PluginController::Awake() {
    // The first one registers; a later one stays idle.
    if (!Instance) Instance = this;
}

void PluginController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void PluginController::ShowAds() { calls.push_back("ShowAds"); }

void PluginController::ShowAdsTapBlock() {
    calls.push_back("ShowAdsTapBlock");
    Log("ShowAdsTapBlock: interstitial asked for");
}

void PluginController::XemVideo(int ID, int /*xx*/) {
    calls.push_back("XemVideo:" + std::to_string(ID));
    // No advert service yet: the hint reward is paid as if the advert had been watched.
    if (ID == 2 && LevelController::instance) LevelController::instance->AutoEscape();
}

int PluginController::CountCalls(const std::string& call) const {
    return int(std::count(calls.begin(), calls.end(), call));
}

}  // namespace quillow
