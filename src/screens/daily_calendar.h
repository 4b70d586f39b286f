// DailyCalendar: the daily puzzle's screen: a month of days with the solved ones marked, the
// streak, the result of a clear just made, and the button that plays today's board. A sliding
// screen under the canvas, inactive until the daily mode shows it; its buttons call back into
// the mode through the functions the mode sets.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "generation/daily_board.h"
#include "platform/engine/object.h"
#include "progress/daily_records.h"
#include "screens/sliding_screen.h"

namespace quillow {

class Button;
class Image;
class Text;
class UiKit;

class DailyCalendar : public SlidingScreen {
public:
    static constexpr int kCells = 42;  // six weeks of seven days, Monday first

    std::vector<ObjectRef<Image>> cells;  // kCells day squares
    std::vector<ObjectRef<Text>> cellLabels;
    ObjectRef<Text> monthLabel;
    ObjectRef<Text> resultLine;  // the clear just made, or the day's best
    ObjectRef<Text> streakLine;
    ObjectRef<Button> playButton;
    ObjectRef<Text> playCaption;
    Color solvedColor, todayColor, dayColor, emptyColor, solvedInk, dayInk;

    // What the buttons do (set by the daily mode).
    std::function<void(const DailyDate&)> play;  // the Play button, with today's date
    std::function<void()> closed;                // the screen was closed (Close, back)

    // Shows the month of `today` and the record; `result` is a clear just made of `resultDate`.
    void ShowDay(const DailyDate& today, const std::optional<DailyRecords::Outcome>& result = std::nullopt,
                 const std::optional<DailyDate>& resultDate = std::nullopt, const std::string& lockNote = {});
    // Another month (the arrows), records and today as they stand.
    void ShowMonth(int year, int month);
    int Year() const { return year_; }
    int Month() const { return month_; }

    void OnButtonPlay();
    void OnButtonClose();
    bool OnBack() override;

    // The cell (0..kCells-1) that shows `day` of a month, Monday-first rows.
    static int CellOf(int year, int month, int day);

private:
    void Fill();

    DailyDate today_;
    int year_ = 2000, month_ = 1;
    bool locked_ = false;
    std::string lockNote_;  // why no board is offered (the puzzle is locked); empty when one is
};

// "1:05.3": minutes, seconds and tenths of a result.
std::string DailyTimeText(int tenths);

// Builds the screen under `canvas` with the interface kit, inactive.
DailyCalendar* BuildDailyCalendar(GameObject* canvas, const UiKit& kit);

}  // namespace quillow
