// Advertising and the rating popup in the game's own scene: interstitial pacing and its moments,
// the reload delays after failed loads, revenue reports, the desktop's house adverts (light: an
// interstitial closes at once, a rewarded card is done in two seconds and pays only when left to
// run; none promotes the mode being played) and the rating popup asked for once per installation.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/input.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/text.h"
#include "progress/stored_keys.h"
#include "screens/popup_complete.h"
#include "screens/popup_review.h"
#include "screens/screen_stack.h"
#include "services/house_ads.h"
#include "support/play.h"
#include "support/scene_test.h"

namespace quillow {
namespace {

using Op = RecordingAdMediation::Op;

class AdvertisingTest : public test::SceneTest {
protected:
    test::TestScene& Make(float timeNextAds, float timeNextBlockAds, IAdMediation* service = nullptr,
                          std::vector<std::string> levels = {"1|3|1|1|1|1"}) {
        test::TestSceneOptions o;
        o.levels = std::move(levels);
        o.adMediation = service;
        o.configure = [=](SceneConfig& c) {
            c.challenges.clear();
            c.plugin.TimeNextAds = timeNextAds;
            c.plugin.TimeNextBlockAds = timeNextBlockAds;
            c.plugin.adUnitId = "inter";
            c.plugin.adUnitIdReward = "reward";
        };
        Build(o);
        scene->Step();
        return *scene;
    }
    int Sent(const std::string& name) const {
        const auto n = scene->recordedAnalytics.names();
        return int(std::count(n.begin(), n.end(), name));
    }
    int Tracked(const std::string& token) const {
        const auto& e = scene->recordedAttribution.events;
        return int(std::count(e.begin(), e.end(), token));
    }

    HouseAdMediation house;  // outlives the scene, whose cards call it back
};

TEST_F(AdvertisingTest, InterstitialsWaitForTheCountdownAndTheFirstOfferAfterItShowsOne) {
    test::TestScene& t = Make(60, 20);
    PluginController* p = t.plugin;
    // Offers at level ends 35 s apart, an advert always loaded: the countdown from the start
    // and from each shown advert skips the offers inside it, which send nothing.
    struct Case {
        float at;
        bool shown;
    };
    // With a 60 s wait, 35 is too early and 70 is late enough. That advert restarts the wait, so
    // 105 is only 35 s into it and 140 is 70 s into it.
    const std::vector<Case> cases = {{35, false}, {70, true}, {105, false}, {140, true}};
    float now = 0;
    int shown = 0, permitted = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.at);
        // StepSeconds takes a duration, so the absolute time of the case is turned into the gap
        // since the previous one, 35 s each time.
        t.StepSeconds(c.at - now);
        now = c.at;
        // Loading an advert before every offer leaves the countdown as the only reason for a
        // refusal.
        t.ads.SetReady(AdFormat::Interstitial, true);
        p->ShowAds();
        shown += c.shown;
        // Permitted offers and shown adverts are separate events. They rise together here only
        // because an advert is always loaded.
        permitted += c.shown;
        EXPECT_EQ(t.ads.Count(Op::Show, AdFormat::Interstitial), shown);
        EXPECT_EQ(Sent("show_ads_inter"), permitted);
        EXPECT_EQ(Tracked("show_ads_inter"), permitted) << "a level-end offer also goes to attribution";
        EXPECT_EQ(Sent("watch_ads_interstitial"), shown);
        EXPECT_EQ(Tracked("watch_ads_interstitial"), shown);
    }

