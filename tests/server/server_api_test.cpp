/*
 * Sends real request bodies to the server API and checks the answers, and in places looks into the
 * store behind them. A test registers an install, puts the token it gets into each batch, and
 * posts events or scores before reading boards or counts back. The fixture's now_ stands for the
 * current time, so tests move days or refill the rate limit by adding seconds to it. The last
 * tests cover served settings, migrations and the limit on posts.
 */
#include <gtest/gtest.h>

#include "config_values.h"
#include "server_fixture.h"

namespace quillow::server {
namespace {

using Json = nlohmann::json;
// Install ids must be hex, as the register case with other text shows, so the tests use two fixed
// ids of 32 digits.
const std::string kAnn = "0123456789abcdef0123456789abcdef";
const std::string kBob = "fedcba9876543210fedcba9876543210";

// The id identifies the event when a batch is sent again, while game tells one run from another,
// so several scores may share a game. Cleared stays 0, which keeps the reachable score at its
// lowest rate.
Json Score(int64_t id, int64_t score, int64_t game, int64_t started, int stages = 3) {
    return Json{
        {"id", id},
        {"kind", "score"},
        {"time", "2027-01-01T00:00:00.000Z"},
        {"name", "endless"},
        {"params",
         {{"score", score}, {"stages", stages}, {"cleared", 0}, {"game", game}, {"started", started}}}};
}

Json Batch(const std::string& install, const std::string& token, Json events) {
    return Json{
        {"install", install}, {"token", token}, {"sent_at", "2027-01-01T00:00:01.000Z"}, {"events", events}};
}

// Each answer must be a JSON object with an error text, even when the body could not be parsed, so
// a client can show the reason.
TEST_F(ServerTest, HostileRequestsGetAFourHundredWithAReason) {
    const std::string token = Register(kAnn, "Ann");
    struct Case {
        const char* what;
        std::string path;
        std::string body;
        int status;
        const char* reason;
    };
    // A valid install and token, so the cases that use it get past the token check and fail on the
    // field they are about.
    const std::string auth = "\"install\":\"" + kAnn + "\",\"token\":\"" + token + "\"";
    const Case cases[] = {
        {"not JSON", "/v1/scores", "{score: 5", 400, "not JSON"},
        {"a list", "/v1/events", "[1,2]", 400, "not a JSON object"},
        {"no install", "/v1/scores", "{\"token\":\"x\"}", 400, "\"install\" is missing"},
        {"an install that is not hex", "/v1/register", "{\"install\":\"'; DROP TABLE installs;--\"}", 400,
         "hex"},
        {"a wrong token", "/v1/scores", "{\"install\":\"" + kAnn + "\",\"token\":\"00\",\"events\":[]}", 401,
         "wrong token"},
        {"a registered install", "/v1/register", "{\"install\":\"" + kAnn + "\"}", 409, "already"},
        {"events not a list", "/v1/events", "{" + auth + ",\"events\":{}}", 400, "not a list"},
        {"an unknown kind", "/v1/events",
         "{" + auth + ",\"events\":[{\"id\":1,\"time\":\"t\",\"kind\":\"spam\",\"name\":\"x\"}]}", 400,
         "neither"},
        {"an event id that is text", "/v1/events",
         "{" + auth + ",\"events\":[{\"id\":\"1\",\"time\":\"t\",\"kind\":\"analytics\",\"name\":\"x\"}]}",
         400, "whole number"},
        {"a huge event id", "/v1/events",
         "{" + auth + ",\"events\":[{\"id\":1e300,\"time\":\"t\",\"kind\":\"analytics\",\"name\":\"x\"}]}",
         400, "\"id\""},
        {"a name with a control character", "/v1/profile", "{" + auth + ",\"name\":\"a\\u0007b\"}", 400,
         "control"},
        {"too many events", "/v1/events",
         "{" + auth + ",\"events\":" + Json(std::vector<Json>(501, Json::object())).dump() + "}", 413, "500"},
    };
    for (const Case& c : cases) {
        const Answer a = Post(c.path, c.body);
        EXPECT_EQ(a.status, c.status) << c.what << ": " << a.body.dump();
        ASSERT_TRUE(a.body.is_object()) << c.what;
        EXPECT_NE(a.body.value("error", "").find(c.reason), std::string::npos)
            << c.what << ": " << a.body.dump();
    }
    // Query values are checked too: an unknown board, a limit below 1, a limit too large for 64
    // bits, and an install that decodes to "../".
    for (const char* path : {"/v1/leaderboard?board=monthly", "/v1/leaderboard?limit=0",
                             "/v1/leaderboard?limit=99999999999999999999", "/v1/leaderboard?install=..%2f"}) {
        const Answer a = Get(path);
        EXPECT_EQ(a.status, 400) << path;
    }
    // A body past the limit is refused before it is read in full.
    EXPECT_EQ(Post("/v1/events", std::string(2 << 20, ' ')).status, 413);
    // The server still answers, and the tables are whole.
    EXPECT_EQ(Get("/v1/health").status, 200);
}

TEST_F(ServerTest, ABatchSentTwiceIsStoredOnce) {
    const std::string token = Register(kAnn, "Ann");
    // Two kinds with one event each, so the store's counts come back as two entries and a second
    // copy would show as 2 in the first.
    const Json events = Json::array({Json{{"id", 1},
                                          {"kind", "analytics"},
                                          {"time", "t1"},
                                          {"name", "Complete_Level_0"},
                                          {"params", Json::object()}},
                                     Json{{"id", 2},
                                          {"kind", "attribution"},
                                          {"time", "t2"},
                                          {"name", "qbsbpu"},
                                          {"params", Json::object()}}});
    const Answer first = Post("/v1/events", Batch(kAnn, token, events));
    ASSERT_EQ(first.status, 200) << first.body.dump();
    EXPECT_EQ(first.body["stored"], 2);
    // Sending again succeeds and reports duplicates instead of failing, so a client that lost the
    // first answer can simply retry.
    const Answer again = Post("/v1/events", Batch(kAnn, token, events));
    EXPECT_EQ(again.body["stored"], 0);
    EXPECT_EQ(again.body["duplicates"], 2);
    const auto counts = store_->EventCounts();
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[0].events, 1);

