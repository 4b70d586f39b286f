// End-to-end through a real window: the game binary under Xvfb, driven by xdotool's mouse
// clicks, from the home screen to the level list, level 1, its level-complete popup and
// continue; the save then holds level 2 as the current level. The click points come from the
// same scene built headless at the same size, so a layout change moves them too. Skipped when
// xvfb-run or xdotool is not installed.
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
    Vector2 home, levels, play, block, next;
    {
        PlayerPrefs::OpenInMemory();
        test::TestSceneOptions options;
        options.shippedLevels = true;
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

}  // namespace
}  // namespace quillow
