// End-to-end, the desktop side of the real binary: the first three levels played with the
// keyboard alone, the layout following the drawable through full-screen toggles under Xvfb,
// the window's size kept across a restart (and dropped when no display can hold it), a
// high-density window drawing twice the pixels, and SIGTERM ending a game whose network hangs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "core/level_controller.h"
#include "e2e/recorded_play.h"
#include "platform/backends/ad_mediation.h"
#include "platform/backends/event_outbox.h"
#include "platform/engine/random.h"
#include "platform/prefs/player_prefs.h"
#include "progress/stored_keys.h"
#include "scene/scene_builder.h"
#include "screens/popup_complete.h"
#include "screens/popup_consent.h"
#include "support/files.h"
#include "support/hostile_server.h"
#include "support/process.h"
#include "support/test_scene.h"

namespace quillow {
namespace {

namespace fs = std::filesystem;

struct PngSize {
    int width = 0, height = 0;
    bool operator==(const PngSize&) const = default;
};

// The size in a PNG's header (big-endian width and height after the signature and IHDR tag).
PngSize ReadPngSize(const fs::path& file) {
    const std::string bytes = test::ReadFile(file);
    if (bytes.size() < 24) return {};
    auto be = [&](size_t at) {
        return int(uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
                   uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3])));
    };
    return {be(16), be(20)};
}

std::ostream& operator<<(std::ostream& os, const PngSize& s) {
    return os << s.width << "x" << s.height;
}

class DesktopRun : public ::testing::Test {
protected:
    test::TempDir temp{"desktop"};
    const fs::path dir = temp.path();
    const fs::path save = dir / "save";

    // The binary offscreen with only the arguments given (no --size unless they hold one).
    test::ProcessResult Game(const std::string& args, const std::string& driver = "offscreen") const {
        const std::string run = "SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=" + driver + " '" +
                                std::string(QUILLOW_BINARY) + "' --assets '" +
                                test::ShippedAssetsDir().string() + "' --data-dir '" + save.string() +
                                "' --seed 1 " + args;
        return test::RunProcess(run);
    }
};

TEST_F(DesktopRun, KeyboardAlonePlaysTheFirstThreeLevelsAndTheirPopups) {
    // H frees blocks (the hint), Return presses the popup's continue: recorded on the headless
    // scene, played by the binary.
    std::string script;
    {
        PlayerPrefs::OpenInMemory();
        Random::Engine().InitState(test::kE2eSeed);
        test::TestSceneOptions options;
        options.shippedLevels = true;
        options.consentQuestion = true;
        auto built = std::make_unique<test::TestScene>(options);
        LevelController& lc = *built->lc;
        PopupComplete* popup = built->scene.popupComplete;
        GameObject* consent = built->scene.popupConsent->gameObject();
        test::ScriptRecorder rec(*built->world, {});
        auto shown = [](const ObjectRef<GameObject>& go) { return go && go->activeInHierarchy(); };
        for (int level = 0; level < 3; ++level) {
            ASSERT_TRUE(rec.StepUntil([&] { return lc.started; })) << "level " << level;
            ASSERT_EQ(lc.currentLevel, level);
            for (int press = 0; press < 20 && !popup->gameObject()->activeSelf(); ++press) {
                // The hint's advert completes at once, as the game's own desktop backend does.
                built->ads.SetReady(AdFormat::Rewarded, true);
                const int shows = built->ads.Count(RecordingAdMediation::Op::Show, AdFormat::Rewarded);
                rec.Key("h");
                ASSERT_EQ(built->ads.Count(RecordingAdMediation::Op::Show, AdFormat::Rewarded), shows + 1);
                built->ads.Deliver(AdEventKind::RewardReceived, AdFormat::Rewarded);
                rec.StepUntil([&] { return popup->gameObject()->activeSelf(); }, 1.f);
            }
            ASSERT_TRUE(popup->gameObject()->activeSelf()) << "the hint key cleared level " << level;
            ASSERT_TRUE(rec.StepUntil([&] { return shown(popup->continueBtn); }));
            // The first level's popup brings the consent card over it: Return answers it (no).
            rec.Step();
            rec.Step();
            ASSERT_EQ(consent->activeSelf(), level == 0);
            if (level == 0) {
                rec.Key("return");
                ASSERT_TRUE(rec.StepUntil([&] { return !consent->activeSelf(); }));
            }
            rec.Key("return");
        }
        ASSERT_TRUE(rec.StepUntil([&] { return lc.started && lc.currentLevel == 3; }));
        rec.Quit();
        script = rec.text();
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kCurrentLevel), 3);
        built.reset();
        PlayerPrefs::Close();
    }
    const fs::path file = dir / "keys.txt";
    std::ofstream(file) << script;
    std::string out;
    ASSERT_EQ(test::RunGame("--data-dir '" + save.string() + "' --script '" + file.string() + "'", out), 0)
        << out;
    EXPECT_EQ(out.find("Analytics event"), std::string::npos) << "not even logged\n" << out;
    const test::SaveFile db(save / "quillow.db");
    EXPECT_EQ(db.Int("CurrentLevel"), 3) << out;
    EXPECT_EQ(db.IntList(std::string(keys::kCompleteLevel)), (std::vector<int>{0, 1, 2})) << out;
    // Asked once and answered no: not one usage event was kept for sending on the way.
    EXPECT_EQ(db.Int(std::string(keys::kShareUsageData), -1), 0) << out;
    EXPECT_EQ(db.Int(std::string(keys::kRemindersConsent), -1), 0) << out;
    std::string error;
    const auto outbox = EventOutbox::Open(OutboxOptions(save / EventOutbox::kFileName), &error);
    ASSERT_TRUE(outbox) << error;
    EXPECT_EQ(outbox->PendingCount(), 0) << out;
}

