/*
 * Decides when adverts are shown and pays out the rewarded ones. Awake connects the controller to
 * the mediation service and asks for the first adverts; after that the service answers through
 * OnAdEvent, which reloads, schedules a retry or pays. Interstitials need the permission
 * HaveShowInter: showing one takes it away, and Update gives it back when TimePush runs out. For a
 * rewarded advert XemVideo records the request in video, and OnRewarded reads it when the reward
 * arrives. An instance that did not register has a null ads_ and leaves the service alone.
 */
#include "services/plugin_controller.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "core/level_controller.h"
#include "modes/endless/endless_controller.h"
#include "platform/backends/analytics.h"
#include "platform/backends/attribution.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "platform/engine/time.h"
#include "services/analytics_controller.h"
#include "services/attribution_tracking.h"
#include "skins/popup_cube_skin.h"

namespace quillow {

namespace {

void ToAnalytics(const std::string& name) {
    if (AnalyticsController::Instance) AnalyticsController::Instance->LogEvent(name);
}
void ToAttribution(const std::string& token) {
    if (AttributionTracking::Instance) AttributionTracking::Instance->LogEvent(token);
}

}  // namespace

// From kFirstPacedLevel on, the flag flips with each block that leaves, so every second one makes
// an offer. Endless blocks and lower levels leave the flag as it is. A yes is not yet an advert,
// since Offer still checks the permission.
bool TapAdvertPacing::Offers(const BlockLeft& left) {
    if (left.endless) return true;
    if (left.level < kFirstPacedLevel) return false;
    doubleAdsBlock = !doubleAdsBlock;
    return doubleAdsBlock;
}

// The wait doubles with each attempt and stops growing at 64 seconds: attempt 1 gives 2, attempt 3
// gives 8, attempts 6 and 7 both give 64.
float PluginController::RetryDelay(int attempt) {
    return std::pow(2.f, float(std::min(6, std::max(0, attempt))));
}

void PluginController::Awake() {
    // The first one registers; a later one stays idle.
    if (Instance) return;
    Instance = this;
    blockLeft_ = BoardEvents::Main().blockLeft.Subscribe([this](const BlockLeft& left) {
        if (tapPacing.Offers(left)) ShowAdsTapBlock();
    });
    ads_ = &IAdMediation::Default();
    ObjectRef<PluginController> self(this);
    // Set before Initialize and the first loads, so a service that answers at once is heard too.
    ads_->SetListener([self](const AdEvent& event) {
        if (PluginController* p = self.get()) p->OnAdEvent(event);
    });
    // Everything is asked for at once; the service queues it until it has started.
    ads_->SetSdkKey(sdkKey);
    ads_->SetUserId("USER_ID");
    ads_->Initialize();
    ads_->CreateBanner(bannerAdUnitId, BannerPosition::BottomCenter);
    ads_->SetBannerExtraParameter(bannerAdUnitId, "adaptive_banner", "true");
    ads_->SetBannerBackgroundColor(bannerAdUnitId, AdColor{1, 1, 1, 0});
    LoadInterstitial();
    LoadRewardedAd();
    ads_->ShowBanner(bannerAdUnitId);
}

void PluginController::Start() {
    TimePush = TimeNextAds;
}

void PluginController::Update() {
    if (!ads_) return;
    const float dt = Time::deltaTime();
    if (!HaveShowInter) {
        TimePush -= dt;
        if (TimePush <= 0) HaveShowInter = true;
    }
    // A negative value means no retry is waiting. It is set back to -1 before the load, so a load
    // that fails at once can store a new delay without losing it.
    if (reloadInterIn_ >= 0 && (reloadInterIn_ -= dt) <= 0) {
        reloadInterIn_ = -1;
        LoadInterstitial();
    }
    if (reloadRewardIn_ >= 0 && (reloadRewardIn_ -= dt) <= 0) {
        reloadRewardIn_ = -1;
        LoadRewardedAd();
    }
}

void PluginController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    blockLeft_.Reset();
    // Only the registered instance has ads_ set, so destroying an idle one does not remove the
    // other's listener.
    if (ads_) ads_->SetListener({});
    ads_ = nullptr;
}

void PluginController::ApplyTuning(const AdPacing& pacing) {
    TimeNextAds = pacing.timeNextAds;
    TimeNextBlockAds = pacing.timeNextBlockAds;
}

void PluginController::ShowAds() {
    Offer(false);
}

void PluginController::ShowAdsTapBlock() {
    Offer(true);
}

