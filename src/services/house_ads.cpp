/*
 * Shows the game's own promotions as a bottom banner and as full-screen cards, behind an ad
 * mediation interface. Requests enter through HouseAdMediation, which finds the registered
 * HouseAdsView; the view picks a promotion and fills the strip or opens a card. Results travel
 * back as Notify events, and a card fires its callbacks when it is disabled, so the close buttons,
 * the back action and a finished countdown share one ending. BuildHouseAds must have made the view
 * first, and a shown card needs a new Load before the next Show. The banner's height reaches other
 * screens through SafeAreaFit::reservedBottom and the camera's rect.
 */
#include "services/house_ads.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/game_flow.h"
#include "core/level_controller.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/engine/screen.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "screens/game_hud.h"
#include "screens/ui_kit.h"

namespace quillow {

namespace {

constexpr Vector2 kCardSize{900.f, 1300.f};

// A key, a button, a touch, the wheel or the pointer moving: someone is at the screen.
bool PlayerActedThisFrame() {
    if (Input::anyKeyDown() || Input::touchCount() > 0) return true;
    for (int button = 0; button < 3; ++button)
        if (Input::GetMouseButtonDown(button)) return true;
    return Input::mousePositionDelta() != Vector2(0.f) || Input::mouseScrollDelta() != Vector2(0.f);
}

}  // namespace

const std::vector<HousePromo>& HousePromos() {
    static const std::vector<HousePromo> promos = {
        {"Endless mode", "A stack that never runs out. Clear stage after stage and chase your best score.",
         "How far can you go?", "\u221e", Color(0.42f, 0.56f, 0.94f, 1.f), HouseMode::Endless},
        {"Challenges",
         "Extra boards played with five lives: each wrong tap costs one. Win one for a pile of coins.",
         "Five lives, a pile of coins.", "\u2605", Color(0.98f, 0.60f, 0.30f, 1.f), HouseMode::Challenge},
        {"Block skins", "New colours for every block in the skin shop. Pick the look you like best.",
         "New colours in the skin shop.", "\u25b6", Color(0.30f, 0.72f, 0.45f, 1.f)},
        {"Puzzle pictures",
         "Tap the puzzle block on marked levels to collect fragments and piece a whole picture together.",
         "Collect fragments, finish the picture.", "\u2713", Color(0.85f, 0.45f, 0.70f, 1.f)},
    };
    return promos;
}

// Endless is tested first, so it is the answer if a challenge flag is set at the same time.
HouseMode CurrentHouseMode() {
    if (const GameFlow* flow = GameFlow::Instance; flow && flow->EndlessRunning()) return HouseMode::Endless;
    if (const LevelController* lc = LevelController::instance; lc && lc->challenge)
        return HouseMode::Challenge;
    return HouseMode::None;
}

// Finds the first promotion at or after `from`, going round the list, that does not advertise the
// mode being played. With four promotions and endless running, from 4 wraps to 0, which promotes
// endless, so the result is 1.
int NextHousePromo(int from, HouseMode playing) {
    const auto& promos = HousePromos();
    const int n = int(promos.size());
    // The remainder of a negative number is negative in C++, hence the second step: -1 of 4 gives
    // -1, then 3.
    from = ((from % n) + n) % n;
    for (int i = 0; i < n; ++i) {
        const int at = (from + i) % n;
        if (playing == HouseMode::None || promos[size_t(at)].mode != playing) return at;
    }
    // Reached only if each promotion advertises the current mode; the wrapped start is still a
    // valid index.
    return from;
}

// ---------------------------------------------------------------------------------------------
// The cards

void HouseAdCard::Open(const HousePromo& promo, std::function<void()> onEarned,
                       std::function<void()> onClosed) {
    onEarned_ = std::move(onEarned);
    onClosed_ = std::move(onClosed);
    remaining = duration;
    earned = false;
    // No real second is -1, so the Refresh below is sure to write the texts and set the buttons,
    // even if the last run ended on the same second.
    shownSecond_ = -1;
    if (Text* t = titleTxt.get()) t->text = promo.title;
    if (Text* t = lineTxt.get()) t->text = promo.line;
    if (Text* t = glyphTxt.get()) t->text = promo.glyph;
    if (Image* a = art.get()) a->color = promo.colour;
    if (Text* t = kindTxt.get()) t->text = rewarded ? "Rewarded advert" : "Advert";
    if (GameObject* b = bar.get()) b->SetActive(duration > 0.f);
    gameObject()->SetActive(true);
    Refresh();
}

// Hiding the card is all that closing takes: OnDisable then runs the callbacks. While Closable()
// is false the request is ignored.
void HouseAdCard::Close() {
    if (Closable() && gameObject()->activeSelf()) gameObject()->SetActive(false);
}

void HouseAdCard::Update() {
    FitToCanvas();
    // Once the countdown is at zero this block is skipped, so `earned` is set in the one frame
    // that reaches the end. Unscaled time keeps it running while game time is slowed or stopped.
    // An interstitial simply stays up at zero until it is closed.
    if (remaining > 0.f) {
        remaining = std::max(0.f, remaining - Time::unscaledDeltaTime());
        if (remaining <= 0.f && rewarded) earned = true;
    }
    Refresh();
    // Watched to the end: nothing is left to click for, the card goes and the reward follows.
    if (earned) gameObject()->SetActive(false);
}

bool HouseAdCard::OnBack() {
    Close();
    return true;  // an advert never lets the back action through to what lies beneath
}

void HouseAdCard::OnSubmit() {
    Close();
}

void HouseAdCard::OnDisable() {
    UiScreen::OnDisable();
    // The reward is paid as the card goes, so whatever it does (a hint that ends the level)
    // happens in front of the player, not under the card.
    std::function<void()> paid = earned ? std::move(onEarned_) : std::function<void()>{};
    // Both callbacks are taken out of the members before either runs, so a callback that opens
    // this card again can store new ones without having them wiped here. A card closed early drops
    // its reward callback unused, and the reward comes before the closed notice.
    std::function<void()> closed = std::move(onClosed_);
    onClosed_ = {};
    onEarned_ = {};
    if (paid) paid();
    if (closed) closed();
}

void HouseAdCard::Refresh() {
    // Rounding up keeps 0 for the true end: 0.2 s left still reads as 1. The bar below moves with
    // the exact time, so 2 s left of 5 fills it to 0.6.
    const int second = int(std::ceil(remaining));
    if (Image* fill = barFill.get())
        fill->transform()->SetLocalScale(Vector3(duration > 0 ? 1.f - remaining / duration : 1.f, 1.f, 1.f));
    // Texts and buttons are touched only when the whole second changes. The end is not missed,
    // because Update sets `earned` in the same frame in which the second drops from 1 to 0.
    if (second == shownSecond_) return;
    shownSecond_ = second;
    if (Text* t = timerTxt.get()) {
        if (rewarded)
            t->text = earned ? "Reward earned!" : "Reward in " + std::to_string(second) + " s";
        else
            t->text = second > 0 ? "You can close this in " + std::to_string(second) + " s"
                                 : "Close it whenever you like";
    }
    if (GameObject* b = closeBtn.get()) b->SetActive(Closable() && !earned);
    // Only an interstitial gets this button; a rewarded card that runs to the end hides itself in
    // Update.
    if (GameObject* b = collectBtn.get()) b->SetActive(!rewarded && remaining <= 0.f);
    if (Text* t = noteTxt.get()) t->gameObject()->SetActive(rewarded && !earned);
}

void HouseAdCard::FitToCanvas() {
    // The card is laid out for a tall screen; a short or narrow window shrinks it to fit.
    auto* rt = GetComponent<RectTransform>();
    GameObject* b = body.get();
    if (!rt || !b) return;
    const Rect r = rt->rect();
    // The tighter side decides and the card never grows past its design size. A canvas of 1080 by
    // 1200 gives 1.13 for the width and 0.87 for the height, so the scale is 0.87.
    const float k = std::min({1.f, r.width * 0.94f / kCardSize.x, r.height * 0.94f / kCardSize.y});
    b->transform()->SetLocalScale(Vector3(k, k, 1.f));
}

// ---------------------------------------------------------------------------------------------
// The view

void HouseAdsView::Awake() {
    Instance = this;
}

void HouseAdsView::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    // This value is static and outlives the view, so it is put back to zero or later screens would
    // keep room for a banner that is gone.
    SafeAreaFit::reservedBottom = 0.f;
}

