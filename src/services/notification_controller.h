// NotificationController: reminds an absent player to come back. At start it removes every
// pending reminder and registers its channel; on going to the background or quitting it replaces
// them with three (one, two and seven days later), but only once the player has agreed, asked
// once on a later level. A scene component of the builder; it reaches the service through
// INotifications.
#pragma once
#include <chrono>
#include <string>
#include <vector>

#include "core/game_flow.h"
#include "platform/backends/notifications.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace quillow {

class PopupReminders;

class NotificationController : public Component {
public:
    static inline NotificationController* Instance = nullptr;

    std::vector<std::string> notiMsg = {
        "Have a nice day! Come and play Quillow now!!",
        "More difficult levels for you to challenge. Try it now!!",
        "Long time no challenge will make your skills worse. Come and train yourself now!",
        "Don't forget to take a break after working! Relax now by Quillow!",
        "More levels for you to challenge! Are you still the winner?"};
    static constexpr const char* NOTIFICATION_CHANNEL_ID = "quillow_notification_channel";
    NotificationChannel m_AndroidNotificationChannel;

    // The consent question appears on a numbered level from this index on, once the player has
    // moved on from the level the run opened with (never over the first board of a launch).
    int askLevel = 9;
    ObjectRef<PopupReminders> popupReminders;
    FlowRef flow;  // whether endless mode or the editor runs (set by the scene builder)

    // The player's choice: asked at all, and agreed.
    static bool ConsentAsked();
    static bool Consent();
    static void SetConsent(bool agreed);

    void Awake() override;
    void Start() override { BehaviourStart(); }
    void Update() override;  // asks the one-time question when its moment comes
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

    void BehaviourStart();
    std::string RandomMessage();
    void RegisterNotification();
    void CancelAllNotification();
    void ScheduleNotification(const std::string& title, const std::string& message,
                              std::chrono::seconds timeSpan);
    void ScheduleNotificationAndroid(const std::string& title, const std::string& message,
                                     std::chrono::seconds timeSpan);

private:
    int firstPlayedLevel_ = -1;
};

}  // namespace quillow
