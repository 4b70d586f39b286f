#include "modes/endless/endless_controller.h"

#include "platform/engine/log.h"

namespace quillow {

void EndlessController::Awake() {
    if (!Instance) Instance = this;
}

void EndlessController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void EndlessController::LoadEndlessLevel() {
    ++loadCount;
    Log("EndlessController: the endless stages are not built yet");
}

}  // namespace quillow
