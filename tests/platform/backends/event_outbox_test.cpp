// The desktop outbox of analytics and attribution events: it keeps what a killed run logged,
// sends each event once to a loopback server (also across a server error), drops the oldest
// past its bound and counts them.
#include "platform/backends/event_outbox.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

#include "platform/backends/analytics.h"
#include "platform/backends/attribution.h"
#include "support/files.h"
#include "support/hostile_server.h"
#include "support/process.h"

namespace quillow {
namespace {

// A server on 127.0.0.1 that answers the first `failures` posts with 500 and keeps the events of
// every post it accepts.
class LoopbackCollector {
public:
    // The port is bound here, before the thread starts, so url() is usable as soon as the
    // constructor returns. The handler runs on the server's own threads while the test reads from
    // its thread, which is why the counters and events are touched only under mutex_.
    explicit LoopbackCollector(int failures) : failuresLeft_(failures) {
        server_.Post("/events", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex_);
            ++posts_;
            // A refused post is counted in posts_ but its events are not kept, so an event shows
            // up twice in accepted_ only if the outbox sends it again after a 200.
            if (failuresLeft_ > 0) {
                --failuresLeft_;
                res.status = 500;
                return;
            }
            const nlohmann::json body = nlohmann::json::parse(req.body);
            for (const auto& e : body["events"]) accepted_.push_back(e);
            res.status = 200;
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // stop() makes listen_after_bind return; without it join() would wait forever. The join must
    // come before the members go, since the thread uses server_.
    ~LoopbackCollector() {
        server_.stop();
        thread_.join();
    }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/events"; }
    // Returns a copy taken under the lock, so the caller can walk it while another post is being
    // stored.
    std::vector<nlohmann::json> accepted() {
        std::lock_guard lock(mutex_);
        return accepted_;
    }
    int posts() {
        std::lock_guard lock(mutex_);
        return posts_;
    }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    int failuresLeft_;
    int posts_ = 0;
    std::vector<nlohmann::json> accepted_;
};

// Polls every 10 ms for up to 500 rounds, about five seconds, then asks once more so that a
// condition met during the last sleep still counts.
bool WaitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 500 && !done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return done();
}

TEST(EventOutboxTest, EventsOfAKilledRunAreSentOnceEachAfterAServerError) {
    test::TempDir dir("outbox");
    const std::filesystem::path file = dir.path() / EventOutbox::kFileName;
    // The run logs through both services with nowhere to send, then dies without any teardown.
    ASSERT_FALSE(test::RunInChild([&] {
        // Returning true is the failing path: ASSERT_FALSE expects the child to end through the
        // abort below. The abort skips destructors, so only what was already written to the file
        // can be found afterwards.
        auto outbox = EventOutbox::Open(OutboxOptions(file), nullptr);
        if (!outbox) return true;
        OutboxAnalytics analytics(*outbox);
        OutboxAttribution attribution(*outbox);
        attribution.Start({"abcdef123456", AttributionEnvironment::Sandbox});
        analytics.LogLogin();
        analytics.LogEvent({"A_B", {{"X", 12.5}, {"Y", std::string("y")}}});
        attribution.TrackEvent("ab12cd");
        attribution.TrackAdRevenue({"house", 0, "USD", "net", "unit", "shop"});
        std::abort();
    }));

    LoopbackCollector server(1);
    OutboxOptions options(file);
    options.endpoint = server.url();
    // A short first retry keeps the wait after the 500 well inside WaitFor's limit.
    options.firstRetrySeconds = 0.05;
    std::string error;
    auto outbox = EventOutbox::Open(options, &error);
    ASSERT_TRUE(outbox) << error;
    // Rows are read before StartSending, while nothing can leave the outbox yet. The order is that
    // of the calls: the attribution start is 0, the login 1, A_B 2, ab12cd 3 and the ad revenue 4.
    const std::vector<OutboxRow> kept = outbox->Rows();
    ASSERT_EQ(kept.size(), 5u) << "every committed event survives the kill";
    EXPECT_EQ(kept[2].kind, "analytics");
    EXPECT_EQ(kept[2].name, "A_B");
    EXPECT_EQ(kept[2].params, R"({"X":12.5,"Y":"y"})") << "parameters in the order given";
    EXPECT_EQ(kept[3].kind, "attribution");
    EXPECT_EQ(kept[3].name, "ab12cd");

    ASSERT_TRUE(outbox->StartSending());
    ASSERT_TRUE(WaitFor([&] { return outbox->PendingCount() == 0; })) << server.posts() << " posts";
    EXPECT_GE(server.posts(), 2) << "the refused batch is posted again";
    // More events after the retry go out too, and nothing is posted twice.
    OutboxAnalytics analytics(*outbox);
    analytics.LogEvent({"Complete_Level_9", {}});
    // The server stores an event before the outbox sees its reply, so both sides are awaited: the
    // sixth event accepted and its row no longer pending.
    ASSERT_TRUE(WaitFor([&] { return outbox->PendingCount() == 0 && server.accepted().size() >= 6; }));
    std::map<int64_t, int> seen;
    // Counting by id exposes a repeat: five events from the killed run plus one new give six ids,
    // each seen once.
    for (const auto& e : server.accepted()) ++seen[e["id"].get<int64_t>()];
    EXPECT_EQ(seen.size(), 6u);
    for (const auto& [id, n] : seen) EXPECT_EQ(n, 1) << "event " << id;
    EXPECT_EQ(server.accepted()[4]["params"]["currency"], "USD");
    EXPECT_EQ(server.accepted()[5]["name"], "Complete_Level_9");
}

TEST(EventOutboxTest, PastItsBoundTheOldestAreDroppedAndCounted) {
    test::TempDir dir("outbox");
    OutboxOptions options(dir.path() / EventOutbox::kFileName);
    options.maxEvents = 3;
    auto outbox = EventOutbox::Open(options, nullptr);
    ASSERT_TRUE(outbox);
    // Nothing is sent in this test, so rows leave only through the bound: with room for three, e3
    // pushes out e0 and e4 pushes out e1, giving a dropped count of 2.
    for (int i = 0; i < 5; ++i)
        outbox->Append("analytics", "e" + std::to_string(i), nlohmann::ordered_json::object());
    std::vector<std::string> names;
    for (const OutboxRow& r : outbox->Rows()) names.push_back(r.name);
    EXPECT_EQ(names, (std::vector<std::string>{"e2", "e3", "e4"}));
    EXPECT_EQ(outbox->DroppedCount(), 2);

    // The old outbox is released first because a plain assignment would open the new one while the
    // old still held the same file.
    outbox.reset();
    outbox = EventOutbox::Open(options, nullptr);
    // Three rows are already stored, so e5 displaces e2 and the count goes from the saved 2 to 3.
    outbox->Append("analytics", "e5", nlohmann::ordered_json::object());
    EXPECT_EQ(outbox->DroppedCount(), 3) << "the count is kept in the file";
    EXPECT_EQ(outbox->PendingCount(), 3);
}

// Closing the game while the endpoint hangs (trickling its headers, or silent) does not wait for
// the send's own 10 s limit: the outbox is gone within about a second and the batch waits in the
// file for the next start.
TEST(EventOutboxTest, ClosingGivesUpAHangingSendAndKeepsItsEvents) {
    for (const auto mode : {test::HostileServer::Mode::TrickleHeaders, test::HostileServer::Mode::Silent}) {
        test::TempDir dir("outbox");
        test::HostileServer hostile(mode);
        OutboxOptions options(dir.path() / EventOutbox::kFileName);
        options.endpoint = hostile.Url("/events");
        auto outbox = EventOutbox::Open(options, nullptr);
        ASSERT_TRUE(outbox);
        outbox->Append("analytics", "login", nlohmann::ordered_json::object());
        ASSERT_TRUE(outbox->StartSending());
        ASSERT_TRUE(WaitFor([&] { return hostile.connections() > 0; }));
        const auto began = std::chrono::steady_clock::now();
        outbox.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(1500)) << int(mode);
        outbox = EventOutbox::Open(OutboxOptions(options.file), nullptr);
        EXPECT_EQ(outbox->PendingCount(), 1) << int(mode);
    }
}

// An answer of 100 MB is read only up to the cap: the batch counts as taken (its status was
// 2xx) and nearly all of the body is never sent, let alone kept.
TEST(EventOutboxTest, AnAnswerBodyIsReadOnlyUpToTheCap) {
    test::TempDir dir("outbox");
    test::HostileServer hostile(test::HostileServer::Mode::HugeBody);
    OutboxOptions options(dir.path() / EventOutbox::kFileName);
    options.endpoint = hostile.Url("/events");
    auto outbox = EventOutbox::Open(options, nullptr);
    ASSERT_TRUE(outbox);
    outbox->Append("analytics", "login", nlohmann::ordered_json::object());
    ASSERT_TRUE(outbox->StartSending());
    ASSERT_TRUE(WaitFor([&] { return outbox->PendingCount() == 0; }));
    outbox.reset();
    EXPECT_LT(hostile.bytesSent(), 20LL * 1024 * 1024);
}

}  // namespace
}  // namespace quillow
