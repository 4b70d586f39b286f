/*
 * Keeps reminders as a JSON list behind the store's two callbacks and, where the session allows
 * it, sets one systemd timer per reminder that runs notify-send. Send tries the timer first, then
 * reads the whole list, appends its entry and writes the list back. CancelAll walks the same list
 * to stop timers by their stored unit names. The object holds no copy of the list, so timers
 * recorded by an earlier run can still be found. Helper programs go through runner_, by default
 * RunProgram, which blocks until the helper exits.
 */
#include "platform/backends/notifications_desktop.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "platform/engine/log.h"

extern char** environ;

namespace quillow {

namespace {

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string dirs = path;
    size_t start = 0;
    while (start <= dirs.size()) {
        // The last directory has no colon after it, so find's npos is clamped to the length. For
        // "/usr/bin:/bin" (13 characters) end is 8, then 13; start becomes 14 and the loop stops.
        const size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::filesystem::path candidate =
            std::filesystem::path(dirs.substr(start, end - start)) / program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

int RunProgram(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    // posix_spawnp finds the end of the arguments by this null. The other pointers borrow from
    // argv, which outlives the call.
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return -1;
    int status = 0;
    // A signal can interrupt the wait while the child still runs, so EINTR waits again.
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool DesktopNotifications::SessionTimersAvailable() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code ec;
    const bool userManager =
        runtime && std::filesystem::exists(std::filesystem::path(runtime) / "systemd", ec);
    return userManager && OnPath("systemd-run") && OnPath("systemctl") && OnPath("notify-send");
}

DesktopNotifications::DesktopNotifications(ScheduleStore store, Runner runner, bool sessionTimers)
    : store_(std::move(store)), runner_(std::move(runner)), sessionTimers_(sessionTimers) {}

DesktopNotifications::DesktopNotifications(ScheduleStore store)
    : DesktopNotifications(std::move(store), RunProgram, SessionTimersAvailable()) {
    if (!sessionTimers_)
        Log("Notifications: no user systemd or notify-send here; reminders are kept in the save only");
}

std::vector<DesktopNotifications::Entry> DesktopNotifications::Schedule() const {
    std::vector<Entry> entries;
    // With exceptions off, malformed text parses to a discarded value, which is not an array and
    // so gives an empty schedule.
    const nlohmann::json list =
        nlohmann::json::parse(store_.load ? store_.load() : std::string("[]"), nullptr, false);
    if (!list.is_array()) return entries;
    for (const auto& e : list) {
        if (!e.is_object()) continue;
        entries.push_back(
            {e.value("title", ""), e.value("text", ""), e.value("due", int64_t(0)), e.value("unit", "")});
    }
    return entries;
}

void DesktopNotifications::Save(const std::vector<Entry>& entries) const {
    nlohmann::json list = nlohmann::json::array();
    for (const Entry& e : entries)
        list.push_back({{"title", e.title}, {"text", e.text}, {"due", e.due}, {"unit", e.unit}});
    if (store_.save) store_.save(list.dump());
}

void DesktopNotifications::RegisterChannel(const NotificationChannel& channel) {
    // A desktop notification has no channels; the name is what it shows as the sender.
    if (!channel.name.empty()) Log("Notifications: channel \"" + channel.id + "\" registered");
}

int DesktopNotifications::Send(const ScheduledNotification& n) {
    using namespace std::chrono;
    Entry entry{n.title, n.text, duration_cast<seconds>(n.fireTime.time_since_epoch()).count(), ""};
    if (sessionTimers_) {
        // The timer takes a delay, not a date: due 1000 at time 940 gives 60 seconds, and a time
        // already past gives 1.
        const int64_t delay = std::max<int64_t>(
            1, entry.due - duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
        // nextId_ separates reminders due in the same second; it restarts at 1 in each run, so the
        // process id is added.
        const std::string unit = "quillow-reminder-" + std::to_string(entry.due) + "-" +
                                 std::to_string(getpid()) + "-" + std::to_string(nextId_);
        const int code =
            runner_({"systemd-run", "--user", "--quiet", "--collect", "--unit=" + unit,
                     "--on-active=" + std::to_string(delay) + "s", "--timer-property=AccuracySec=1min",
                     "notify-send", "--app-name=" + appName_, n.title, n.text});
        // The unit is recorded only on success, so CancelAll has no timer to stop for an entry
        // without one.
        if (code == 0)
            entry.unit = unit;
        else
            LogWarning("Notifications: the session timer for \"" + n.title + "\" could not be set (exit " +
                       std::to_string(code) + "); kept in the save only");
    }
    std::vector<Entry> entries = Schedule();
    entries.push_back(entry);
    Save(entries);
    return nextId_++;
}

void DesktopNotifications::CancelAll() {
    for (const Entry& e : Schedule())
        if (!e.unit.empty() && sessionTimers_) runner_({"systemctl", "--user", "stop", e.unit + ".timer"});
    // Cleared last, because the unit names needed above are kept only in this list.
    Save({});
}

}  // namespace quillow
