// Tests of the game scene: the shipped scene.json, the checks on broken values, the builder's
// wiring (played headless on a fixed clock) and the camera fit on narrow windows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/block.h"
#include "core/level_controller.h"
#include "flow/game_controller.h"
#include "modes/challenge/popup_challenge.h"
#include "modes/endless/endless_controller.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/resources.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/data.h"
#include "progress/stored_keys.h"
#include "progress/string_format.h"
#include "scene/board_camera_fit.h"
#include "scene/scene_builder.h"
#include "scene/scene_config.h"
#include "screens/game_hud.h"
#include "screens/home_ui.h"
#include "screens/hud_layout.h"
#include "screens/popup_complete.h"
#include "screens/popup_confirm.h"
#include "screens/popup_level.h"
#include "screens/popup_loading.h"
#include "screens/popup_puzzle.h"
#include "screens/popup_puzzle_fragment.h"
#include "screens/popup_setting.h"
#include "services/leaderboard_service.h"
#include "skins/popup_cube_skin.h"
#include "support/files.h"
#include "support/play.h"
#include "support/test_scene.h"

namespace quillow {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

using test::ReadFile;
using test::ShippedAssetsDir;

// Parses the file afresh on each call, so a test can change the returned copy without touching
// what another test sees.
json ShippedJson() {
    return json::parse(ReadFile(ShippedAssetsDir() / "scene.json"));
}

// Loads the real asset and compares it with the other shipped files, so adding a level file or a
// challenge line without updating scene.json, or the reverse, fails here.
TEST(SceneConfig, ShippedFileLoadsWithEveryTableComplete) {
    std::string error;
    auto config = LoadSceneConfig(ShippedAssetsDir() / "scene.json", &error);
    ASSERT_TRUE(config) << error;
    EXPECT_EQ(config->levelController.levelsFile, (std::vector<std::string>{"level-easy", "level-hard"}));
    EXPECT_GT(config->gameController.maxClickTime, 0.f);
    EXPECT_EQ(int(config->skins.backgroundColors.size()), SceneConfig::kSkinCount);
    EXPECT_EQ(int(config->skins.colorCollections.size()), SceneConfig::kSkinCount);
    // A minimum, unlike the exact skin counts above: a longer unlock list is accepted.
    EXPECT_GE(int(config->featureButtons.featureUnlockLevels.size()), SceneConfig::kFeatureButtons);
    // One challenge entry per line of the challenge resource.
    std::istringstream challenges(ReadFile(ShippedAssetsDir() / "levels" / "challenges.txt"));
    int challengeLines = 0;
    // A file with Windows line ends leaves a lone "\r" on a blank line after getline, so that
    // counts as blank too.
    for (std::string line; std::getline(challenges, line);)
        if (!line.empty() && line != "\r") ++challengeLines;
    // Equality catches both a challenge line without a config entry and an entry without a line.
    EXPECT_EQ(int(config->challenges.size()), challengeLines);
    // Every level resource it names is shipped and has at least maxLevel lines.
    for (const std::string& name : config->levelController.levelsFile) {
        // The config holds bare names: "level-easy" becomes levels/level-easy.txt.
        const fs::path file = ShippedAssetsDir() / "levels" / (name + ".txt");
        // A missing file is recorded and skipped, so the remaining names are still checked in the
        // same run.
        if (!fs::exists(file)) {
            ADD_FAILURE() << "missing level resource " << file;
            continue;
        }
        std::istringstream lines(ReadFile(file));
        int count = 0;
        for (std::string line; std::getline(lines, line);)
            if (!line.empty() && line != "\r") ++count;
        // More lines than maxLevel are fine; fewer would leave some level numbers without a line
        // to read.
        EXPECT_GE(count, config->levelController.maxLevel) << file;
    }
}

// One broken value per row: the change made to the shipped file and the error it must give.
struct Broken {
    const char* pointer;  // JSON pointer of the value changed ("" = remove the key named by `remove`)
    // A discarded value (kRemove) erases the key at the pointer. Any other value is written there,
    // replacing what the file holds or adding a key it lacks, which is how the misspelt and
    // retired keys are tested.
    json value;
    // The message without its "scene.json: " prefix, which the test puts in front. The whole text
    // is compared, so rewording a parser message means changing its rows here.
    const char* expected;
};

class SceneConfigBroken : public ::testing::TestWithParam<Broken> {};

// Makes one change to the shipped JSON, turns it back into text and parses that, so a row goes
// through the same text parser as a real file. With a single value broken, the expected message
// can only come from that row's change.
TEST_P(SceneConfigBroken, NamesTheKey) {
    json j = ShippedJson();
    const Broken& b = GetParam();
    const json::json_pointer ptr(b.pointer);
    // Erasing goes through the parent, since a JSON object drops a member by its key: for
    // "/hud/ink" the parent is "/hud" and the key "ink".
    if (b.value.is_discarded())
        j[ptr.parent_pointer()].erase(ptr.back());
    else
        j[ptr] = b.value;
    std::string error;
    EXPECT_FALSE(ParseSceneConfig(j.dump(), &error));
    EXPECT_EQ(error, std::string("scene.json: ") + b.expected);
}

// nlohmann's discarded type never stands for real JSON data, so it can mark removal while null, 0
// and "" stay usable as row values.
const json kRemove = json(json::value_t::discarded);

// Some rows lean on the shipped values around the one they change. A levelUnlock of 400 is refused
// only while the shipped maxLevel is 400 or less, and two escapeIds only while startIds does not
// hold exactly two. Changing those parts of scene.json can mean changing the rows as well. A wrong
// array length is reported under the array's name, a wrong entry under its index, such as
// featureUnlockLevels[2].
INSTANTIATE_TEST_SUITE_P(
    Table, SceneConfigBroken,
    ::testing::Values(
        Broken{"/gameController/maxClickTime", 0,
               "\"gameController.maxClickTime\" must be a number > 0 and <= 10"},
        Broken{"/gameController/maxClickTime", "fast",
               "\"gameController.maxClickTime\" must be a number > 0 and <= 10"},
        Broken{"/gameController/maxClickTime", kRemove, "\"gameController.maxClickTime\" is missing"},
        Broken{"/gameController/maxClikTime", 0.2, "\"gameController.maxClikTime\" is not a known key"},
        // A still press taps for at least as long as a moving one.
        Broken{"/gameController/maxLongClickTime", 0.1,
               "\"gameController.maxLongClickTime\" must be a number >= 0.2 and <= 10"},
        Broken{"/gameController/maxClickMove", -1,
               "\"gameController.maxClickMove\" must be a number >= 0 and <= 1000"},
        Broken{"/gameController/maxClickMove", kRemove, "\"gameController.maxClickMove\" is missing"},
        Broken{"/gameController/changeColor", 1, "\"gameController.changeColor\" must be true or false"},
        Broken{"/gameController/FadeFPS", 2.5,
               "\"gameController.FadeFPS\" must be a whole number >= 1 and <= 1000"},
        Broken{"/gameController/FadedAlpha", 2,
               "\"gameController.FadedAlpha\" must be a number >= 0 and <= 1"},
        Broken{"/gameController/featureUnlockLevels", json::array({1, 2}),
               "\"gameController.featureUnlockLevels\" must be an array of at least 5 whole numbers"},
        Broken{"/gameController/featureUnlockLevels/2", -1,
               "\"gameController.featureUnlockLevels[2]\" must be a whole number >= 0 and <= 99999"},
        Broken{"/levelController/levelsFile", json::array(),
               "\"levelController.levelsFile\" must be an array of at least 1 texts"},
        Broken{"/levelController/levelsFile/1", "",
               "\"levelController.levelsFile[1]\" must be a text that is not empty"},
        Broken{"/levelController/maxLevel", 0,
               "\"levelController.maxLevel\" must be a whole number >= 1 and <= 100000"},
        Broken{"/levelController/moveTime", -0.5,
               "\"levelController.moveTime\" must be a number > 0 and <= 60"},
        Broken{"/levelController/escapeIds/0", 0,
               "\"levelController.escapeIds[0]\" must be a whole number >= 1 and <= 6"},
        Broken{"/levelController/escapeIds", json::array({1, 2}),
               "\"levelController.escapeIds\" must have as many entries as startIds"},
        Broken{"/camera/position", json::array({0, 0}),
               "\"camera.position\" must be an array of three numbers between -1000000 and 1000000"},
        Broken{"/stack/inertia", json::array({1, 0, 1}), "\"stack.inertia\" must hold three numbers > 0"},
        Broken{"/camera", 5, "\"camera\" must be an object"},
        Broken{"/skins/backgroundColors/3", "#12345",
               "\"skins.backgroundColors[3]\" must be a colour \"#RRGGBB\" or \"#RRGGBBAA\""},
        Broken{"/skins/backgroundColors/3", "#GG0000",
               "\"skins.backgroundColors[3]\" must be a colour \"#RRGGBB\" or \"#RRGGBBAA\""},
        Broken{"/skins/colorCollections/19", json::array({"#FFFFFF"}),
               "\"skins.colorCollections[19]\" must be an array of at least 4 colours"},
        Broken{"/data/puzzleNum", 5, "\"data.puzzleNum\" must be a whole number >= 2 and <= 4"},
        Broken{"/challenges/1/id", 7, "\"challenges[1].id\" must equal its position in the list (1)"},
        Broken{"/challenges/0/levelUnlock", 400,
               "\"challenges[0].levelUnlock\" must be below levelController.maxLevel"},
        Broken{"/challenges/0/reward", 5, "\"challenges[0].reward\" is not a known key"},
        Broken{"/popupComplete/congratStrs", json::array(),
               "\"popupComplete.congratStrs\" must be an array of at least 1 texts"},
        Broken{"/hud/ink", kRemove, "\"hud.ink\" is missing"},
        // A value nothing reads any more is refused, not carried along.
        Broken{"/gameController/hidingX", -800, "\"gameController.hidingX\" is not a known key"},
        // Values that used to wrap or exhaust memory.
        Broken{"/data/music", json(18446744073709551615ull),
               "\"data.music\" must be a whole number >= 0 and <= 1"},
        Broken{"/levelController/maxLevel", 1000000000,
               "\"levelController.maxLevel\" must be a whole number >= 1 and <= 100000"},
        Broken{"/camera/position", json::array({0, 1e300, 0}),
               "\"camera.position\" must be an array of three numbers between -1000000 and 1000000"}));

TEST(SceneConfig, NotJsonOrNotAnObjectIsRefusedWithWhere) {
    std::string error;
    // The column counts from 1 on the second line: two spaces, "camera" with its quotes (8), the
    // colon, a space and the brace make 13 characters, so the stray comma is at 14.
    EXPECT_FALSE(ParseSceneConfig("{\n  \"camera\": {,\n}", &error));
    EXPECT_EQ(error, "scene.json: not valid JSON at line 2, column 14");
    // This is valid JSON, so it passes the syntax step and is refused for its top-level type.
    EXPECT_FALSE(ParseSceneConfig("[1, 2]", &error));
    EXPECT_EQ(error, "scene.json: the file must hold one JSON object");
    // A file that cannot be read is named by its full path, where errors in the content start with
    // plain "scene.json".
    EXPECT_FALSE(LoadSceneConfig("/nonexistent/scene.json", &error));
    EXPECT_EQ(error, "/nonexistent/scene.json: cannot be read");
    // A number past what a double holds is named by its key instead of ending the program.
    std::string text = ShippedJson().dump();
    // dump() writes no space after the colon, so the pattern has none. It also needs the shipped
    // value to stay 0.2; the assert below reports a mismatch before replace() would throw on npos.
    const std::string from = "\"maxClickTime\":0.2";
    ASSERT_NE(text.find(from), std::string::npos);
    // The number is put into the text because a double ends near 1.8e308: a json value could not
    // carry 1e400 through dump().
    text.replace(text.find(from), from.size(), "\"maxClickTime\":1e400");
    EXPECT_FALSE(ParseSceneConfig(text, &error));
    EXPECT_EQ(error, "scene.json: \"gameController.maxClickTime\" holds a number too large to read");
}

TEST(BoardCameraFit, WidensOnlyWhenTheBoardWouldNotFit) {
    struct Row {
        int side;
        float aspect;
        bool widened;
    };
    // Side 20 at 9:16 shows the widening case: the design half height is 240, so the half width is
    // 240 * 0.5625 = 135, while the board needs about 183. Side 3 in the same window has 39.4
    // against 36 and keeps factor 1.
    for (const Row& r : {Row{3, 9.f / 16.f, false}, Row{3, 16.f / 9.f, false}, Row{20, 16.f / 9.f, false},
                         Row{20, 9.f / 16.f, true}, Row{10, 0.3f, true}}) {
        // Half the view's height in world units before any fitting: 10 per cell plus 40, so 70 for
        // side 3.
        const float design = float(r.side) * 10.f + 40.f;
        // The check below uses the sphere around the cube, because the board can be turned: half a
        // side is 5 * side, the half diagonal is that times the square root of 3, and 10 is added.
        // The 1e-3 absorbs float rounding.
        const float f = BoardCameraFit::Factor(r.side, r.side, r.side, design, r.aspect, 10.f);
        EXPECT_EQ(f > 1.f, r.widened) << r.side << " at " << r.aspect;
        // Widened or not, the board's sphere fits across the view.
        EXPECT_GE(design * f * r.aspect + 1e-3f, 5.f * std::sqrt(3.f) * float(r.side) + 10.f) << r.side;
    }
}

TEST(BoardCameraFit, SizesTheViewSoTheTurningBoardFillsThePlayBand) {
    struct Row {
        int side;
        float aspect, band, bandWidth;
        float expected;  // the factor, or 0 where only the fit is checked
    };
    // The first row runs into the zoom limit: design 50 and radius 18.66 would ask for a factor of
    // 0.373, below kMostZoomIn. The row with side 3 and band 0.3 goes the other way: 70 * 0.3 = 21
    // against a radius of 36 gives about 1.71, so this factor can widen the view as well as narrow
    // it.
    for (const Row& r : {Row{1, 16.f / 9.f, 1.f, 1.f, BoardCameraFit::kMostZoomIn},
                         Row{1, 9.f / 16.f, 0.66f, 1.f, 0.f}, Row{2, 9.f / 16.f, 0.66f, 1.f, 0.f},
                         Row{3, 16.f / 9.f, 0.93f, 0.56f, 0.f}, Row{3, 16.f / 9.f, 0.3f, 1.f, 0.f},
                         Row{8, 9.f / 16.f, 0.66f, 1.f, 0.f}, Row{10, 4.f / 3.f, 0.93f, 0.42f, 0.f}}) {
        SCOPED_TRACE(testing::Message()
                     << r.side << " at " << r.aspect << ", band " << r.band << "x" << r.bandWidth);
        const float design = float(r.side) * 10.f + 40.f;
        const float f = BoardCameraFit::ComfortFactor(r.side, r.side, r.side, design, r.aspect, 10.f, r.band,
                                                      r.bandWidth);
        const float radius = 5.f * std::sqrt(3.f) * float(r.side) + 10.f;
        // A smaller factor means a smaller view and a larger board, so the zoom limit is a lower
        // bound on the factor.
        EXPECT_GE(f, BoardCameraFit::kMostZoomIn) << "at most 2.5 times as large";
        if (r.expected > 0.f) {
            EXPECT_FLOAT_EQ(f, r.expected);
        }
        // The sphere fits the band's height and width; unless the zoom limit holds it, just so.
        EXPECT_GE(design * f * r.band + 1e-3f, radius);
        EXPECT_GE(design * f * r.aspect * r.bandWidth + 1e-3f, radius);
        // At the limit the board has room to spare, so a tight fit is required only above it. The
        // smaller of the two extents is then the one that touches the sphere; for side 8 at 9:16
        // that is the width, 67.5 against 79.2 before scaling.
        if (f > BoardCameraFit::kMostZoomIn) {
            EXPECT_NEAR(std::min(design * f * r.band, design * f * r.aspect * r.bandWidth), radius, 1e-2f);
        }
    }
}

// ---- the built scene, headless ----

std::string FilledBoard(int side, int code) {
    // Builds level text: three sizes, then one code per cell, joined by bars. FilledBoard(2, 6)
    // gives "2|2|2|" followed by eight sixes.
    std::string s = std::to_string(side) + "|" + std::to_string(side) + "|" + std::to_string(side);
    for (int i = 0; i < side * side * side; ++i) {
        s += '|';
        s += std::to_string(code);
    }
    return s;
}

// Fixture for tests on a whole headless scene. SetUp opens only the prefs; each test calls Build
// with its own levels and window before touching `world` or `scene`. Both point into what `built`
// owns, so they are usable only until the next Build or TearDown.
class BuiltScene : public ::testing::Test {
protected:
    // Prefs in memory keep coins and the current level from leaking into the next test or onto the
    // disk.
    void SetUp() override { PlayerPrefs::OpenInMemory(); }
    void TearDown() override {
        // The scene goes first, so anything it does while being destroyed still finds the prefs
        // open.
        built.reset();
        PlayerPrefs::Close();
    }
    void Build(const std::vector<std::string>& levels, int width = 540, int height = 960) {
        test::TestSceneOptions options;
        options.levels = levels;
        options.width = width;
        options.height = height;
        // The new scene is constructed before the assignment destroys the old one. Controllers are
        // reached through static instances, so a test that builds twice calls TearDown first to
        // keep two scenes from overlapping.
        built = std::make_unique<test::TestScene>(options);
        world = built->world.get();
        scene = built->scene;
    }
    bool WaitForPlay() { return built->WaitForPlay(); }
    void Tap(Vector2 at) { built->Tap(at); }
    Vector2 ScreenOfCell(int cell) { return built->ScreenOf(cell); }
    static Vector2 Centre(RectTransform* rt) { return test::ScreenCentre(rt->gameObject()); }

