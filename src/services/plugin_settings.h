// PluginSettings: the advert component's values: the pacing from scene.json's "plugin" block and
// the maker's account values, which the app sets at start-up from the service settings.
// PluginController carries them as a base; the scene builder assigns them in one go.
#pragma once
#include <string>

namespace quillow {

struct PluginSettings {
    float TimeNextAds{};       // pause after an interstitial from a level end or restart
    float TimeNextBlockAds{};  // pause after an interstitial offered while blocks leave
    // Not in scene.json: the maker's account values.
    std::string sdkKey, bannerAdUnitId, adUnitId, adUnitIdReward;
};

}  // namespace quillow
