// Analytics and attribution as the game sends them: every event of the catalogue at its moment
// in the game's own scene (recording backends), the usage-data switch over the desktop outbox,
// and the services file's checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/backends/event_outbox.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/text.h"
#include "progress/stored_keys.h"
#include "screens/popup_complete.h"
#include "screens/popup_consent.h"
#include "screens/popup_setting.h"
#include "services/services_config.h"
#include "support/files.h"
#include "support/play.h"
#include "support/scene_test.h"

namespace quillow {
namespace {

using namespace std::chrono;

// Joins the events into one text, each followed by "; ", so that two lists compare in a single
// expectation and a failure prints both in full. Order counts, and an empty list gives an empty
// text.
std::string Describe(const std::vector<AnalyticsEvent>& events) {
    std::string out;
    for (const AnalyticsEvent& e : events) out += DescribeAnalyticsEvent(e) + "; ";
    return out;
}

// Plays level `index` of `count` one-block levels to its end.
void CompleteLevel(test::TestScene& s, int index) {
    // An ASSERT in this void helper leaves only the helper; the calling moment carries on and its
    // comparisons then run as well.
    ASSERT_TRUE(s.WaitForPlay());
    ASSERT_EQ(s.lc->currentLevel, index);
    // The level holds one block, so a single tap ends it. The cell is looked up through the
    // camera, and a negative result means that no free cell can be tapped.
    const int cell = test::FindTappableFreeCell(*s.lc, *s.camera);
    ASSERT_GE(cell, 0);
    s.TapCell(cell);
    // The event name carries the zero-based level index: a stored current level of 9 gives
    // "Complete_Level_9".
    const std::string done = "Complete_Level_" + std::to_string(index);
    // The event comes some frames after the tap, so the scene is stepped until it is recorded. On
    // a timeout the message lists what was sent instead.
    ASSERT_TRUE(s.StepUntil([&] {
        for (const auto& e : s.recordedAnalytics.events)
            if (e.name == done) return true;
        return false;
    })) << Describe(s.recordedAnalytics.events);
}

// Each test builds its own scenes.
class AnalyticsTest : public test::SceneTest {};

// Runs a table of moments, each in a fresh scene over a fresh store. What the start sends is
// checked and cleared first, so the lists in the table hold only what the moment itself causes.
TEST_F(AnalyticsTest, EveryCatalogueEventIsSentAtItsMomentWithItsParameters) {
    const ServicesConfig& services = ServicesConfig::Active();
    ASSERT_TRUE(services.attributionOn) << "the shipped services.json is well formed";
    // The milestone indices and their tokens are parallel arrays, so the position of a level in
    // the first picks its token in the second. Pass only a listed level: for another one find
    // returns end, and the lookup would read past the tokens.
    auto milestone = [&](int index) {
        const auto& indices = AttributionTracking::LevelMilestoneIndices();
        return services
            .levelMilestoneTokens[size_t(std::find(indices.begin(), indices.end(), index) - indices.begin())];
    };
    const LocalDateTime firstDay = local_days{year{2024} / month{3} / day{7}} + hours{15};

    struct Moment {
        const char* name;
        // May be left empty, as the loop tests it before the call; act is called without a test
        // and must be set.
        std::function<void()> before;  // stored settings before the scene starts
        std::function<void(test::TestScene&)> act;
        std::vector<AnalyticsEvent> analytics;  // sent after the start, in order
        std::vector<std::string> attribution;   // tokens, in order
    };
    const std::vector<Moment> moments = {
        {"scene start", {}, [](test::TestScene&) {}, {}, {}},
        {"first completion of a milestone level",
         [] { PlayerPrefs::SetInt(keys::kCurrentLevel, 9); },
         [](test::TestScene& s) { CompleteLevel(s, 9); },
         {{"Complete_Level_9", {}}},
         {milestone(9)}},
        {"completion of a milestone level already reported",
         [] {
             PlayerPrefs::SetInt(keys::kCurrentLevel, 9);
             // With this mark stored, level 9 counts as reported: the analytics event still goes
             // out, but no attribution token follows. The case before it has no mark and expects
             // both.
             PlayerPrefs::SetInt(keys::AdjustLogLevelKey(9), 1);
         },
         [](test::TestScene& s) { CompleteLevel(s, 9); },
         {{"Complete_Level_9", {}}},
         {}},
        {"completion of a level without a milestone",
         [] { PlayerPrefs::SetInt(keys::kCurrentLevel, 5); },
         [](test::TestScene& s) { CompleteLevel(s, 5); },
         {{"Complete_Level_5", {}}},
         {}},
        {"start on play day 3",
         [&] {
             // An earlier session on 7 March leaves its play day in the store. This scene is gone
             // before the loop builds its own, which starts on 10 March over the same store, hence
             // the token at position 3.
             test::TestScene first;
             first.data->clock = [&] { return firstDay; };
             first.Step();
         },
         [&](test::TestScene&) {},
         {},
         {services.dayPlayTokens[3]}},
        {"first drag dismissing the rotate hint of level index 3",
         [] {
             PlayerPrefs::SetInt(keys::kCurrentLevel, 3);
             // The loop has already marked the tutorials as done, so this one is set back to 0 for
             // its hint to show.
             PlayerPrefs::SetInt(keys::kTutRotate, 0);
         },
         [](test::TestScene& s) {
             // The hint appears only after some steps, and dragging earlier would dismiss nothing.
             // The pointer is tested first because the level may not have a hint object yet.
             ASSERT_TRUE(s.StepUntil([&] { return s.lc->tutRotate && s.lc->tutRotate->activeSelf(); }));
             s.Drag(Vector2(270, 480), Vector2(6, 0), 20);  // longer than a tap: it starts on a block
             s.Step(5);
         },
         {},
         {services.tutorialDoneToken}},
        {"reward and interstitial reports",
         {},
         [](test::TestScene& s) {
             s.analytics->LogRewardEvent();
             s.analytics->LogInterEvent();
             s.analytics->LogEvent(AnalyticsController::WATCH_ADS, AnalyticsController::WATCH_ADS_TYPE,
                                   "hint");
             // A name, a key and a value give one event with one parameter, while the next call,
             // with two names and a list, joins the names to "A_B". The numbers 12.5 and 3 are
             // exact in binary, so widening float to double cannot change their printed form.
             s.analytics->LogEvent("level", "time", 12.5f);
             s.analytics->LogEvent("A", "B", {EventParam("X", 12.5f), EventParam("Y", 3.f)});
             // The empty list is spelled with its type because a bare {} could also stand for the
             // text or number value of the other overloads.
             s.analytics->LogEvent("A", "C", std::vector<EventParam>{});
         },
         {{"watch_ads_reward", {}},
          {"watch_ads_interstitial", {}},
          {"watch_ads", {{"type", std::string("hint")}}},
          {"level", {{"time", 12.5}}},
          {"A_B", {{"X", 12.5}, {"Y", 3.0}}},
          {"A_C", {}}},
         {}},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        // The order matters: the store is emptied, the tutorials are marked as done, and only then
        // may the moment override single settings, as the rotate hint does.
        PlayerPrefs::OpenInMemory();
        test::SkipTutorials();
        if (m.before) m.before();
        test::TestSceneOptions o;
        // Twelve levels give index 9 a place in the list and a level to follow it.
        o.levels = std::vector<std::string>(12, "1|1|1|1");
        test::TestScene s(o);
        // Set before the first step, so that the start already reads this date. Without an earlier
        // session in the store it is simply the first day, and only the moment with one reaches
        // day 3.
        s.data->clock = [&] { return firstDay + days{3}; };
        s.Step();
        EXPECT_EQ(s.recordedAnalytics.logins, 1) << "the login event at every start";
        ASSERT_EQ(s.recordedAttribution.starts.size(), 1u);
        EXPECT_EQ(s.recordedAttribution.starts[0].appToken, services.attributionAppToken);
        EXPECT_EQ(s.recordedAttribution.starts[0].environment, AttributionEnvironment::Sandbox);
        s.recordedAnalytics.events.clear();
        // The day token is sent during the start itself, so that moment must keep what was
        // recorded; the others begin with an empty list.
        if (m.name != std::string("start on play day 3")) s.recordedAttribution.events.clear();

        m.act(s);
        EXPECT_EQ(Describe(s.recordedAnalytics.events), Describe(m.analytics));
        EXPECT_EQ(s.recordedAttribution.events, m.attribution);
    }
}

TEST_F(AnalyticsTest, AdvertRevenueIsReportedFromTheLoadedAdvertInDollars) {
    test::TestScene s;
    // Network and placement of a report come from this record, while the ad unit is the argument
    // of the call. Both calls report although the last value is 0.0.
    s.ads.info = {"", "REWARDED", "house", "shop", 0.0};
    s.adjust->RevenueRewardAds("unit-r");
    s.adjust->RevenueInterstitialAds("unit-i");
    ASSERT_EQ(s.recordedAttribution.revenues.size(), 2u);
    const AdRevenueRecord& r = s.recordedAttribution.revenues[0];
    EXPECT_EQ(r.source, ServicesConfig::Active().adRevenueSource);
    EXPECT_EQ(r.currency, "USD");
    EXPECT_EQ(r.network, "house");
    EXPECT_EQ(r.adUnit, "unit-r");
    EXPECT_EQ(r.placement, "shop");
    EXPECT_EQ(s.recordedAttribution.revenues[1].adUnit, "unit-i");
}

// Before the player has answered, nothing is kept; the consent card's yes (usage switched on,
// then Done) starts the keeping, and only then.
TEST_F(AnalyticsTest, UsageDataIsKeptOnlyOnceTheConsentCardSaysYes) {
    // Declared before the outbox and so destroyed after it: the database is closed before its
    // folder goes.
    test::TempDir dir("outbox");
    std::string error;
    auto outbox = EventOutbox::Open(OutboxOptions(dir.path() / EventOutbox::kFileName), &error);
    ASSERT_TRUE(outbox) << error;
    outbox->SetEnabled(AnalyticsController::ShareUsageData());  // as the app opens it
    EventOutbox::SetActive(outbox.get());
    OutboxAnalytics analytics(*outbox);
    OutboxAttribution attribution(*outbox);

    test::TestSceneOptions o;
    o.levels = std::vector<std::string>(3, "1|1|1|1");
    o.consentQuestion = true;
    Build(o);
    test::TestScene& s = *scene;
    // Must follow Build, which puts the recording services in place; swapped earlier, these two
    // would be replaced again.
    IAnalytics::SetDefault(&analytics);  // in place of the scene's recording services
    IAttribution::SetDefault(&attribution);
    s.analytics->Start();  // the login, into the outbox
    PopupConsent* card = s.scene.popupConsent;
    ASSERT_TRUE(s.WaitForPlay());
    s.TapCell(0);
    ASSERT_TRUE(s.StepUntil([&] { return card->gameObject()->activeSelf(); }));
    EXPECT_EQ(outbox->PendingCount(), 0) << "the login and a level end, none kept";
    // Entry 0 of a switch's looks is the one to tap while it is off, entry 1 while it is on.
    s.TapButton(card->usageLook[0].get());
    s.TapButton(card->doneBtn.get());
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kShareUsageData), 1);
    // The default of -1 tells a stored no from a question never answered.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kRemindersConsent, -1), 0) << "left off, so no";
    s.popupComplete->OnButtonContinue();
    // Waits for the second level to run; a tap before that would not land on its board.
    ASSERT_TRUE(s.StepUntil([&] { return s.lc->started && s.lc->currentLevel == 1; }));
    s.TapCell(0);
    ASSERT_TRUE(s.StepUntil([&] { return outbox->PendingCount() > 0; }));
    const std::vector<OutboxRow> rows = outbox->Rows();
    EXPECT_TRUE(std::any_of(rows.begin(), rows.end(),
                            [](const OutboxRow& r) { return r.name == "Complete_Level_1"; }));
    // Level 0 ended before the answer, and a later yes does not bring its event back.
    EXPECT_FALSE(std::any_of(rows.begin(), rows.end(),
                             [](const OutboxRow& r) { return r.name == "Complete_Level_0"; }));
    // The scene goes first, while the services it uses still exist. The defaults and the active
    // outbox are plain pointers to locals of this test, so they are cleared before those locals
    // are destroyed.
    scene.reset();
    IAnalytics::SetDefault(nullptr);
    IAttribution::SetDefault(nullptr);
    EventOutbox::SetActive(nullptr);
}

