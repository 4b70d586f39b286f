// The daily puzzle played in the game's own scene: the day's board on the level controller, its
// time and wrong taps, the record and the calendar at the clear, and the numbered levels left as
// they were (nothing unlocked, paid, reported or cached by the day's board).
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "core/board_events.h"
#include "core/level_controller.h"
#include "flow/game_controller.h"
#include "modes/daily/daily_mode.h"
#include "platform/ui/graphic.h"
#include "progress/daily_records.h"
#include "progress/data.h"
#include "progress/saved_boards.h"
#include "screens/daily_calendar.h"
#include "support/play.h"
#include "support/scene_test.h"

namespace quillow::test {
namespace {

LocalDateTime At(const DailyDate& d) {
    return LocalDateTime{std::chrono::local_days{std::chrono::days{DayNumber(d)}}};
}

class DailyTest : public SceneTest {
protected:
    TestScene& Make(bool open) {
        TestSceneOptions o;
        o.levels = {"1|1|1|1", "1|1|1|1", "1|1|1|1", "1|1|1|1", "1|1|1|1", "1|1|1|1"};
        Build(o);
        scene->Step();
        if (open) scene->data->AddUnlockedLevel(DailyMode::kOpensWithLevel);
        scene->data->today = At(today);
        return *scene;
    }
    const DailyDate today{2028, 3, 1};
};

TEST_F(DailyTest, ADailyClearIsRecordedWithItsTimeAndWrongTapsAndTouchesNoNumberedProgress) {
    TestScene& s = Make(true);
    DailyMode* mode = DailyMode::Instance;
    ASSERT_TRUE(mode);
    const std::vector<int> unlocked = s.data->unlockedLevels;
    const int level = s.lc->currentLevel;
    const int coins = s.data->wallet.Coin();
    int cleared = 0;
    Subscription counted =
        BoardEvents::Main().boardCleared.Subscribe([&](const BoardCleared&) { ++cleared; });

    const DailyDate leapDay{2028, 2, 29};
    ASSERT_EQ(mode->Play(leapDay), "");
    EXPECT_TRUE(s.lc->daily);
    EXPECT_EQ(s.lc->CurrentBoard().blocks, BuildDailyBoard(leapDay)->board.blocks);
    ASSERT_TRUE(s.WaitForPlay());
    Vector2 at;
    ASSERT_GE(FindTappableBlockedCell(*s.lc, *s.camera, &at), 0);
    s.Tap(at);
    s.StepSeconds(0.6f);
    EXPECT_EQ(mode->WrongTaps(), 1);
    // The hint key gives nothing on the day's board: the score would mean nothing.
    const auto left = [&] { return std::count_if(s.lc->blocks.begin(), s.lc->blocks.end(), IsOccupied); };
    const auto before = left();
    PressKey(KeyCode::H);
    s.StepSeconds(0.5f);
    EXPECT_EQ(left(), before);

    // Clear the rest through the greedy order; every block leaves as a hint sends it.
    ASSERT_TRUE(s.StepUntil(
        [&] {
            s.lc->AutoEscape();
            return !mode->Playing();
        },
        120.f));
    s.Step(2);
    EXPECT_EQ(cleared, 0);  // no level end: nothing paid, unlocked or reported
    EXPECT_EQ(s.data->wallet.Coin(), coins);
    EXPECT_EQ(s.data->unlockedLevels, unlocked);
    const std::optional<DailyResult> best = DailyRecords::Best(leapDay);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->wrongTaps, 1);
    EXPECT_GT(best->tenths, 0);
    EXPECT_EQ(DailyRecords::Streak(today), 1);  // yesterday's, alive until today is over
    DailyCalendar* calendar = mode->calendar.get();
    ASSERT_TRUE(calendar && calendar->gameObject()->activeSelf());
    EXPECT_EQ(calendar->Month(), 2);
    EXPECT_EQ(calendar->cells.at(size_t(DailyCalendar::CellOf(2028, 2, 29)))->color, calendar->solvedColor);
    EXPECT_EQ(calendar->cells.at(size_t(DailyCalendar::CellOf(2028, 2, 28)))->color, calendar->dayColor);

    // Closing it brings the numbered level back.
    calendar->OnButtonClose();
    s.StepSeconds(0.5f);
    EXPECT_FALSE(s.lc->daily);
    EXPECT_EQ(s.lc->currentLevel, level);
    EXPECT_TRUE(s.WaitForPlay());
}

TEST_F(DailyTest, ALockedOrComingDayIsRefusedAndChangesNothing) {
    TestScene& s = Make(false);
    DailyMode* mode = DailyMode::Instance;
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->Play(today), "the daily puzzle is locked (it opens with level 5)");
    EXPECT_FALSE(s.lc->daily);
    s.data->AddUnlockedLevel(DailyMode::kOpensWithLevel);
    EXPECT_EQ(mode->Play({2028, 3, 2}),
              "the daily puzzle of 2028-03-02 is not out yet (today is 2028-03-01)");
    EXPECT_FALSE(s.lc->daily);
    EXPECT_FALSE(mode->Playing());
    EXPECT_EQ(mode->Play(today), "");
    EXPECT_TRUE(mode->Playing());
    // A restart plays the same day afresh.
    ASSERT_TRUE(s.WaitForPlay());
    s.gc->OnButtonRestart();
    EXPECT_TRUE(s.lc->daily);
    EXPECT_EQ(mode->PlayingDate(), today);
}

}  // namespace
}  // namespace quillow::test
