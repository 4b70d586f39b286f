// The advertising, analytics, attribution and games components on a headless World with the
// recording backends: what they ask of each service, and the answers that reach them only
// through the main loop (a rewarded advert's hint, reloads, a sign-in).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/level_controller.h"
#include "platform/backends/ad_mediation.h"
#include "platform/backends/analytics.h"
#include "platform/backends/attribution.h"
#include "platform/backends/games_service.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/world.h"
#include "platform/prefs/player_prefs.h"
#include "progress/stored_keys.h"
#include "services/analytics_controller.h"
#include "services/attribution_tracking.h"
#include "services/leaderboard_service.h"
#include "services/plugin_controller.h"

namespace quillow {
namespace {

using Op = RecordingAdMediation::Op;

// Each test runs against four recording backends owned by the fixture and installed as the
// process-wide defaults. A test adds components to the shared services object and calls them, then
// reads the recorded calls. Answers take two stages: Deliver, or a sign-in, only queues the
// answer, and the next world Step runs it. Tests therefore check state both before and after the
// Step.
class ServiceComponentsTest : public ::testing::Test {
protected:
    // The backends must be in place before a component is added, because the advertising component
    // calls its service while it is being added, before any Step.
    void SetUp() override {
        PlayerPrefs::OpenInMemory();
        IAdMediation::SetDefault(&ads);
        IAnalytics::SetDefault(&analytics);
        IAttribution::SetDefault(&attribution);
        IGamesService::SetDefault(&games);
        world = std::make_unique<World>();
        world->SetFixedClock(1.f / 60.f);
        services = GameObject::Create("Services");
    }
    void TearDown() override {
        // The world goes first, so its components are torn down while the backends and preferences
        // still exist. The defaults are then cleared because they point at members of this
        // fixture, which is about to be destroyed.
        world.reset();
        IAdMediation::SetDefault(nullptr);
        IAnalytics::SetDefault(nullptr);
        IAttribution::SetDefault(nullptr);
        IGamesService::SetDefault(nullptr);
        PlayerPrefs::Close();
    }

    PluginController* Plugin() { return services->AddComponent<PluginController>(); }

    // A board of two RIGHT blocks in a row, with no block objects: a hint empties it.
    LevelController* Board() {
        LevelController* lc = GameObject::Create("LevelController")->AddComponent<LevelController>();
        lc->SetEnabled(false);
        lc->xSize = 2;
        // Two columns by one row gives two cells, matching the two entries in blocks. A granted
        // hint turns {4, 4} into {0, 0}.
        lc->ySize = lc->height = 1;
        lc->blocks = {4, 4};
        return lc;
    }

