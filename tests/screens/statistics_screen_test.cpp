// The statistics screen in the game's own scene: a cleared level lands in the records at the
// level end with the clock's date and its time; Home's Stats button opens the screen, which
// shows the records or an empty state, and Escape or its close button leaves it.
#include <gtest/gtest.h>

#include <string>

#include "core/level_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "progress/data.h"
#include "progress/player_stats.h"
#include "screens/game_hud.h"
#include "screens/home_ui.h"
#include "screens/popup_statistics.h"
#include "screens/screen_stack.h"
#include "support/scene_test.h"

namespace quillow::test {
namespace {

// Looks at the object's own active flag, not its parents', and counts a null component as not
// shown.
bool Shown(const Component* c) {
    return c && c->gameObject()->activeSelf();
}

// Drives the built scene by taps and stepped time under a fixed date, so a recorded day can be
// compared exactly with LocalDayNumber(now).
class StatisticsScreenTest : public SceneTest {
protected:
    // 2 January 2027, late in the evening.
    const LocalDateTime now =
        std::chrono::local_days{std::chrono::year{2027} / 1 / 2} + std::chrono::hours{23};

    // The clock is replaced right after Build, before any level is played, so the clears a test
    // plays take their day from the fixture's fixed time.
    TestScene& Make() {
        TestSceneOptions o;
        o.levels = {"1|1|1|1", "1|1|1|1", "1|1|1|1"};
        Build(o);
        scene->data->clock = [this] { return now; };
        return *scene;
    }
    PopupStatistics* Screen() { return scene->scene.popupStatistics; }
    // Starts from the HUD with Home closed. The steps give each screen time to open before the
    // next tap. A failed ASSERT here returns from this helper only, and the calling test carries
    // on.
    void OpenFromHome() {
        scene->TapButton(scene->scene.hud->homeBtn->gameObject());
        scene->StepSeconds(1.f);
        ASSERT_TRUE(Shown(scene->home));
        scene->TapButton(FindNamed(scene->home->gameObject(), "BtnStats"));
        scene->StepSeconds(0.5f);
        ASSERT_TRUE(Shown(Screen()));
        ASSERT_EQ(ScreenStack::Instance->Top(), Screen());
    }
    // Gives "(hidden)" when the object is missing, has no Text or is inactive through itself or a
    // parent, which keeps those cases apart from a text that is shown but empty.
    std::string TextOf(const char* name) {
        GameObject* go = FindNamed(Screen()->gameObject(), name);
        const Text* t = go ? go->GetComponent<Text>() : nullptr;
        return t && go->activeInHierarchy() ? t->text : std::string("(hidden)");
    }
};

TEST_F(StatisticsScreenTest, AClearIsRecordedAtTheLevelEndWithItsDayAndTime) {
    TestScene& s = Make();
    ASSERT_TRUE(s.WaitForPlay());
    // These two seconds are the reason for the lower bound below: times are in tenths, so 2 s of
    // waiting is at least 20.
    s.StepSeconds(2.f);
    s.TapCell(0);
    ASSERT_TRUE(s.StepUntil([&] { return !s.lc->started && s.lc->currentLevel == 0; }));
    s.StepSeconds(1.f);
    const std::vector<LevelClear> clears = PlayerStats::RecentClears();
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].day, LocalDayNumber(now));
    EXPECT_EQ(clears[0].level, 0);
    EXPECT_GE(clears[0].tenths, 20) << "from the board's first frame, its fly-in included";
    EXPECT_LT(clears[0].tenths, 100);
    EXPECT_EQ(PlayerStats::ClearsPerDay(), (std::vector<DayClears>{{LocalDayNumber(now), 1}}));
    EXPECT_EQ(PlayerStats::TotalClears(), 1);
}

TEST_F(StatisticsScreenTest, OpensFromHomeShowsTheRecordsAndCloses) {
    TestScene& s = Make();
    ASSERT_TRUE(s.WaitForPlay());
    const int today = LocalDayNumber(now);
    {
        SCOPED_TRACE("nothing recorded yet");
        OpenFromHome();
        EXPECT_EQ(TextOf("ClearsEmpty"), "No levels cleared yet");
        EXPECT_EQ(TextOf("BestEmpty"), "No endless score yet");
        EXPECT_EQ(Screen()->steps(), 0);
        // Escape has to close Home as well as this screen, since the second block opens both again
        // from the HUD.
        PressKey(KeyCode::Escape);
        s.StepSeconds(1.5f);  // Home's pop-out ends too
        EXPECT_FALSE(Shown(Screen())) << "Escape leaves it";
        EXPECT_FALSE(Shown(s.home));
    }
    // Sorted, the times are 95, 125 and 300, so the median is 125 tenths, shown as 0:12.5. The
    // last one recorded is 95, for level index 2, which the screen prints as level 3.
    PlayerStats::RecordLevelClear(0, 125, today - 3);
    PlayerStats::RecordLevelClear(1, 300, today);
    PlayerStats::RecordLevelClear(2, 95, today);
    // Two rising scores on different days make the two steps expected below, and the later one,
    // 1250, is the best in the title.
    PlayerStats::RecordEndlessScore(40, today - 20);
    PlayerStats::RecordEndlessScore(1250, today - 1);
    {
        SCOPED_TRACE("a history");
        OpenFromHome();
        EXPECT_EQ(TextOf("ClearsEmpty"), "(hidden)");
        EXPECT_EQ(TextOf("Times"), "Time per level: median 0:12.5, last 0:09.5 (level 3)");
        EXPECT_EQ(Screen()->bars.size(), size_t(PopupStatistics::kDays));
        EXPECT_TRUE(Shown(Screen()->bars.back().get()));
        // The last bar is today, with two clears. Three days ago is therefore index kDays - 4,
        // with one.
        EXPECT_EQ(Screen()->barCounts.back()->text, "2");
        EXPECT_EQ(Screen()->barCounts[PopupStatistics::kDays - 4]->text, "1");
        EXPECT_FALSE(Shown(Screen()->bars.front().get())) << "no clears that day";
        EXPECT_EQ(TextOf("BestTitle"), "Endless best 1,250");
        EXPECT_EQ(Screen()->steps(), 2);
        s.TapButton(FindNamed(Screen()->gameObject(), "BtnClose"));
        s.StepSeconds(0.5f);
        EXPECT_FALSE(Shown(Screen())) << "the close button leaves it";
        EXPECT_FALSE(ScreenStack::Instance->Contains(*Screen()));
    }
}

}  // namespace
}  // namespace quillow::test
