// GameController's thin screen operations, keys, endless entry and exit and the burst effect,
// in the headless game scene with its interface.
#include <gtest/gtest.h>

#include <functional>

#include "flow/flow_scene.h"
#include "modes/challenge/popup_challenge.h"
#include "modes/endless/endless_controller.h"
#include "platform/engine/transform.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/text.h"
#include "progress/data.h"
#include "progress/stored_keys.h"
#include "screens/contrast.h"
#include "screens/feature_buttons.h"
#include "screens/home_ui.h"
#include "screens/popup_complete.h"
#include "screens/popup_confirm.h"
#include "screens/popup_level.h"
#include "screens/popup_loading.h"
#include "screens/popup_puzzle.h"
#include "screens/popup_puzzle_fragment.h"
#include "screens/popup_setting.h"
#include "screens/ui_kit.h"
#include "services/leaderboard_service.h"
#include "skins/popup_cube_skin.h"

namespace quillow::test {
namespace {

// The first three numbers size the board and the rest are its cells, so this is a row of three
// blocks of value 1. Each is free to leave, so a test can tap them in whatever order it likes.
constexpr const char* kFreeRowLevel = "1|3|1|1|1|1";

// The fixture owns the scene and the tests drive it through the reference from Make. Calls on the
// controller act at once, while slides, block flights and time limits need Step or StepSeconds
// before their result can be checked.
class FlowScreensTest : public SceneTest {
protected:
    // One frame is stepped after the build, which is too early for taps because the blocks are
    // still flying in. A test that plays must call WaitForPlay first.
    FlowScene& Make(std::vector<std::string> levels = {kFreeRowLevel, kFreeRowLevel}) {
        SceneOptions o;
        o.levels = std::move(levels);
        Build(o);
        scene->Step();
        return *scene;
    }
    // Reads the object's own active flag, so a popup that is still sliding out counts as shown.
    static bool Shown(Component* c) { return c->gameObject()->activeSelf(); }
};

// One scene runs through all the operations in turn, so each step starts from the screens and
// stored values the earlier ones left behind.
TEST_F(FlowScreensTest, ScreenOperationsOpenTheirScreensAndStoreTheFeatureFlags) {
    FlowScene& s = Make();
    s.gc->OnButtonSkin();
    EXPECT_TRUE(Shown(s.shop));
    EXPECT_EQ(PlayerPrefs::GetInt(keys::FeatureBtnKey(0), 0), 1);
    s.gc->ShowPopupPuzzle();
    EXPECT_TRUE(Shown(s.album));
    EXPECT_EQ(PlayerPrefs::GetInt(keys::FeatureBtnKey(1), 0), 1);
    s.gc->OnButtonChallenge();
    EXPECT_TRUE(Shown(s.challengeList)) << "no cached challenge: the list";
    EXPECT_FALSE(Shown(s.confirm));
    EXPECT_EQ(PlayerPrefs::GetInt(keys::FeatureBtnKey(2), 0), 1);
    // Closed by hand, so that the later check for a hidden list tells whether the second press
    // opened it again.
    s.challengeList->Hide();
    // The presence of a stored challenge level makes the same button ask before it opens anything.
    PlayerPrefs::SetInt(keys::kCachedLevelChallenge, 2);
    s.gc->OnButtonChallenge();
    EXPECT_FALSE(Shown(s.challengeList));
    ASSERT_TRUE(Shown(s.confirm)) << "a cached challenge: the continue prompt";
    // The Id tells the popup which question it is asking: 1 is continuing a challenge, 0 is a
    // restart.
    EXPECT_EQ(s.confirm->Id, 1);
    EXPECT_EQ(s.confirm->TextContent->text, "Continue your challenge progress?");

    s.gc->ShowHome();
    s.gc->ShowPopupSetting();
    s.gc->ShowPopupLoading();
    EXPECT_TRUE(Shown(s.home) && Shown(s.settings) && Shown(s.loading));
    s.gc->HidePopupLoading();
    EXPECT_FALSE(Shown(s.loading));
    s.gc->ShowPopupLevel();
    EXPECT_TRUE(Shown(s.levelList));
    s.gc->HidePopupLevel();
    EXPECT_TRUE(Shown(s.levelList)) << "the list slides out first";
    // The slide fits within 0.3 s. The list is switched off at its end and rests at x = -800.
    s.StepSeconds(0.3f);
    EXPECT_FALSE(Shown(s.levelList));
    EXPECT_NEAR(s.levelList->transform()->localPosition().x, -800.f, 1e-2);

    s.gc->OnButtonLeaderboard();
    EXPECT_EQ(s.gamesService.authentications, 1);
}

TEST_F(FlowScreensTest, ConfirmWearsOneHouseLookAndTheLoadingCoverRemovesItselfAfterTenSeconds) {
    FlowScene& s = Make();
    // Yes is the same button in every question, in the danger colour where it throws something
    // away; No is always the quiet one. Asked in both orders: a look never lingers.
    const UiStyle look;
    // The order 1, 0, 1 goes into the danger look and out of it again. If Show set the colour for
    // destructive questions alone, the third case would still find the danger face and fail.
    const struct {
        int id;
        bool destructive;
    } cases[] = {{1, false}, {0, true}, {1, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        s.confirm->Show(c.id, "?");
        EXPECT_EQ(s.confirm->destructive, c.destructive);
        EXPECT_EQ(s.confirm->FaceYes->color, c.destructive ? look.danger : look.go);
        // Its caption reads on either face.
        EXPECT_GE(contrast::Ratio(s.confirm->TextYes->color, s.confirm->FaceYes->color), 4.5f);
        EXPECT_EQ(s.confirm->FaceNo->color, look.quiet);
        EXPECT_EQ(s.confirm->TextNo->color, look.cardInk);
    }
    // Question 0 has an answer that leads nowhere on No, so the challenge list is checked as well
    // as the prompt itself.
    s.confirm->Show(0, "restart?");
    s.confirm->OnButtonNo();
    EXPECT_FALSE(Shown(s.confirm)) << "No to the restart only closes";
    EXPECT_FALSE(Shown(s.challengeList));

    s.gc->ShowPopupLoading();
    s.StepSeconds(6.f);
    ASSERT_TRUE(Shown(s.loading));
    s.gc->ShowPopupLoading();  // shown again: the limit starts over
    // By now 15.5 s have passed since the first showing but 9.5 s since the second. The cover
    // would already be gone if the second call had not restarted the limit. One more second makes
    // 10.5 s and passes it.
    s.StepSeconds(9.5f);
    EXPECT_TRUE(Shown(s.loading));
    s.StepSeconds(1.f);
    EXPECT_FALSE(Shown(s.loading)) << "nobody hid it: gone after 10 s";
}

TEST_F(FlowScreensTest, CoinsFromAdvertsAndSkinChangesRefreshTheShop) {
    FlowScene& s = Make();
    // One call must reach three places: the wallet in memory, the stored coin count and the open
    // shop's display, whose refreshes the scene counts.
    s.gc->AddCoinFromAds(50);
    EXPECT_EQ(s.data->wallet.Coin(), 50);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCoin), 50);
    EXPECT_EQ(s.shop->setCoinCount, 1);
    s.gc->ChangeSkin(3);
    EXPECT_EQ(s.shop->setColorPickCount, 1);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kSelectedSkin), 3);
    // Starts from the 50 coins of the advert, so a result of 30 also shows that changing the skin
    // took nothing from the wallet.
    s.data->wallet.Add(-20);
    EXPECT_EQ(s.data->wallet.Coin(), 30) << "skins bought with coins pay with a negative amount";
}

