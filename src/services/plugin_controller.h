// PluginController: owns all advertising through the ad mediation service (IAdMediation, taken
// when it awakes): the banner, interstitials offered at set moments and paced by a countdown,
// rewarded adverts for a reward, one of each kept loaded (reloaded with a growing delay after
// failures), and the revenue reports. One per scene: the first one registers in Instance when it
// awakes, a later one idles. Notifications arrive on the main loop; the countdown runs per frame.
#pragma once
#include <string>

#include "core/board_events.h"
#include "core/game_flow.h"
#include "platform/backends/ad_mediation.h"
#include "platform/engine/component.h"
#include "services/plugin_settings.h"

namespace quillow {

// The interstitial pacing remote configuration tunes, in seconds.
struct AdPacing {
    float timeNextAds = 0;
    float timeNextBlockAds = 0;
};

// Which leaving blocks offer an interstitial (ShowAdsTapBlock): every endless block; on the other
// boards, from level index 9 on, every second block sent away, starting with the first. The
// alternation runs on over levels for the life of the scene.
struct TapAdvertPacing {
    static constexpr int kFirstPacedLevel = 9;
    bool doubleAdsBlock = false;  // flips with each block sent away on a paced level

    // Counts one leaving block; true when it asks for an interstitial.
    bool Offers(const BlockLeft& left);
};

class PluginController : public Component, public PluginSettings {
public:
    static inline PluginController* Instance = nullptr;

    bool HaveShowInter = false;  // an interstitial may be shown now
    float TimePush = 0;          // seconds until HaveShowInter; runs only while it is false

    int video = -1;              // reward kind of the rewarded advert in progress; -1 when none
    int retryAttempt = 0;        // consecutive failed interstitial loads
    int retryAttemptReward = 0;  // consecutive failed rewarded loads
    // The mediation platform's name in "ad_impression" (its revenue source id at attribution is
    // AttributionTracking's, from services.json).
    std::string adPlatform = "House";
    TapAdvertPacing tapPacing;
    FlowRef flow;  // where a rewarded advert's reward goes (set by the scene builder)

    // Reward kinds (the value of video).
    static constexpr int kRewardCoin = 0;
    static constexpr int kRewardEndless = 1;
    static constexpr int kRewardHint = 2;

    // Seconds before a failed load is repeated, after `attempt` failures in a row.
    static float RetryDelay(int attempt);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    AdPacing Pacing() const { return {TimeNextAds, TimeNextBlockAds}; }
    // The one way remote configuration changes the pacing (a running countdown keeps its time).
    void ApplyTuning(const AdPacing& pacing);

    void ShowAds();
    void ShowAdsTapBlock();
    // Asks for a rewarded advert of reward kind ID (xx has no effect).
    void XemVideo(int ID, int xx);
    bool CheckHaveRewardAds();
    void LoadInterstitial();
    void LoadRewardedAd();

private:
    void Offer(bool tapBlock);
    void OnAdEvent(const AdEvent& event);
    void OnRewarded(const AdEvent& event);
    void OnRevenuePaid(const AdEvent& event);
    // An advert revenue record of the advert loaded in adUnit, to the attribution service.
    void ReportRevenue(const std::string& adUnit, bool rewarded);

    IAdMediation* ads_ = nullptr;  // set by the registered one only
    Subscription blockLeft_;       // the registered one hears leaving blocks
    // Seconds until a failed load is repeated; below 0 when none is due.
    float reloadInterIn_ = -1;
    float reloadRewardIn_ = -1;
};

}  // namespace quillow
