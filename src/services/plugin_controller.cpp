#include "services/plugin_controller.h"

#include "core/level_controller.h"
#include "flow/game_controller.h"
#include "platform/engine/log.h"
#include "platform/engine/object.h"
#include "skins/popup_cube_skin.h"

namespace quillow {

void PluginController::Awake() {
    // The first one registers; a later one stays idle.
    if (Instance) return;
    Instance = this;
    ads_ = &IAdMediation::Default();
    ObjectRef<PluginController> self(this);
    ads_->SetListener([self](const AdEvent& event) {
        if (PluginController* p = self.get()) p->OnAdEvent(event);
    });
    ads_->Initialize();
    LoadInterstitial();
    LoadRewardedAd();
}

void PluginController::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    if (ads_) ads_->SetListener({});
    ads_ = nullptr;
}

void PluginController::ShowAds() {
    OfferInterstitial();
}

void PluginController::ShowAdsTapBlock() {
    Log("ShowAdsTapBlock: interstitial asked for");
    OfferInterstitial();
}

void PluginController::OfferInterstitial() {
    if (!ads_ || !ads_->IsReady(AdFormat::Interstitial, adUnitId)) return;
    ads_->Show(AdFormat::Interstitial, adUnitId);
}

void PluginController::XemVideo(int ID, int /*xx*/) {
    video = ID;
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
    switch (event.kind) {
        case AdEventKind::RewardReceived:
            OnRewarded();
            break;
        // A closed or failed advert is used up; the next one is loaded at once.
        case AdEventKind::Hidden:
        case AdEventKind::DisplayFailed:
            if (event.format == AdFormat::Interstitial)
                LoadInterstitial();
            else if (event.format == AdFormat::Rewarded)
                LoadRewardedAd();
            break;
        default:
            break;
    }
}

void PluginController::OnRewarded() {
    if (video == -1) return;
    const int kind = video;
    video = -1;
    LevelController* lc = LevelController::instance;
    if (kind == 0) {
        // The shop's advert pays what the shop offered when it was asked for.
        if (GameController::Instance && PopupCubeSkin::Instance)
            GameController::Instance->AddCoinFromAds(PopupCubeSkin::Instance->coinAdd);
    } else if (kind == 1 && lc) {
        // The player may have left endless mode while the advert played: then nothing is owed.
        if (GameController::Instance && GameController::Instance->endless) lc->RemoveStage();
    } else if (kind == 2 && lc) {
        lc->AutoEscape();
    }
}

}  // namespace quillow