void HouseAdsView::ShowBanner() {
    if (GameObject* b = banner.get()) b->SetActive(true);
    // The promotion is chosen again on showing, since the player may have entered the mode it
    // advertises while the strip was hidden.
    SetBannerPromo(bannerPromo_);
}

// Returns false when the card is missing or already up, and then neither callback is kept or
// called, so the caller has to report the failure itself.
bool HouseAdsView::ShowCard(bool rewardedAd, std::function<void()> onEarned, std::function<void()> onClosed) {
    HouseAdCard* card = (rewardedAd ? rewardedCard : interstitial).get();
    if (!card || card->gameObject()->activeSelf()) return false;
    const int at = NextHousePromo(promo_, CurrentHouseMode());
    // Both kinds of card share this counter, so an interstitial and a rewarded advert shown in
    // turn present different promotions. It may stand one past the end of the list; NextHousePromo
    // wraps it.
    promo_ = at + 1;
    card->Open(HousePromos()[size_t(at)], std::move(onEarned), std::move(onClosed));
    return true;
}

// The share of the screen height, from the bottom, that the banner takes, including the unsafe
// area beneath it. For example, a 60 pixel inset and a strip of 160 units at scale 0.5 on a 1400
// pixel screen give (60 + 80) / 1400 = 0.1. The upper limit leaves the board at least half the
// screen.
float HouseAdsView::ReservedBottom() const {
    GameObject* b = banner.get();
    if (!b || !b->activeSelf() || Screen::height() <= 0) return 0.f;
    const Canvas* canvas = GetComponent<Canvas>();
    const float scale = canvas ? canvas->scaleFactor() : 1.f;
    return std::clamp((Screen::safeArea().y + bannerHeight * scale) / float(Screen::height()), 0.f, 0.5f);
}

