/*
 * Queues reminders on the player's way out of the app, and checks each frame whether the consent
 * card is due. The stored answer is the gate: leaving clears what was pending, then queues new
 * reminders only after a yes. BehaviourStart registers the channel that each reminder names by id,
 * so it has to run before one is sent.
 */
#include "services/notification_controller.h"

#include "platform/engine/game_object.h"
#include "platform/engine/random.h"
#include "progress/player_settings.h"
#include "screens/popup_complete.h"
#include "screens/popup_consent.h"
#include "screens/screen_stack.h"
#include "services/analytics_controller.h"

namespace quillow {

namespace {

constexpr std::chrono::hours kDay(24);

}  // namespace

bool NotificationController::ConsentAsked() {
    return PlayerSettings::RemindersAsked();
}

bool NotificationController::Consent() {
    return PlayerSettings::RemindersAgreed();
}

// Agreeing queues nothing here; the next pause or quit reads the stored answer and does that.
void NotificationController::SetConsent(bool agreed) {
    PlayerSettings::SetRemindersConsent(agreed);
    // Turned off: nothing already scheduled may still arrive.
    if (!agreed) INotifications::Default().CancelAll();
}

void NotificationController::Awake() {
    if (!Instance) Instance = this;
}

void NotificationController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void NotificationController::BehaviourStart() {
    // Reminders left from the last absence go first, so they do not arrive during play.
    CancelAllNotification();
    NotificationChannel& c = m_AndroidNotificationChannel;
    c.id = NOTIFICATION_CHANNEL_ID;
    c.name = "Quillow Notification Channel";
    c.description = "Generic Notification Channel";
    c.group.clear();
    c.importance = NotificationImportance::High;
    c.canBypassDnd = false;
    c.canShowBadge = false;
    c.enableLights = false;
    c.enableVibration = false;
    c.vibrationPattern.clear();
    c.lockScreenVisibility = LockScreenVisibility::Private;
    INotifications::Default().RegisterChannel(c);
}

void NotificationController::Update() {
    // One card covers both questions, so it stays due until both have an answer.
    if (!askConsent || (ConsentAsked() && AnalyticsController::ShareUsageDataAsked())) return;
    PopupConsent* popup = popupConsent.get();
    const GameFlow* gc = flow.get();
    const ScreenStack* stack = ScreenStack::Instance;
    if (!popup || !gc || !stack || popup->gameObject()->activeSelf()) return;
    if (gc->EndlessRunning() || gc->Editing()) return;
    // The calm moment: a numbered level won, its popup done counting and waiting for Continue.
    // Never over a board just opened, so no move of the player is taken by the card.
    const auto* complete = dynamic_cast<const PopupComplete*>(stack->Top());
    // An empty stack or another screen on top casts to null and ends the check here.
    if (!complete || complete->challenging) return;
    const GameObject* next = complete->continueBtn.get();
    if (!next || !next->activeInHierarchy()) return;
    popup->Show();
}

void NotificationController::OnApplicationPause(bool paused) {
    if (paused) RegisterNotification();
}

void NotificationController::OnApplicationQuit() {
    RegisterNotification();
}

std::string NotificationController::RandomMessage() {
    // An empty list has no valid index to draw, so it gives an empty text.
    if (notiMsg.empty()) return "";
    return notiMsg[size_t(Random::Engine().Range(0, int(notiMsg.size())))];
}

void NotificationController::RegisterNotification() {
    // Cancelling comes before the consent test, so without consent nothing stays pending either.
    // It also stops repeats piling up: a pause followed by a quit leaves three reminders, not six.
    CancelAllNotification();
    if (!Consent()) return;
    struct Row {
        const char* title;
        std::chrono::seconds delay;
    };
    // Delays count from the moment of sending: leaving on Monday at noon gives Tuesday, Wednesday
    // and next Monday at noon. Seven days are 168 hours, which chrono turns into 604800 seconds
    // without loss.
    static const Row kSchedule[] = {
        {"Hey You,", kDay * 1}, {"Hey You,", kDay * 2}, {"We miss you", kDay * 7}};
    for (const Row& row : kSchedule) {
        const std::string message = RandomMessage();
        ScheduleNotification(row.title, message, row.delay);
    }
}

void NotificationController::CancelAllNotification() {
    INotifications::Default().CancelAll();
}

void NotificationController::ScheduleNotification(const std::string& title, const std::string& message,
                                                  std::chrono::seconds timeSpan) {
    ScheduleNotificationAndroid(title, message, timeSpan);
}

void NotificationController::ScheduleNotificationAndroid(const std::string& title, const std::string& message,
                                                         std::chrono::seconds timeSpan) {
    ScheduledNotification n;
    n.title = title;
    n.text = message;
    n.fireTime = std::chrono::system_clock::now() + timeSpan;
    n.channelId = NOTIFICATION_CHANNEL_ID;
    INotifications::Default().Send(n);
}

}  // namespace quillow
