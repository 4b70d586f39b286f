// House adverts: the desktop's ad mediation backend. With no advert network on a desktop the game
// advertises itself: a banner strip at the bottom of the safe area and full-screen interstitial
// and rewarded cards promoting its own modes, skins and puzzles, drawn with the interface kit
// from local content only. HouseAdMediation is the service the app installs; HouseAdsView is
// the scene part the builder puts on the canvas, which draws what the service is asked to show.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/backends/ad_mediation.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "screens/screen_stack.h"

namespace quillow {

class Button;
class Camera;
class GameObject;
class Image;
class RectTransform;
class Text;
class UiKit;

// The mode a promotion is for, so that it is never shown to a player already in it.
enum class HouseMode { None, Endless, Challenge };

// One thing of the game's own an advert promotes.
struct HousePromo {
    const char* title;
    const char* line;
    const char* tag;  // the banner's short line
    const char* glyph;
    Color colour;
    HouseMode mode = HouseMode::None;
};
const std::vector<HousePromo>& HousePromos();
// The mode being played now (endless, a challenge, or neither).
HouseMode CurrentHouseMode();
// The index of the first promotion from `from` on (wrapping) that is not for `playing`.
int NextHousePromo(int from, HouseMode playing);

// A full-screen advert card on the screen stack. An interstitial can be closed once its
// countdown has run (none by default: at once); a rewarded card can be closed at any time but
// earns only when its countdown runs to the end, and then closes itself and pays at once. Modal
// while shown, so nothing beneath it acts on a key.
class HouseAdCard final : public UiScreen {
public:
    HouseAdCard() { modal = true; }

    bool rewarded = false;
    float duration = 5.f;   // the countdown's length in seconds
    float remaining = 0.f;  // seconds left of it
    bool earned = false;    // rewarded: the countdown ran to the end
    ObjectRef<Text> titleTxt, lineTxt, glyphTxt, timerTxt, kindTxt, noteTxt;
    ObjectRef<Image> art, barFill;
    ObjectRef<GameObject> closeBtn, collectBtn, body, bar;

    // Fills the card with a promotion and shows it. When the card goes, whatever way, onEarned
    // runs first if it was a rewarded card watched to the end, then onClosed.
    void Open(const HousePromo& promo, std::function<void()> onEarned, std::function<void()> onClosed);
    bool Closable() const { return rewarded || remaining <= 0.f; }
    // Closes the card when it may be closed (a rewarded one early forfeits its reward).
    void Close();

    void Update() override;
    bool OnBack() override;
    void OnSubmit() override;
    void OnDisable() override;

private:
    void Refresh();
    void FitToCanvas();
    std::function<void()> onEarned_, onClosed_;
    int shownSecond_ = -1;
};

// Draws the house adverts of the scene: the banner strip and the two cards. Registered in
// Instance while it exists. While the banner shows it keeps the board's camera and the play
// screen's interface above the strip.
class HouseAdsView final : public Component {
public:
    static inline HouseAdsView* Instance = nullptr;

    ObjectRef<GameObject> banner;  // the strip's layer, fitted to the safe area
    ObjectRef<RectTransform> strip;
    ObjectRef<Text> bannerTitle, bannerLine, bannerGlyph;
    ObjectRef<Image> bannerBadge;
    ObjectRef<HouseAdCard> interstitial, rewardedCard;
    ObjectRef<Camera> camera;    // the board's camera, kept clear of the banner
    float bannerHeight = 150.f;  // canvas units
    float bannerTurn = 20.f;     // seconds between the banner's promotions, turned on the player's next input

    void ShowBanner();
    // Opens a card with the next promotion; false when it is already showing.
    bool ShowCard(bool rewardedAd, std::function<void()> onEarned, std::function<void()> onClosed);
    // The share of the screen's height, from its bottom edge, the banner takes (0 when hidden).
    float ReservedBottom() const;

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void SetBannerPromo(int index);
    int promo_ = 0;
    int bannerPromo_ = 0;
    float bannerClock_ = 0.f;
};

// Builds the banner and the cards under the canvas, hidden; camera is the board's camera.
HouseAdsView* BuildHouseAds(GameObject* canvas, const UiKit& kit, Camera* camera);

// The ad mediation service of a desktop: every advert loads at once from the game's own
// content, is drawn by HouseAdsView and reports its revenue as 0. Without a view (no screen) a
// show fails with DisplayFailed.
class HouseAdMediation final : public IAdMediation {
public:
    // Countdown lengths of the cards, seconds. The game's own promotions earn nothing, so they
    // keep the player no longer than a glance: an interstitial closes at once, a rewarded card
    // is done in two seconds.
    float interstitialSeconds = 0.f;
    float rewardedSeconds = 2.f;

    void SetSdkKey(const std::string&) override {}
    void SetUserId(const std::string&) override {}
    void Initialize() override;
    void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
    void SetBannerExtraParameter(const std::string&, const std::string&, const std::string&) override {}
    void SetBannerBackgroundColor(const std::string&, AdColor) override {}
    void ShowBanner(const std::string& adUnitId) override;
    void Load(AdFormat format, const std::string& adUnitId) override;
    bool IsReady(AdFormat format, const std::string& adUnitId) override;
    void Show(AdFormat format, const std::string& adUnitId) override;
    AdInfo GetAdInfo(const std::string& adUnitId) override;

private:
    AdEvent Event(AdEventKind kind, AdFormat format, const std::string& adUnitId) const;
    bool loaded_[3] = {false, false, false};
    std::string units_[3];
};

}  // namespace quillow