void HouseAdsView::Update() {
    GameObject* b = banner.get();
    if (!b || !b->activeSelf()) return;
    bannerClock_ += Time::unscaledDeltaTime();
    // A due turn waits for the player's next key, touch or pointer move: a screen left alone
    // stays still and is not drawn again, and nobody misses a promotion shown to no one.
    if (bannerClock_ >= bannerTurn && PlayerActedThisFrame()) {
        bannerClock_ = 0.f;
        SetBannerPromo(bannerPromo_ + 1);
    } else if (NextHousePromo(bannerPromo_, CurrentHouseMode()) != bannerPromo_) {
        SetBannerPromo(bannerPromo_);  // the player has just gone into the mode it promotes
    }
}

void HouseAdsView::LateUpdate() {
    if (GameObject* b = banner.get()) {
        if (auto* rt = b->GetComponent<RectTransform>())
            UiSystem::SafeAreaAnchors(rt->anchorMin, rt->anchorMax);
    }
    // The board is drawn and hit-tested above the strip, and the play screen's buttons sit
    // there too, so the banner never covers a block or a button.
    const float reserved = ReservedBottom();
    // Written each frame, also while the banner is hidden: the reserve is then 0 and the camera
    // gets the full height back. With a reserve of 0.1 the camera starts at 0.1 and is 0.9 high.
    SafeAreaFit::reservedBottom = reserved;
    if (Camera* cam = camera.get()) cam->rect = Rect{0.f, reserved, 1.f, 1.f - reserved};
}

