// The remote configuration backends: the service's reading rules for typed values, fetched
// values that count only once activated, the recording backend's held completions and chosen
// fetch outcome, and the local backend's failing fetch.
#include "platform/backends/remote_config.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/main_thread_queue.h"

namespace quillow {
namespace {

using namespace std::chrono_literals;

// The main-loop queue is shared by the whole process. Clearing it on both sides keeps a completion
// left by one test from running in another, where the locals its lambda captured by reference are
// gone.
class RemoteConfigTest : public ::testing::Test {
protected:
    void SetUp() override { MainThreadQueue::Clear(); }
    void TearDown() override { MainThreadQueue::Clear(); }
};

TEST_F(RemoteConfigTest, TypedReadsFollowTheServicesRules) {
    struct Case {
        const char* key;
        double asDouble;
        bool asBool;
        std::string asString;
    };
    RemoteConfigValues v;
    v.defaults = {
        {"int", int64_t(7)}, {"text", std::string("45.9")},  {"word", std::string("yes")}, {"flag", true},
        {"zero", 0.0},       {"junk", std::string("12abc")}, {"shadowed", int64_t(1)}};
    // Stored values stay aside until Activate, which returns true here because there is something
    // new to switch to; the second call finds nothing and returns false.
    v.StoreFetched({{"shadowed", 2.5}, {"fetched only", std::string("on")}});
    ASSERT_TRUE(v.Activate());
    EXPECT_FALSE(v.Activate()) << "nothing new to activate";
    // Number and truth are read separately: "yes" and "on" give 0 as a number yet true as a bool,
    // while "12abc" gives 0 and false despite its leading digits. Stored numbers and bools also
    // convert to text, so int64 7 reads as "7" and true as "true".
    const std::vector<Case> cases = {
        {"int", 7, true, "7"},           {"text", 45.9, true, "45.9"},
        {"word", 0, true, "yes"},        {"flag", 1, true, "true"},
        {"zero", 0, false, "0"},         {"junk", 0, false, "12abc"},  // not wholly a number
        {"shadowed", 2.5, true, "2.5"},  // the active value wins over the default
        {"fetched only", 0, true, "on"}, {"missing", 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_DOUBLE_EQ(v.GetDouble(c.key), c.asDouble);
        EXPECT_EQ(v.GetBool(c.key), c.asBool);
        EXPECT_EQ(v.GetString(c.key), c.asString);
    }
}

TEST_F(RemoteConfigTest, RecordingHoldsEachCompletionUntilReleasedAndValuesWaitForActivation) {
    RecordingRemoteConfig rc;
    // While hold is set, completions stay with the backend and do not run on a drain, so the test
    // decides when each one arrives.
    rc.completions.hold = true;
    rc.serverValues = {{"time_watchads", 45.9}};
    std::vector<std::string> order;
    rc.CheckAndFixDependencies([&](DependencyStatus s) { order.push_back(DependencyStatusName(s)); });
    rc.Fetch(0s, [&](FetchOutcome o) { order.push_back(o == FetchOutcome::Completed ? "fetched" : "?"); });
    MainThreadQueue::Drain();
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(rc.completions.held(), 2u);

    // Releases the oldest completion, the dependency check, so one entry appears while the fetch
    // is still held. ReleaseAll below then lets the fetch go.
    ASSERT_TRUE(rc.completions.ReleaseNext());
    MainThreadQueue::Drain();
    EXPECT_EQ(order, std::vector<std::string>{"Available"});
    rc.completions.ReleaseAll();
    MainThreadQueue::Drain();
    EXPECT_EQ(order, (std::vector<std::string>{"Available", "fetched"}));
    EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Success);
    EXPECT_EQ(rc.GetDouble("time_watchads"), 0) << "fetched, not yet active";

    bool activated = false;
    // Activation is held like the other calls, so it needs its own release and drain before the
    // flag can change.
    rc.Activate([&](bool changed) { activated = changed; });
    rc.completions.ReleaseAll();
    MainThreadQueue::Drain();
    EXPECT_TRUE(activated);
    // The value is 45.9; the cast cuts off the fraction and gives 45.
    EXPECT_EQ(int(rc.GetDouble("time_watchads")), 45);
    EXPECT_EQ(rc.fetches, std::vector<std::chrono::seconds>{0s});
}

TEST_F(RemoteConfigTest, AThrottledRecordingFetchBringsNoValues) {
    RecordingRemoteConfig rc;
    rc.serverValues = {{"rotate_version", int64_t(0)}};
    // The two settings are independent: nextOutcome is what the callback receives, nextFetchInfo
    // is what Info() reports afterwards. A test that wants a consistent failure sets both.
    rc.nextFetchInfo = {LastFetchStatus::Failure, FetchFailureReason::Throttled};
    rc.nextOutcome = FetchOutcome::Faulted;
    // The default is 1 and the server value 0, so the final read shows which of them is in force,
    // even after Activate has been called.
    rc.SetDefaults({{"rotate_version", int64_t(1)}}, {});
    FetchOutcome outcome = FetchOutcome::Completed;
    rc.Fetch(0s, [&](FetchOutcome o) { outcome = o; });
    rc.Activate({});
    MainThreadQueue::Drain();
    EXPECT_EQ(outcome, FetchOutcome::Faulted);
    EXPECT_EQ(rc.Info().lastFetchFailureReason, FetchFailureReason::Throttled);
    EXPECT_EQ(rc.GetDouble("rotate_version"), 1) << "the default stays";
}

TEST_F(RemoteConfigTest, LocalFetchFailsOnTheMainLoopAndTheDefaultsStay) {
    LocalRemoteConfig rc;
    rc.SetDefaults({{"config_test_int", int64_t(1)}}, {});
    bool done = false;
    // Starts at the opposite of the expected result, so the check passes only if the callback
    // really delivered Faulted.
    FetchOutcome outcome = FetchOutcome::Completed;
    rc.Fetch(0s, [&](FetchOutcome o) {
        done = true;
        outcome = o;
    });
    // The callback must not run inside Fetch, even though the failure needs no server; it waits
    // for the drain.
    EXPECT_FALSE(done);
    MainThreadQueue::Drain();
    EXPECT_TRUE(done);
    EXPECT_EQ(outcome, FetchOutcome::Faulted);
    EXPECT_EQ(rc.Info().lastFetchStatus, LastFetchStatus::Failure);
    EXPECT_EQ(rc.Info().lastFetchFailureReason, FetchFailureReason::Error);
    EXPECT_EQ(rc.GetDouble("config_test_int"), 1);
}

}  // namespace
}  // namespace quillow