TEST_F(DesktopRun, LayoutFollowsTheDrawableThroughFullScreenToggles) {
    if (test::RunProcess("command -v xvfb-run").exit != 0) GTEST_SKIP() << "xvfb-run is not installed";
    // Xvfb has no window manager: leaving full screen is where the size used to stick.
    const fs::path script = dir / "full.txt";
    std::ofstream(script) << "0.5 key f11\n1.0 screenshot " << (dir / "full.png").string() << "\n"
                          << "1.2 key f11\n1.8 screenshot " << (dir / "back.png").string() << "\n"
                          << "2.0 keydown alt\n2.05 key return\n2.1 keyup alt\n"
                          << "2.6 screenshot " << (dir / "alt.png").string() << "\n2.7 quit\n";
    const std::string run =
        "xvfb-run -a -s '-screen 0 1280x1024x24' env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy '" +
        std::string(QUILLOW_BINARY) + "' --assets '" + test::ShippedAssetsDir().string() + "' --data-dir '" +
        save.string() + "' --seed 1 --size 540x960 --script '" + script.string() + "'";
    const test::ProcessResult r = test::RunProcess(run);
    ASSERT_EQ(r.exit, 0) << r.output;
    EXPECT_EQ(ReadPngSize(dir / "full.png"), (PngSize{1280, 1024})) << r.output;
    EXPECT_EQ(ReadPngSize(dir / "back.png"), (PngSize{540, 960})) << r.output;
    EXPECT_EQ(ReadPngSize(dir / "alt.png"), (PngSize{1280, 1024})) << "Alt+Enter\n" << r.output;
}

TEST_F(DesktopRun, WindowSizeIsKeptAcrossARestartUnlessNoDisplayHoldsIt) {
    const fs::path shot = dir / "shot.png";
    ASSERT_EQ(Game("--size 700x500 --frames 3").exit, 0);
    test::ProcessResult r = Game("--frames 3 --screenshot '" + shot.string() + "'");
    ASSERT_EQ(r.exit, 0) << r.output;
    EXPECT_EQ(ReadPngSize(shot), (PngSize{700, 500})) << "the second start opens as the first closed\n"
                                                      << r.output;

    // A size from a monitor that is gone falls back to the default window.
    std::ofstream(save / "window.txt") << "0 0 20000 20000\n";
    r = Game("--frames 3 --screenshot '" + shot.string() + "'");
    ASSERT_EQ(r.exit, 0) << r.output;
    EXPECT_EQ(ReadPngSize(shot), (PngSize{540, 960})) << r.output;
    EXPECT_NE(r.output.find("fits no display"), std::string::npos) << r.output;
}

