// DailyMode: the daily puzzle played on the level controller's board: builds the date's board
// (generation/daily_board.h), times the play and counts the wrong taps, and at the clear stores
// the day's record and shows the calendar with the result. A component of the scene's modes
// object, registered in Instance and wired by the scene builder; called on the main loop from
// the home screen, the calendar, --start, the restart button and the board's level end.
#pragma once
#include <optional>
#include <string>

#include "core/board_events.h"
#include "core/daily_hook.h"
#include "core/game_flow.h"
#include "generation/daily_board.h"
#include "platform/engine/component.h"
#include "platform/engine/object.h"
#include "progress/daily_records.h"

namespace quillow {

class DailyCalendar;
class LevelController;

class DailyMode : public Component, public DailyHook {
public:
    static inline DailyMode* Instance = nullptr;

    ObjectRef<LevelController> level;   // the board it plays on (set by the scene builder)
    FlowRef flow;                       // the game flow it reports to (set by the scene builder)
    ObjectRef<DailyCalendar> calendar;  // the calendar screen (AttachCalendar)

    // Takes the calendar screen and gives its buttons their actions (the scene builder).
    void AttachCalendar(DailyCalendar& screen);

    // The daily puzzle opens with this level index (level 5 as shown): the board is a large,
    // deep stack, for a player who has already learned to tap and to turn the stack.
    static constexpr int kOpensWithLevel = 4;

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

    // Today's date on the player's calendar (Data's start-up date when it has run).
    static DailyDate Today();
    // The daily puzzle is open: the level that opens it is unlocked.
    static bool Unlocked();
    // Why `date` cannot be played (locked, a day still to come, no board); empty when it can.
    static std::string Refusal(const DailyDate& date);

    // Builds and plays the board of `date`: empty when it is on the board, else why not (and
    // nothing changed).
    std::string Play(const DailyDate& date);
    // The board being played afresh (the restart button).
    void Replay();
    // The calendar of `date`'s month, without a result line.
    void ShowCalendar();
    // Back to the numbered levels (the calendar's close after a clear).
    void BackToLevels();

    bool Playing() const { return playing_.has_value(); }
    const std::optional<DailyDate>& PlayingDate() const { return playing_; }
    float Seconds() const { return seconds_; }
    int WrongTaps() const { return wrongTaps_; }
    // The outcome of the last clear, for the calendar and tests.
    const std::optional<DailyRecords::Outcome>& LastOutcome() const { return lastOutcome_; }

    // ---- what the board asks (DailyHook) ----
    void DailyCleared() override;
    void DailyBoardEmptied() override;

private:
    void ShowLabel();

    std::optional<DailyDate> playing_;
    float seconds_ = 0.f;
    int wrongTaps_ = 0;
    int shownSecond_ = -1;  // the whole second the label shows
    bool clearedPending_ = false;
    std::optional<DailyRecords::Outcome> lastOutcome_;
    std::optional<DailyDate> clearedDate_;
    Subscription bumped_;
};

}  // namespace quillow
