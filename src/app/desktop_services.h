// DesktopServices: the service backends of a desktop run. Reads assets/services.json (each
// wrong key is logged by name and turns its service off), opens the analytics and attribution
// outbox in the data folder, makes its backends the defaults and starts its sender when the file
// names an endpoint. Made by RunApp after the save opens, gone before it closes.
#pragma once
#include <filesystem>
#include <memory>

namespace quillow {

class EventOutbox;
class OutboxAnalytics;
class OutboxAttribution;

class DesktopServices {
public:
    explicit DesktopServices(const std::filesystem::path& dataDir);
    ~DesktopServices();
    DesktopServices(const DesktopServices&) = delete;
    DesktopServices& operator=(const DesktopServices&) = delete;

private:
    std::unique_ptr<EventOutbox> outbox_;
    std::unique_ptr<OutboxAnalytics> analytics_;
    std::unique_ptr<OutboxAttribution> attribution_;
};

}  // namespace quillow
