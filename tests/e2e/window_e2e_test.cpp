// End-to-end through a real window: the game binary under Xvfb, driven by xdotool's mouse
// clicks, from the home screen to the level list, level 1, its level-complete popup and
// continue; the save then holds level 2 as the current level. The click points come from the
// same scene built headless at the same size, so a layout change moves them too. Also what the
// display does to the window: full screen with no window manager, and the window destroyed by
// another program. Skipped when xvfb-run or xdotool (or xwininfo) is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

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

GameObject* Find(GameObject* root, const std::string& name) {
    if (root->name == name) return root;
    for (Transform* child : root->transform()->children())
        if (GameObject* hit = Find(child->gameObject(), name)) return hit;
    return nullptr;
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
        levels = test::TestScene::ScreenOf(Find(s.home->gameObject(), "BtnLevels"));
        s.TapButton(Find(s.home->gameObject(), "BtnLevels"));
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

}  // namespace
}  // namespace quillow