void HouseAdsView::SetBannerPromo(int index) {
    // Keeps the index really shown, not the one asked for, so the next turn goes on after a
    // skipped promotion. Past the last one, 3 + 1 = 4 wraps round to the start.
    bannerPromo_ = NextHousePromo(std::max(0, index), CurrentHouseMode());
    const HousePromo& p = HousePromos()[size_t(bannerPromo_)];
    if (Text* t = bannerTitle.get()) t->text = std::string("Quillow: ") + p.title;
    if (Text* t = bannerLine.get()) t->text = p.tag;
    if (Text* t = bannerGlyph.get()) t->text = p.glyph;
    if (Image* i = bannerBadge.get()) i->color = p.colour;
}

namespace {

HouseAdCard* BuildCard(GameObject* canvas, const UiKit& kit, const char* name, bool rewarded) {
    const UiStyle& st = kit.style;
    GameObject* root = GameObject::Create(name, canvas->transform());
    Image* dim = kit.Backdrop(root);
    dim->color = Color(0.06f, 0.08f, 0.16f, 0.92f);
    HouseAdCard* card = root->AddComponent<HouseAdCard>();
    card->rewarded = rewarded;
    // The button callbacks hold this reference and test it at each press instead of keeping a bare
    // pointer to the card.
    ObjectRef<HouseAdCard> self(card);

    GameObject* body = UiKit::Layer(root->transform(), "Body");
    UiKit::Place(body, {kCardSize});
    card->body = body;
    Transform* c = kit.Card(body->transform(), "Card", {kCardSize}, 64.f)->transform();
    // The coloured picture at the top: the promotion's colour with its glyph on a white disc.
    Image* art = UiKit::Panel(c, "Art", {Vector2(kCardSize.x, 560), Vector2(0), UiBox::kTop}, st.band, 64.f);
    card->art = art;
    UiKit::Disc(art->transform(), "Ring", {Vector2(330)}, Color(1, 1, 1, 0.25f));
    UiKit::Disc(art->transform(), "Disc", {Vector2(250)}, Color::White());
    // The labels over the picture hang from the card itself, so they stay drawn when a short
    // window shrinks the card.
    card->glyphTxt =
        UiKit::Label(c, "Glyph", {Vector2(250), Vector2(0, -155), UiBox::kTop}, st.rewardSize, st.cardInk);
    card->kindTxt = UiKit::Label(c, "Kind", {Vector2(420, 70), Vector2(40, -30), UiBox::kTopLeft},
                                 st.captionSize, Color(1, 1, 1, 0.9f));
    card->kindTxt->alignment = TextAnchor::MiddleLeft;

    card->titleTxt = UiKit::Label(c, "Title", {Vector2(820, 120), Vector2(0, -600), UiBox::kTop},
                                  st.headingSize, st.cardInk);
    card->lineTxt =
        UiKit::Label(c, "Line", {Vector2(780, 220), Vector2(0, -730), UiBox::kTop}, st.hintSize, st.cardInk);
    card->timerTxt = UiKit::Label(c, "Timer", {Vector2(780, 70), Vector2(0, 250), UiBox::kBottom},
                                  st.captionSize, st.cardInk);
    // The countdown's progress bar.
    Image* track = UiKit::Panel(c, "Bar", {Vector2(700, 24), Vector2(0, 210), UiBox::kBottom},
                                Color(0.88f, 0.90f, 0.95f, 1.f), 12.f);
    card->bar = track->gameObject();
    // Placed at the left of the track, with the track's full width; Refresh scales it along x from
    // 0 to 1.
    Image* fill = UiKit::Panel(track->transform(), "Fill", {Vector2(700, 24), Vector2(0), UiBox::kLeft},
                               rewarded ? st.reward : st.accent, 12.f);
    card->barFill = fill;

    card->noteTxt =
        UiKit::Label(c, "Note", {Vector2(760, 70), Vector2(0, 90), UiBox::kBottom}, st.captionSize,
                     Color(0.50f, 0.54f, 0.64f, 1.f), "Close it early and there is no reward");
    card->collectBtn = kit.PillButton(c, "BtnCollect", {Vector2(440, 120), Vector2(0, 60), UiBox::kBottom},
                                      st.go, "Close", st.smallButtonSize,
                                      [self] {
                                          if (HouseAdCard* p = self.get()) p->Close();
                                      })
                           ->gameObject();
    // Top right, over the picture: closing early is always possible on a rewarded card.
    card->closeBtn = kit.RoundButton(c, "BtnClose", {Vector2(100), Vector2(-30, -30), UiBox::kTopRight},
                                     Color(0.10f, 0.12f, 0.22f, 0.55f), "\u00d7", st.smallGlyphSize,
                                     [self] {
                                         if (HouseAdCard* p = self.get()) p->Close();
                                     })
                         ->gameObject();
    // Built hidden; Open fills in the promotion and activates it. ShowCard also reads the active
    // state as "already in use", so a card left active here could not be opened.
    root->SetActive(false);
    return card;
}

}  // namespace

