// The home screen, the level list and the settings popup in the game's own scene: each home
// button opens what it names, the list refuses a locked level and opens an unlocked one and
// scrolls, the switches survive a restart, Continue after the last level opens the list, and no
// element of these screens leaves the window at the extreme window sizes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "modes/challenge/popup_challenge.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/packed_int_array.h"
#include "progress/player_stats.h"
#include "progress/stored_keys.h"
#include "screens/game_hud.h"
#include "screens/home_ui.h"
#include "screens/popup_complete.h"
#include "screens/popup_level.h"
#include "screens/popup_setting.h"
#include "screens/popup_statistics.h"
#include "screens/screen_stack.h"
#include "skins/popup_cube_skin.h"
#include "support/scene_test.h"

namespace quillow::test {
namespace {

// Reads the object's own flag only, so an inactive parent does not count; a null component counts
// as not shown.
bool Shown(Component* c) {
    return c && c->gameObject()->activeSelf();
}

class HomeScreensTest : public SceneTest {
protected:
    TestScene& Make(TestSceneOptions o = {}) {
        if (o.levels.size() == 1) o.levels = std::vector<std::string>(150, "1|1|1|1");
        Build(o);
        scene->Step();
        return *scene;
    }
    // The home screen through the HUD's home button, its pop-in finished.
    void OpenHome() {
        ASSERT_TRUE(scene->WaitForPlay());
        scene->TapButton(scene->scene.hud->homeBtn->gameObject());
        scene->StepSeconds(1.2f);  // Continue comes last, (n + 1) x 0.1 s for ten elements
        ASSERT_TRUE(Shown(scene->home));
    }
};

TEST_F(HomeScreensTest, HomeButtonsOpenWhatTheyName) {
    struct Case {
        const char* button;
        std::function<bool(TestScene&)> opened;
    };
    const Case cases[] = {
        {"BtnContinue", [](TestScene& t) { return t.lc->started && !t.gc->endless; }},
        {"BtnLevels", [](TestScene& t) { return Shown(t.levelList); }},
        {"BtnSetting", [](TestScene& t) { return Shown(t.settings); }},
        {"BtnSkin", [](TestScene& t) { return Shown(t.shop); }},
        {"BtnChallenge", [](TestScene& t) { return Shown(t.challengeList); }},
        {"BtnEndless", [](TestScene& t) { return t.gc->endless; }},
        {"BtnStats", [](TestScene& t) { return Shown(t.scene.popupStatistics); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        TearDown();
        SetUp();
        TestSceneOptions o;
        o.challenges = {"1|2|1|1|1"};
        // Every feature open from the first level.
        o.configure = [](SceneConfig& cfg) { cfg.featureButtons.featureUnlockLevels = {0, 0, 0, 0, 0}; };
        Make(o);
        OpenHome();
        GameObject* b = FindNamed(scene->home->gameObject(), c.button);
        ASSERT_TRUE(b);
        scene->TapButton(b);
        scene->StepSeconds(1.2f);  // (n + 1) x 0.1 s for Home's ten elements
        EXPECT_TRUE(c.opened(*scene));
        EXPECT_FALSE(Shown(scene->home)) << "the home screen pops out";
    }
}

// Home pops out for (n + 1) x 0.1 s after a button opened a screen; meanwhile the new screen is
// drawn over it and takes the taps, and Home's own buttons take none.
TEST_F(HomeScreensTest, AScreenOpenedFromHomeTakesTheTapsWhileHomePopsOut) {
    auto open = [&] {
        TearDown();
        SetUp();
        TestSceneOptions o;
        o.configure = [](SceneConfig& cfg) { cfg.featureButtons.featureUnlockLevels = {0, 0, 0, 0, 0}; };
        Make(o);
        OpenHome();
    };
    {
        SCOPED_TRACE("Settings, then its music switch 0.4 s later");
        open();
        scene->TapButton(FindNamed(scene->home->gameObject(), "BtnSetting"));
        scene->StepSeconds(0.4f);
        ASSERT_TRUE(Shown(scene->home)) << "still popping out";
        EXPECT_FALSE(ScreenStack::Instance->Contains(*scene->home)) << "a leaving screen is off the stack";
        EXPECT_EQ(ScreenStack::Instance->Top(), scene->settings);
        EXPECT_GT(scene->settings->transform()->GetSiblingIndex(),
                  scene->home->transform()->GetSiblingIndex())
            << "the arriving screen draws over the leaving one";
        scene->TapButton(scene->settings->Switch("Music")->look[1].get());
        scene->Step();
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kMusic, 1), 0);
    }
    {
        SCOPED_TRACE("Skins, then Home's settings button 0.3 s later");
        open();
        scene->TapButton(FindNamed(scene->home->gameObject(), "BtnSkin"));
        scene->StepSeconds(0.3f);
        scene->TapButton(FindNamed(scene->home->gameObject(), "BtnSetting"));
        scene->StepSeconds(1.f);
        EXPECT_TRUE(Shown(scene->shop));
        EXPECT_FALSE(Shown(scene->settings)) << "one screen open, not two";
        EXPECT_FALSE(Shown(scene->home));
    }
    {
        SCOPED_TRACE("Home shown again while it pops out");
        open();
        scene->home->HideFx();
        scene->StepSeconds(0.2f);
        scene->gc->ShowHome();
        scene->StepSeconds(1.5f);
        ASSERT_TRUE(Shown(scene->home));
        EXPECT_EQ(ScreenStack::Instance->Top(), scene->home);
        scene->TapButton(FindNamed(scene->home->gameObject(), "BtnLevels"));
        scene->StepSeconds(1.f);
        EXPECT_TRUE(Shown(scene->levelList)) << "its buttons take taps again";
    }
}

TEST_F(HomeScreensTest, HomePopsInOneAfterAnotherAndOutTheSameWay) {
    Make();
    ASSERT_TRUE(scene->WaitForPlay());
    HomeUI* home = scene->home;
    const size_t n = home->objs.size();
    ASSERT_GE(n, 3u);
    auto scale = [&](size_t i) { return home->objs[i]->transform()->localScale().x; };
    scene->gc->ShowHome();
    scene->StepSeconds(0.15f);
    EXPECT_GT(scale(0), 0.5f);
    EXPECT_EQ(scale(n - 1), 0.f) << "the last one waits its turn";
    EXPECT_FALSE(home->btnContinue->activeSelf());
    scene->StepSeconds(0.1f * float(n + 1) - 0.15f + 0.05f);
    EXPECT_TRUE(home->btnContinue->activeSelf()) << "continue comes (n + 1) x 0.1 s after the show";
    scene->StepSeconds(0.3f);

    home->HideFx();
    EXPECT_FALSE(home->btnContinue->activeSelf()) << "continue goes at once";
    scene->StepSeconds(0.15f);
    EXPECT_LT(scale(0), 0.5f);
    EXPECT_EQ(scale(n - 1), 1.f);
    EXPECT_TRUE(Shown(home));
    scene->StepSeconds(0.1f * float(n + 1));
    EXPECT_FALSE(Shown(home)) << "inactive once the last one has popped out";
}

// Home is a screen of its own: while it stands no element of the play screen is drawn, however
// it goes away; afterwards the HUD is back as it was, a hidden element still hidden.
TEST_F(HomeScreensTest, NothingOfTheHudShowsWhileHomeStands) {
    for (const char* leave : {"BtnContinue", "BtnLevels", "Escape"}) {
        SCOPED_TRACE(leave);
        TearDown();
        SetUp();
        Make();
        ASSERT_TRUE(scene->WaitForPlay());
        GameHud* hud = scene->scene.hud;
        GameObject* tutArea = hud->canvasTut->gameObject();
        hud->tutRotate->SetActive(true);  // a hint standing when the player goes home
        const bool hintShown = hud->hintRoot->activeSelf();
        OpenHome();
        std::vector<Transform*> open{hud->transform(), tutArea->transform()};
        int graphics = 0;
        while (!open.empty()) {
            Transform* t = open.back();
            open.pop_back();
            for (Transform* child : t->children()) open.push_back(child);
            if (!t->gameObject()->GetComponent<Graphic>()) continue;
            ++graphics;
            EXPECT_FALSE(t->gameObject()->activeInHierarchy()) << t->gameObject()->name << " shows through";
        }
        EXPECT_GT(graphics, 20) << "the walk reached the HUD's elements";
        if (std::string(leave) == "Escape")
            PressKey(KeyCode::Escape);
        else
            scene->TapButton(FindNamed(scene->home->gameObject(), leave));
        scene->StepSeconds(1.2f);
        EXPECT_FALSE(Shown(scene->home));
        EXPECT_TRUE(hud->gameObject()->activeInHierarchy());
        EXPECT_TRUE(tutArea->activeSelf());
        EXPECT_TRUE(hud->homeBtn->gameObject()->activeInHierarchy());
        EXPECT_TRUE(hud->tutRotate->activeInHierarchy()) << "the hint is back with the HUD";
        EXPECT_EQ(hud->hintRoot->activeSelf(), hintShown);
    }
}

TEST_F(HomeScreensTest, FeatureButtonsWaitForTheirLevel) {
    Make();  // the shipped unlock levels: challenges from level 10, endless from 15
    OpenHome();
    for (const char* name : {"BtnChallenge", "BtnEndless"}) {
        SCOPED_TRACE(name);
        GameObject* b = FindNamed(scene->home->gameObject(), name);
        ASSERT_TRUE(b);
        EXPECT_FALSE(b->GetComponent<Button>()->interactable);
        scene->TapButton(b);
        scene->Step(3);
        EXPECT_TRUE(Shown(scene->home)) << "a locked feature does nothing";
    }
    // The caption says what the lock is about, not just a level number.
    for (const auto& [name, words] :
         {std::pair{"BtnChallenge", "Unlocks at level 10"}, std::pair{"BtnEndless", "Unlocks at level 15"}})
        EXPECT_EQ(
            FindNamed(FindNamed(scene->home->gameObject(), name), "Caption")->GetComponent<Text>()->text,
            words)
            << name;
    EXPECT_FALSE(scene->gc->endless);
    EXPECT_FALSE(Shown(scene->challengeList));
}

TEST_F(HomeScreensTest, TheLevelListRefusesALockedLevelAndOpensAnUnlockedOne) {
    Make();
    OpenHome();
    scene->TapButton(FindNamed(scene->home->gameObject(), "BtnLevels"));
    scene->StepSeconds(1.f);
    PopupLevel* list = scene->levelList;
    ASSERT_TRUE(Shown(list));
    ASSERT_EQ(list->Items().size(), 150u);
    EXPECT_EQ(list->Item(149)->levelTxt->text, "LEVEL 150");
    // A fresh install: the first level of each tab is open, every other entry locked.
    for (int id : {0, 1, 30, 31, 70, 149}) {
        const bool open = id == 0 || id == 30 || id == 70;
        EXPECT_EQ(list->Item(id)->btnTxt->text, open ? "PLAY" : "LOCKED") << id;
    }

    scene->TapButton(list->Item(1)->btnPlays[0]->gameObject());
    scene->Step(3);
    EXPECT_TRUE(Shown(list)) << "a locked level does not open";
    EXPECT_EQ(scene->lc->currentLevel, 0);

    scene->TapButton(list->btnSelect[1].get());
    scene->Step();
    ASSERT_EQ(list->tab, 1);
    scene->TapButton(list->Item(30)->btnPlays[0]->gameObject());
    scene->StepSeconds(1.f);
    EXPECT_FALSE(Shown(list));
    EXPECT_EQ(scene->lc->currentLevel, 30);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::kCurrentLevel), 0) << "opening a level keeps the stored one";
    EXPECT_TRUE(scene->WaitForPlay());
}

