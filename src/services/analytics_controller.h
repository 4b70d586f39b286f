// AnalyticsController: sends named events to the analytics service (IAnalytics::Default at the
// moment of sending), and the service's login event when the scene starts; a failing service is
// logged, never passed on, except by the form with an EventParam list. One per scene,
// registered in AnalyticsController::Instance when it awakes; main loop only.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "core/board_events.h"
#include "platform/engine/component.h"

namespace quillow {

// One numeric parameter of an event.
struct EventParam {
    EventParam(std::string paramName, float value) : ParamName(std::move(paramName)), Value(value) {}
    std::string ParamName;
    float Value;
};

class AnalyticsController : public Component {
public:
    static inline const std::string WATCH_ADS = "watch_ads";
    static inline const std::string WATCH_ADS_TYPE = "type";
    static inline AnalyticsController* Instance = nullptr;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void LogEvent(const std::string& eventName);
    void LogRewardEvent();
    void LogInterEvent();
    // The event eventName + "_" + subName with one numeric parameter per record, in order. A
    // failing service reaches the caller.
    void LogEvent(const std::string& eventName, const std::string& subName,
                  const std::vector<EventParam>& eventParams);
    void LogEvent(const std::string& eventName, const std::string& paramName, float paramValue);
    void LogEvent(const std::string& eventName, const std::string& paramName, const std::string& paramValue);
    void LogEvent(const std::string& eventName, const std::string& paramName, const char* paramValue) {
        LogEvent(eventName, paramName, std::string(paramValue));
    }

    // The player's "Share anonymous usage data" choice: off until the player has said yes (the
    // consent card, or the settings switch). Off, the desktop outbox keeps and sends nothing
    // and drops what still waits.
    static bool ShareUsageData();
    static bool ShareUsageDataAsked();
    static void SetShareUsageData(bool on);

private:
    Subscription boardCleared_;  // the registered one reports each cleared board
};

}  // namespace quillow
