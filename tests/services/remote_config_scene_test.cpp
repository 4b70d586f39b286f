// Remote configuration in the game's own scene, fetched over HTTP from a loopback server the
// test runs: fresh values reach GameController, Data and PluginController and the next launch;
// a bad or slow server leaves the stored values in force; doneFirebase is raised either way.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "flow/game_controller.h"
#include "platform/backends/remote_config_http.h"
#include "platform/engine/log.h"
#include "platform/prefs/player_prefs.h"
#include "progress/data.h"
#include "progress/stored_keys.h"
#include "services/plugin_controller.h"
#include "support/files.h"
#include "support/hostile_server.h"
#include "support/scene_test.h"

namespace quillow {
namespace {

using namespace std::chrono_literals;

// A loopback HTTP server whose one handler the test sets. A handler that waits blocks only
// its own connection; Release() lets every waiting handler go on.
class LoopbackServer {
public:
    using Handler = std::function<void(const httplib::Request&, httplib::Response&)>;
    // The handler is registered and the port bound before the thread starts, so Url() is usable as
    // soon as the constructor returns. Each request copies the current handler under the lock and
    // runs the copy outside it. Wait() takes the same non-recursive mutex, so a handler run under
    // the lock would block itself.
    LoopbackServer() {
        server_.Get(".*", [this](const httplib::Request& rq, httplib::Response& rs) {
            ++requests;
            Handler h;
            {
                std::lock_guard<std::mutex> lock(m_);
                h = handler_;
            }
            if (h) h(rq, rs);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    // The order matters. A handler still in Wait() would hold up the shutdown, so it is released
    // first; stop() then ends the listening loop, and the thread is joined before the members it
    // uses are destroyed.
    ~LoopbackServer() {
        Release();
        server_.stop();
        thread_.join();
    }
    // Takes effect from the next request; a request already being handled goes on with its own
    // copy of the old handler.
    void Serve(Handler h) {
        std::lock_guard<std::mutex> lock(m_);
        handler_ = std::move(h);
    }
    // Body and status are captured by value, since the handler runs later on a server thread,
    // after the arguments are gone.
    void ServeJson(const std::string& body, int status = 200) {
        Serve([body, status](const httplib::Request&, httplib::Response& rs) {
            rs.status = status;
            rs.set_content(body, "application/json");
        });
    }
    // Blocks the calling handler until Release (or a long safety limit).
    void Wait() {
        std::unique_lock<std::mutex> lock(m_);
        ++waiting;
        // The flag is tested before sleeping and after each wake-up, so a Release() that came
        // earlier is not missed. After 20 seconds the handler goes on regardless, so a failed test
        // cannot hang for good.
        cv_.wait_for(lock, 20s, [this] { return released_; });
    }
    void Release() {
        std::lock_guard<std::mutex> lock(m_);
        // This is never set back, so after the first Release() later calls to Wait() return at
        // once.
        released_ = true;
        cv_.notify_all();
    }
    std::string Url(const std::string& path = "/config.json") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

    std::atomic<int> requests{0};
    std::atomic<int> waiting{0};

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    // Guards handler_ and released_, which the test thread and the server's threads share. The two
    // counters are atomic and do without it.
    std::mutex m_;
    std::condition_variable cv_;
    Handler handler_;
    bool released_ = false;
};

// The game's values, each away from its stored default, as a document and as stored settings.
const char* kGoodDocument = R"({"time_watchads": 45.9, "time_ads_block": 20, "level_difficulty": 1,
    "next_theme": 3, "default_music": false, "default_haptic": true, "rotate_version": 0,
    "new_rotate_version": 0, "new_rotate_version_2": 2})";

// One set of values to compare with the live scene or the preferences. The constants below fill it
// by position, so a new or moved field means changing each of them.
struct Tuned {
    int timeNextAds, timeNextBlockAds, difficult, firstSkin, rotateStyle, newRotateStyle, newRotateStyle2;
    // The documents have no key for the speed; it follows from rotateStyle. The sets used here
    // pair style 0 with 800, 1 with 500 and 2 with 180.
    float rotateSpeed;
};

void ExpectScene(const test::TestScene& s, const Tuned& t, const std::string& trace) {
    SCOPED_TRACE(trace);
    EXPECT_EQ(int(s.plugin->TimeNextAds), t.timeNextAds);
    EXPECT_EQ(int(s.plugin->TimeNextBlockAds), t.timeNextBlockAds);
    EXPECT_EQ(s.lc->difficulty, t.difficult);
    EXPECT_EQ(s.data->firstSkin, t.firstSkin);
    EXPECT_EQ(s.gc->rotateStyle, t.rotateStyle);
    EXPECT_EQ(s.gc->newRotateStyle, t.newRotateStyle);
    EXPECT_EQ(s.gc->newRotateStyle2, t.newRotateStyle2);
    EXPECT_FLOAT_EQ(s.gc->rotateSpeed, t.rotateSpeed);
}

// The fallbacks given here equal kStoredDefaults, so a key that was never written reads as its
// default. Use HasKey where it matters whether something was stored.
void ExpectStored(const Tuned& t, const std::string& trace) {
    SCOPED_TRACE(trace);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kTimeWatchAds, 60), t.timeNextAds);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kTimeAdsBlock, 60), t.timeNextBlockAds);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kDifficultLevel, 0), t.difficult);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kFirstSkin, 7), t.firstSkin);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kRotateStyle, 1), t.rotateStyle);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kNewRotateStyle, 1), t.newRotateStyle);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kNewRotateStyle2, 1), t.newRotateStyle2);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kRotateSpeed, 500), int(t.rotateSpeed));
}