// A save well into tab 2: levels 1 to 125 cleared, 126 in play, the rest locked. The list opens
// on the level in play, and each of the four states has its own look.
TEST_F(HomeScreensTest, TheLevelListShowsProgressAndOpensOnTheLevelInPlay) {
    std::vector<int> unlocked, cleared;
    for (int id = 0; id <= 125; ++id) unlocked.push_back(id);
    for (int id = 0; id < 125; ++id) cleared.push_back(id);
    PackedIntArray::Set(keys::kUnlockedLevels, unlocked);
    PackedIntArray::Set(keys::kCompleteLevel, cleared);
    PlayerPrefs::SetInt(keys::kCurrentLevel, 125);
    PlayerPrefs::SetInt(keys::kFirstTimeLevel, 1);  // not a first run: the stored lists count
    Make();
    ASSERT_TRUE(scene->WaitForPlay());
    ASSERT_EQ(scene->lc->currentLevel, 125);
    PopupLevel* list = scene->levelList;
    list->OnButtonSelect(0);  // left on another tab: the next showing still finds the level
    scene->gc->ShowPopupLevel();
    scene->StepSeconds(1.f);
    ASSERT_TRUE(Shown(list));

    using Look = LevelItem::Look;
    const struct {
        int id;
        Look look;
    } cases[] = {{0, Look::Cleared},
                 {124, Look::Cleared},
                 {125, Look::Current},
                 {126, Look::Locked},
                 {149, Look::Locked}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        LevelItem* item = list->Item(c.id);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->look, c.look);
        EXPECT_EQ(item->tick->activeSelf(), c.look == Look::Cleared);
        EXPECT_EQ(item->lock->activeSelf(), c.look == Look::Locked);
    }
    const Color current = list->Item(125)->face->color, plain = list->Item(124)->face->color,
                locked = list->Item(126)->face->color;
    EXPECT_NE(current, plain) << "the level in play is highlighted";
    EXPECT_NE(locked, plain);
    EXPECT_NE(locked, current);

    EXPECT_EQ(list->tab, 2);
    const Vector2 at = TestScene::ScreenOf(list->Item(125)->gameObject());
    EXPECT_TRUE(list->scrollView[2]->ContainsScreenPoint(at)) << "the level in play is in view";
    EXPECT_GT(list->Scroll(), 0.f);
}