void PluginController::Offer(bool tapBlock) {
    if (!ads_ || !HaveShowInter) return;
    if (!tapBlock) ToAttribution("show_ads_inter");
    ToAnalytics("show_ads_inter");
    // Update counts this down only while HaveShowInter is false, so setting it before the
    // readiness test costs no waiting time when no advert is ready.
    TimePush = tapBlock ? TimeNextBlockAds : TimeNextAds;
    if (tapBlock) Log("ShowAdsTapBlock: interstitial asked for");
    // Without an advert the permission stays, so the next offer tries again.
    if (!ads_->IsReady(AdFormat::Interstitial, adUnitId)) return;
    HaveShowInter = false;
    ads_->Show(AdFormat::Interstitial, adUnitId);
    ToAttribution("watch_ads_interstitial");
    ToAnalytics("watch_ads_interstitial");
    ReportRevenue(adUnitId, false);
}

void PluginController::XemVideo(int ID, int /*xx*/) {
    if (!ads_) return;
    // Recorded before Show, so the reward event finds the request even if it arrives during that
    // call.
    video = ID;
    // Holds interstitials back until the next frame's countdown permits them again.
    HaveShowInter = false;
    TimePush = 0;
    if (CheckHaveRewardAds()) ads_->Show(AdFormat::Rewarded, adUnitIdReward);
}

bool PluginController::CheckHaveRewardAds() {
    return ads_ && ads_->IsReady(AdFormat::Rewarded, adUnitIdReward);
}

void PluginController::LoadInterstitial() {
    if (ads_) ads_->Load(AdFormat::Interstitial, adUnitId);
}

void PluginController::LoadRewardedAd() {
    if (ads_) ads_->Load(AdFormat::Rewarded, adUnitIdReward);
}

void PluginController::OnAdEvent(const AdEvent& event) {
    const bool inter = event.format == AdFormat::Interstitial;
    const bool reward = event.format == AdFormat::Rewarded;
    switch (event.kind) {
        case AdEventKind::Loaded:
            if (inter) retryAttempt = 0;
            if (reward) retryAttemptReward = 0;
            break;
        case AdEventKind::LoadFailed:
            // Incremented before use, so the first failure waits 2 seconds and the second 4. Each
            // format keeps its own count and delay, which Update runs down.
            if (inter) reloadInterIn_ = RetryDelay(++retryAttempt);
            if (reward) reloadRewardIn_ = RetryDelay(++retryAttemptReward);
            break;
        // A closed or failed advert is used up; the next one is loaded at once.
        case AdEventKind::Hidden:
        case AdEventKind::DisplayFailed:
            if (inter) LoadInterstitial();
            if (reward) LoadRewardedAd();
            break;
        case AdEventKind::RewardReceived:
            if (reward) OnRewarded(event);
            break;
        case AdEventKind::RevenuePaid:
            OnRevenuePaid(event);
            break;
        default:
            break;
    }
}

void PluginController::OnRewarded(const AdEvent& event) {
    // Here -1 means no reward is awaited. The value returns to -1 after the payout, so a second
    // reward event for the same request pays nothing.
    if (video == -1) return;
    const int kind = video;
    ReportRevenue(event.adUnitId, true);
    GameFlow* gc = flow.get();
    LevelController* lc = gc && gc->Level() ? gc->Level() : LevelController::instance;
    if (kind == kRewardCoin) {
        ToAttribution("show_ads_rewarded_coin");
        ToAnalytics("show_ads_rewarded_coin");
        if (gc) gc->AddCoinFromAds(PopupCubeSkin::Instance ? PopupCubeSkin::Instance->coinAdd : 0);
    } else if (kind == kRewardEndless) {
        ToAttribution("show_ads_rewarded_endless");
        ToAnalytics("show_ads_rewarded_endless");
        // The player may have left endless mode while the advert played: then nothing is owed.
        if (EndlessController* ec = EndlessController::Instance; ec && gc && gc->EndlessRunning())
            ec->RemoveStage();
    } else if (kind == kRewardHint) {
        ToAttribution("show_ads_rewarded_level");
        ToAnalytics("show_ads_rewarded_level");
        if (lc) lc->AutoEscape();
    }
    video = -1;
}

void PluginController::OnRevenuePaid(const AdEvent& event) {
    AnalyticsEvent e;
    e.name = "ad_impression";
    e.params = {{"ad_platform", adPlatform},           {"ad_source", event.info.networkName},
                {"ad_unit_name", event.info.adUnitId}, {"ad_format", event.info.format},
                {"value", event.info.revenue},         {"currency", std::string("USD")}};
    // A failing analytics backend ends as a warning, so its exception does not travel back into
    // the advert service that sent the event.
    try {
        IAnalytics::Default().LogEvent(e);
    } catch (const std::exception& ex) {
        LogWarning(std::string("Analytics: ") + ex.what());
    }
}

void PluginController::ReportRevenue(const std::string& adUnit, bool rewarded) {
    AttributionTracking* tracking = AttributionTracking::Instance;
    if (!tracking) return;
    if (rewarded)
        tracking->RevenueRewardAds(adUnit);
    else
        tracking->RevenueInterstitialAds(adUnit);
}

}  // namespace quillow