// Writes the keys that ExpectStored reads, as an earlier successful fetch would have left them.
// The music and haptic settings are not part of it.
void Store(const Tuned& t) {
    PlayerPrefs::SetInt(keys::kTimeWatchAds, t.timeNextAds);
    PlayerPrefs::SetInt(keys::kTimeAdsBlock, t.timeNextBlockAds);
    PlayerPrefs::SetInt(keys::kDifficultLevel, t.difficult);
    PlayerPrefs::SetInt(keys::kFirstSkin, t.firstSkin);
    PlayerPrefs::SetInt(keys::kRotateStyle, t.rotateStyle);
    PlayerPrefs::SetInt(keys::kNewRotateStyle, t.newRotateStyle);
    PlayerPrefs::SetInt(keys::kNewRotateStyle2, t.newRotateStyle2);
    PlayerPrefs::SetInt(keys::kRotateSpeed, int(t.rotateSpeed));
}

const Tuned kStoredDefaults{60, 60, 0, 7, 1, 1, 1, 500.f};
// The document's 45.9 seconds become 45, because the fraction is dropped, and its rotate_version 0
// brings the speed of 800.
const Tuned kFromGoodDocument{45, 20, 1, 3, 0, 0, 2, 800.f};

class RemoteConfigSceneTest : public test::SceneTest {
protected:
    RemoteConfigSceneTest() : SceneTest(false) {}

    // The game's scene with two level sets and the HTTP source; nothing has run yet.
    test::TestScene& Launch(HttpRemoteConfig& source) {
        scene.reset();
        test::TestSceneOptions o;
        o.levels = {"1|1|1|1", "1|1|1|1"};
        o.remoteConfig = true;
        o.configure = [](SceneConfig& c) {
            c.levelController.levelsFile.push_back(c.levelController.levelsFile[0]);
        };
        Build(o);
        IRemoteConfig::SetDefault(&source);
        return *scene;
    }
    // Steps until doneFirebase, waiting for the source in real time (the clock is fixed).
    bool StepUntilDone(test::TestScene& s) {
        const auto limit = std::chrono::steady_clock::now() + 15s;
        while (!s.gc->doneFirebase && std::chrono::steady_clock::now() < limit) {
            s.Step();
            std::this_thread::sleep_for(1ms);
        }
        return s.gc->doneFirebase;
    }

    LoopbackServer server;
};

