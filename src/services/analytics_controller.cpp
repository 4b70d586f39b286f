#include "services/analytics_controller.h"

#include <exception>

#include "platform/backends/analytics.h"
#include "platform/engine/log.h"

namespace quillow {

// The last one created wins.
void AnalyticsController::Awake() {
    Instance = this;
}

void AnalyticsController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void AnalyticsController::LogEvent(const std::string& eventName) {
    try {
        IAnalytics::Default().LogEvent(AnalyticsEvent{eventName, {}});
    } catch (const std::exception& e) {
        LogWarning(std::string("Analytics: ") + e.what());
    }
}

}  // namespace quillow