    std::unique_ptr<test::TestScene> built;
    World* world = nullptr;
    GameScene scene;
};

TEST_F(BuiltScene, WiresTheControllersAndPlaysALevelThroughTheHud) {
    // The first level is a single block of code 2, so one tap clears it. The second holds two
    // blocks with codes 3 and 4, which the restart check at the end looks for.
    Build({"1|1|1|2", "2|1|1|3|4"});
    GameController* gc = scene.gameController;
    LevelController* lc = scene.levelController;
    ASSERT_TRUE(gc && lc && scene.data && scene.hud && scene.popupComplete);
    EXPECT_LT(gc->startOrder, scene.data->startOrder);
    EXPECT_EQ(gc->levelController.get(), lc);
    EXPECT_EQ(gc->camz.get(), scene.camera);
    EXPECT_EQ(lc->blockParent.get(), scene.stack);
    EXPECT_EQ(gc->popupComplete.get(), scene.popupComplete);
    EXPECT_EQ(gc->challengeReward.size(), 22u);
    // Every screen GameController calls is there, wired, and waits inactive under the canvas.
    struct Screen {
        // Within this test the struct's name hides the engine's Screen class. `wired` is the
        // controller's reference and `built` the builder's object; both are held as Component
        // pointers so one loop can compare screens of different types.
        const char* name;
        Component* wired;
        Component* built;
    };
    for (const Screen& c :
         {Screen{"PopupPuzzleFragment", gc->popupPuzzleFragment.get(), scene.popupPuzzleFragment},
          Screen{"PopupCubeSkin", gc->popupCubeSkin.get(), scene.popupCubeSkin},
          Screen{"PopupPuzzle", gc->popupPuzzle.get(), scene.popupPuzzle},
          Screen{"PopupChallenge", gc->popupChallenge.get(), scene.popupChallenge},
          Screen{"PopupSetting", gc->popupSetting.get(), scene.popupSetting},
          Screen{"PopupConfirm", gc->popupConfirm.get(), scene.popupConfirm},
          Screen{"HomeUI", gc->popupHomeUI.get(), scene.homeUI},
          Screen{"PopupLevel", gc->popupLevel.get(), scene.popupLevel},
          Screen{"PopupLoading", gc->popupLoading.get(), scene.popupLoading}}) {
        // Must stop the test on null, as the lines below dereference the pointer.
        ASSERT_TRUE(c.built) << c.name;
        EXPECT_EQ(c.wired, c.built) << c.name;
        EXPECT_FALSE(c.built->gameObject()->activeSelf()) << c.name;
        EXPECT_EQ(c.built->transform()->parent(), scene.canvas->transform()) << c.name;
    }
    // These instances must be set by the time Build returns; the controllers' own are checked only
    // once play has begun.
    EXPECT_EQ(EndlessController::Instance, scene.endless);
    EXPECT_EQ(LeaderboardService::Instance, scene.games);
    EXPECT_TRUE(scene.hud->homeBtn->gameObject()->activeSelf());

    ASSERT_TRUE(WaitForPlay());
    EXPECT_EQ(GameController::Instance, gc);
    EXPECT_EQ(LevelController::instance, lc);
    EXPECT_EQ(gc->levelTxt->text, "Level 1");
    EXPECT_EQ(scene.hud->coinTxt->text, "0");

    Tap(ScreenOfCell(0));
    // Gives the block time to leave and the completion popup time to open, with its continue
    // button shown.
    world->StepSeconds(1.f);
    EXPECT_EQ(Data::Instance->wallet.Coin(), 99);
    EXPECT_EQ(scene.hud->coinTxt->text, "99");
    GameObject* popup = scene.popupComplete->gameObject();
    ASSERT_TRUE(popup->activeSelf());
    // Looks at the parents too: a button that is active itself but under a hidden parent could not
    // take the tap that follows.
    ASSERT_TRUE(scene.popupComplete->continueBtn->activeInHierarchy());
    Tap(Centre(scene.popupComplete->continueBtn->GetComponent<RectTransform>()));
    world->StepSeconds(1.f);
    EXPECT_FALSE(popup->activeSelf());
    // The stored level counts from 0, so a saved 1 is shown as "Level 2".
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCurrentLevel), 1);
    ASSERT_TRUE(WaitForPlay());
    EXPECT_EQ(gc->levelTxt->text, "Level 2");

    // The restart button reads the level afresh; a tap on it never reaches the board.
    const size_t before = lc->blockList.size();
    Tap(Centre(scene.hud->restartBtn->GetComponent<RectTransform>()));
    // Checked before waiting: the restart must have cleared the flag by the time the tap returns,
    // which shows that the wait below is for the reloaded level.
    EXPECT_FALSE(lc->started);
    ASSERT_TRUE(WaitForPlay());
    EXPECT_EQ(lc->blockList.size(), before);
    // A block that leaves sets its entry to 0, so intact codes show that the tap did not pick a
    // block behind the button.
    EXPECT_EQ(lc->blocks, (std::vector<int>{3, 4}));
}