// Two launches share one set of preferences. The first gets a good answer and the second only
// errors, so whatever the second shows must have been stored by the first.
TEST_F(RemoteConfigSceneTest, FreshValuesReachTheGameAndTheNextLaunch) {
    server.ServeJson(kGoodDocument);
    {
        HttpRemoteConfig source(server.Url());
        test::TestScene& s = Launch(source);
        s.Step();
        ExpectScene(s, kStoredDefaults, "stored defaults apply before the fetch answers");
        ASSERT_TRUE(StepUntilDone(s));
        ExpectScene(s, kFromGoodDocument, "after the fetch");
        // Music and haptic are not in Tuned, so they are checked here: false arrives as 0 and true
        // as 1.
        EXPECT_EQ(s.data->music, 0);
        EXPECT_EQ(s.data->haptic, 1);
        ExpectStored(kFromGoodDocument, "stored for the next launch");
        // The first-launch setup runs in a frame after doneFirebase is raised, so that it can use
        // the fetched music flag.
        s.Step();
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kFirstMusicSetup, 0), 1) << "the first-launch setup ran";
        // The fallback is 1, so reading 0 proves that the key was written.
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kMusic, 1), 0) << "with the remote music flag";
        // Ends the first launch while its source, a local of this block, still exists.
        scene.reset();
    }
    // The next launch cannot reach its source: the stored values are in force from the start.
    server.ServeJson("", 500);
    HttpRemoteConfig source(server.Url());
    test::TestScene& again = Launch(source);
    again.Step();
    // Checked after one frame and again after the failed fetch: the stored values must be applied
    // early, and the error must not undo them.
    ExpectScene(again, kFromGoodDocument, "next launch, before its fetch");
    ASSERT_TRUE(StepUntilDone(again)) << "raised on failure too";
    ExpectScene(again, kFromGoodDocument, "next launch, after a failed fetch");
}

TEST_F(RemoteConfigSceneTest, TheFirstFrameDoesNotWaitForASlowServer) {
    // Atomic because the server's thread sets it while the test thread reads it.
    std::atomic<bool> answered{false};
    server.Serve([&](const httplib::Request&, httplib::Response& rs) {
        // Holds the answer back until the test calls Release(), so "still waiting" is a certain
        // state here and does not depend on timing.
        server.Wait();
        rs.set_content(kGoodDocument, "application/json");
        answered = true;
    });
    HttpRemoteConfig source(server.Url());
    test::TestScene& s = Launch(source);
    s.Step();   // Start: stored values, dependency check
    s.Step(3);  // the fetch has been asked for and is under way
    // Four frames have run by now. Had any of them waited for the server, the test would have
    // stood still until the limit in Wait().
    EXPECT_FALSE(answered) << "frames ran while the server had not answered";
    EXPECT_FALSE(s.gc->doneFirebase);
    ExpectScene(s, kStoredDefaults, "while the server is slow");
    // From here the normal path applies: the late answer is taken just as a quick one would be.
    server.Release();
    ASSERT_TRUE(StepUntilDone(s));
    EXPECT_TRUE(answered);
    ExpectScene(s, kFromGoodDocument, "once it answered");
}

