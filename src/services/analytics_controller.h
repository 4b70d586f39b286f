// AnalyticsController: sends named events to the analytics service (IAnalytics::Default at the
// moment of sending); a failing service is logged, never passed on. One per scene, registered
// in AnalyticsController::Instance when it awakes; main loop only.
#pragma once
#include <string>

#include "platform/engine/component.h"

namespace quillow {

class AnalyticsController : public Component {
public:
    static inline AnalyticsController* Instance = nullptr;

    void Awake() override;
    void OnDestroy() override;

    void LogEvent(const std::string& eventName);
};

}  // namespace quillow
