// DesktopServices: the service backends of a desktop run. Reads assets/services.json (each
// wrong key is logged by name and turns its service off), opens the analytics and attribution
// outbox in the data folder, makes its backends the defaults and starts its sender when the file
// names an endpoint. With the studio's server named, its leaderboard becomes the games
// service and the outbox sends to it once this install has registered. Made by RunApp after the save opens,
// gone before it closes.
#pragma once
#include <filesystem>
#include <memory>
#include <string>

namespace quillow {

class EventOutbox;
class OutboxAnalytics;
class OutboxAttribution;
class ServerGamesService;

class DesktopServices {
public:
    // serverUrl names the studio's server instead of services.json's (empty: the file's).
    explicit DesktopServices(const std::filesystem::path& dataDir, const std::string& serverUrl = {});
    ~DesktopServices();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

private:
    std::unique_ptr<EventOutbox> outbox_;
    std::unique_ptr<OutboxAnalytics> analytics_;
    std::unique_ptr<OutboxAttribution> attribution_;
    std::unique_ptr<ServerGamesService> server_;
};

}  // namespace quillow
