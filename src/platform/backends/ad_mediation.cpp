#include "platform/backends/ad_mediation.h"

#include "platform/engine/log.h"
#include "platform/engine/main_thread_queue.h"

namespace quillow {

const char* AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "BANNER";
        case AdFormat::Interstitial:
            return "INTER";
        case AdFormat::Rewarded:
            return "REWARDED";
    }
    return "";
}

IAdMediation& IAdMediation::Default() {
    static LocalAdMediation local;
    // The pointer is not owned: a service given to SetDefault must stay alive until it is
    // replaced.
    return default_ ? *default_ : local;
}

void IAdMediation::SetDefault(IAdMediation* service) {
    default_ = service;
}

void IAdMediation::Notify(AdEvent event) {
    // The task captures the listener's holder weakly and not the backend itself, so it can run
    // after the backend is destroyed.
    MainThreadQueue::Post([weak = std::weak_ptr<Listener>(listener_), event = std::move(event)] {
        std::shared_ptr<Listener> holder = weak.lock();
        if (!holder || !*holder) return;
        // A copy, so that a listener replacing itself does not destroy the call in progress.
        Listener listener = *holder;
        listener(event);
    });
}

AdEvent MakeAdEvent(AdEventKind kind, AdFormat format, const std::string& adUnitId,
                    const std::string& networkName) {
    AdEvent e;
    e.kind = kind;
    e.format = format;
    e.adUnitId = adUnitId;
    // The unit is stored in the info too, so the info still names its advert when passed on alone.
    e.info.adUnitId = adUnitId;
    e.info.format = AdFormatName(format);
    e.info.networkName = networkName;
    return e;
}

namespace {

AdEvent Event(AdEventKind kind, AdFormat format, const std::string& adUnitId, std::string error = {}) {
    AdEvent e = MakeAdEvent(kind, format, adUnitId, "Local");
    e.error = std::move(error);
    return e;
}

}  // namespace

void LocalAdMediation::Initialize() {
    Log("Ads: no advert network on this machine; banner and interstitials find no fill, "
        "rewarded adverts complete at once");
    Notify(Event(AdEventKind::SdkInitialized, AdFormat::Banner, ""));
}

void LocalAdMediation::ShowBanner(const std::string& adUnitId) {
    Notify(Event(AdEventKind::LoadFailed, AdFormat::Banner, adUnitId, "no fill"));
}

void LocalAdMediation::Load(AdFormat format, const std::string& adUnitId) {
    if (format == AdFormat::Rewarded) {
        rewardedLoaded_ = true;
        // There is one slot: loading unit B after unit A makes IsReady false for A.
        rewardedUnit_ = adUnitId;
        Notify(Event(AdEventKind::Loaded, format, adUnitId));
    } else {
        Notify(Event(AdEventKind::LoadFailed, format, adUnitId, "no fill"));
    }
}

bool LocalAdMediation::IsReady(AdFormat format, const std::string& adUnitId) {
    return format == AdFormat::Rewarded && rewardedLoaded_ && adUnitId == rewardedUnit_;
}

void LocalAdMediation::Show(AdFormat format, const std::string& adUnitId) {
    if (!IsReady(format, adUnitId)) {
        Notify(Event(AdEventKind::DisplayFailed, format, adUnitId, "no advert loaded"));
        return;
    }
    // Cleared before the notifications are posted, so a Load made by the listener in response is
    // not undone here.
    rewardedLoaded_ = false;
    Notify(Event(AdEventKind::Displayed, format, adUnitId));
    // The reward is posted between Displayed and Hidden, before the advert is reported closed.
    AdEvent reward = Event(AdEventKind::RewardReceived, format, adUnitId);
    reward.reward = AdReward{"local", 1};
    Notify(std::move(reward));
    Notify(Event(AdEventKind::Hidden, format, adUnitId));
}

AdInfo LocalAdMediation::GetAdInfo(const std::string& adUnitId) {
    if (!rewardedLoaded_ || adUnitId != rewardedUnit_) return AdInfo{};
    // Built by the same helper as the Loaded notification, so both carry equal info; revenue stays
    // 0.
    return Event(AdEventKind::Loaded, AdFormat::Rewarded, adUnitId).info;
}

}  // namespace quillow
