/*
 * Stands in for a system notification service by remembering channel ids and logging and storing
 * what is sent.
 */
#include "platform/backends/notifications.h"

#include <algorithm>
#include <ctime>

#include "platform/engine/log.h"

namespace quillow {

INotifications& INotifications::Default() {
    static LocalNotifications local;
    return default_ ? *default_ : local;
}

void INotifications::SetDefault(INotifications* service) {
    default_ = service;
}

void LocalNotifications::RegisterChannel(const NotificationChannel& channel) {
    // Registering an id again changes nothing; only the id is kept, for the check in Send.
    if (std::find(channels_.begin(), channels_.end(), channel.id) == channels_.end())
        channels_.push_back(channel.id);
}

// An unregistered channel is only noted in the log; the notification is still stored. Ids start at
// 1 and are not reused after CancelAll.
int LocalNotifications::Send(const ScheduledNotification& n) {
    const std::time_t t = std::chrono::system_clock::to_time_t(n.fireTime);
    std::tm local{};
    localtime_r(&t, &local);
    char when[32];
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M", &local);
    const bool known = std::find(channels_.begin(), channels_.end(), n.channelId) != channels_.end();
    Log("Notifications: \"" + n.title + "\" due " + when + (known ? "" : " on an unregistered channel") +
        "; not shown, this machine has no notification service");
    pending_.push_back(n);
    return nextId_++;
}

}  // namespace quillow