TEST_F(HomeScreensTest, TheLevelListScrollsByKeysWheelAndDrag) {
    Make();
    ASSERT_TRUE(scene->WaitForPlay());
    scene->gc->ShowPopupLevel();
    scene->StepSeconds(1.f);
    PopupLevel* list = scene->levelList;
    list->OnButtonSelect(2);  // LEVEL 71 to 150: longer than the view
    ASSERT_GT(list->MaxScroll(), 0.f);
    PressKey(KeyCode::End);
    EXPECT_FLOAT_EQ(list->Scroll(), list->MaxScroll());
    PressKey(KeyCode::Home);
    EXPECT_FLOAT_EQ(list->Scroll(), 0.f);
    PressKey(KeyCode::DownArrow);
    EXPECT_FLOAT_EQ(list->Scroll(), list->rowHeight);
    PressKey(KeyCode::PageDown);
    EXPECT_GT(list->Scroll(), 2 * list->rowHeight);
    PressKey(KeyCode::Home);

    const Vector2 centre = TestScene::ScreenOf(list->scrollView[2]->gameObject());
    Input::Enqueue(InputEvent::PointerMove(centre));
    Input::Enqueue(InputEvent::Wheel(-1.f));
    scene->Step(2);
    EXPECT_GT(list->Scroll(), 0.f) << "the wheel towards the user scrolls down";
    PressKey(KeyCode::Home);

    // A drag up that starts on an open entry scrolls and opens nothing.
    const Vector2 from = TestScene::ScreenOf(list->Item(70)->btnPlays[0]->gameObject());
    scene->Drag(from, Vector2(0.f, 12.f), 10);
    scene->Step(2);
    EXPECT_GT(list->Scroll(), 50.f);
    EXPECT_TRUE(Shown(list));
    EXPECT_EQ(scene->lc->currentLevel, 0);
}