// Each document or answer the game must not take: the values stored by an earlier fetch stay,
// applied and stored, the problem is logged with its key, and doneFirebase is still raised.
TEST_F(RemoteConfigSceneTest, ABadServerKeepsTheStoredValues) {
    // 200 KB of spaces inside a JSON string keep the document valid, so its size is the only
    // reason to refuse it.
    const std::string big(200 * 1024, ' ');
    // A full set of valid values. Most bad cases append a second value for one of these keys, for
    // example time_watchads 45 and then -5, and expect the later one to be judged. One bad value
    // must cause the whole document to be refused.
    const std::string base = R"("time_watchads": 45, "time_ads_block": 20, "level_difficulty": 1,
        "next_theme": 3, "default_music": false, "default_haptic": true, "rotate_version": 2,
        "new_rotate_version": 0, "new_rotate_version_2": 2)";
    struct Case {
        const char* name;
        std::string body;
        int status;
        std::string logged;  // a piece of the warning
        // Makes the handler wait longer than the client's timeout, so the valid body arrives too
        // late to count.
        bool slow;
        // When this is not empty the server answers with a redirect to that path in place of the
        // body.
        std::string redirect;
    };
    const std::vector<Case> cases = {
        {"negative interval", "{" + base + R"(, "time_watchads": -5})", 200, "\"time_watchads\"", false, ""},
        {"interval as text", "{" + base + R"(, "time_ads_block": "20"})", 200, "\"time_ads_block\"", false,
         ""},
        {"difficulty past the level sets", "{" + base + R"(, "level_difficulty": 2})", 200,
         "\"level_difficulty\"", false, ""},
        {"difficulty as a flag", "{" + base + R"(, "level_difficulty": true})", 200, "\"level_difficulty\"",
         false, ""},
        {"skin past the skins", "{" + base + R"(, "next_theme": 99})", 200, "\"next_theme\"", false, ""},
        {"rotate style out of range", "{" + base + R"(, "rotate_version": 7})", 200, "\"rotate_version\"",
         false, ""},
        {"rotate style as an object", "{" + base + R"(, "rotate_version": {"v": 0}})", 200,
         "\"rotate_version\"", false, ""},
        {"huge number", "{" + base + R"(, "new_rotate_version_2": 1e300})", 200, "\"new_rotate_version_2\"",
         false, ""},
        {"array at the top", "[45]", 200, "not one JSON object", false, ""},
        {"not JSON", "time_watchads=45", 200, "not JSON", false, ""},
        {"huge body", "{" + base + ", \"pad\": \"" + big + "\"}", 200, "larger than", false, ""},
        {"server error", "{" + base + "}", 500, "answered 500", false, ""},
        {"redirect", "", 302, "redirect", false, "/elsewhere"},
        {"timeout", "{" + base + "}", 200, "no answer", true, ""},
    };
    // Each value differs from kStoredDefaults, so falling back to the defaults would be noticed as
    // surely as taking the bad document.
    const Tuned stored{45, 20, 1, 3, 2, 0, 2, 180.f};
    for (const Case& c : cases) {
        // Also removes the first-launch mark, so the check at the end of the loop speaks for this
        // case and not for an earlier one.
        PlayerPrefs::DeleteAll();
        Store(stored);
        // A handler may still be waiting after the loop: it holds its own copy of the case.
        server.Serve([srv = &server, c](const httplib::Request& rq, httplib::Response& rs) {
            // The redirect's target offers a valid document. If the client followed it, the
            // interval would become 5 instead of staying 45.
            if (rq.path == "/elsewhere")
                return rs.set_content(R"({"time_watchads": 5, "level_difficulty": 0})", "application/json");
            // Nothing calls Release() during this test, so the wait lasts until the server's
            // destructor or its own limit.
            if (c.slow) srv->Wait();
            rs.status = c.status;
            if (!c.redirect.empty())
                rs.set_redirect(srv->Url(c.redirect));
            else
                rs.set_content(c.body, "application/json");
        });
        HttpRemoteConfig::Limits limits;
        // Short enough to keep the timeout case quick, and far below both the 20 seconds of Wait()
        // and the 15 seconds of StepUntilDone.
        limits.timeout = 300ms;
        HttpRemoteConfig source(server.Url(), limits);
        // Capturing starts before the launch so that no warning from start-up is lost.
        LogCapture log;
        test::TestScene& s = Launch(source);
        ASSERT_TRUE(StepUntilDone(s)) << c.name;
        ExpectScene(s, stored, c.name);
        ExpectStored(stored, c.name);
        // The level counts as well as the text: a refused value has to be logged as a warning.
        EXPECT_TRUE(log.Contains(LogLevel::Warning, c.logged))
            << c.name << ": expected a warning with " << c.logged;
        // The first-launch setup must run after a failed fetch too, and it needs one more frame.
        s.Step();
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kFirstMusicSetup, 0), 1) << c.name;
        // The scene goes before the source and the log capture, which are destroyed at the end of
        // each round.
        scene.reset();
    }
}

