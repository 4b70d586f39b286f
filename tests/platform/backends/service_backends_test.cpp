// The smaller service backends: what the local analytics, attribution, games and notification
// backends do on a machine without those services, and the recording ones' controlled results.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/backends/analytics.h"
#include "platform/backends/attribution.h"
#include "platform/backends/games_service.h"
#include "platform/backends/notifications.h"
#include "platform/engine/log.h"
#include "platform/engine/main_thread_queue.h"

namespace quillow {
namespace {

TEST(ServiceBackendsTest, LocalAnalyticsLogsEachEventWithItsParametersInOrder) {
    struct Case {
        AnalyticsEvent event;
        const char* line;
    };
    // The expected lines fix the format: no parentheses when there are no parameters, whole
    // doubles without a fraction (3.0 prints as 3), and text without quotes.
    const std::vector<Case> cases = {
        {{"Complete_Level_9", {}}, "Analytics event Complete_Level_9"},
        {{"A_B", {{"X", 12.5}, {"Y", 3.0}}}, "Analytics event A_B (X=12.5, Y=3)"},
        {{"ad_impression",
          {{"ad_source", std::string("net")}, {"value", 0.25}, {"currency", std::string("USD")}}},
         "Analytics event ad_impression (ad_source=net, value=0.25, currency=USD)"},
    };
    for (const Case& c : cases) {
        // A fresh capture for each case keeps the line count at one and makes lines()[0] belong to
        // this event.
        LogCapture log;
        LocalAnalytics().LogEvent(c.event);
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(log.lines()[0].message, c.line);
    }
}

// The token is passed to Start, which does log the environment, so the test checks that the line
// names the sandbox and leaves the token out.
TEST(ServiceBackendsTest, LocalAttributionNeverWritesTheAppToken) {
    LogCapture log;
    LocalAttribution attribution;
    attribution.Start({"abcdef123456", AttributionEnvironment::Sandbox});
    attribution.TrackEvent("lv0009");
    EXPECT_FALSE(log.Contains("abcdef123456"));
    EXPECT_TRUE(log.Contains("sandbox"));
    EXPECT_TRUE(log.Contains("Attribution event lv0009"));
}

TEST(ServiceBackendsTest, RecordingEventServicesFailWhenToldAndKeepNothingThen) {
    RecordingAnalytics analytics;
    RecordingAttribution attribution;
    // A non-empty failWith makes each call throw before anything is recorded. Clearing it on
    // analytics alone, further down, brings that backend back to normal recording.
    analytics.failWith = attribution.failWith = "offline";
    EXPECT_THROW(analytics.LogEvent({"e", {}}), std::runtime_error);
    EXPECT_THROW(attribution.TrackEvent("t"), std::runtime_error);
    EXPECT_TRUE(analytics.events.empty());
    EXPECT_TRUE(attribution.events.empty());
    analytics.failWith.clear();
    analytics.LogEvent({"e", {}});
    EXPECT_EQ(analytics.names(), std::vector<std::string>{"e"});
}

TEST(ServiceBackendsTest, GamesServiceResultsArriveOnTheMainLoop) {
    // These tests have no fixture to reset the shared queue, so it is emptied here before
    // callbacks are counted.
    MainThreadQueue::Clear();
    struct Case {
        bool local;
        bool holdUntilReleased;
        bool signedIn;
    };
    // The cases are the local backend, a recording one that answers at the next drain, and a
    // recording one that is held and refuses the sign-in.
    for (Case c : {Case{true, false, true}, Case{false, false, true}, Case{false, true, false}}) {
        SCOPED_TRACE(c.local ? "local" : c.holdUntilReleased ? "recording, held" : "recording");
        LocalGamesService local;  // signs the desktop's local profile in
        local.OpenFile(":memory:");
        RecordingGamesService recording;
        recording.signInSucceeds = c.signedIn;
        recording.completions.hold = c.holdUntilReleased;
        // The cast gives both branches the common interface type; two sibling classes would not
        // convert to each other.
        IGamesService& games = c.local ? static_cast<IGamesService&>(local) : recording;
        int answers = 0;
        // Starts as the opposite of the expected answer, so a callback that never ran cannot pass
        // for a correct result.
        bool result = !c.signedIn;
        games.Authenticate([&](bool ok) {
            ++answers;
            result = ok;
        });
        EXPECT_EQ(answers, 0);
        MainThreadQueue::Drain();
        // With hold set, the first drain finds nothing to run. ReleaseAll lets the answer go and a
        // second drain delivers it, so every case ends with exactly one answer.
        if (c.holdUntilReleased) {
            EXPECT_EQ(answers, 0) << "held until the test lets it go";
            recording.completions.ReleaseAll();
            MainThreadQueue::Drain();
        }
        EXPECT_EQ(answers, 1);
        EXPECT_EQ(result, c.signedIn);
    }
}

TEST(ServiceBackendsTest, NotificationsArePendingUntilCancelAll) {
    // Read once, so all the send times are offsets from the same moment and lie in the future for
    // both backends.
    const auto now = std::chrono::system_clock::now();
    LocalNotifications local;
    RecordingNotifications recording;
    NotificationChannel channel;
    channel.id = "channel";
    // Both pointers are cast because a braced list in a range-for needs elements of one type.
    for (INotifications* n :
         {static_cast<INotifications*>(&local), static_cast<INotifications*>(&recording)}) {
        LogCapture log;
        n->RegisterChannel(channel);
        n->Send({"Hey You,", "Come back", now + std::chrono::hours(24), "channel"});
        n->Send({"We miss you", "Come back", now + std::chrono::hours(24 * 7), "elsewhere"});
        // Drops the two notifications above, so only "Again" is pending at the end. The recording
        // backend's sent list still holds all three, because cancelling does not erase that
        // history.
        n->CancelAll();
        n->Send({"Hey You,", "Again", now + std::chrono::hours(48), "channel"});
        if (n == &local) {
            ASSERT_EQ(local.pending().size(), 1u);
            EXPECT_EQ(local.pending()[0].text, "Again");
            // The three lines come from the three sends; registering and cancelling add none. The
            // send to "elsewhere", which was never registered, accounts for the unregistered
            // channel text and is still reported in a single line.
            EXPECT_EQ(log.lines().size(), 3u) << "one line per notification";
            EXPECT_TRUE(log.Contains("unregistered channel"));
        } else {
            ASSERT_EQ(recording.pending.size(), 1u);
            EXPECT_EQ(recording.sent.size(), 3u);
            EXPECT_EQ(recording.cancelAlls, 1);
        }
    }
}

}  // namespace
}  // namespace quillow