    // The backends are declared before the world. Members are destroyed in reverse order, so the
    // backends outlive it even without TearDown.
    RecordingAdMediation ads;
    RecordingAnalytics analytics;
    RecordingAttribution attribution;
    RecordingGamesService games;
    std::unique_ptr<World> world;
    GameObject* services = nullptr;
};

TEST_F(ServiceComponentsTest, OnlyTheFirstAdvertisingComponentStartsTheServiceAndLoadsBothFormats) {
    PluginController* first = Plugin();
    // All at once, in this order, without waiting for the service to report it has started.
    const std::vector<std::pair<Op, std::string>> expected = {
        {Op::SetSdkKey, ""},
        {Op::SetUserId, "USER_ID"},
        {Op::Initialize, ""},
        {Op::CreateBanner, "bottom"},
        {Op::SetBannerExtraParameter, "adaptive_banner=true"},
        {Op::SetBannerBackgroundColor, "1.000000,1.000000,1.000000,0.000000"},
        {Op::Load, ""},
        {Op::Load, ""},
        {Op::ShowBanner, ""}};
    // This is an ASSERT because the loop and the format checks below index ads.calls, and a
    // shorter list would be read past its end.
    ASSERT_EQ(ads.calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(ads.calls[i].op, expected[i].first) << i;
        EXPECT_EQ(ads.calls[i].detail, expected[i].second) << i;
    }
    // The two Load calls have the same op and detail, so only the format tells them apart. Entries
    // 6 and 7, counted from zero, must be the interstitial and then the rewarded advert.
    EXPECT_EQ(ads.calls[6].format, AdFormat::Interstitial);
    EXPECT_EQ(ads.calls[7].format, AdFormat::Rewarded);

    const size_t callsBefore = ads.calls.size();
    PluginController* second = Plugin();
    second->XemVideo(2, 0);
    second->ShowAds();
    EXPECT_EQ(PluginController::Instance, first);
    EXPECT_EQ(ads.calls.size(), callsBefore) << "a later one stays idle";
}

TEST_F(ServiceComponentsTest, OffersShowOnlyWhatTheServiceHasReady) {
    struct Case {
        const char* name;
        // A lambda without captures converts to a plain function pointer, so each row can hold its
        // own call.
        void (*call)(PluginController&);
        AdFormat format;
    };
    const std::vector<Case> cases = {
        {"ShowAds", [](PluginController& p) { p.ShowAds(); }, AdFormat::Interstitial},
        {"ShowAdsTapBlock", [](PluginController& p) { p.ShowAdsTapBlock(); }, AdFormat::Interstitial},
        {"XemVideo", [](PluginController& p) { p.XemVideo(1, 0); }, AdFormat::Rewarded},
    };
    PluginController* plugin = Plugin();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (bool ready : {false, true}) {
            ads.SetReady(c.format, ready);
            // Shows accumulate across rows, so each round compares with its own starting count.
            // The two interstitial rows take it from 0 to 1 and then from 1 to 2, and the rounds
            // that are not ready leave it unchanged.
            const int shown = ads.Count(Op::Show, c.format);
            plugin->HaveShowInter = true;  // the pacing countdown has run out
            c.call(*plugin);
            EXPECT_EQ(ads.Count(Op::Show, c.format), shown + (ready ? 1 : 0)) << "ready " << ready;
        }
    }
    // XemVideo(1, 0) left its first argument here. No reward was delivered, so nothing has set it
    // back to -1.
    EXPECT_EQ(plugin->video, 1) << "the kind waits for its reward";
}

TEST_F(ServiceComponentsTest, TheHintIsGrantedWhenTheRewardReachesTheMainLoopAndOnlyOnce) {
    LevelController* lc = Board();
    PluginController* plugin = Plugin();
    ads.SetReady(AdFormat::Rewarded, true);
    plugin->XemVideo(2, 0);
    ASSERT_EQ(ads.Count(Op::Show, AdFormat::Rewarded), 1);

    ads.Deliver(AdEventKind::RewardReceived, AdFormat::Rewarded);
    EXPECT_EQ(lc->blocks, (std::vector<int>{4, 4})) << "nothing before the main loop runs it";
    world->Step();
    EXPECT_EQ(lc->blocks, (std::vector<int>{0, 0}));
    EXPECT_EQ(plugin->video, -1);

    // The board is refilled so that a second grant would be visible. video is already -1, so this
    // reward finds no request to pay.
    lc->blocks = {4, 4};
    ads.Deliver(AdEventKind::RewardReceived, AdFormat::Rewarded);
    world->Step();
    EXPECT_EQ(lc->blocks, (std::vector<int>{4, 4})) << "a reward with no request pending grants nothing";
}

// On a desktop the local backend stands in: every hint is paid on the next frame, because the
// closed advert is reloaded at once.
TEST_F(ServiceComponentsTest, WithTheLocalBackendEveryHintIsPaidOnTheNextFrame) {
    // This replaces the recording backend from SetUp and must come before Plugin(), whose start-up
    // calls go to the current default.
    IAdMediation::SetDefault(nullptr);
    LevelController* lc = Board();
    PluginController* plugin = Plugin();
    world->Step();  // the load reports
    // Several rounds are needed because the first could be paid from the start-up load alone.
    // Later ones depend on the reload after the previous advert.
    for (int hint = 0; hint < 3; ++hint) {
        SCOPED_TRACE(hint);
        lc->blocks = {4, 4};
        plugin->XemVideo(2, 0);
        EXPECT_EQ(lc->blocks, (std::vector<int>{4, 4}));
        world->Step();
        EXPECT_EQ(lc->blocks, (std::vector<int>{0, 0}));
    }
}

TEST_F(ServiceComponentsTest, AClosedOrFailedAdvertIsReloadedOnTheMainLoop) {
    struct Case {
        AdEventKind kind;
        AdFormat format;
        int reloads;
    };
    const std::vector<Case> cases = {
        {AdEventKind::Hidden, AdFormat::Interstitial, 1},
        {AdEventKind::DisplayFailed, AdFormat::Rewarded, 1},
        {AdEventKind::LoadFailed, AdFormat::Rewarded, 0},  // a failed load is repeated later, not at once
        {AdEventKind::Clicked, AdFormat::Interstitial, 0},
    };
    Plugin();
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        // Start-up has already loaded each format once, so the Hidden row goes from 1 to 2
        // interstitial loads. The Clicked row later starts at 2 and stays there.
        const int loads = ads.Count(Op::Load, c.format);
        ads.Deliver(c.kind, c.format);
        EXPECT_EQ(ads.Count(Op::Load, c.format), loads);
        world->Step();
        EXPECT_EQ(ads.Count(Op::Load, c.format), loads + c.reloads);
    }
}