// Servers that never finish their answer: one limit covers the connection, the headers and the
// body, so each fetch ends near its limit (or at the body cap), the stored values stay and the
// start-up finishes.
TEST_F(RemoteConfigSceneTest, AHostileServerEndsTheFetchAtItsLimit) {
    using Mode = test::HostileServer::Mode;
    const std::vector<std::tuple<const char*, Mode, const char*>> cases = {
        {"headers one byte at a time", Mode::TrickleHeaders, "no answer within the time limit"},
        {"no answer at all", Mode::Silent, "no answer"},
        {"a 100 MB body", Mode::HugeBody, "larger than"},
    };
    for (const auto& [name, mode, logged] : cases) {
        PlayerPrefs::DeleteAll();
        test::HostileServer hostile(mode);
        HttpRemoteConfig::Limits limits;
        limits.timeout = 300ms;
        HttpRemoteConfig source(hostile.Url("/config.json"), limits);
        LogCapture log;
        const auto began = std::chrono::steady_clock::now();
        test::TestScene& s = Launch(source);
        ASSERT_TRUE(StepUntilDone(s)) << name;
        EXPECT_LT(std::chrono::steady_clock::now() - began, 3s) << name;
        ExpectScene(s, kStoredDefaults, name);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, logged))
            << name << ": expected a warning with " << logged;
        scene.reset();
    }
}

// Closing the game while a fetch hangs gives the fetch up: the backend is gone within about a
// second, well inside its own 5 s limit.
TEST_F(RemoteConfigSceneTest, ClosingDoesNotWaitForAHangingFetch) {
    for (const auto mode : {test::HostileServer::Mode::TrickleHeaders, test::HostileServer::Mode::Silent}) {
        test::HostileServer hostile(mode);
        auto source = std::make_unique<HttpRemoteConfig>(hostile.Url("/config.json"));
        source->Fetch(0s, {});
        const auto limit = std::chrono::steady_clock::now() + 5s;
        while (hostile.connections() == 0 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(1ms);
        ASSERT_EQ(hostile.connections(), 1);
        const auto began = std::chrono::steady_clock::now();
        source.reset();
        EXPECT_LT(std::chrono::steady_clock::now() - began, 1500ms) << int(mode);
    }
}

// Only a regular file is a source: a FIFO that no one writes to, a device or a folder fails the
// fetch at once and the stored values stay.
TEST_F(RemoteConfigSceneTest, AFileSourceMustBeARegularFile) {
    test::TempDir dir;
    const auto fifo = dir.path() / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo.string(), std::string("/dev/zero"), dir.path().string()}) {
        PlayerPrefs::DeleteAll();
        HttpRemoteConfig source("file://" + path);
        LogCapture log;
        test::TestScene& s = Launch(source);
        ASSERT_TRUE(StepUntilDone(s)) << path;
        ExpectScene(s, kStoredDefaults, path);
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "not a regular file")) << path;
        scene.reset();
    }
}

