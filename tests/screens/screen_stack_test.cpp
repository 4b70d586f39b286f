// The screen stack on a bare canvas: screens push themselves when shown and leave when hidden
// or destroyed, the top is the last one still shown, the back action closes from the top down
// (the loading cover lets it through), and a screen that hides itself while it is handed the
// back action leaves the stack consistent.
#include "screens/screen_stack.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "screens/home_ui.h"
#include "screens/popup_confirm.h"
#include "screens/popup_level.h"
#include "screens/popup_loading.h"
#include "screens/popup_setting.h"

namespace quillow {
namespace {

// A screen whose back action the test chooses (the default closes it at once).
class ScriptedScreen final : public UiScreen {
public:
    std::function<bool()> onBack;
    int backCalls = 0;
    bool OnBack() override {
        ++backCalls;
        return onBack ? onBack() : UiScreen::OnBack();
    }
};

class ScreenStackTest : public ::testing::Test {
protected:
    ScreenStackTest() {
        Screen::Reset();
        world.SetFixedClock(1.f / 60.f);
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<Canvas>();
    }
    // A screen under the canvas, inactive, as the builders make them.
    template <class T>
    T* Add(const char* name) {
        BuildScope scope;
        GameObject* go = GameObject::Create(name, canvas->transform());
        go->AddComponent<RectTransform>()->Stretch();
        T* screen = go->AddComponent<T>();
        go->SetActive(false);
        return screen;
    }
    static void Show(UiScreen* s) { s->gameObject()->SetActive(true); }
    static void Hide(UiScreen* s) { s->gameObject()->SetActive(false); }
    static bool Shown(UiScreen* s) { return s->gameObject()->activeSelf(); }
    ScreenStack* Stack() const { return canvas->GetComponent<ScreenStack>(); }
    std::vector<UiScreen*> On() const { return Stack() ? Stack()->Screens() : std::vector<UiScreen*>{}; }

    World world;
    GameObject* canvas = nullptr;
};

TEST_F(ScreenStackTest, ScreensStackInTheOrderShownAndLeaveWhenHiddenOrDestroyed) {
    auto* settings = Add<PopupSetting>("Settings");
    auto* home = Add<HomeUI>("Home");
    auto* confirm = Add<PopupConfirm>("Confirm");
    EXPECT_EQ(Stack(), nullptr) << "nothing shown yet";

    settings->Show();
    home->Show();
    confirm->Show(0, "?");
    ASSERT_NE(Stack(), nullptr) << "the first screen shown gives its canvas a stack";
    EXPECT_EQ(ScreenStack::Instance, Stack());
    EXPECT_EQ(ScreenStack::Of(*home), Stack());
    EXPECT_EQ(On(), (std::vector<UiScreen*>{settings, home, confirm}));
    EXPECT_EQ(Stack()->Top(), confirm);

    home->Hide();  // from the middle
    EXPECT_EQ(On(), (std::vector<UiScreen*>{settings, confirm}));
    EXPECT_FALSE(Stack()->Contains(*home));
    confirm->Hide();
    EXPECT_EQ(Stack()->Top(), settings);
    home->Show();
    EXPECT_EQ(Stack()->Top(), home) << "shown again, it is on top again";
    world.Step();
    EXPECT_EQ(On(), (std::vector<UiScreen*>{settings, home})) << "the erase on the next step keeps the order";

    Destroy(home->gameObject());
    world.Step();
    EXPECT_EQ(Stack()->Top(), settings) << "a destroyed screen leaves the stack";
}

TEST_F(ScreenStackTest, BackClosesFromTheTopDownEachScreenItsOwnWay) {
    auto* settings = Add<PopupSetting>("Settings");
    auto* home = Add<PopupLevel>("Levels");  // a sliding screen
    auto* loading = Add<PopupLoading>("Loading");
    settings->Show();
    home->Show();
    loading->Show();

    ASSERT_TRUE(Stack()->Back());
    EXPECT_TRUE(Shown(loading)) << "the loading cover lets the back action through";
    EXPECT_TRUE(Shown(home)) << "the screen beneath slides out first";
    world.StepSeconds(0.3f);
    EXPECT_FALSE(Shown(home));
    EXPECT_NEAR(home->transform()->localPosition().x, -800.f, 1e-2);
    EXPECT_EQ(On(), (std::vector<UiScreen*>{settings, loading}));

    ASSERT_TRUE(Stack()->Back());
    EXPECT_FALSE(Shown(settings)) << "a popup closes at once";
    EXPECT_FALSE(Stack()->Back()) << "only the cover is left: nobody took the back action";
    loading->Hide();
    EXPECT_EQ(Stack()->Top(), nullptr);
    EXPECT_FALSE(Stack()->Back());
}

TEST_F(ScreenStackTest, AScreenThatHidesItselfInItsBackActionLeavesTheStackConsistent) {
    auto* below = Add<ScriptedScreen>("Below");
    auto* next = Add<ScriptedScreen>("Next");
    auto* top = Add<ScriptedScreen>("Top");
    // The top screen hides itself and opens the next one from inside its own callback.
    top->onBack = [&] {
        Hide(top);
        Show(next);
        return true;
    };
    Show(below);
    Show(top);
    ASSERT_TRUE(Stack()->Back());
    EXPECT_EQ(top->backCalls, 1);
    EXPECT_EQ(below->backCalls, 0) << "one back action closes one screen";
    EXPECT_EQ(Stack()->Top(), next);
    EXPECT_EQ(On(), (std::vector<UiScreen*>{below, next}));
    world.Step();
    EXPECT_EQ(On(), (std::vector<UiScreen*>{below, next}));

    // Hiding itself and the screen beneath without taking the action: the walk goes on past
    // both and finds nobody.
    next->onBack = [&] {
        Hide(next);
        Hide(below);
        return false;
    };
    EXPECT_FALSE(Stack()->Back());
    EXPECT_EQ(below->backCalls, 0);
    EXPECT_EQ(Stack()->Top(), nullptr);
    world.Step();
    EXPECT_TRUE(On().empty());
}

}  // namespace
}  // namespace quillow