// The coin text stays inside its pill for every balance a save can hold, a damaged one included.
TEST_F(BuiltScene, CoinTextFitsItsPillForAnyBalance) {
    Build({"1|1|1|2"});
    world->Step();
    Text* coins = scene.hud->coinTxt.get();
    ASSERT_TRUE(coins);
    // Taken before any long balance is shown, as the baseline for the shrink limit and for the
    // last check.
    const float builtSize = coins->fontSize;
    const float room = coins->rectTransform()->rect().width;
    // The smallest int is written as a subtraction because the literal 2147483648 does not fit an
    // int. The short 123 comes last, after the longest texts, so the check after the loop sees the
    // font grow back.
    for (int balance : {0, 9999, 999999, 2000000000, -9999, -2147483647 - 1, 2147483647, 123}) {
        SCOPED_TRACE(balance);
        PlayerPrefs::SetInt(keys::kCoin, balance);
        // Writing the pref does not change the loaded wallet by itself: Load reads it in, and the
        // step then lets the HUD refresh its text and font size.
        scene.data->wallet.Load();
        world->Step();
        EXPECT_EQ(coins->text, StringFormat::MoneyFormat(std::max(balance, 0))) << "a debt reads as 0";
        EXPECT_LE(coins->PreferredSize().x, room);
        EXPECT_GT(coins->fontSize, builtSize * 0.4f) << "still readable";
    }
    EXPECT_FLOAT_EQ(coins->fontSize, builtSize) << "a short balance gets the full size back";
}

