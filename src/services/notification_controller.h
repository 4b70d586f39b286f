// NotificationController: reminds an absent player to come back. At start it removes every
// pending reminder and registers its channel; on going to the background or quitting it replaces
// them with three (one, two and seven days later), but only once the player has agreed. It also
// picks the moment of the one consent card (reminders and usage data): the level-complete popup
// of the first cleared level. A scene component of the builder; it reaches the service through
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

class PopupConsent;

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

    // Off, the consent card is never shown (scene tests that do not play it).
    bool askConsent = true;
    ObjectRef<PopupConsent> popupConsent;
    FlowRef flow;  // whether endless mode or the editor runs (set by the scene builder)

    // The player's reminders choice: asked at all, and agreed.
    static bool ConsentAsked();
    static bool Consent();
    static void SetConsent(bool agreed);

    void Awake() override;
    void Start() override { BehaviourStart(); }
    void Update() override;  // shows the consent card when its moment comes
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
};

}  // namespace quillow