    // With nothing loaded an offer keeps the permission; the next one, a leaving block, shows
    // the advert and counts down from the block interval, and only to analytics.
    t.StepSeconds(61);
    // The 61 s just stepped outlast the 60 s wait, so the offer is permitted and only the missing
    // advert stops it.
    t.ads.SetReady(AdFormat::Interstitial, false);
    p->ShowAds();
    EXPECT_TRUE(p->HaveShowInter);
    t.ads.SetReady(AdFormat::Interstitial, true);
    // Counted after the offer that found nothing loaded, so the comparison below measures the
    // leaving-block offer alone.
    const int tracked = Tracked("show_ads_inter");
    p->ShowAdsTapBlock();
    EXPECT_EQ(t.ads.Count(Op::Show, AdFormat::Interstitial), shown + 1);
    EXPECT_EQ(Tracked("show_ads_inter"), tracked);
    t.StepSeconds(19);
    t.ads.SetReady(AdFormat::Interstitial, true);
    p->ShowAds();
    EXPECT_EQ(t.ads.Count(Op::Show, AdFormat::Interstitial), shown + 1) << "inside the 20 s";
    // 19 s and 1.5 s make 20.5 s, past the 20 s block wait but well inside the 60 s one. An advert
    // now proves that the shorter wait was in force.
    t.StepSeconds(1.5f);
    p->ShowAds();
    EXPECT_EQ(t.ads.Count(Op::Show, AdFormat::Interstitial), shown + 2);
}

// A rewarded request holds interstitials back for the frame it is made in only: the next
// frame's countdown permits them again, whatever the interval.
TEST_F(AdvertisingTest, ARewardedRequestHoldsInterstitialsBackForOneFrame) {
    test::TestScene& t = Make(60, 60);
    t.StepSeconds(61);
    ASSERT_TRUE(t.plugin->HaveShowInter);
    t.ads.SetReady(AdFormat::Interstitial, true);
    t.plugin->XemVideo(PluginController::kRewardHint, 0);
    EXPECT_FALSE(t.plugin->HaveShowInter);
    t.plugin->ShowAds();
    EXPECT_EQ(t.ads.Count(Op::Show, AdFormat::Interstitial), 0) << "held back in the request's frame";
    t.Step();
    EXPECT_TRUE(t.plugin->HaveShowInter);
    t.plugin->ShowAds();
    EXPECT_EQ(t.ads.Count(Op::Show, AdFormat::Interstitial), 1) << "permitted from the next frame on";
}

TEST_F(AdvertisingTest, NoInterstitialWhileAnEarlyLevelIsPlayedOneWhenItEnds) {
    // With both waits at zero, only the moment of the offer can hold an advert back.
    test::TestScene& t = Make(0, 0);
    ASSERT_TRUE(t.WaitForPlay());
    t.ads.SetReady(AdFormat::Interstitial, true);
    ASSERT_TRUE(t.plugin->HaveShowInter);
    // Every leaving block of the first levels is mid-level: no offer.
    for (int left = 3; left > 1; --left) {
        // The loop removes two of the three blocks. The third is tapped after it, because that one
        // ends the level.
        const int cell = test::FindTappableFreeCell(*t.lc, *t.camera);
        ASSERT_GE(cell, 0);
        t.TapCell(cell);
        t.StepSeconds(0.5f);
        // Checking that readiness was never asked is stricter than counting shown adverts: it
        // proves that no offer was made at all.
        EXPECT_EQ(t.ads.ReadinessChecks(AdFormat::Interstitial), 0);
    }
    const int cell = test::FindTappableFreeCell(*t.lc, *t.camera);
    ASSERT_GE(cell, 0);
    t.TapCell(cell);
    // The wait stops at the first shown advert, and the check after it makes sure that there was
    // exactly one.
    ASSERT_TRUE(t.StepUntil([&] { return t.ads.Count(Op::Show, AdFormat::Interstitial) > 0; }));
    EXPECT_EQ(t.ads.Count(Op::Show, AdFormat::Interstitial), 1) << "once, at the level end";
}

