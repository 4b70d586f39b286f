#include "platform/backends/attribution.h"

#include <sstream>

#include "platform/backends/event_outbox.h"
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

namespace quillow {

void OutboxAttribution::Start(const AttributionConfig& config) {
    const char* env = config.environment == AttributionEnvironment::Sandbox ? "sandbox" : "production";
    // Kept in memory only, so batches carry it once the player switches sharing on.
    outbox_.SetBatchField("attribution", {{"app_token", config.appToken}, {"environment", env}});
    if (!outbox_.enabled()) return;  // the player chose not to share: not even a log line
    outbox_.Append("attribution", "start", {{"environment", env}});
    Log(std::string("Attribution: started (") + env + ")");
}

void OutboxAttribution::TrackEvent(const std::string& token) {
    if (!outbox_.enabled()) return;  // the player chose not to share: not even a log line
    outbox_.Append("attribution", token, nlohmann::ordered_json::object());
    Log("Attribution event " + token);
}

void OutboxAttribution::TrackAdRevenue(const AdRevenueRecord& r) {
    if (!outbox_.enabled()) return;  // the player chose not to share: not even a log line
    nlohmann::ordered_json p;
    p["source"] = r.source;
    p["revenue"] = r.revenue;
    p["currency"] = r.currency;
    p["network"] = r.network;
    p["ad_unit"] = r.adUnit;
    p["placement"] = r.placement;
    outbox_.Append("attribution", "ad_revenue", p);
    Log("Attribution ad revenue " + p.dump());
}

}  // namespace quillow