TEST_F(BuiltScene, SmallBoardIsShownLargeBetweenTheBars) {
    Build({"1|2|1|6|6"}, 540, 960);
    ASSERT_TRUE(WaitForPlay());
    EXPECT_LT(scene.cameraFit->applied(), 0.75f);
    // Two blocks of 10 world units each, against the window's 540 pixels.
    const float blockPixels = 10.f * 960.f / (2.f * scene.camera->orthographicSize);
    EXPECT_GT(2.f * blockPixels, 540.f * 0.4f) << "two blocks cover well over a third of the width";
    // A tap on a block still reaches it.
    Vector2 at;
    // The result is a cell index, so 0 is a valid find and a negative value means that no free
    // cell could be tapped.
    ASSERT_GE(test::FindTappableFreeCell(*scene.levelController, *scene.camera, &at), 0);
}

TEST_F(BuiltScene, NarrowWindowKeepsALargeBoardInViewAndTappable) {
    // At the design size the half width is 160 * 0.3 = 48 units, while the board's half diagonal
    // is about 104, so the view has to widen.
    Build({FilledBoard(12, 2)}, 360, 1200);
    ASSERT_TRUE(WaitForPlay());
    LevelController* lc = scene.levelController;
    EXPECT_GT(scene.cameraFit->applied(), 1.f);
    EXPECT_FLOAT_EQ(scene.camera->orthographicSize, (12 * 10 + 40) * scene.cameraFit->applied());
    // Covers the inner cells too, not just the visible faces: each cell's centre has to project
    // inside the window.
    for (size_t i = 0; i < lc->blockList.size(); ++i) {
        Vector2 p = ScreenOfCell(int(i));
        EXPECT_TRUE(p.x > 0 && p.x < 360 && p.y > 0 && p.y < 1200)
            << "cell " << i << " at " << p.x << "," << p.y;
    }
    // A free block that the view shows leaves when its screen point is tapped.
    Vector2 at;
    const int cell = test::FindTappableFreeCell(*lc, *scene.camera, &at);
    ASSERT_GE(cell, 0);
    Tap(at);
    // The entry is set to 0 in place, so the indices of the other cells stay valid.
    EXPECT_EQ(lc->blocks[size_t(cell)], 0);

    // Resizing to landscape frames the board between the side columns, zoom bounds included.
    Screen::SetSize(1200, 360);
    // The HUD layout and the camera fit take up the new size during a step, so the checks have to
    // follow one.
    world->Step();
    EXPECT_TRUE(scene.hud->layout->columns());
    EXPECT_LT(scene.cameraFit->applied(), 1.f);
    // The zoom limit scales with the fit: 1.2 times the design size of 160 is 192, so an applied
    // factor of 0.9 would give 172.8.
    EXPECT_FLOAT_EQ(scene.gameController->maxZoom, 1.2f * 160.f * scene.cameraFit->applied());
}