TEST_F(DesktopRun, HighDensityWindowDrawsTwiceThePixels) {
    const fs::path shot = dir / "hidpi.png";
    const test::ProcessResult r =
        Game("--size 540x960 --scale 2 --frames 30 --screenshot '" + shot.string() + "'");
    ASSERT_EQ(r.exit, 0) << r.output;
    EXPECT_EQ(ReadPngSize(shot), (PngSize{1080, 1920})) << r.output;
}

// SIGTERM while a network worker hangs: the remote configuration reading a FIFO no one writes
// to, or a server trickling its headers, and the outbox posting to such a server. Each time the
// game saves and exits 0 within a few seconds.
TEST_F(DesktopRun, ASignalEndsTheGameWhileTheNetworkHangs) {
    test::HostileServer trickle(test::HostileServer::Mode::TrickleHeaders);
    const fs::path fifo = dir / "pipe";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // A copy of the assets whose services name the trickling server as the analytics endpoint.
    const fs::path assets = dir / "assets";
    fs::copy(test::ShippedAssetsDir(), assets, fs::copy_options::recursive);
    nlohmann::json services = nlohmann::json::parse(test::ReadFile(assets / "services.json"));
    services["analytics"]["endpoint"] = trickle.Url("/events");
    std::ofstream(assets / "services.json") << services.dump();

    struct Case {
        const char* name;
        std::string args;
        fs::path assets;
        bool reachesServer;
    };
    const std::vector<Case> cases = {
        {"remote configuration from a FIFO", "--remote-config 'file://" + fifo.string() + "'",
         test::ShippedAssetsDir(), false},
        {"remote configuration trickling its headers", "--remote-config '" + trickle.Url("/c.json") + "'",
         test::ShippedAssetsDir(), true},
        {"analytics endpoint trickling its headers", "", assets, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path data = dir / ("save-" + std::to_string(&c - cases.data()));
        // A player who said yes to sharing, so that the outbox has something to post.
        fs::create_directories(data);
        ASSERT_TRUE(PlayerPrefs::Open(data));
        PlayerPrefs::SetInt(keys::kShareUsageData, 1);
        PlayerPrefs::Close();
        const fs::path outFile = dir / "out.txt";
        const std::string command = "exec env SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" +
                                    std::string(QUILLOW_BINARY) + "' --assets '" + c.assets.string() +
                                    "' --data-dir '" + data.string() + "' --seed 1 --no-ads " + c.args +
                                    " > '" + outFile.string() + "' 2>&1";
        const int connected = trickle.connections();
        test::BackgroundProcess game(command);
        ASSERT_TRUE(game.started());
        // The worker is under way: the fetch has been asked for, and a server case has been reached.
        const bool started = test::BackgroundProcess::WaitFor(
            [&] {
                return game.Exited() ||
                       (test::ReadFile(outFile).find("Fetching data...") != std::string::npos &&
                        (!c.reachesServer || trickle.connections() > connected));
            },
            30);
        game.Signal(SIGTERM);
        const bool ended = test::BackgroundProcess::WaitFor([&] { return game.Exited(); }, 5);
        game.Kill();
        const int status = game.status();
        const std::string out = test::ReadFile(outFile);
        ASSERT_TRUE(started) << out;
        ASSERT_TRUE(ended) << "the game did not end on SIGTERM\n" << out;
        ASSERT_TRUE(WIFEXITED(status)) << out;
        EXPECT_EQ(WEXITSTATUS(status), 0) << out;
        EXPECT_NE(out.find("Save game"), std::string::npos) << out;
        EXPECT_TRUE(test::SaveFile(data / "quillow.db").Has(std::string(keys::kCachedLevel))) << out;
    }
}

}  // namespace
}  // namespace quillow