TEST_F(ServiceComponentsTest, ADestroyedAdvertisingComponentHearsNothingMore) {
    LevelController* lc = Board();
    PluginController* plugin = Plugin();
    ads.SetReady(AdFormat::Rewarded, true);
    // A request is left pending on purpose. Without one, the reward below would grant nothing even
    // to a live component.
    plugin->XemVideo(2, 0);
    Destroy(services);
    // The Step completes the destruction, after which Instance is null.
    world->Step();
    ASSERT_EQ(PluginController::Instance, nullptr);
    ads.Deliver(AdEventKind::RewardReceived, AdFormat::Rewarded);
    world->Step();
    EXPECT_EQ(lc->blocks, (std::vector<int>{4, 4}));
}

TEST_F(ServiceComponentsTest, EventComponentsSendThroughTheServicesAndOnlyLogTheirFailures) {
    AnalyticsController* ac = services->AddComponent<AnalyticsController>();
    AttributionTracking* at = services->AddComponent<AttributionTracking>();
    for (bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "failing" : "working");
        // An empty failWith lets the calls succeed, and any text makes them fail.
        analytics.failWith = attribution.failWith = failing ? "offline" : "";
        LogCapture log;
        EXPECT_NO_THROW(ac->LogEvent("Complete_Level_9"));
        EXPECT_NO_THROW(at->LogEvent("lv0009"));
        // Each of the two components logs one warning when its service fails. The capture is new
        // in each round, so the count starts at zero.
        EXPECT_EQ(log.Count(LogLevel::Warning), failing ? 2 : 0);
    }
    // Only the working round leaves an entry, since a failed call is not recorded.
    EXPECT_EQ(analytics.names(), std::vector<std::string>{"Complete_Level_9"});
    EXPECT_EQ(attribution.events, std::vector<std::string>{"lv0009"});
}

TEST_F(ServiceComponentsTest, LeaderboardButtonSignsInFirstAndShowsTheBoardOnlyAfterSuccess) {
    struct Case {
        bool signInSucceeds;
        int shown;
    };
    for (Case c : {Case{true, 1}, Case{false, 0}}) {
        SCOPED_TRACE(c.signInSucceeds ? "signed in" : "cancelled");
        PlayerPrefs::DeleteAll();
        // The object is assigned in place, so the default pointer set in SetUp stays valid while
        // its counters start again.
        games = RecordingGamesService{};
        games.signInSucceeds = c.signInSucceeds;
        LeaderboardService* gp = GameObject::Create("Games")->AddComponent<LeaderboardService>();
        gp->android_leaderboardId = "board";

        gp->DoLoginAndLeaderboard();
        EXPECT_EQ(games.authentications, 1);
        EXPECT_TRUE(games.leaderboardsShown.empty()) << "not before the sign-in answer";
        world->Step();
        EXPECT_EQ(int(games.leaderboardsShown.size()), c.shown);
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kLoginGG, 0), c.signInSucceeds ? 1 : 0);

        // The next press signs in again only when the first did not succeed.
        gp->DoLoginAndLeaderboard();
        world->Step();
        EXPECT_EQ(games.authentications, c.signInSucceeds ? 1 : 2);
        // After a successful sign-in both presses show the board, giving 2 shows from 1
        // authentication. When cancelled, there are 0 shows from 2 authentications.
        EXPECT_EQ(int(games.leaderboardsShown.size()), 2 * c.shown);
        // The list is empty in the cancelled case, so element 0 may be read only when something
        // was shown.
        if (c.shown) {
            EXPECT_EQ(games.leaderboardsShown[0], "board");
        }
        Destroy(gp->gameObject());
        world->Step();
    }
}

}  // namespace
}  // namespace quillow
