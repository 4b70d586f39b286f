// The ad mediation backends: notifications reach the listener only through the main-loop queue
// and are dropped once nobody listens; the local backend's no-fill interstitials and
// completing rewarded adverts.
#include "platform/backends/ad_mediation.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/engine/main_thread_queue.h"

namespace quillow {
namespace {

class AdMediationTest : public ::testing::Test {
protected:
    void SetUp() override { MainThreadQueue::Clear(); }
    void TearDown() override { MainThreadQueue::Clear(); }

    void Listen(IAdMediation& ads) {
        ads.SetListener([this](const AdEvent& e) { seen.push_back(e); });
    }
    std::vector<AdEventKind> Kinds() const {
        std::vector<AdEventKind> out;
        for (const auto& e : seen) out.push_back(e.kind);
        return out;
    }

    std::vector<AdEvent> seen;
};

TEST_F(AdMediationTest, NotificationsWaitForTheMainLoopAndNeedAListenerThen) {
    auto ads = std::make_unique<RecordingAdMediation>();
    Listen(*ads);
    ads->Deliver(AdEventKind::RewardReceived, AdFormat::Rewarded, "r");
    EXPECT_TRUE(seen.empty()) << "never inside the service's call";
    MainThreadQueue::Drain();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].adUnitId, "r");

    // Posted, then the listener is cleared: the event is dropped when it comes up.
    ads->Deliver(AdEventKind::Hidden, AdFormat::Rewarded);
    ads->SetListener({});
    MainThreadQueue::Drain();
    EXPECT_EQ(seen.size(), 1u);

    // Posted, then the backend goes away.
    Listen(*ads);
    ads->Deliver(AdEventKind::Hidden, AdFormat::Rewarded);
    ads.reset();
    MainThreadQueue::Drain();
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(AdMediationTest, RecordingReadinessIsTheTestsAndAShownAdvertIsUsedUp) {
    RecordingAdMediation ads;
    EXPECT_FALSE(ads.IsReady(AdFormat::Rewarded, "r")) << "no fill until the test says so";
    ads.SetReady(AdFormat::Rewarded, true);
    EXPECT_TRUE(ads.IsReady(AdFormat::Rewarded, "r"));
    EXPECT_FALSE(ads.IsReady(AdFormat::Interstitial, "i"));
    ads.Show(AdFormat::Rewarded, "r");
    EXPECT_FALSE(ads.IsReady(AdFormat::Rewarded, "r"));
    EXPECT_EQ(ads.Count(RecordingAdMediation::Op::IsReady, AdFormat::Rewarded), 3);
    EXPECT_EQ(ads.Count(RecordingAdMediation::Op::Show, AdFormat::Rewarded), 1);
}

TEST_F(AdMediationTest, LocalInterstitialsFindNoFillAndRewardedAdvertsCompleteAtOnce) {
    struct Case {
        AdFormat format;
        bool ready;                          // after its load has been reported
        std::vector<AdEventKind> afterLoad;  // what the load reports
        std::vector<AdEventKind> afterShow;  // what a show then reports
    };
    const std::vector<Case> cases = {
        {AdFormat::Interstitial, false, {AdEventKind::LoadFailed}, {AdEventKind::DisplayFailed}},
        {AdFormat::Rewarded,
         true,
         {AdEventKind::Loaded},
         {AdEventKind::Displayed, AdEventKind::RewardReceived, AdEventKind::Hidden}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(AdFormatName(c.format));
        LocalAdMediation ads;
        Listen(ads);
        seen.clear();
        ads.Load(c.format, "unit");
        MainThreadQueue::Drain();
        EXPECT_EQ(Kinds(), c.afterLoad);
        EXPECT_EQ(ads.IsReady(c.format, "unit"), c.ready);
        EXPECT_EQ(ads.GetAdInfo("unit").adUnitId, c.ready ? "unit" : "");

        seen.clear();
        ads.Show(c.format, "unit");
        EXPECT_TRUE(seen.empty());
        MainThreadQueue::Drain();
        EXPECT_EQ(Kinds(), c.afterShow);
        EXPECT_FALSE(ads.IsReady(c.format, "unit")) << "a shown advert is used up";
    }
}

}  // namespace
}  // namespace quillow
