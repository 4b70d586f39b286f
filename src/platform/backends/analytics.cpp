#include "platform/backends/analytics.h"

#include <sstream>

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
