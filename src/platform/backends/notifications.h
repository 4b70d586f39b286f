// INotifications: the local notification service of the operating system: notification
// channels, notifications scheduled for a time, and cancelling all of the app's pending ones.
// Main loop only; no result is reported. LocalNotifications keeps them for this run and logs
// them; RecordingNotifications keeps every call for tests.
#pragma once
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace quillow {

// The service's scales: importance none 0, low 2, default 3, high 4; lock-screen visibility
// secret -1, private 0, public 1.
enum class NotificationImportance { None = 0, Low = 2, Default = 3, High = 4 };
enum class LockScreenVisibility { Secret = -1, Private = 0, Public = 1 };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    std::string group;  // empty: none
    NotificationImportance importance = NotificationImportance::Default;
    bool canBypassDnd = false;
    bool canShowBadge = true;
    bool enableLights = false;
    bool enableVibration = true;
    std::vector<int64_t> vibrationPattern;  // empty: none
    LockScreenVisibility lockScreenVisibility = LockScreenVisibility::Public;
};

// Only title, text and fire time; every other option stays at the service's default.
struct ScheduledNotification {
    std::string title;
    std::string text;
    std::chrono::system_clock::time_point fireTime;
    std::string channelId;
};

class INotifications {
public:
    virtual ~INotifications() = default;
    virtual void RegisterChannel(const NotificationChannel& channel) = 0;
    // Schedules the notification on its channel; returns its id.
    virtual int Send(const ScheduledNotification& notification) = 0;
    virtual void CancelAll() = 0;

    static INotifications& Default();
    static void SetDefault(INotifications* service);  // nullptr: back to LocalNotifications

private:
    static inline INotifications* default_ = nullptr;
};

// This machine has no notification service behind it yet: a notification is logged and kept
// until CancelAll or the end of the run, and never shown.
class LocalNotifications final : public INotifications {
public:
    void RegisterChannel(const NotificationChannel& channel) override;
    int Send(const ScheduledNotification& notification) override;
    void CancelAll() override { pending_.clear(); }
    const std::vector<ScheduledNotification>& pending() const { return pending_; }

private:
    std::vector<std::string> channels_;
    std::vector<ScheduledNotification> pending_;
    int nextId_ = 1;
};

class RecordingNotifications final : public INotifications {
public:
    void RegisterChannel(const NotificationChannel& channel) override { channels.push_back(channel); }
    int Send(const ScheduledNotification& notification) override {
        sent.push_back(notification);
        pending.push_back(notification);
        return int(sent.size());
    }
    void CancelAll() override {
        ++cancelAlls;
        pending.clear();
    }

    std::vector<NotificationChannel> channels;
    std::vector<ScheduledNotification> sent;     // every notification ever sent, in order
    std::vector<ScheduledNotification> pending;  // sent since the last CancelAll
    int cancelAlls = 0;
};

}  // namespace quillow
