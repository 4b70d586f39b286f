// AttributionTracking: sends attribution events by token and advert revenue records to the
// attribution service (IAttribution::Default at the moment of sending); a failing service is
// logged, never passed on. Its tokens come from ServicesConfig::Active() when it is made. One
// per scene, registered in AttributionTracking::Instance when it awakes; main loop only.
#pragma once
#include <string>
#include <vector>

#include "core/board_events.h"
#include "platform/engine/component.h"

namespace quillow {

class AttributionTracking : public Component {
public:
    static inline AttributionTracking* Instance = nullptr;

    // Level indices with a milestone, and one token per index in the same order.
    static const std::vector<int>& LevelMilestoneIndices();
    std::vector<std::string> levelMilestoneTokens;
    // One token per play day 0 to 7.
    std::vector<std::string> dayPlayTokens;
    // The ad mediation platform as the revenue records name their source.
    std::string adRevenueSource;

    AttributionTracking();
    void Awake() override;
    void OnDestroy() override;

    void LogEvent(const std::string& eventName);
    // Reports the revenue of the advert loaded in that ad unit (the ad mediation service's
    // information), in US dollars.
    void RevenueInterstitialAds(const std::string& adUnitId);
    void RevenueRewardAds(const std::string& adUnitId);
    // The milestone token of a level index, or "" when that index has none.
    std::string LevelMilestoneToken(int levelIndex) const;
    // The token of a play day, or "" outside days 0 to 7.
    std::string DayPlayToken(int day) const;
    // Sends the play-day milestone of day number `day` (its token); logs why when there is none.
    void LogDayPlayMilestone(int day);
    // Once per installation, the milestone of a completed level index (a stored flag per index).
    void LogCompleteLevelMilestone(int level);

private:
    Subscription boardCleared_;  // the registered one sends the milestone of each cleared board
};

}  // namespace quillow
