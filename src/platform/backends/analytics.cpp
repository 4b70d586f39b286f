/*
 * Turns analytics events into log lines and outbox rows. The local service only logs, while the
 * outbox service first checks that sharing is enabled, then appends the row and logs the same
 * text. Both use one formatter, so their lines for an event match.
 */
#include "platform/backends/analytics.h"

#include <sstream>

#include "platform/backends/event_outbox.h"
#include "platform/engine/log.h"

namespace quillow {

IAnalytics& IAnalytics::Default() {
    static LocalAnalytics local;
    return default_ ? *default_ : local;
}

void IAnalytics::SetDefault(IAnalytics* service) {
    default_ = service;
}

std::string DescribeAnalyticsEvent(const AnalyticsEvent& event) {
    std::ostringstream out;
    out << "Analytics event " << event.name;
    for (size_t i = 0; i < event.params.size(); ++i) {
        const AnalyticsParam& p = event.params[i];
        out << (i ? ", " : " (") << p.name << '=';
        // A parameter holds either a double or a string, so a failed get_if means text. Default
        // stream formatting keeps six significant digits: 1234567 is logged as 1.23457e+06.
        if (const double* d = std::get_if<double>(&p.value))
            out << *d;
        else
            out << std::get<std::string>(p.value);
    }
    if (!event.params.empty()) out << ')';
    return out.str();
}

void LocalAnalytics::LogEvent(const AnalyticsEvent& event) {
    Log(DescribeAnalyticsEvent(event));
}

void LocalAnalytics::LogLogin() {
    Log("Analytics event login");
}

}  // namespace quillow

namespace quillow {

void OutboxAnalytics::LogEvent(const AnalyticsEvent& event) {
    if (!outbox_.enabled()) return;  // the player chose not to share: not even a log line
    // Starting from an object makes an event without parameters store {} and not null. If a name
    // repeats, the later value replaces the earlier one, though the log line shows both.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const AnalyticsParam& p : event.params) {
        if (const double* d = std::get_if<double>(&p.value))
            params[p.name] = *d;
        else
            params[p.name] = std::get<std::string>(p.value);
    }
    outbox_.Append("analytics", event.name, params);
    Log(DescribeAnalyticsEvent(event));
}

void OutboxAnalytics::LogLogin() {
    if (!outbox_.enabled()) return;  // the player chose not to share: not even a log line
    outbox_.Append("analytics", "login", nlohmann::ordered_json::object());
    Log("Analytics event login");
}

}  // namespace quillow