TEST_F(HomeScreensTest, ContinueAfterTheLastLevelOpensTheListWithAllClearedLine) {
    TestSceneOptions o;
    o.levels = {"1|1|1|1", "1|1|1|1"};
    Make(o);
    scene->gc->LoadLevel(1);
    ASSERT_TRUE(scene->WaitForPlay());
    scene->TapCell(0);
    ASSERT_TRUE(scene->StepUntil([&] { return scene->popupComplete->continueBtn->activeInHierarchy(); }));
    scene->TapButton(scene->popupComplete->continueBtn.get());
    scene->StepSeconds(1.f);
    ASSERT_TRUE(Shown(scene->levelList));
    EXPECT_TRUE(scene->levelList->clearedMessage->activeSelf());
    scene->gc->HidePopupLevel();
    scene->StepSeconds(0.5f);
    scene->gc->ShowPopupLevel();
    EXPECT_FALSE(scene->levelList->clearedMessage->activeSelf()) << "only after the last level";
}

// Runs without the fixture because the values must outlive a close, which takes a save directory
// instead of in-memory preferences. In each switch look[0] is the off look and look[1] the on
// look, and a tap goes to the one showing.
TEST(HomeSettingsTest, SwitchesPersistAcrossARestart) {
    TempDir save("settings");
    auto build = [] {
        TestSceneOptions o;
        return std::make_unique<TestScene>(o);
    };
    ASSERT_TRUE(PlayerPrefs::Open(save.path()));
    {
        // The inner block destroys the scene before the preferences close below; the second block
        // does the same.
        auto s = build();
        s->Step();
        s->gc->ShowPopupSetting();
        s->StepSeconds(0.5f);
        PopupSetting* p = s->settings;
        for (const char* key : {"Music", "Sound", "Haptic"})
            EXPECT_TRUE(p->Switch(key)->look[1]->activeSelf()) << key;
        s->TapButton(p->Switch("Music")->look[1].get());
        s->Step();
        // The default is the opposite of the expected value, so a key that was never written fails
        // the check. The read after the restart does the same with 0 and 1.
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kMusic, 1), 0);
        EXPECT_FLOAT_EQ(s->sound->MusicVolume, 0.f);
        EXPECT_TRUE(p->Switch("Music")->look[0]->activeSelf()) << "the off look";
        // Twice on vibration: back where it was.
        s->TapButton(p->Switch("Haptic")->look[1].get());
        s->Step();
        EXPECT_EQ(s->sound->haptic, 0);
        s->TapButton(p->Switch("Haptic")->look[0].get());
        s->Step();
        EXPECT_EQ(s->sound->haptic, 1);
        s->TapButton(p->Switch("Sound")->look[1].get());
        s->Step();
        EXPECT_FLOAT_EQ(s->sound->SoundVolume, 0.f);
    }
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(save.path()));
    {
        auto s = build();
        s->Step();
        s->gc->ShowPopupSetting();
        s->Step();
        PopupSetting* p = s->settings;
        EXPECT_TRUE(p->Switch("Music")->look[0]->activeSelf());
        EXPECT_TRUE(p->Switch("Sound")->look[0]->activeSelf());
        EXPECT_TRUE(p->Switch("Haptic")->look[1]->activeSelf());
        EXPECT_FLOAT_EQ(s->sound->SoundVolume, 0.f);
        s->TapButton(p->Switch("Music")->look[0].get());
        s->Step();
        EXPECT_EQ(PlayerPrefs::GetInt(keys::kMusic, 0), 1);
        EXPECT_FLOAT_EQ(s->sound->MusicVolume, 0.5f);
    }
    PlayerPrefs::Close();
}