TEST_F(FlowScreensTest, EscapeClosesTheTopPopupAndRRestarts) {
    FlowScene& s = Make();
    ASSERT_TRUE(s.WaitForPlay());
    // The shop is shown first and the settings over it, so the settings must take the first
    // Escape.
    s.gc->OnButtonSkin();
    s.gc->ShowPopupSetting();
    PressKey(KeyCode::Escape);
    EXPECT_FALSE(Shown(s.settings)) << "the topmost popup closes first";
    EXPECT_TRUE(Shown(s.shop));
    PressKey(KeyCode::Escape);
    // The shop slides out, unlike the settings, which are gone in the same step. The wait lets it
    // finish before the next key is pressed.
    s.StepSeconds(0.3f);
    EXPECT_FALSE(Shown(s.shop));
    EXPECT_FALSE(Shown(s.home));
    PressKey(KeyCode::Escape);
    EXPECT_TRUE(Shown(s.home)) << "back from a numbered level goes home";
    PressKey(KeyCode::Escape);
    s.StepSeconds(1.2f);
    EXPECT_FALSE(Shown(s.home)) << "and back from home goes on playing";

    // Empties a cell so that a restart can be seen. It also shows that the board takes taps again
    // after the visit to the home screen.
    s.TapCell(0);
    ASSERT_EQ(s.lc->blocks[0], 0);
    s.scene.plugin->HaveShowInter = true;  // the pacing countdown has run out
    // Taken as a baseline because earlier steps may have checked too; the restart must add exactly
    // one check.
    const int adsBefore = s.ads.ReadinessChecks(AdFormat::Interstitial);
    PressKey(KeyCode::R);
    EXPECT_EQ(s.lc->blocks, (std::vector<int>{1, 1, 1})) << "R restarts the level";
    EXPECT_EQ(s.ads.ReadinessChecks(AdFormat::Interstitial), adsBefore + 1)
        << "a restart offers an interstitial";
}

