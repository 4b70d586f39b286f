// PluginController: the advertising component as far as the board and the flow use it so far:
// interstitial offers and rewarded advert requests, each recorded so tests can see them. One per
// scene, registered in PluginController::Instance when it awakes; main loop only. The ad
// mediation service itself is wired in later; until then a requested hint is granted at once.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/component.h"

namespace quillow {

class PluginController : public Component {
public:
    static inline PluginController* Instance = nullptr;

    float TimeNextAds = 30;       // pause after an interstitial from a level end or restart
    float TimeNextBlockAds = 30;  // pause after an interstitial offered while blocks leave

    // Every offer and request in call order: "ShowAds", "ShowAdsTapBlock", "XemVideo:<kind>".
    std::vector<std::string> calls;

    void Awake() override;
    void OnDestroy() override;

    void ShowAds();
    void ShowAdsTapBlock();
    // Asks for a rewarded advert of reward kind ID (xx has no effect).
    void XemVideo(int ID, int xx);

    int CountCalls(const std::string& call) const;
};

}  // namespace quillow
