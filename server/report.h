// What `quillow-server report` prints: per-event counts, and the day-N retention that the
// play-day attribution tokens imply (the game sends day N's token on its first start N days
// after the first play day).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "store.h"

namespace quillow::server {

struct RetentionDay {
    int day = 0;
    int64_t eligible = 0;  // installs registered at least `day` days ago
    int64_t returned = 0;  // of those, the ones that sent the day's token
};

// dayTokens[N] is the token of day N.
std::vector<RetentionDay> Retention(const std::vector<Store::InstallTokens>& installs,
                                    const std::vector<std::string>& dayTokens, int64_t now);

std::string FormatReport(const std::vector<EventCount>& counts, const std::vector<RetentionDay>& retention);

}  // namespace quillow::server