// The volume sliders: a press along the bar sets the level there (past an end, that end), stores
// it with its switch (on exactly above 0) and sets the volume at once; the switch turned off
// shows the slider at 0 and turned on again gives back the level stored.
TEST(HomeSettingsTest, VolumeSlidersStoreTheirLevelAndTheirSwitchFollowsZero) {
    PlayerPrefs::OpenInMemory();
    {
        TestScene s(TestSceneOptions{});
        s.Step();
        s.gc->ShowPopupSetting();
        s.StepSeconds(0.5f);
        PopupSetting* p = s.settings;
        struct Case {
            const char* levelKey;
            const char* switchKey;
            float along;  // of the bar's width from its left end
            int level, switchValue;
            float volume;
        };
        const Case cases[] = {
            {"MusicVolume", "Music", 0.8f, 80, 1, 0.8f}, {"MusicVolume", "Music", -0.2f, 0, 0, 0.f},
            {"MusicVolume", "Music", 1.3f, 100, 1, 1.f}, {"SoundVolume", "Sound", 0.25f, 25, 1, 0.25f},
            {"SoundVolume", "Sound", 0.f, 0, 0, 0.f},    {"SoundVolume", "Sound", 0.6f, 60, 1, 0.6f},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.levelKey << " at " << c.along);
            SettingSlider* slider = p->Slider(c.levelKey);
            ASSERT_NE(slider, nullptr);
            Vector3 bar[4];
            slider->track->GetWorldCorners(bar);
            // The press lands on the bar's area; the pointer then moves to the point and lets go.
            const Vector2 centre((bar[0].x + bar[2].x) * 0.5f, (bar[0].y + bar[2].y) * 0.5f);
            const float to = bar[0].x + (bar[2].x - bar[0].x) * c.along;
            s.Drag(centre, Vector2((to - centre.x) / 4.f, 0.f), 4);
            s.Step();
            EXPECT_EQ(slider->level(), c.level);
            EXPECT_EQ(PlayerPrefs::GetInt(c.levelKey, -1), c.level);
            EXPECT_EQ(PlayerPrefs::GetInt(c.switchKey, -1), c.switchValue);
            EXPECT_EQ(p->Switch(c.switchKey)->look[1]->activeSelf(), c.switchValue == 1)
                << "the switch's look";
            EXPECT_FLOAT_EQ(std::string(c.switchKey) == "Music" ? s.sound->MusicVolume : s.sound->SoundVolume,
                            c.volume);
        }
        // The music switch off and on again: 0, then the stored 100 (the drag left it there).
        s.TapButton(p->Switch("Music")->look[1].get());
        s.Step();
        EXPECT_EQ(p->Slider("MusicVolume")->level(), 0);
        EXPECT_FLOAT_EQ(s.sound->MusicVolume, 0.f);
        EXPECT_EQ(PlayerPrefs::GetInt("MusicVolume", -1), 100);
        s.TapButton(p->Switch("Music")->look[0].get());
        s.Step();
        EXPECT_EQ(p->Slider("MusicVolume")->level(), 100);
        EXPECT_FLOAT_EQ(s.sound->MusicVolume, 1.f);
    }
    PlayerPrefs::Close();
}