TEST_F(FlowScreensTest, EscapeAndTheBackKeyCloseScreensInTheOrderTheyWereShown) {
    FlowScene& s = Make();
    ASSERT_TRUE(s.WaitForPlay());
    s.gc->ShowPopupSetting();
    // The reverse of the order in the test before. Together they show that the order of showing
    // decides what closes, not a fixed rank of screens.
    s.gc->OnButtonSkin();  // the shop opens over the settings
    PressKey(KeyCode::Back);
    s.StepSeconds(0.3f);
    EXPECT_FALSE(Shown(s.shop)) << "the screen shown last closes first";
    EXPECT_TRUE(Shown(s.settings));
    PressKey(KeyCode::Escape);
    EXPECT_FALSE(Shown(s.settings));
}

TEST_F(FlowScreensTest, UnderTheGainedFragmentPopupNoKeyActs) {
    FlowScene& s = Make();
    ASSERT_TRUE(s.WaitForPlay());
    // The emptied cell is the witness: a restart would set it back to 1.
    s.TapCell(0);
    PopupPuzzleFragment* fragment = s.fragmentPopup;
    fragment->Show(101);
    // Keys are sent one at a time, each with its own chance to act, and the state is checked after
    // all four.
    for (KeyCode k : {KeyCode::Escape, KeyCode::Back, KeyCode::R, KeyCode::Return}) PressKey(k);
    EXPECT_TRUE(Shown(fragment));
    EXPECT_FALSE(Shown(s.home));
    EXPECT_EQ(s.lc->blocks[0], 0) << "no restart from under it";

    fragment->gameObject()->SetActive(false);
    s.gc->ShowPopupSetting();
    PressKey(KeyCode::Escape);
    EXPECT_FALSE(Shown(s.settings)) << "once it is gone, Escape acts again";
}

TEST_F(FlowScreensTest, UnderTheLevelCompletePopupOnlyEscapeOrReturnActAsContinue) {
    // One block per level, so a single tap clears the board, and a second level gives continue
    // somewhere to go.
    FlowScene& s = Make({"1|1|1|1", "1|1|1|1"});
    ASSERT_TRUE(s.WaitForPlay());
    s.TapCell(0);
    s.Step(2);
    ASSERT_TRUE(Shown(s.popupComplete));
    // These presses come before the continue button has appeared, so neither may be acted on or
    // remembered for later.
    PressKey(KeyCode::Escape);
    PressKey(KeyCode::R);
    EXPECT_FALSE(Shown(s.home));
    EXPECT_EQ(s.lc->blocks, std::vector<int>{0}) << "the cleared board stays until continue";
    EXPECT_EQ(s.lc->currentLevel, 0) << "no continue before its button is up";

    // Long enough for the continue button to come up, from which point Escape and Return are
    // accepted.
    s.StepSeconds(0.6f);
    PressKey(KeyCode::R);
    EXPECT_EQ(s.lc->currentLevel, 0) << "R never acts under the popup";
    PressKey(KeyCode::Escape);
    PressKey(KeyCode::Return);
    s.StepSeconds(0.3f);
    EXPECT_EQ(s.lc->currentLevel, 1) << "Escape continues, once";
    EXPECT_FALSE(Shown(s.home));
}

