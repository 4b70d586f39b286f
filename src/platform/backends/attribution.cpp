#include "platform/backends/attribution.h"

#include <sstream>

#include "platform/engine/log.h"

namespace quillow {

IAttribution& IAttribution::Default() {
    static LocalAttribution local;
    return default_ ? *default_ : local;
}

void IAttribution::SetDefault(IAttribution* service) {
    default_ = service;
}

void LocalAttribution::Start(const AttributionConfig& config) {
    Log(std::string("Attribution: started (") +
        (config.environment == AttributionEnvironment::Sandbox ? "sandbox" : "production") +
        "); events are only logged on this machine");
}

void LocalAttribution::TrackEvent(const std::string& token) {
    Log("Attribution event " + token);
}

void LocalAttribution::TrackAdRevenue(const AdRevenueRecord& r) {
    std::ostringstream out;
    out << "Attribution ad revenue " << r.revenue << ' ' << r.currency << " from " << r.source << " ("
        << r.network << ", " << r.adUnit << ", " << r.placement << ')';
    Log(out.str());
}

}  // namespace quillow