HouseAdsView* BuildHouseAds(GameObject* canvas, const UiKit& kit, Camera* camera) {
    const UiStyle& st = kit.style;
    HouseAdsView* view = canvas->AddComponent<HouseAdsView>();
    view->camera = camera;

    GameObject* layer = UiKit::Layer(canvas->transform(), "HouseBanner");
    view->banner = layer;
    Image* strip = UiKit::Panel(layer->transform(), "Strip",
                                {Vector2(0, view->bannerHeight), Vector2(0), UiBox::kBottom},
                                Color(0.97f, 0.98f, 1.f, 0.97f), 0.f);
    RectTransform* srt = strip->rectTransform();
    // Anchored to both sides with no extra width, the strip follows the width of its layer; only
    // its height is fixed.
    srt->anchorMin = Vector2(0.f, 0.f);
    srt->anchorMax = Vector2(1.f, 0.f);
    srt->sizeDelta = Vector2(0.f, view->bannerHeight);
    view->strip = srt;
    UiKit::Lift(strip, st.panelShadow);
    // The strip's content is centred and keeps its width on a wide window.
    GameObject* content = UiKit::Layer(strip->transform(), "Content");
    UiKit::Place(content, {Vector2(1000, view->bannerHeight)});
    Transform* ct = content->transform();
    Image* badge = UiKit::Disc(ct, "Badge", {Vector2(110), Vector2(20, 0), UiBox::kLeft}, st.band);
    view->bannerBadge = badge;
    view->bannerGlyph =
        UiKit::Label(badge->transform(), "Glyph", {Vector2(110)}, st.smallGlyphSize, Color::White());
    Text* title = UiKit::Label(ct, "Title", {Vector2(700, 60), Vector2(150, 28), UiBox::kLeft}, st.hintSize,
                               st.cardInk);
    title->alignment = TextAnchor::MiddleLeft;
    view->bannerTitle = title;
    Text* line = UiKit::Label(ct, "Line", {Vector2(800, 56), Vector2(150, -28), UiBox::kLeft}, st.captionSize,
                              st.cardInk);
    line->alignment = TextAnchor::MiddleLeft;
    view->bannerLine = line;
    Text* ad = UiKit::Label(ct, "AdTag", {Vector2(70, 44), Vector2(-10, -4), UiBox::kTopRight},
                            st.captionSize, Color(0.45f, 0.50f, 0.60f, 1.f), "Ad");
    ad->wrap = false;
    // While this layer is inactive ReservedBottom gives 0 and the banner's clock stands still, so
    // nothing is set aside before ShowBanner.
    layer->SetActive(false);

    view->interstitial = BuildCard(canvas, kit, "HouseInterstitial", false);
    view->rewardedCard = BuildCard(canvas, kit, "HouseRewarded", true);
    return view;
}

// ---------------------------------------------------------------------------------------------
// The service

AdEvent HouseAdMediation::Event(AdEventKind kind, AdFormat format, const std::string& adUnitId) const {
    AdEvent e = MakeAdEvent(kind, format, adUnitId, "House");
    e.info.revenue = 0;  // the game's own adverts earn nothing
    return e;
}

void HouseAdMediation::Initialize() {
    Log("Ads: house adverts (the game's own modes, skins and puzzles); nothing is fetched or sent");
    Notify(Event(AdEventKind::SdkInitialized, AdFormat::Banner, ""));
}