// With the switch off, the outbox behind both services keeps nothing and drops what waited.
TEST_F(AnalyticsTest, SharingSwitchedOffInSettingsKeepsNothing) {
    PlayerPrefs::SetInt(keys::kShareUsageData, 1);  // a player who said yes
    test::TempDir dir("outbox");
    std::string error;
    auto outbox = EventOutbox::Open(OutboxOptions(dir.path() / EventOutbox::kFileName), &error);
    ASSERT_TRUE(outbox) << error;
    EventOutbox::SetActive(outbox.get());
    OutboxAnalytics analytics(*outbox);
    OutboxAttribution attribution(*outbox);

    test::TestSceneOptions o;
    o.levels = std::vector<std::string>(2, "1|1|1|1");
    test::TestScene s(o);
    // Swapped before the first step, so that the login and the attribution start land in the
    // outbox.
    IAnalytics::SetDefault(&analytics);
    IAttribution::SetDefault(&attribution);
    s.Step();
    // Something has to be waiting here, or the count of 0 after the switch would prove nothing.
    ASSERT_GT(outbox->PendingCount(), 0) << "the login and the attribution start";

    s.gc->ShowPopupSetting();
    s.Step(20);
    SettingSwitch* share = s.settings->Switch(keys::kShareUsageData);
    ASSERT_NE(share, nullptr);
    ASSERT_TRUE(share->On());
    s.TapButton(share->look[1].get());
    s.Step();
    EXPECT_FALSE(share->On());
    // The default is 1, so a missing key fails: the no has to be stored.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kShareUsageData, 1), 0);
    EXPECT_EQ(outbox->PendingCount(), 0) << "what waited is dropped";
    s.settings->Hide();

    ASSERT_TRUE(s.WaitForPlay());
    s.TapCell(test::FindTappableFreeCell(*s.lc, *s.camera));
    // With the outbox silent, the stored mark of level 0 is what shows that the completion was
    // handled. It is set even though the report was not kept.
    ASSERT_TRUE(s.StepUntil([] { return PlayerPrefs::GetInt(keys::AdjustLogLevelKey(0)) == 1; }));
    s.analytics->LogRewardEvent();
    s.adjust->RevenueRewardAds("unit");
    EXPECT_EQ(outbox->PendingCount(), 0);
    IAnalytics::SetDefault(nullptr);
    IAttribution::SetDefault(nullptr);
    EventOutbox::SetActive(nullptr);
}

