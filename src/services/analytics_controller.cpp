#include "services/analytics_controller.h"

#include "platform/engine/log.h"

namespace quillow {

void AnalyticsController::Awake() { Instance = this; }  // the last one created wins

void AnalyticsController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void AnalyticsController::LogEvent(const std::string& eventName) {
    events.push_back(eventName);
    Log("Analytics event " + eventName);
}

}  // namespace quillow