// ---- the stack and the HUD on the windows players use ----

struct WindowShape {
    int width, height;
    bool columns;       // the HUD in side columns rather than bars
    float minFraction;  // of the window's height that level 21's stack spans at rest
};
// A phone's portrait (the stack was 27% of its height before the side columns, and is no
// smaller now) and the common landscape windows (24% before).
constexpr WindowShape kWindowShapes[] = {
    {540, 960, false, 0.3f}, {1280, 720, true, 0.5f}, {1920, 1080, true, 0.5f}, {1366, 768, true, 0.5f}};

// The screen points (pixels) of the corners of a board's outer blocks, as the stack turns it.
std::vector<Vector3> BoardCornersOnScreen(const LevelController& lc, const Transform& stack,
                                          const Camera& cam) {
    // Cells are 10 units apart; a block's body fills 0.94 of its cell.
    const Vector3 half = Vector3(float(lc.ySize), float(lc.height), float(lc.xSize)) * 5.f - Vector3(0.3f);
    // Corners are local to the stack, whose origin is taken as the board's centre. For a 3x3x3
    // board `half` is 14.7 per axis: 15, less the 0.3 gap between a block's body and the edge of
    // its cell.
    std::vector<Vector3> out;
    for (int i = 0; i < 8; ++i) {
        // Each bit of i picks the sign of one axis, which gives the eight corners: i = 5 (binary
        // 101) is +x, -y, +z.
        const Vector3 local((i & 1) ? half.x : -half.x, (i & 2) ? half.y : -half.y,
                            (i & 4) ? half.z : -half.z);
        // The fourth component of 1 makes the matrix apply the stack's position as well as its
        // rotation and scale.
        out.push_back(cam.WorldToScreenPoint(Vector3(stack.localToWorldMatrix() * glm::vec4(local, 1.f))));
    }
    return out;
}