// Spoils one value at a time in a fresh copy of the shipped file, so the single error expected can
// come only from that value.
TEST(ServicesConfigTest, AWrongValueNamesItsKeyAndTurnsOnlyItsServiceOff) {
    const nlohmann::json shipped =
        nlohmann::json::parse(test::ReadFile(test::ShippedAssetsDir() / "services.json"));
    struct Case {
        const char* key;  // the key the error names
        std::function<void(nlohmann::json&)> spoil;
        // Which services must still be on after the load.
        bool attribution, adverts, leaderboard;
    };
    // Entry 5 of the milestones names a level without one, and day token 2 is made a copy of day
    // token 1, with the later position named. The last two cases leave all three services on,
    // since their sections drive none of these flags.
    const std::vector<Case> cases = {
        {"attribution.appToken", [](auto& j) { j["attribution"]["appToken"] = "ABCDEF123456"; }, false, true,
         true},
        {"attribution.appToken", [](auto& j) { j["attribution"].erase("appToken"); }, false, true, true},
        {"attribution.levelMilestoneTokens.9",
         [](auto& j) { j["attribution"]["levelMilestoneTokens"]["9"] = "abc"; }, false, true, true},
        {"attribution.levelMilestoneTokens.5",
         [](auto& j) { j["attribution"]["levelMilestoneTokens"]["5"] = "abcdef"; }, false, true, true},
        {"attribution.dayPlayTokens[2]",
         [](auto& j) { j["attribution"]["dayPlayTokens"][2] = j["attribution"]["dayPlayTokens"][1]; }, false,
         true, true},
        {"attribution.tutorialDoneToken", [](auto& j) { j["attribution"]["tutorialDoneToken"] = 12; }, false,
         true, true},
        {"adverts.sdkKey", [](auto& j) { j["adverts"]["sdkKey"] = "short"; }, true, false, true},
        {"adverts.rewardedAdUnitId", [](auto& j) { j["adverts"]["rewardedAdUnitId"] = "0123456789ABCDEF"; },
         true, false, true},
        {"leaderboard.id", [](auto& j) { j["leaderboard"]["id"] = "has space in it!!!"; }, true, true, false},
        {"analytics.endpoint", [](auto& j) { j["analytics"]["endpoint"] = "ftp://x"; }, true, true, true},
        {"remoteConfig.url", [](auto& j) { j["remoteConfig"] = 3; }, true, true, true},
    };
    test::TempDir dir("services");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        nlohmann::json doc = shipped;
        c.spoil(doc);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // Load reads it, and opening it again drops the text of the previous case.
        std::ofstream(dir.path() / "services.json") << doc.dump();
        const ServicesConfig config = ServicesConfig::Load(dir.path() / "services.json");
        ASSERT_EQ(config.errors.size(), 1u) << (config.errors.empty() ? "" : config.errors[0]);
        // rfind from position 0 matches only at the start, so the message must begin with the key,
        // such as "adverts.sdkKey: ".
        EXPECT_EQ(config.errors[0].rfind(std::string(c.key) + ": ", 0), 0u) << config.errors[0];
        EXPECT_EQ(config.attributionOn, c.attribution);
        EXPECT_EQ(config.advertsOn, c.adverts);
        EXPECT_EQ(config.leaderboardOn, c.leaderboard);
    }
    // Text that does not parse cannot be blamed on one section, so all three services go off.
    std::ofstream(dir.path() / "services.json") << "{ not json";
    const ServicesConfig broken = ServicesConfig::Load(dir.path() / "services.json");
    EXPECT_FALSE(broken.errors.empty());
    EXPECT_FALSE(broken.attributionOn || broken.advertsOn || broken.leaderboardOn);
}

}  // namespace
}  // namespace quillow
