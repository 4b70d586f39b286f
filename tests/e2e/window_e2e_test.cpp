// End-to-end through a real window: the game binary under Xvfb, driven by xdotool's mouse
// clicks, from the home screen to the level list, level 1, its level-complete popup and
// continue; the save then holds level 2 as the current level. The click points come from the
// same scene built headless at the same size, so a layout change moves them too. Also what the
// display does to the window: full screen with no window manager, and the window destroyed by
// another program; a first window on a 1366x768 display, the place, size and full screen kept
// over starts, and the window's icon. Skipped when xvfb-run or xdotool (or xwininfo) is not
// installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app/window_icon.h"
#include "app/window_memory.h"
#include "core/level_controller.h"
#include "e2e/recorded_play.h"
#include "flow/game_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/button.h"
#include "progress/stored_keys.h"
#include "screens/game_hud.h"
#include "screens/home_ui.h"
#include "screens/popup_complete.h"
#include "screens/popup_consent.h"
#include "screens/popup_level.h"
#include "support/files.h"
#include "support/play.h"
#include "support/process.h"
#include "support/test_scene.h"

namespace quillow {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 540, kHeight = 960;

bool Installed(const char* tool) {
    return test::RunProcess(std::string("command -v ") + tool + " >/dev/null 2>&1").exit == 0;
}

// An xdotool click at a scene point (bottom-left origin) in the window's own coordinates.
std::string Click(Vector2 at) {
    std::ostringstream s;
    s << "xdotool mousemove --window \"$wid\" " << int(at.x) << ' ' << int(float(kHeight) - at.y)
      << " click 1\n";
    return s.str();
}

TEST(WindowE2e, HomeLevelListLevelPopupAndContinueByMouse) {
    if (!Installed("xvfb-run") || !Installed("xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";

    // ---- where the buttons and the block are, on the same scene headless ----
    Vector2 home, levels, play, block, consent, next;
    {
        PlayerPrefs::OpenInMemory();
        test::TestSceneOptions options;
        options.shippedLevels = true;
        options.consentQuestion = true;  // a fresh save is asked after its first level
        options.width = kWidth;
        options.height = kHeight;
        test::TestScene s(options);
        ASSERT_TRUE(s.WaitForPlay());
        home = test::TestScene::ScreenOf(s.scene.hud->homeBtn->gameObject());
        s.TapButton(s.scene.hud->homeBtn->gameObject());
        s.StepSeconds(1.f);
        levels = test::TestScene::ScreenOf(test::FindNamed(s.home->gameObject(), "BtnLevels"));
        s.TapButton(test::FindNamed(s.home->gameObject(), "BtnLevels"));
        s.StepSeconds(1.f);
        ASSERT_TRUE(s.levelList->gameObject()->activeSelf());
        play = test::TestScene::ScreenOf(s.levelList->Item(0)->btnPlays[0]->gameObject());
        s.TapButton(s.levelList->Item(0)->btnPlays[0]->gameObject());
        ASSERT_TRUE(s.WaitForPlay());
        block = s.ScreenOf(0);
        s.TapCell(0);
        ASSERT_TRUE(s.StepUntil([&] { return s.popupComplete->continueBtn->activeInHierarchy(); }));
        ASSERT_TRUE(s.StepUntil([&] { return s.scene.popupConsent->gameObject()->activeSelf(); }));
        consent = test::TestScene::ScreenOf(s.scene.popupConsent->doneBtn.get());
        s.TapButton(s.scene.popupConsent->doneBtn.get());
        ASSERT_FALSE(s.scene.popupConsent->gameObject()->activeSelf());
        next = test::TestScene::ScreenOf(s.popupComplete->continueBtn.get());
        s.TapButton(s.popupComplete->continueBtn.get());
        ASSERT_TRUE(s.StepUntil([&] { return s.lc->currentLevel == 1; }))
            << "the headless run reaches level 2";
        PlayerPrefs::Close();
    }

    // ---- the real window: wait for it, click through, leave ----
    test::TempDir temp("window-e2e");
    const fs::path data = temp.path() / "data";
    fs::create_directories(data);
    const fs::path driver = temp.path() / "drive.sh";
    {
        std::ofstream sh(driver);
        sh << "set -e\n"
           << "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy '" << QUILLOW_BINARY << "' --assets '"
           << test::ShippedAssetsDir().string() << "' --size " << kWidth << 'x' << kHeight << " --data-dir '"
           << data.string() << "' &\n"
           << "game=$!\n"
           << "wid=$(timeout 30 xdotool search --sync --onlyvisible --name Quillow | head -n 1)\n"
           << "sleep 2\n"  // the blocks fly in
           << Click(home) << "sleep 1\n"
           << Click(levels) << "sleep 1\n"
           << Click(play) << "sleep 2\n"
           << Click(block) << "sleep 2\n"
           << Click(consent) << "sleep 1\n"
           << Click(next) << "sleep 2\n"
           << "kill -TERM $game\n"
           << "wait $game || true\n";
    }
    const test::ProcessResult run = test::RunProcess(
        "timeout 90 xvfb-run -a -s '-screen 0 800x1100x24' sh '" + driver.string() + "' 2>&1");
    ASSERT_EQ(run.exit, 0) << run.output;
    const test::SaveFile save(data / "quillow.db");
    EXPECT_EQ(save.Int(std::string(keys::kCurrentLevel)), 1) << run.output;
    EXPECT_GE(save.Int(std::string(keys::kCoin)), 1) << "level 1 paid its coins";
}

// The game in a 540x960 window on an 800x1100 Xvfb screen with no window manager; `body` runs in
// the driving shell once the window shows, with $wid its id and `where` printing its place and
// size as the X server has them (not as SDL believes) and `moved` waiting (up to 5 s) until they
// differ from $before. The game's exit code comes last, as "game exit N"; one that outlives the
// body by 10 s is killed.
test::ProcessResult RunUnderXvfb(const fs::path& data, const fs::path& dir, const std::string& body) {
    fs::create_directories(data);
    const fs::path driver = dir / "drive.sh";
    {
        std::ofstream sh(driver);
        sh << "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy '" << QUILLOW_BINARY << "' --assets '"
           << test::ShippedAssetsDir().string() << "' --size " << kWidth << 'x' << kHeight << " --data-dir '"
           << data.string() << "' &\n"
           << "game=$!\n"
           << "wid=$(timeout 30 xdotool search --sync --onlyvisible --name Quillow | head -n 1)\n"
           << "where() { xwininfo -id \"$wid\" | awk '/Absolute upper-left X/{x=$4} "
              "/Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'; }\n"
           << "moved() { for i in $(seq 50); do [ \"$(where)\" != \"$before\" ] && break; sleep 0.1; done; "
              "}\n"
           << "sleep 1\n"
           << body << "for i in $(seq 100); do kill -0 $game 2>/dev/null || break; sleep 0.1; done\n"
           << "kill -KILL $game 2>/dev/null\n"
           << "wait $game\n"
           << "echo \"game exit $?\"\n";
    }
    return test::RunProcess("timeout 60 xvfb-run -a -s '-screen 0 800x1100x24' sh '" + driver.string() +
                            "' 2>&1");
}

TEST(WindowE2e, WindowDestroyedByAnotherProgramSavesAndEndsAsACloseDoes) {
    if (!Installed("xvfb-run") || !Installed("xdotool"))
        GTEST_SKIP() << "xvfb-run or xdotool is not installed";
    test::TempDir temp("window-destroyed");
    const fs::path data = temp.path() / "data";
    // xdotool windowclose destroys the window outright: the game's next request on it fails.
    const test::ProcessResult run = RunUnderXvfb(data, temp.path(), "xdotool windowclose \"$wid\"\n");
    ASSERT_EQ(run.exit, 0) << run.output;
    EXPECT_NE(run.output.find("game exit 0"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("X Error"), std::string::npos) << run.output;
    const test::SaveFile save(data / "quillow.db");
    EXPECT_EQ(save.Int(std::string(keys::kCachedLevel)), 0) << "the board in play was cached\n" << run.output;
    EXPECT_TRUE(fs::exists(data / "window.txt")) << "the window's size was kept\n" << run.output;
}

TEST(WindowE2e, FullScreenWithoutWindowManagerCoversTheScreenAndComesBack) {
    if (!Installed("xvfb-run") || !Installed("xdotool") || !Installed("xwininfo"))
        GTEST_SKIP() << "xvfb-run, xdotool or xwininfo is not installed";
    test::TempDir temp("window-full");
    // Without a window manager the keys go to the window under the pointer.
    const test::ProcessResult run = RunUnderXvfb(temp.path() / "data", temp.path(),
                                                 "xdotool mousemove --window \"$wid\" 100 100\n"
                                                 "before=$(where)\nxdotool key F11\nmoved\n"
                                                 "echo \"full: $(where)\"\n"
                                                 "before=$(where)\nxdotool key F11\nmoved\n"
                                                 "echo \"back: $(where)\"\n"
                                                 "kill -TERM $game\n");
    ASSERT_EQ(run.exit, 0) << run.output;
    EXPECT_NE(run.output.find("full: 0 0 800 1100"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("back: 130 70 540 960"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("game exit 0"), std::string::npos) << run.output;
}

// Three starts of the game on one 1366x768 Xvfb screen (no window manager), each without
// --size: the first window fits the screen; moved, closed and started again it comes back where
// it was; closed in full screen it starts in full screen and goes back to that place. `where` is
// the X server's view of the window, as above.
TEST(WindowE2e, FirstWindowFitsA1366x768DisplayAndComesBackExactlyWithItsFullScreen) {
    if (!Installed("xvfb-run") || !Installed("xdotool") || !Installed("xwininfo") || !Installed("xprop"))
        GTEST_SKIP() << "xvfb-run, xdotool, xwininfo or xprop is not installed";
    test::TempDir temp("window-memory");
    const fs::path data = temp.path() / "data";
    fs::create_directories(data);
    const fs::path driver = temp.path() / "drive.sh";
    {
        std::ofstream sh(driver);
        sh << "start() {\n"
           << "  SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy '" << QUILLOW_BINARY << "' --assets '"
           << test::ShippedAssetsDir().string() << "' --data-dir '" << data.string() << "' &\n"
           << "  game=$!\n"
           << "  wid=$(timeout 30 xdotool search --sync --onlyvisible --name Quillow | head -n 1)\n"
           << "  sleep 1\n}\n"
           << "stop() { kill -TERM $game; wait $game; echo \"game exit $?\"; echo \"kept: $(cat '"
           << (data / "window.txt").string() << "')\"; }\n"
           << "where() { xwininfo -id \"$wid\" | awk '/Absolute upper-left X/{x=$4} "
              "/Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'; }\n"
           << "moved() { for i in $(seq 50); do [ \"$(where)\" != \"$before\" ] && break; sleep 0.1; done; "
              "}\n"
           << "start\necho \"first: $(where)\"\n"
           << "xprop -id \"$wid\" _NET_WM_ICON | head -n 1\n"
           << "before=$(where)\nxdotool windowmove \"$wid\" 300 20\nmoved\necho \"moved: $(where)\"\nstop\n"
           << "start\necho \"second: $(where)\"\n"
           << "xdotool mousemove --window \"$wid\" 50 50\nbefore=$(where)\nxdotool key F11\nmoved\n"
           << "echo \"full: $(where)\"\nstop\n"
           << "start\nbefore=0\nmoved\necho \"third: $(where)\"\n"
           << "xdotool mousemove --window \"$wid\" 50 50\nbefore=$(where)\nxdotool key F11\nmoved\n"
           << "echo \"back: $(where)\"\nstop\n";
    }
    const test::ProcessResult run = test::RunProcess(
        "timeout 120 xvfb-run -a -s '-screen 0 1366x768x24' sh '" + driver.string() + "' 2>&1");
    ASSERT_EQ(run.exit, 0) << run.output;
    const std::string& out = run.output;
    auto line = [&](const std::string& tag) {
        const size_t at = out.find(tag + ": ");
        if (at == std::string::npos) return std::string();
        return out.substr(at + tag.size() + 2, out.find('\n', at) - at - tag.size() - 2);
    };
    int x = -1, y = -1, w = 0, h = 0;
    std::istringstream(line("first")) >> x >> y >> w >> h;
    EXPECT_TRUE(x >= 0 && y >= 0 && x + w <= 1366 && y + h + kFrameAllowance <= 768 && h > 600)
        << "the first window, its frame included, fits the display: " << line("first") << "\n"
        << out;
    EXPECT_EQ(w * 16, h * 9) << "it keeps the game's shape\n" << out;
    EXPECT_NE(out.find("Icon (64 x 64)"), std::string::npos) << "the window carries the icon\n" << out;
    const std::string placed = "300 20 " + std::to_string(w) + " " + std::to_string(h);
    EXPECT_EQ(line("moved"), placed) << out;
    EXPECT_EQ(line("second"), placed) << "no creep between starts\n" << out;
    EXPECT_EQ(line("full"), "0 0 1366 768") << out;
    EXPECT_EQ(line("third"), "0 0 1366 768") << "full screen came back\n" << out;
    EXPECT_EQ(line("back"), placed) << "and leaves it for the remembered window\n" << out;
    EXPECT_EQ(out.find("game exit 1"), std::string::npos) << out;
    EXPECT_NE(out.find("kept: " + placed + " 1"), std::string::npos) << "closed in full screen\n" << out;
    EXPECT_NE(out.find("kept: " + placed + " 0"), std::string::npos) << "closed as a window\n" << out;
}

// Where a first window goes on a display's usable area, and the stored line read back.
TEST(WindowMemory, FirstPlacementFitsTheUsableAreaAndTheLineReadsBack) {
    struct Case {
        const char* what;
        int width, height, scale;
        DisplayBounds usable;
        bool mayShrink;
        WindowPlacement want;
    };
    const Case cases[] = {
        {"fits: centred", 540, 960, 1, {0, 0, 800, 1100}, true, {130, 70, 540, 960}},
        {"1366x768: shrunk to the height less the frame",
         540,
         960,
         1,
         {0, 0, 1366, 768},
         true,
         {480, 0, 405, 720}},
        {"a top panel: below it", 540, 960, 1, {0, 30, 1366, 738}, true, {489, 30, 388, 690}},
        {"a second display on the right", 540, 960, 1, {1920, 0, 1366, 768}, true, {2400, 0, 405, 720}},
        {"--size is kept, its top on the display", 540, 960, 1, {0, 0, 1366, 768}, false, {413, 0, 540, 960}},
        {"scale 2 counts pixels", 540, 960, 2, {0, 0, 1920, 1080}, true, {670, 0, 290, 516}},
    };
    for (const Case& c : cases) {
        const WindowPlacement p = FirstPlacement(c.width, c.height, c.scale, c.usable, c.mayShrink);
        EXPECT_EQ(std::vector<int>({p.x, p.y, p.width, p.height}),
                  std::vector<int>({c.want.x, c.want.y, c.want.width, c.want.height}))
            << c.what;
    }
    test::TempDir temp("window-line");
    ASSERT_TRUE(SaveWindowPlacement(temp.path(), {12, -8, 400, 700, true}));
    std::optional<WindowPlacement> back = LoadWindowPlacement(temp.path());
    ASSERT_TRUE(back);
    EXPECT_EQ(std::vector<int>({back->x, back->y, back->width, back->height, back->fullscreen}),
              std::vector<int>({12, -8, 400, 700, 1}));
    std::ofstream(WindowPlacementFile(temp.path())) << "5 6 300 500\n";  // the older four-number line
    back = LoadWindowPlacement(temp.path());
    ASSERT_TRUE(back);
    EXPECT_FALSE(back->fullscreen);
    EXPECT_EQ(back->width, 300);
}

// The icon is the desktop icon's cube: transparent outside the rounded square, its colours inside.
TEST(WindowIcon, DrawsTheDesktopIconsShapes) {
    const int n = 64;
    const std::vector<uint8_t> px = DrawWindowIcon(n);
    ASSERT_EQ(px.size(), size_t(n * n * 4));
    auto at = [&](float vx, float vy) {  // a point of the 256 view box
        const size_t i = (size_t(vy * n / 256.f) * n + size_t(vx * n / 256.f)) * 4;
        return std::vector<int>({px[i], px[i + 1], px[i + 2], px[i + 3]});
    };
    EXPECT_EQ(at(1, 1)[3], 0) << "the corner outside the rounded square";
    EXPECT_EQ(at(128, 30), std::vector<int>({0xdd, 0xe8, 0xf6, 255})) << "the background";
    EXPECT_EQ(at(128, 88), std::vector<int>({0xf6, 0xa6, 0x95, 255})) << "the top face";
    EXPECT_EQ(at(170, 150), std::vector<int>({0xd9, 0x73, 0x5f, 255})) << "the side face";
    EXPECT_EQ(at(108, 146), std::vector<int>({0xff, 0xff, 0xff, 255})) << "the arrow";
}

}  // namespace
}  // namespace quillow