TEST_F(AdvertisingTest, FailedLoadsAreRepeatedAfterGrowingDelaysAndASuccessResetsThem) {
    test::TestScene& t = Make(60, 60);
    for (AdFormat format : {AdFormat::Interstitial, AdFormat::Rewarded}) {
        // The delay doubles with each failure in a row and stays at 64 s from the sixth on, which
        // the repeated last value checks.
        SCOPED_TRACE(AdFormatName(format));
        // Seconds from each failure to the repeated load.
        const std::vector<float> delays = {2, 4, 8, 16, 32, 64, 64};
        // Fails the current load and returns the seconds until the next one is requested. The load
        // count is taken before the failure is delivered, so the repeat shows up as a change. The
        // loop gives up after 70 s, beyond the longest delay of 64 s, so a load that never comes
        // fails the comparison instead of hanging the test.
        auto failAndTime = [&]() {
            const int loads = t.ads.Count(Op::Load, format);
            t.ads.Deliver(AdEventKind::LoadFailed, format);
            t.Step();  // the notification arrives
            int frames = 0;
            while (t.ads.Count(Op::Load, format) == loads && frames < 70 * 60) {
                t.Step();
                ++frames;
            }
            return float(frames) / 60.f;
        };
        // Each call fails the load that the previous call waited for, so the failures form one
        // unbroken run. The tolerance of 0.05 s is three frames.
        for (float d : delays) EXPECT_NEAR(failAndTime(), d, 0.05f);
        t.ads.Deliver(AdEventKind::Loaded, format);
        t.Step();
        EXPECT_NEAR(failAndTime(), 2.f, 0.05f) << "a load that worked starts the delays again";
    }
}

TEST_F(AdvertisingTest, RevenueReachesAnalyticsAsAnImpressionAndAttributionAsARecord) {
    test::TestScene& t = Make(0, 0);
    // The loaded advert is worth 0.25 and the delivered event 0.5, so each report shows which of
    // the two it took its value from.
    t.ads.info.networkName = "Net";
    t.ads.info.format = "INTER";
    t.ads.info.revenue = 0.25;
    AdEvent paid;
    paid.kind = AdEventKind::RevenuePaid;
    paid.format = AdFormat::Banner;
    paid.info = {"unit", "BANNER", "Net", "", 0.5};
    t.ads.Deliver(paid);
    t.Step();
    ASSERT_EQ(Sent("ad_impression"), 1);
    // Parameters are compared by position, so their order is part of what is checked. The size is
    // asserted first to keep the indexing in range.
    const AnalyticsEvent& e = t.recordedAnalytics.events.back();
    ASSERT_EQ(e.params.size(), 6u);
    EXPECT_EQ(e.params[0].name, "ad_platform");
    EXPECT_EQ(e.params[1].name, "ad_source");
    EXPECT_EQ(std::get<std::string>(e.params[1].value), "Net");
    EXPECT_EQ(e.params[2].name, "ad_unit_name");
    EXPECT_EQ(std::get<std::string>(e.params[2].value), "unit");
    EXPECT_EQ(e.params[3].name, "ad_format");
    EXPECT_EQ(std::get<std::string>(e.params[3].value), "BANNER");
    EXPECT_EQ(e.params[4].name, "value");
    EXPECT_EQ(std::get<double>(e.params[4].value), 0.5);
    EXPECT_EQ(e.params[5].name, "currency");
    EXPECT_EQ(std::get<std::string>(e.params[5].value), "USD");
    EXPECT_TRUE(t.recordedAttribution.revenues.empty()) << "an impression alone is no revenue record";

    // A shown interstitial and a received reward each report the loaded advert's revenue.
    t.ads.SetReady(AdFormat::Interstitial, true);
    t.plugin->ShowAds();
    t.ads.SetReady(AdFormat::Rewarded, true);
    t.plugin->XemVideo(PluginController::kRewardHint, 0);
    t.ads.Deliver(AdEventKind::RewardReceived, AdFormat::Rewarded, "reward");
    t.Step();
    const auto& r = t.recordedAttribution.revenues;
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].adUnit, "inter");
    EXPECT_EQ(r[1].adUnit, "reward");
    for (const AdRevenueRecord& rec : r) {
        EXPECT_EQ(rec.revenue, 0.25);
        EXPECT_EQ(rec.currency, "USD");
        EXPECT_EQ(rec.network, "Net");
        EXPECT_EQ(rec.source, t.adjust->adRevenueSource);
    }
    EXPECT_EQ(Sent("show_ads_rewarded_level"), 1);
    EXPECT_EQ(Tracked("show_ads_rewarded_level"), 1);
}

