// PluginController: owns all advertising through the ad mediation service (IAdMediation, taken
// when it awakes): the banner, interstitials offered at set moments and paced by a countdown,
// rewarded adverts for a reward, one of each kept loaded (reloaded with a growing delay after
// failures), and the revenue reports. One per scene: the first one registers in Instance when it
// awakes, a later one idles. Notifications arrive on the main loop; the countdown runs per frame.
#pragma once
#include <string>

#include "platform/backends/ad_mediation.h"
#include "platform/engine/component.h"

namespace quillow {

// The interstitial pacing remote configuration tunes, in seconds.
struct AdPacing {
    float timeNextAds = 0;
    float timeNextBlockAds = 0;
};

class PluginController : public Component {
public:
    static inline PluginController* Instance = nullptr;

    float TimeNextAds = 0;       // pause after an interstitial from a level end or restart
    float TimeNextBlockAds = 0;  // pause after an interstitial offered while blocks leave
    bool HaveShowInter = false;  // an interstitial may be shown now
    float TimePush = 0;          // seconds until HaveShowInter; runs only while it is false

    int video = -1;  // reward kind of the rewarded advert in progress; -1 when none
    // The maker's account values, set at start-up from the service settings.
    std::string sdkKey;
    std::string bannerAdUnitId;
    std::string adUnitId;
    int retryAttempt = 0;  // consecutive failed interstitial loads
    std::string adUnitIdReward;
    int retryAttemptReward = 0;  // consecutive failed rewarded loads
    // The mediation platform's name in "ad_impression" (its revenue source id at attribution is
    // AdjustTracking's, from services.json).
    std::string adPlatform = "House";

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
    // Seconds until a failed load is repeated; below 0 when none is due.
    float reloadInterIn_ = -1;
    float reloadRewardIn_ = -1;
};

}  // namespace quillow
