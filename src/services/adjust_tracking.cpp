/*
 * Turns level indices and play days into attribution tokens and sends tokens to the attribution
 * backend. The constructor fills both token lists, the lookups pick from them by position, and
 * LogEvent passes its string on unchanged, so a caller looks the token up first. A std::exception
 * from the backend ends as a warning in the log.
 */
#include "services/adjust_tracking.h"

#include <cstdio>
#include <exception>

#include "platform/backends/attribution.h"
#include "platform/engine/log.h"

namespace quillow {

const std::vector<int>& AdjustTracking::LevelMilestoneIndices() {
    static const std::vector<int> indices = {0,  1,  2,  3,  9,  19,  29,  34,  39,
                                             44, 49, 59, 74, 99, 149, 199, 249, 299};
    return indices;
}

AdjustTracking::AdjustTracking() {
    // Placeholders of the service's token form (six lower-case letters and digits); the maker's
    // own tokens replace them from the service settings.
    char buf[16];
    for (int index : LevelMilestoneIndices()) {
        // Padding to four digits keeps each token at six characters: index 9 becomes "lv0009".
        std::snprintf(buf, sizeof buf, "lv%04d", index);
        levelMilestoneTokens.push_back(buf);
    }
    for (int day = 0; day < 8; ++day) {
        std::snprintf(buf, sizeof buf, "dp%04d", day);
        dayPlayTokens.push_back(buf);
    }
}

// The last one created wins.
void AdjustTracking::Awake() {
    Instance = this;
}

void AdjustTracking::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void AdjustTracking::LogEvent(const std::string& eventName) {
    try {
        IAttribution::Default().TrackEvent(eventName);
    } catch (const std::exception& e) {
        LogWarning(std::string("Attribution: ") + e.what());
    }
}

std::string AdjustTracking::LevelMilestoneToken(int levelIndex) const {
    const auto& indices = LevelMilestoneIndices();
    // Position links the two lists: index 9 is fifth, so it takes levelMilestoneTokens[4]. The
    // size test covers a public list that has been shortened.
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] == levelIndex) return i < levelMilestoneTokens.size() ? levelMilestoneTokens[i] : "";
    return "";
}

std::string AdjustTracking::DayPlayToken(int day) const {
    if (day < 0 || day >= int(dayPlayTokens.size())) return "";
    return dayPlayTokens[size_t(day)];
}

}  // namespace quillow
