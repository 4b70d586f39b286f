/*
 * Copies the app token from the service settings when the component is made and starts the
 * attribution backend with it when the scene starts.
 */
#include "services/attribution_setup.h"

#include <exception>

#include "platform/backends/attribution.h"
#include "platform/engine/log.h"
#include "services/services_config.h"

namespace quillow {

AttributionSetup::AttributionSetup() {
    const ServicesConfig& services = ServicesConfig::Active();
    // With attribution off the token stays empty, which Start takes as the sign to do nothing but
    // warn.
    if (services.attributionOn) APP_TOKEN = services.attributionAppToken;
}

void AttributionSetup::Start() {
    if (APP_TOKEN.empty()) {
        LogWarning("Attribution: no app token in services.json; the service is not started");
        return;
    }
    try {
        IAttribution::Default().Start({APP_TOKEN, AttributionEnvironment::Sandbox});
    } catch (const std::exception& e) {
        LogWarning(std::string("Attribution: ") + e.what());
    }
}

}  // namespace quillow