// Every drawn element of a screen lies inside the window (the clipped list entries inside their
// view, which lies inside the window).
void ExpectInside(GameObject* go, int w, int h, const std::string& where, bool clipped = false) {
    // An inactive object hides its whole subtree, so nothing below it is checked.
    if (!go->activeSelf()) return;
    const bool clips = go->GetComponent<RectMask>() != nullptr;
    auto* rt = go->GetComponent<RectTransform>();
    // Only objects that draw are measured; a bare container may reach past the window.
    if (rt && go->GetComponent<Graphic>() && !clipped) {
        Vector3 c[4];
        rt->GetWorldCorners(c);
        for (const Vector3& p : c) {
            // One unit of slack on each side absorbs rounding: at 320x480, x may run from -1 to
            // 321.
            EXPECT_TRUE(p.x >= -1.f && p.x <= float(w) + 1.f && p.y >= -1.f && p.y <= float(h) + 1.f)
                << where << ": " << go->name << " at " << p.x << "," << p.y;
        }
    }
    if (rt && clips && !clipped) ExpectInside(go, w, h, where, true);  // the view itself, below
    // Once a mask is passed, its whole subtree counts as clipped, so an entry scrolled out of view
    // is no failure.
    for (Transform* child : go->transform()->children())
        ExpectInside(child->gameObject(), w, h, where, clipped || clips);
}

TEST(HomeLayoutTest, NoElementOfTheNewScreensLeavesTheWindow) {
    struct Size {
        int w, h;
    };
    for (Size size : {Size{320, 480}, Size{480, 320}, Size{540, 960}, Size{1280, 720}, Size{2160, 3840},
                      Size{3840, 2160}, Size{1000, 400}}) {
        PlayerPrefs::OpenInMemory();
        SkipTutorials();
        {
            TestSceneOptions o;
            o.levels = std::vector<std::string>(150, "1|1|1|1");
            o.width = size.w;
            o.height = size.h;
            TestScene s(o);
            s.Step();
            const std::string at = std::to_string(size.w) + "x" + std::to_string(size.h);
            // A history, so the statistics screen draws its bars and steps.
            const int today = PlayerStats::Today();
            for (int d = 0; d < 14; ++d) PlayerStats::RecordLevelClear(d, 300, today - d);
            PlayerStats::RecordEndlessScore(50, today - 9);
            PlayerStats::RecordEndlessScore(90, today);
            const std::function<void()> shows[] = {
                [&] { s.gc->ShowHome(); },
                [&] { s.gc->ShowPopupLevel(); },
                [&] { s.gc->ShowAllLevelsCleared(); },
                [&] { s.gc->ShowPopupSetting(); },
                [&] { s.scene.popupStatistics->ShowStatistics(); },
            };
            Component* screens[] = {s.home, s.levelList, s.levelList, s.settings, s.scene.popupStatistics};
            for (size_t i = 0; i < std::size(screens); ++i) {
                shows[i]();
                s.StepSeconds(1.f);
                ExpectInside(screens[i]->gameObject(), size.w, size.h,
                             at + " " + screens[i]->gameObject()->name);
                screens[i]->gameObject()->SetActive(false);
                s.Step();
            }
        }
        PlayerPrefs::Close();
    }
}

}  // namespace
}  // namespace quillow::test
