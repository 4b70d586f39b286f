// PluginController: the advertising component as far as the board and the flow use it so far:
// interstitial offers and rewarded advert requests through the ad mediation service
// (IAdMediation, taken when it awakes), whose notifications it handles on the main loop. One per
// scene: the first one registers in PluginController::Instance when it awakes, a later one idles.
#pragma once
#include <string>

#include "platform/backends/ad_mediation.h"
#include "platform/engine/component.h"

namespace quillow {

class PluginController : public Component {
public:
    static inline PluginController* Instance = nullptr;

    float TimeNextAds = 0;       // pause after an interstitial from a level end or restart
    float TimeNextBlockAds = 0;  // pause after an interstitial offered while blocks leave

    int video = -1;  // reward kind of the rewarded advert in progress; -1 when none
    // Ad units of the maker's account, set from the service settings.
    std::string bannerAdUnitId;
    std::string adUnitId;
    std::string adUnitIdReward;

    void Awake() override;
    void OnDestroy() override;

    void ShowAds();
    void ShowAdsTapBlock();
    // Asks for a rewarded advert of reward kind ID (xx has no effect).
    void XemVideo(int ID, int xx);
    bool CheckHaveRewardAds();
    void LoadInterstitial();
    void LoadRewardedAd();

private:
    void OfferInterstitial();
    void OnAdEvent(const AdEvent& event);
    void OnRewarded();

    IAdMediation* ads_ = nullptr;  // set by the registered one only
};

}  // namespace quillow