TEST_F(FlowScreensTest, RestartInEndlessModeAsksFirst) {
    FlowScene& s = Make();
    // The flag alone is set, without building any stages, since the question must come before the
    // endless board is touched.
    s.gc->endless = true;
    const int adsBefore = s.ads.ReadinessChecks(AdFormat::Interstitial);
    s.gc->OnButtonRestart();
    ASSERT_TRUE(Shown(s.confirm));
    EXPECT_EQ(s.confirm->Id, 0);
    EXPECT_EQ(s.confirm->TextContent->text,
              "Are you sure to restart \r\nEndless Mode?\r\nYou will lose your current Score too");
    EXPECT_EQ(s.ads.ReadinessChecks(AdFormat::Interstitial), adsBefore)
        << "nothing else happens before the answer";
}

TEST_F(FlowScreensTest, EnteringAndLeavingEndlessModeSwitchesTheButtonsAndTheBoard) {
    FlowScene& s = Make();
    ASSERT_TRUE(s.WaitForPlay());
    // Leaves a half-played board behind, so that the return at the end can be told from a fresh
    // start.
    s.TapCell(0);
    // Each button starts in the state opposite to the one expected after entry, so a switch that
    // was missed shows up.
    auto button = [](const char* name, bool active) {
        GameObject* b = GameObject::Create(name);
        b->SetActive(active);
        return b;
    };
    s.gc->btnLeaderboard = button("btnLeaderboard", false);
    s.gc->btnLevel = button("btnLevel", false);
    s.gc->btnLevel2 = button("btnLevel2", true);
    s.gc->btnAdsEndless = button("btnAdsEndless", false);
    s.gc->btnAdNormal = button("btnAdNormal", true);
    s.gc->featureButtons->featureBtns.clear();
    s.gc->featureButtons->featureUnlockLevels.clear();  // no feature waits for a level here
    for (int i = 0; i < 5; ++i) s.gc->featureButtons->featureBtns.push_back(button("feature", true));
    GameObject* label = GameObject::Create("levelTxt");
    s.gc->levelTxt = label->AddComponent<Text>();

    s.gc->LoadEndless();
    EXPECT_TRUE(s.gc->endless);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::FeatureBtnKey(3), 0), 1);
    // The default of -1 tells a missing entry from level 0, which is a valid cached level.
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCachedLevel, -1), 0) << "the level being left is cached";
    EXPECT_EQ(s.endless->stages.size(), 3u) << "a first visit builds a new game";
    EXPECT_FALSE(Shown(s.loading)) << "the cover goes once the stages stand";
    EXPECT_EQ(s.gc->levelTxt->text, "Endless");
    EXPECT_TRUE(s.gc->btnLeaderboard->activeSelf() && s.gc->btnLevel->activeSelf());
    EXPECT_TRUE(s.gc->btnAdsEndless->activeSelf());
    EXPECT_FALSE(s.gc->btnLevel2->activeSelf() || s.gc->btnAdNormal->activeSelf());
    // Counting starts at 1 because button 0, the shop, stays visible in endless mode.
    for (int i = 1; i < 5; ++i) EXPECT_FALSE(s.gc->featureButtons->featureBtns[i]->activeSelf());
    EXPECT_TRUE(s.lc->blocks.empty()) << "the numbered board is cleared";
    // A copy, not a reference, as a reference would follow a rebuild and the comparison could not
    // fail.
    const std::vector<int> outer = s.endless->stages[0].blocks;
    s.gc->LoadEndless();
    EXPECT_EQ(s.endless->stages[0].blocks, outer) << "entering twice does nothing";

    s.gc->LeaveEndless();
    EXPECT_FALSE(s.gc->endless);
    EXPECT_FALSE(s.gc->btnLeaderboard->activeSelf() || s.gc->btnAdsEndless->activeSelf());
    for (int i = 1; i < 5; ++i) EXPECT_TRUE(s.gc->featureButtons->featureBtns[i]->activeSelf());
    // The cell emptied by the tap held 0 and returns from the cache as the placeholder -1. A fresh
    // level would read 1, 1, 1.
    EXPECT_EQ(s.lc->blocks, (std::vector<int>{-1, 1, 1})) << "the cached level comes back";
}