TEST_F(RemoteConfigSceneTest, AFileSourceAndTheCacheExpiry) {
    test::TempDir dir;
    const auto file = dir.path() / "remote.json";
    // The temporary stream replaces the old content and closes at the end of the statement, so the
    // whole text is on disk before the next fetch.
    auto write = [&](const std::string& text) { std::ofstream(file) << text; };
    write(kGoodDocument);
    HttpRemoteConfig source("file://" + file.string());
    test::TestScene& s = Launch(source);
    ASSERT_TRUE(StepUntilDone(s));
    ExpectScene(s, kFromGoodDocument, "from a file");

    // Within the expiry the fetched values are served again without reading the source.
    write("not JSON");
    bool done = false;
    // The last fetch is moments old, well inside the hour. The file no longer holds JSON, so a
    // completed fetch shows that it was not read.
    source.Fetch(1h, [&](FetchOutcome o) { done = o == FetchOutcome::Completed; });
    // A single frame is enough here, since the answer comes from the cached values.
    s.Step();
    EXPECT_TRUE(done);
    EXPECT_EQ(source.Info().lastFetchStatus, LastFetchStatus::Success);
    done = false;
    // The same flag now waits for the opposite outcome. With an expiry of zero no earlier fetch is
    // recent enough, so the broken file is read.
    source.Fetch(0s, [&](FetchOutcome o) { done = o == FetchOutcome::Faulted; });
    const auto limit = std::chrono::steady_clock::now() + 10s;
    // Reading the source takes real time, unlike the cached answer. The callback refers to the
    // local flag, so the loop waits for it before the test ends.
    while (!done && std::chrono::steady_clock::now() < limit) {
        s.Step();
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_TRUE(done) << "a zero expiry reads the source";
    EXPECT_EQ(source.Info().lastFetchStatus, LastFetchStatus::Failure);
}

// The service's own answers decide: its fetch information, not the task's outcome; every end
// raises doneFirebase, and only a successful one changes anything.
TEST_F(RemoteConfigSceneTest, EveryAnswerOfTheServiceEndsTheStartUp) {
    struct Case {
        const char* name;
        DependencyStatus dependencies;
        // What the service reports about its last fetch. It is set apart from the outcome so that
        // the two can disagree, as in the last case.
        FetchInfo info;
        FetchOutcome outcome;
        const char* logged;
        // Whether the served values should reach the game and the preferences.
        bool applied;
    };
    const std::vector<Case> cases = {
        {"dependencies unavailable",
         DependencyStatus::UnavailableUpdating,
         {},
         FetchOutcome::Completed,
         "UnavailableUpdating",
         false},
        {"throttled",
         DependencyStatus::Available,
         {LastFetchStatus::Failure, FetchFailureReason::Throttled},
         FetchOutcome::Faulted,
         "Fetch throttled until",
         false},
        {"still pending",
         DependencyStatus::Available,
         {LastFetchStatus::Pending},
         FetchOutcome::Canceled,
         "Latest Fetch call still pending.",
         false},
        {"a faulted task whose information says success",
         DependencyStatus::Available,
         {LastFetchStatus::Success},
         FetchOutcome::Faulted,
         "Remote data loaded and ready",
         true},
    };
    for (const Case& c : cases) {
        // Leaves no key from the case before, which the HasKey check at the end depends on.
        PlayerPrefs::DeleteAll();
        test::TestSceneOptions o;
        o.remoteConfig = true;
        test::TestScene s(o);
        // The answers are set before the first frame, because the scene asks for them while it
        // starts.
        s.remoteConfig.dependencyStatus = c.dependencies;
        s.remoteConfig.nextFetchInfo = c.info;
        s.remoteConfig.nextOutcome = c.outcome;
        // Every case offers the same values, so one that must not apply them would show 45 and 180
        // instead of the defaults 60 and 500.
        s.remoteConfig.serverValues = {{"time_watchads", 45.9}, {"rotate_version", int64_t(2)}};
        LogCapture log;
        // The wait's result is not used here; the next check reports a missing flag together with
        // the case's name.
        s.StepUntil([&] { return s.gc->doneFirebase; });
        EXPECT_TRUE(s.gc->doneFirebase) << c.name;
        EXPECT_TRUE(log.Contains(c.logged)) << c.name;
        // Without its dependencies the service is never asked to fetch, yet the start-up still has
        // to end.
        EXPECT_EQ(s.remoteConfig.fetches.size(), c.dependencies == DependencyStatus::Available ? 1u : 0u)
            << c.name;
        EXPECT_EQ(int(s.plugin->TimeNextAds), c.applied ? 45 : 60) << c.name;
        EXPECT_FLOAT_EQ(s.gc->rotateSpeed, c.applied ? 180.f : 500.f) << c.name;
        // HasKey is used because a value read with a fallback could not tell a stored default from
        // a missing key.
        EXPECT_EQ(PlayerPrefs::HasKey(keys::kRotateStyle), c.applied) << c.name << ": stored only on success";
    }
}

}  // namespace
}  // namespace quillow
