/*
 * Reports level and play-day milestones and advert revenue to the attribution backend. The
 * constructor copies the tokens from the service settings, a cleared board reaches
 * LogCompleteLevelMilestone through the subscription made in Awake, and both kinds of milestone
 * end in LogEvent, which refuses an empty token. Revenue takes a separate path: the mediation
 * service is asked about the ad unit and its answer is copied into a record.
 */
#include "services/attribution_tracking.h"

#include <algorithm>
#include <exception>

#include "platform/backends/ad_mediation.h"
#include "platform/backends/attribution.h"
#include "platform/engine/log.h"
#include "progress/player_settings.h"
#include "progress/stored_keys.h"
#include "services/services_config.h"

namespace quillow {

// The order matters as much as the values: the token list from the settings is matched to it by
// position, so an index inserted in the middle shifts each later level onto another token.
const std::vector<int>& AttributionTracking::LevelMilestoneIndices() {
    static const std::vector<int> indices = {0,  1,  2,  3,  9,  19,  29,  34,  39,
                                             44, 49, 59, 74, 99, 149, 199, 249, 299};
    return indices;
}

AttributionTracking::AttributionTracking() {
    // Without well-formed account values the milestones have no token and are not sent.
    const ServicesConfig& services = ServicesConfig::Active();
    if (!services.attributionOn) return;
    levelMilestoneTokens = services.levelMilestoneTokens;
    dayPlayTokens = services.dayPlayTokens;
    adRevenueSource = services.adRevenueSource;
}

// The last one created wins.
void AttributionTracking::Awake() {
    Instance = this;
    boardCleared_ = BoardEvents::Main().boardCleared.Subscribe([this](const BoardCleared& cleared) {
        // A replaced instance is still subscribed until it is destroyed; this test leaves the
        // report to the registered one.
        if (Instance == this) LogCompleteLevelMilestone(cleared.level);
    });
}

void AttributionTracking::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    boardCleared_.Reset();
}

void AttributionTracking::LogCompleteLevelMilestone(int level) {
    const auto& indices = LevelMilestoneIndices();
    // Levels off the list leave before MarkOnce, so no flag is stored for them.
    if (std::find(indices.begin(), indices.end(), level) == indices.end()) return;
    if (!PlayerSettings::MarkOnce(keys::AdjustLogLevelKey(level))) return;
    LogEvent(LevelMilestoneToken(level));
}

void AttributionTracking::LogDayPlayMilestone(int day) {
    const std::string token = DayPlayToken(day);
    // An empty token stands both for a day outside the list and for settings without tokens, so
    // one test covers the two.
    if (token.empty()) {
        LogWarning("Data: play-day milestone " + std::to_string(day) + " not sent (no attribution token)");
        return;
    }
    LogEvent(token);
}

void AttributionTracking::LogEvent(const std::string& eventName) {
    if (eventName.empty()) {
        LogWarning("Attribution: an event without a token is not sent (see services.json)");
        return;
    }
    try {
        IAttribution::Default().TrackEvent(eventName);
    } catch (const std::exception& e) {
        LogWarning(std::string("Attribution: ") + e.what());
    }
}

namespace {

// Both services are called inside one try, so a failure while reading the advert's information
// also ends as a warning and no record is sent.
void ReportRevenue(const std::string& source, const std::string& adUnitId) {
    try {
        const AdInfo info = IAdMediation::Default().GetAdInfo(adUnitId);
        AdRevenueRecord record;
        record.source = source;
        record.revenue = info.revenue;
        record.currency = "USD";
        record.network = info.networkName;
        record.adUnit = info.adUnitId;
        record.placement = info.placement;
        IAttribution::Default().TrackAdRevenue(record);
    } catch (const std::exception& e) {
        LogWarning(std::string("Attribution: ") + e.what());
    }
}

}  // namespace

void AttributionTracking::RevenueInterstitialAds(const std::string& adUnitId) {
    ReportRevenue(adRevenueSource, adUnitId);
}

void AttributionTracking::RevenueRewardAds(const std::string& adUnitId) {
    ReportRevenue(adRevenueSource, adUnitId);
}

std::string AttributionTracking::LevelMilestoneToken(int levelIndex) const {
    const auto& indices = LevelMilestoneIndices();
    for (size_t i = 0; i < indices.size(); ++i)
        if (indices[i] == levelIndex) return i < levelMilestoneTokens.size() ? levelMilestoneTokens[i] : "";
    return "";
}

std::string AttributionTracking::DayPlayToken(int day) const {
    // The bound is the list's real length, so while attribution is off and the list is empty, day
    // 0 gives "" too.
    if (day < 0 || day >= int(dayPlayTokens.size())) return "";
    return dayPlayTokens[size_t(day)];
}

}  // namespace quillow