// What keeps the screensaver away: a board in play with no screen over it, screen by screen.
TEST_F(FlowScreensTest, OnlyABoardInPlayWithNoScreenOverItCountsAsPlay) {
    FlowScene& s = Make({"1|1|1|1", "1|1|1|1"});
    EXPECT_FALSE(s.gc->BoardInPlay()) << "the blocks still fly in";
    ASSERT_TRUE(s.WaitForPlay());
    struct Case {
        const char* screen;
        std::function<void()> show, hide;
        bool inPlay;
    };
    // The first row opens nothing and serves as the control: with no screen shown, the board must
    // count as in play.
    const Case cases[] = {
        {"the board", [] {}, [] {}, true},
        {"home", [&] { s.gc->ShowHome(); }, [&] { s.home->gameObject()->SetActive(false); }, false},
        {"settings", [&] { s.gc->ShowPopupSetting(); }, [&] { s.settings->Hide(); }, false},
        {"level list", [&] { s.gc->ShowPopupLevel(); }, [&] { s.levelList->gameObject()->SetActive(false); },
         false},
        {"loading cover", [&] { s.gc->ShowPopupLoading(); }, [&] { s.gc->HidePopupLoading(); }, false},
        {"skin shop", [&] { s.gc->OnButtonSkin(); }, [&] { s.shop->gameObject()->SetActive(false); }, false},
    };
    // The cases share one scene, so each must put the board back in play before the next. Where a
    // screen slides, it is switched off directly, so one step is enough.
    for (const Case& c : cases) {
        c.show();
        s.Step();
        EXPECT_EQ(s.gc->BoardInPlay(), c.inPlay) << c.screen;
        c.hide();
        s.Step();
        EXPECT_TRUE(s.gc->BoardInPlay()) << "after " << c.screen;
    }
    // The level complete popup, then endless mode (a board of its own).
    s.TapCell(0);
    ASSERT_TRUE(s.StepUntil([&] { return Shown(s.popupComplete); }));
    EXPECT_FALSE(s.gc->BoardInPlay()) << "level complete";
    // Closed without continuing, so that the popup does not cover the endless board and spoil the
    // last check.
    s.popupComplete->gameObject()->SetActive(false);
    s.gc->LoadEndless();
    s.Step();
    EXPECT_TRUE(s.gc->BoardInPlay()) << "endless mode";
}

TEST_F(FlowScreensTest, BoxBreakEffectsAreReusedOnceTheyHaveFinished) {
    FlowScene& s = Make();
    int built = 0;
    // The factory counts what it builds, which separates a reused effect from a new one; the
    // pool's size alone would not show a replacement.
    s.gc->baseBoxBreakFx = Template([&built](Transform* parent) {
        ++built;
        return GameObject::Create("BoxBreakFx", parent);
    });
    s.gc->breakBoxEfActive = true;
    ASSERT_TRUE(s.WaitForPlay());
    // Read before the tap, while the block still stands at its place on the board.
    const Vector3 at0 = s.BlockAt(0)->transform()->position();
    s.TapCell(0);
    EXPECT_EQ(s.lc->blocks[0], 0);
    EXPECT_FALSE(s.BlockAt(0)->gameObject()->activeSelf()) << "the block bursts in place";
    ASSERT_EQ(s.gc->effectPool.size(), 1u);
    EXPECT_LT(glm::length(s.gc->effectPool[0]->transform()->position() - at0), 1e-3f);

    s.TapCell(1);  // the first burst is still playing: a second one
    ASSERT_EQ(s.gc->effectPool.size(), 2u);
    // An inactive object marks a free place in the pool. The bare object here has no effect that
    // could end by itself, so the test switches it off.
    s.gc->effectPool[0]->SetActive(false);  // it has finished
    const Vector3 at2 = s.BlockAt(2)->transform()->position();
    s.TapCell(2);
    EXPECT_EQ(s.gc->effectPool.size(), 2u);
    EXPECT_EQ(built, 2);
    EXPECT_TRUE(s.gc->effectPool[0]->activeSelf());
    // The third burst takes the first object and must move it to its own block. Three taps have
    // then needed two builds.
    EXPECT_LT(glm::length(s.gc->effectPool[0]->transform()->position() - at2), 1e-3f);
}

}  // namespace
}  // namespace quillow::test
