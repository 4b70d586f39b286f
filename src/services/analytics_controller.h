// AnalyticsController: sends named events to the analytics service. So far it keeps every event
// in `events` (tests read them) and logs it; the service backend is wired in later. One per
// scene, registered in AnalyticsController::Instance when it awakes; main loop only.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace quillow {

class AnalyticsController : public Component {
public:
    static inline AnalyticsController* Instance = nullptr;

    std::vector<std::string> events;  // names sent, in order

    void Awake() override;
    void OnDestroy() override;

    void LogEvent(const std::string& eventName);
};

}  // namespace quillow