TEST_F(AdvertisingTest, AHouseRewardedCardIsDoneInTwoSecondsAndPaysAsItCloses) {
    test::TestScene& t = Make(60, 60, &house);
    ASSERT_TRUE(t.WaitForPlay());
    HouseAdCard* card = t.scene.houseAds->rewardedCard.get();
    struct Case {
        const char* name;
        float watched;  // seconds before the player presses Escape (0: never)
        int paid;
    };
    const std::vector<Case> cases = {{"closed early", 1.f, 0}, {"left to run", 0.f, 1}};
    int paid = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(t.plugin->CheckHaveRewardAds());
        t.plugin->XemVideo(PluginController::kRewardHint, 0);
        t.Step();
        ASSERT_EQ(ScreenStack::Instance->Top(), card) << "the card is on top of every screen";
        if (c.watched > 0) {
            t.StepSeconds(c.watched);
            PressKey(KeyCode::Escape);  // a rewarded card may always be closed
        } else {
            // No Collect click: two seconds on, the card has gone and the reward is paid.
            t.StepSeconds(2.1f);
        }
        EXPECT_FALSE(card->gameObject()->activeSelf());
        t.Step();
        paid += c.paid;
        EXPECT_EQ(Sent("show_ads_rewarded_level"), paid);
        EXPECT_EQ(t.plugin->video, c.paid ? -1 : PluginController::kRewardHint);
        t.StepSeconds(0.1f);
    }
    // Its impression is reported at no revenue.
    ASSERT_GE(Sent("ad_impression"), 1);
    for (const AnalyticsEvent& e : t.recordedAnalytics.events)
        if (e.name == "ad_impression") EXPECT_EQ(std::get<double>(e.params[4].value), 0.0);
}

TEST_F(AdvertisingTest, AHouseInterstitialClosesAtOnceAndTheBannerKeepsTheBoardClear) {
    test::TestScene& t = Make(0, 0, &house);
    ASSERT_TRUE(t.WaitForPlay());
    // The banner strip is up and the board is drawn above it.
    HouseAdsView* view = t.scene.houseAds;
    ASSERT_TRUE(view->banner->activeSelf());
    EXPECT_GT(view->ReservedBottom(), 0.f);
    EXPECT_FLOAT_EQ(t.camera->rect.y, view->ReservedBottom());

    t.plugin->ShowAds();
    HouseAdCard* card = view->interstitial.get();
    ASSERT_TRUE(card->gameObject()->activeSelf());
    EXPECT_FALSE(house.IsReady(AdFormat::Interstitial, "inter")) << "a shown advert is used up";
    t.Step();
    EXPECT_TRUE(card->closeBtn->activeSelf());
    PressKey(KeyCode::Escape);
    EXPECT_FALSE(card->gameObject()->activeSelf()) << "no countdown to sit through";
    EXPECT_TRUE(t.lc->gameObject()->activeSelf());
    t.Step();
    EXPECT_TRUE(house.IsReady(AdFormat::Interstitial, "inter")) << "the next one is loaded at once";
}

