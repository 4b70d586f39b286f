#include "app/desktop_services.h"

#include <string>

#include "platform/backends/analytics.h"
#include "platform/backends/attribution.h"
#include "platform/backends/event_outbox.h"
#include "platform/engine/log.h"
#include "platform/engine/resources.h"
#include "services/analytics_controller.h"
#include "services/services_config.h"

namespace quillow {

DesktopServices::DesktopServices(const std::filesystem::path& dataDir) {
    const ServicesConfig services = ServicesConfig::Load(Resources::AssetsDir() / "services.json");
    for (const std::string& e : services.errors) LogError("services.json: " + e);
    ServicesConfig::SetActive(services);

    OutboxOptions options;
    options.file = dataDir / EventOutbox::kFileName;
    options.endpoint = services.analyticsEndpoint;
    std::string error;
    outbox_ = EventOutbox::Open(options, &error);
    if (!outbox_) {
        LogError("Analytics outbox unusable, events are only logged: " + error);
        return;
    }
    outbox_->SetEnabled(AnalyticsController::ShareUsageData());
    EventOutbox::SetActive(outbox_.get());
    analytics_ = std::make_unique<OutboxAnalytics>(*outbox_);
    attribution_ = std::make_unique<OutboxAttribution>(*outbox_);
    IAnalytics::SetDefault(analytics_.get());
    IAttribution::SetDefault(attribution_.get());
    // The sender idles while sharing is off, so switching it on later needs no restart.
    const bool sending = outbox_->StartSending();
    if (!outbox_->enabled())
        Log(std::string("Sharing anonymous usage data is off") +
            (AnalyticsController::ShareUsageDataAsked() ? "" : " until the player says yes") +
            ": no analytics or attribution event is kept or sent");
    else if (sending)
        Log("Analytics and attribution events are kept in " + options.file.string() + " and sent to " +
            options.endpoint);
    else
        Log("Analytics and attribution events are kept in " + options.file.string() +
            "; services.json names no endpoint, so they are sent nowhere");
}

DesktopServices::~DesktopServices() {
    IAnalytics::SetDefault(nullptr);
    IAttribution::SetDefault(nullptr);
    EventOutbox::SetActive(nullptr);
}

}  // namespace quillow