void HouseAdMediation::CreateBanner(const std::string& adUnitId, BannerPosition) {
    // Only the id is remembered, for GetAdInfo; the strip itself was built with the scene, and the
    // requested position is not used.
    units_[int(AdFormat::Banner)] = adUnitId;
}

void HouseAdMediation::ShowBanner(const std::string& adUnitId) {
    // Asked for while the scene is still being built: the strip appears on the next frame,
    // once its view has woken.
    MainThreadQueue::Post([this, adUnitId] {
        // The view is looked up when the posted job runs, not when the banner was requested. If
        // there still is none, the request ends as a LoadFailed event.
        HouseAdsView* view = HouseAdsView::Instance;
        if (!view) {
            AdEvent e = Event(AdEventKind::LoadFailed, AdFormat::Banner, adUnitId);
            e.error = "no screen to show it on";
            Notify(std::move(e));
            return;
        }
        view->ShowBanner();
        Notify(Event(AdEventKind::Loaded, AdFormat::Banner, adUnitId));
        Notify(Event(AdEventKind::RevenuePaid, AdFormat::Banner, adUnitId));
    });
}

void HouseAdMediation::Load(AdFormat format, const std::string& adUnitId) {
    // The adverts are the game's own content: they are always there.
    loaded_[int(format)] = true;
    units_[int(format)] = adUnitId;
    Notify(Event(AdEventKind::Loaded, format, adUnitId));
}

// Each format remembers one unit, so loading a second id of the same format makes the first one
// not ready. Banners are never ready here, as they do not go through Show.
bool HouseAdMediation::IsReady(AdFormat format, const std::string& adUnitId) {
    return format != AdFormat::Banner && loaded_[int(format)] && units_[int(format)] == adUnitId;
}

void HouseAdMediation::Show(AdFormat format, const std::string& adUnitId) {
    HouseAdsView* view = HouseAdsView::Instance;
    if (!IsReady(format, adUnitId) || !view) {
        AdEvent e = Event(AdEventKind::DisplayFailed, format, adUnitId);
        e.error = view ? "no advert loaded" : "no screen to show it on";
        Notify(std::move(e));
        return;
    }
    const bool rewardedAd = format == AdFormat::Rewarded;
    // The length has to be set before ShowCard, because Open copies it into the countdown.
    if (HouseAdCard* card = (rewardedAd ? view->rewardedCard : view->interstitial).get())
        card->duration = rewardedAd ? rewardedSeconds : interstitialSeconds;
    // Both events are built now and captured by value: the card calls back long after Show has
    // returned, when the adUnitId reference may no longer be valid.
    const AdEvent earned = [&] {
        AdEvent e = Event(AdEventKind::RewardReceived, format, adUnitId);
        e.reward = AdReward{"house", 1};
        return e;
    }();
    const AdEvent hidden = Event(AdEventKind::Hidden, format, adUnitId);
    // Notify reaches the main loop however the card calls back; the card outlives no backend
    // the app owns, so capturing this is safe.
    const bool shown = view->ShowCard(
        rewardedAd, [this, earned] { Notify(earned); }, [this, hidden] { Notify(hidden); });
    // A refused card leaves the loaded flag set, so the unit can be shown later without another
    // Load.
    if (!shown) {
        Notify(Event(AdEventKind::DisplayFailed, format, adUnitId));
        return;
    }
    // The advert counts as used from here on, and IsReady stays false until the next Load.
    loaded_[int(format)] = false;
    Notify(Event(AdEventKind::Displayed, format, adUnitId));
    Notify(Event(AdEventKind::RevenuePaid, format, adUnitId));
}

AdInfo HouseAdMediation::GetAdInfo(const std::string& adUnitId) {
    // Slots are searched in format order, so an id used for two formats is reported under the
    // lower one. An id that matches no slot gets a default AdInfo.
    for (int f = 0; f < 3; ++f)
        if (units_[f] == adUnitId) return Event(AdEventKind::Loaded, AdFormat(f), adUnitId).info;
    return AdInfo{};
}

}  // namespace quillow
