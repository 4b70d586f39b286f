// DesktopNotifications: the desktop's local notification service. The schedule lives in the save
// (one text value, a JSON list readable with sqlite3, kept through the store the app hands in), and where the
// user's session offers timers and desktop notifications (systemd --user and notify-send) each reminder is
// also handed to a transient per-user timer, so it shows while the game is closed. The app owns one for the
// run.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/backends/notifications.h"

namespace quillow {

// Runs a program with its arguments (argv[0] looked up on PATH), no shell, output discarded;
// returns its exit code, or -1 when it could not be started.
int RunProgram(const std::vector<std::string>& argv);

class DesktopNotifications final : public INotifications {
public:
    using Runner = std::function<int(const std::vector<std::string>&)>;

    // Where the schedule's text is kept: the owner of that stored setting reads and writes it,
    // so the backend never writes the save itself.
    struct ScheduleStore {
        std::function<std::string()> load;  // "[]" when nothing is kept
        std::function<void(const std::string&)> save;
    };

    // `store`: the schedule's text. `runner` starts the session's helper programs;
    // `sessionTimers` says whether the desktop offers them (SessionTimersAvailable()).
    DesktopNotifications(ScheduleStore store, Runner runner, bool sessionTimers);
    explicit DesktopNotifications(ScheduleStore store);

    // True when a user systemd instance answers here and notify-send is installed.
    static bool SessionTimersAvailable();

    struct Entry {
        std::string title;
        std::string text;
        int64_t due = 0;   // seconds since the epoch
        std::string unit;  // the session timer's unit name; empty when none took it
    };
    // The schedule as the save holds it.
    std::vector<Entry> Schedule() const;

    void RegisterChannel(const NotificationChannel& channel) override;
    int Send(const ScheduledNotification& notification) override;
    void CancelAll() override;

private:
    void Save(const std::vector<Entry>& entries) const;
    ScheduleStore store_;
    Runner runner_;
    bool sessionTimers_;
    std::string appName_ = "Quillow";
    int nextId_ = 1;
};

}  // namespace quillow
