/*
 * Works out day-N retention from the installs' attribution tokens and lays it out as text together
 * with the event counts. Retention produces one RetentionDay per token, and FormatReport prints
 * them in that order. Both work only on data passed in, the clock included.
 */
#include "report.h"

#include <algorithm>
#include <cstdio>

namespace quillow::server {

std::vector<RetentionDay> Retention(const std::vector<Store::InstallTokens>& installs,
                                    const std::vector<std::string>& dayTokens, int64_t now) {
    std::vector<RetentionDay> days;
    for (int d = 0; d < int(dayTokens.size()); ++d) {
        RetentionDay r;
        r.day = d;
        for (const auto& install : installs) {
            // An install too young to have reached day d is left out of both numbers, so it does
            // not lower the share. At 2.5 days old it counts for days 0, 1 and 2 but not for day
            // 3.
            if (now - install.createdAt < int64_t(d) * 86400) continue;
            ++r.eligible;
            if (std::find(install.tokens.begin(), install.tokens.end(), dayTokens[size_t(d)]) !=
                install.tokens.end())
                ++r.returned;
        }
        days.push_back(r);
    }
    return days;
}

std::string FormatReport(const std::vector<EventCount>& counts, const std::vector<RetentionDay>& retention) {
    std::string out = "Events (kind, name, events, installs):\n";
    char line[512];
    if (counts.empty()) out += "  none yet\n";
    for (const EventCount& c : counts) {
        std::snprintf(line, sizeof line, "  %-11s %-40s %8lld %8lld\n", c.kind.c_str(), c.name.c_str(),
                      (long long)c.events, (long long)c.installs);
        out += line;
    }
    out += "Retention by play day (installs old enough, returned, share):\n";
    for (const RetentionDay& r : retention) {
        // Keeps the division below from dividing by zero. With 8 eligible and 3 returned the other
        // branch prints 37.5%.
        if (r.eligible == 0) {
            std::snprintf(line, sizeof line, "  day %d: no install is %d days old yet\n", r.day, r.day);
        } else {
            std::snprintf(line, sizeof line, "  day %d: %lld of %lld, %.1f%%\n", r.day, (long long)r.returned,
                          (long long)r.eligible, 100.0 * double(r.returned) / double(r.eligible));
        }
        out += line;
    }
    return out;
}

}  // namespace quillow::server