    // Id 1 was already used for an analytics event, yet this score is added: scores and events do
    // not share their ids.
    const Json scores = Json::array({Score(1, 50, 7, now_ - 30)});
    EXPECT_EQ(Post("/v1/scores", Batch(kAnn, token, scores)).body["added"], 1);
    EXPECT_EQ(Post("/v1/scores", Batch(kAnn, token, scores)).body["duplicates"], 1);
}

// Players are ranked by their best score inside the window, one row each, and the install in the
// query decides which row is "mine" and what "me" holds.
TEST_F(ServerTest, BoardsRankEachPlayersBestInTheirWindow) {
    const std::string ann = Register(kAnn, "Ann");
    const std::string bob = Register(kBob, "Bob");
    const int64_t day1 = now_;
    // Ann plays two games on day 1: the better one counts.
    Post("/v1/scores",
         Batch(kAnn, ann,
               {Score(1, 100, 1, day1 - 60), Score(2, 300, 1, day1 - 60), Score(3, 200, 2, day1 - 60)}));
    // Moving the clock one day puts Ann's scores outside the daily window but keeps them on the
    // all-time board, where her 300 stays ahead of Bob's 250.
    now_ += 86400;  // day 2: Bob scores less than Ann's best
    Post("/v1/scores", Batch(kBob, bob, {Score(1, 250, 1, now_ - 60)}));

    const Answer daily = Get("/v1/leaderboard?board=daily&install=" + kAnn);
    ASSERT_EQ(daily.status, 200);
    ASSERT_EQ(daily.body["rows"].size(), 1u);
    EXPECT_EQ(daily.body["rows"][0]["name"], "Bob");
    EXPECT_TRUE(daily.body["me"].is_null());  // Ann has nothing today

    const Answer all = Get("/v1/leaderboard?board=alltime&install=" + kBob);
    ASSERT_EQ(all.body["rows"].size(), 2u);
    EXPECT_EQ(all.body["rows"][0]["name"], "Ann");
    EXPECT_EQ(all.body["rows"][0]["score"], 300);
    EXPECT_EQ(all.body["rows"][0]["mine"], false);
    EXPECT_EQ(all.body["rows"][1]["mine"], true);
    EXPECT_EQ(all.body["me"]["rank"], 2);
    // Rows carry no install ids: one player's id is never shown to another.
    EXPECT_FALSE(all.body["rows"][0].contains("install"));

    // A score that cannot be reached is answered as refused and never shown.
    const Answer cheat = Post("/v1/scores", Batch(kBob, bob, {Score(2, 1999999999, 1, now_ - 60)}));
    // The request itself is fine, so the status is 200 and the refusal is reported for the single
    // score. Other scores in a batch can then still be answered on their own.
    EXPECT_EQ(cheat.status, 200);
    EXPECT_EQ(cheat.body["refused"].size(), 1u);
    EXPECT_EQ(Get("/v1/leaderboard?board=alltime").body["rows"][0]["score"], 300);
}

TEST_F(ServerTest, ConfigServesEveryKeyAndWhatWasSet) {
    // With nothing set, the answer must equal ServedConfig of an empty object, which ties the
    // endpoint to the same defaults as the unit test.
    EXPECT_EQ(Get("/v1/config").body, ServedConfig(Json::object()));
    store_->SetConfig("rotate_version", 0, now_);
    const Answer a = Get("/v1/config");
    EXPECT_EQ(a.body["rotate_version"], 0);
    EXPECT_EQ(a.body["time_watchads"], 60);
}

TEST_F(ServerTest, MigratingAgainChangesNothing) {
    EXPECT_EQ(store_->SchemaVersion(), Store::LatestVersion());
    // Migrate returns the versions it applied, so an empty list means the schema was already
    // current.
    EXPECT_TRUE(store_->Migrate().empty());
    // Two servers starting on a fresh database at once: one migrates, the other waits and finds it done.
    TestDatabase fresh;
    // Each thread writes only its own vector, and both are read after the joins, so they need no
    // lock.
    std::vector<int> a, b;
    std::thread t1([&] { a = Store(fresh.conninfo(), 1).Migrate(); });
    std::thread t2([&] { b = Store(fresh.conninfo(), 1).Migrate(); });
    t1.join();
    t2.join();
    // The sum holds whichever thread wins: one list has every version and the other is empty. A
    // version applied twice would make it larger.
    EXPECT_EQ(a.size() + b.size(), size_t(Store::LatestVersion()));
}

// Lowers the limits so that a test reaches them with three posts: two at once, then one a minute.
class LimitedServerTest : public ServerTest {
    ApiLimits Limits() override {
        ApiLimits l;
        l.postsBurst = 2;
        l.postsPerMinute = 1;
        return l;
    }
};

TEST_F(LimitedServerTest, PostsPastTheRateLimitWaitTheirTurn) {
    const std::string token = Register(kAnn, "Ann");
    EXPECT_EQ(Post("/v1/scores", Batch(kAnn, token, {Score(1, 5, 1, now_ - 5)})).status, 200);
    EXPECT_EQ(Post("/v1/scores", Batch(kAnn, token, {Score(2, 10, 1, now_ - 5)})).status, 200);
    const Answer refused = Post("/v1/scores", Batch(kAnn, token, {Score(3, 15, 1, now_ - 5)}));
    EXPECT_EQ(refused.status, 429);
    EXPECT_NE(refused.body.value("error", "").find("try again"), std::string::npos);
    // A minute at one post per minute gives back exactly one token. The refused batch goes again
    // with the same id 3 and is now accepted.
    now_ += 60;
    EXPECT_EQ(Post("/v1/scores", Batch(kAnn, token, {Score(3, 15, 1, now_ - 5)})).status, 200);
}

}  // namespace
}  // namespace quillow::server
