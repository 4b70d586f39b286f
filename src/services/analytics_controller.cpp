/*
 * Forwards named events to the analytics backend and keeps the player's choice about sharing usage
 * data. Events come from direct calls and from the board-cleared subscription made in Awake; most
 * sends pass through Guarded, which fetches the backend and contains its failure. The sharing
 * choice itself lives in PlayerSettings, and this class only relays it.
 */
#include "services/analytics_controller.h"

#include <exception>

#include "platform/backends/analytics.h"
#include "platform/backends/event_outbox.h"
#include "platform/engine/log.h"
#include "progress/player_settings.h"

namespace quillow {
namespace {

// The backend is fetched inside the try, so a failure to obtain it is logged in the same way as a
// failure to send.
template <class F>
void Guarded(F&& send) {
    try {
        send(IAnalytics::Default());
    } catch (const std::exception& e) {
        LogWarning(std::string("Analytics: ") + e.what());
    }
}

}  // namespace

// The last one created wins.
void AnalyticsController::Awake() {
    Instance = this;
    boardCleared_ = BoardEvents::Main().boardCleared.Subscribe([this](const BoardCleared& cleared) {
        // An instance that a later one has replaced stays subscribed, so this test keeps one
        // cleared board from being reported twice.
        if (Instance == this) LogEvent("Complete_Level_" + std::to_string(cleared.level));
    });
}

void AnalyticsController::Start() {
    Guarded([](IAnalytics& a) { a.LogLogin(); });
}

void AnalyticsController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    boardCleared_.Reset();
}

void AnalyticsController::LogEvent(const std::string& eventName) {
    Guarded([&](IAnalytics& a) { a.LogEvent(AnalyticsEvent{eventName, {}}); });
}

void AnalyticsController::LogRewardEvent() {
    LogEvent("watch_ads_reward");
}

void AnalyticsController::LogInterEvent() {
    LogEvent("watch_ads_interstitial");
}

void AnalyticsController::LogEvent(const std::string& eventName, const std::string& subName,
                                   const std::vector<EventParam>& eventParams) {
    // "watch_ads" with "type" is sent as "watch_ads_type".
    AnalyticsEvent event{eventName + "_" + subName, {}};
    for (const EventParam& p : eventParams) event.params.push_back({p.ParamName, double(p.Value)});
    IAnalytics::Default().LogEvent(event);
}

void AnalyticsController::LogEvent(const std::string& eventName, const std::string& paramName,
                                   float paramValue) {
    Guarded([&](IAnalytics& a) { a.LogEvent(AnalyticsEvent{eventName, {{paramName, double(paramValue)}}}); });
}

void AnalyticsController::LogEvent(const std::string& eventName, const std::string& paramName,
                                   const std::string& paramValue) {
    Guarded([&](IAnalytics& a) { a.LogEvent(AnalyticsEvent{eventName, {{paramName, paramValue}}}); });
}

bool AnalyticsController::ShareUsageData() {
    return PlayerSettings::ShareUsageData();
}

bool AnalyticsController::ShareUsageDataAsked() {
    return PlayerSettings::UsageDataAsked();
}

void AnalyticsController::SetShareUsageData(bool on) {
    PlayerSettings::SetShareUsageData(on);
    // The stored choice changes even when no outbox is active; a running outbox is told at once.
    if (EventOutbox* outbox = EventOutbox::Active()) outbox->SetEnabled(on);
    Log(std::string("Sharing anonymous usage data ") + (on ? "on" : "off"));
}

}  // namespace quillow