TEST_F(AdvertisingTest, HouseAdvertsNeverPromoteTheModeBeingPlayed) {
    house.rewardedSeconds = 0.5f;
    test::TestScene& t = Make(0, 0, &house);
    ASSERT_TRUE(t.WaitForPlay());
    HouseAdsView* view = t.scene.houseAds;
    view->bannerTurn = 0.25f;
    struct Case {
        const char* mode;
        std::function<void()> enter;
        const char* promo;  // the promotion's title
    };
    const std::vector<Case> cases = {
        {"a challenge", [&] { t.lc->challenge = true; }, "Challenges"},
        {"endless mode",
         [&] {
             t.lc->challenge = false;
             t.gc->LoadEndless();
         },
         "Endless mode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        c.enter();
        std::vector<std::string> seen;
        for (int i = 0; i < int(HousePromos().size()) * 2; ++i) {
            // Banner turns (on the player's next move), and both kinds of card one after another.
            t.StepSeconds(0.3f);
            Input::Enqueue(InputEvent::PointerMove(Vector2(10.f + float(i), 10.f)));
            t.Step();
            seen.push_back(view->bannerTitle->text);
            house.Load(AdFormat::Interstitial, "inter");
            house.Show(AdFormat::Interstitial, "inter");
            seen.push_back(view->interstitial->titleTxt->text);
            PressKey(KeyCode::Escape);
            house.Load(AdFormat::Rewarded, "reward");
            house.Show(AdFormat::Rewarded, "reward");
            seen.push_back(view->rewardedCard->titleTxt->text);
            t.StepSeconds(0.6f);
        }
        for (const std::string& title : seen) EXPECT_EQ(title.find(c.promo), std::string::npos) << title;
        EXPECT_GE(std::set<std::string>(seen.begin(), seen.end()).size(), 4u)
            << "the others still take turns";
    }
}

TEST_F(AdvertisingTest, ADueBannerTurnWaitsForThePlayer) {
    // Left alone the screen stays still however long the banner has shown (nothing to draw
    // again); the turn comes with whatever the player does next.
    test::TestScene& t = Make(0, 0, &house);
    ASSERT_TRUE(t.WaitForPlay());
    HouseAdsView* view = t.scene.houseAds;
    view->bannerTurn = 0.25f;
    const struct {
        const char* what;
        InputEvent event;
    } cases[] = {
        {"the pointer moving", InputEvent::PointerMove(Vector2(40.f, 40.f))},
        {"a key", InputEvent::KeyDown(KeyCode::LeftShift)},
        {"the wheel", InputEvent::Wheel(1.f)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = view->bannerTitle->text;
        t.StepSeconds(3.f);
        EXPECT_EQ(view->bannerTitle->text, before) << "turned with nobody at the screen";
        Input::Enqueue(c.event);
        t.Step();
        EXPECT_NE(view->bannerTitle->text, before);
        if (c.event.type == InputEvent::Type::KeyDown) Input::Enqueue(InputEvent::KeyUp(KeyCode::LeftShift));
        t.Step();
    }
}

TEST_F(AdvertisingTest, TheRatingPopupComesOnceAndOpensTheProjectPage) {
    // Waits of 600 s keep interstitials out of the level ends, and eight levels leave one to
    // continue to after index 6.
    test::TestScene& t = Make(600, 600, nullptr, std::vector<std::string>(8, "1|3|1|1|1|1"));
    PopupReviewService service;
    service.projectUrl = "https://example.org/quillow";
    t.gc->reviewService = &service;
    PopupReview* popup = t.scene.popupReview;
    std::vector<std::string> opened;
    // Replaces the real opening of a browser and reports success, so the test can list the
    // addresses.
    popup->openUrl = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    // Continues after the levels with index 4 to 6: the first after index 5 asks, once.
    for (int level : {4, 5, 6}) {
        SCOPED_TRACE(level);
        ASSERT_TRUE(t.WaitForPlay());
        // Sets the index directly instead of playing up to it; the call below then presents that
        // level as completed.
        t.lc->currentLevel = level;
        t.gc->ShowPopupNext(false, -1, true);
        ASSERT_TRUE(t.StepUntil([&] { return t.popupComplete->gameObject()->activeSelf(); }));
        t.StepSeconds(2);
        t.popupComplete->OnButtonContinue();
        t.StepSeconds(0.5f);
        EXPECT_EQ(popup->gameObject()->activeSelf(), level == 5);
        if (popup->gameObject()->activeSelf()) popup->OnButtonRate();
        EXPECT_FALSE(popup->gameObject()->activeSelf());
    }
    // Index 6 would satisfy the level condition as well, so a single address, together with the
    // stored flag, shows that the popup does not come back.
    EXPECT_EQ(opened, std::vector<std::string>{"https://example.org/quillow"});
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kReview, 0), 1);
}

TEST(PopupReviewUrl, OnlyAPlainWebAddressIsHandedToTheBrowser) {
    struct Case {
        const char* url;
        bool openable;
    };
    // Web addresses over http and https pass, with or without a query. Refused are an empty text,
    // other schemes, a missing scheme, and addresses containing spaces or a quotation mark.
    for (Case c : {Case{"https://example.org/quillow", true}, Case{"http://example.org/q?x=1", true},
                   Case{"", false}, Case{"file:///etc/passwd", false}, Case{"javascript:alert(1)", false},
                   Case{"https://example.org/a b", false}, Case{"https://example.org/\"; rm -rf ~", false},
                   Case{"example.org", false}})
        EXPECT_EQ(PopupReview::IsOpenableUrl(c.url), c.openable) << c.url;
}

}  // namespace
}  // namespace quillow