TEST_F(BuiltScene, Level21FillsHalfTheHeightOfALandscapeWindow) {
    for (const WindowShape& w : kWindowShapes) {
        SCOPED_TRACE(testing::Message() << w.width << "x" << w.height);
        // Each window gets a new scene and empty prefs. Calling the fixture's own pair destroys
        // the old scene before the next is built, and the first pass is harmless because `built`
        // is still empty.
        TearDown();
        SetUp();
        Build({FilledBoard(3, 2)}, w.width, w.height);  // level 21 is a full 3x3x3 stack
        ASSERT_TRUE(WaitForPlay());
        EXPECT_EQ(scene.hud->layout->columns(), w.columns);
        // Start values far outside the window, so the first corner replaces both.
        float low = 1e9f, high = -1e9f;
        for (const Vector3& p : BoardCornersOnScreen(*scene.levelController, *scene.stack, *scene.camera)) {
            low = std::min(low, p.y);
            high = std::max(high, p.y);
        }
        // Screen y is in pixels, so at 1280x720 the corners must span at least 360 of them.
        EXPECT_GE((high - low) / float(w.height), w.minFraction);
        EXPECT_LE(high, float(w.height));
        EXPECT_GE(low, 0.f);
    }
}

// The largest numbered board, turned any way, stays inside the window and off every element of
// the HUD, hidden ones included (the hints, lives and score appear on their own): the HUD and
// the stack share the window without crossing.
TEST_F(BuiltScene, ALargeBoardTurnedAnyWayStaysInViewAndOffTheHud) {
    for (const WindowShape& w : kWindowShapes) {
        SCOPED_TRACE(testing::Message() << w.width << "x" << w.height);
        TearDown();
        SetUp();
        Build({FilledBoard(10, 2)}, w.width, w.height);
        ASSERT_TRUE(WaitForPlay());
        Transform* stack = scene.stack;
        const Vector3 centre = scene.camera->WorldToScreenPoint(stack->position());
        float radius = 0.f;  // on the screen, of the circle the corners never leave
        // Each pose below is built from this saved rotation, so the turns do not add up from one
        // pass to the next.
        const Quaternion rest = stack->rotation();
        // 24 yaw steps by 13 pitch steps give 312 poses of eight corners. No world step runs in
        // between, so game code cannot move the stack while it is measured.
        for (int yaw = 0; yaw < 360; yaw += 15)
            for (int pitch = -90; pitch <= 90; pitch += 15) {
                // Quaternions apply from right to left: the resting pose first, then the pitch
                // about x, then the yaw about y.
                stack->SetRotation(math::AngleAxis(float(yaw), Vector3(0, 1, 0)) *
                                   math::AngleAxis(float(pitch), Vector3(1, 0, 0)) * rest);
                for (const Vector3& p : BoardCornersOnScreen(*scene.levelController, *stack, *scene.camera)) {
                    // An assert, so one bad pose ends the test instead of printing thousands of
                    // similar failures.
                    ASSERT_TRUE(p.x >= 0.f && p.x <= float(w.width) && p.y >= 0.f && p.y <= float(w.height))
                        << "corner at " << p.x << "," << p.y << " turned " << yaw << "/" << pitch;
                    radius = std::max(radius, glm::length(Vector2(p.x - centre.x, p.y - centre.y)));
                }
            }
        // Walks the HUD tree with an explicit list rather than by active objects, so elements that
        // are hidden for now are measured too.
        std::vector<Transform*> open{scene.hud->transform()};
        while (!open.empty()) {
            Transform* t = open.back();
            open.pop_back();
            // Children are queued before the skip below, so an element that is passed over still
            // has its children checked.
            for (Transform* child : t->children()) open.push_back(child);
            auto* rt = t->gameObject()->GetComponent<RectTransform>();
            // The flying fragment starts where the block was picked; it is meant to cross the board.
            if (t == scene.hud->transform() || !rt || t->gameObject()->name == "PuzzleFragIcon") continue;
            Vector3 c[4];
            rt->GetWorldCorners(c);
            // Clamping the stack's centre to the rectangle gives the rectangle's nearest point.
            // With the centre at x = 640 and a rectangle from 0 to 200, nx is 200. Corners 0 and 2
            // are opposite; min and max put them in order because std::clamp needs low <= high.
            const float nx = std::clamp(centre.x, std::min(c[0].x, c[2].x), std::max(c[0].x, c[2].x));
            const float ny = std::clamp(centre.y, std::min(c[0].y, c[2].y), std::max(c[0].y, c[2].y));
            // Half a pixel of slack covers rounding. A rectangle that contains the centre has
            // distance 0 and fails, so a container stretched over the whole window cannot be added
            // under the HUD without an exception above.
            EXPECT_GE(glm::length(Vector2(nx - centre.x, ny - centre.y)), radius - 0.5f)
                << t->parent()->gameObject()->name << "/" << t->gameObject()->name << " crosses the stack";
        }
    }
}

}  // namespace
}  // namespace quillow
