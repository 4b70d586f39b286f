/*
 * Runs one dated puzzle on the level controller's shared board. Play refuses or builds first and
 * only then swaps the board in; from there Update counts the seconds and the tap subscription
 * counts the mistakes. DailyCleared stores the result and raises clearedPending_, and the next
 * Update turns that into the calendar with the outcome. playing_ holds the date in play: the
 * timer, the tap count, the label and the clear all test it, so resetting it stops them together.
 */
#include "modes/daily/daily_mode.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "core/level_controller.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "progress/data.h"
#include "progress/string_format.h"
#include "screens/daily_calendar.h"

namespace quillow {

void DailyMode::Awake() {
    // A second instance leaves before subscribing, so Instance stays with the first and a tap is
    // not counted twice.
    if (Instance) return;
    Instance = this;
    bumped_ = BoardEvents::Main().blockBumped.Subscribe([this](const BlockBumped& bumped) {
        // A tap on a blocked block during play; nudges by a leaving block are no taps.
        const LevelController* lc = level.get();
        if (!bumped.byContact && playing_ && lc && lc->daily && lc->started) ++wrongTaps_;
    });
}

void DailyMode::OnDestroy() {
    if (Instance == this) Instance = nullptr;
    // The board's hook is cleared only while it still points here; left set, it would lead to a
    // destroyed object.
    if (LevelController* lc = level.get(); lc && lc->dailyHook == this) lc->dailyHook = nullptr;
}

DailyDate DailyMode::Today() {
    LocalDateTime now{};
    if (const Data* data = Data::Instance) now = data->today;
    // A default value means that no date has been set yet, so the local clock fills in, cut to its
    // day.
    if (now == LocalDateTime{}) now = StringFormat::DateOnly(StringFormat::LocalNow());
    return DateFromDayNumber(std::chrono::floor<std::chrono::days>(now).time_since_epoch().count());
}

bool DailyMode::Unlocked() {
    const Data* data = Data::Instance;
    if (!data) return true;
    const std::vector<int>& open = data->unlockedLevels;
    return std::find(open.begin(), open.end(), kOpensWithLevel) != open.end();
}

// The lock is tested before the date, so a locked player gets the lock as the reason even for a
// day still to come. Past days and today pass.
std::string DailyMode::Refusal(const DailyDate& date) {
    if (!Unlocked())
        return "the daily puzzle is locked (it opens with level " + std::to_string(kOpensWithLevel + 1) + ")";
    const DailyDate today = Today();
    if (DayNumber(date) > DayNumber(today))
        return "the daily puzzle of " + FormatDailyDate(date) + " is not out yet (today is " +
               FormatDailyDate(today) + ")";
    return {};
}

std::string DailyMode::Play(const DailyDate& date) {
    LevelController* lc = level.get();
    if (!lc) return "the game has no board";
    if (std::string why = Refusal(date); !why.empty()) return why;
    std::string error;
    const std::optional<DailyBoard> board = BuildDailyBoard(date, &error);
    if (!board) {
        LogError("Daily puzzle: " + error);
        return error;
    }
    // The old board goes from here on, which is why the refusals and the build come first. A later
    // failure has to bring a numbered level back.
    lc->ClearAllBlock(false);
    GameFlow* gc = flow.get();
    if (gc) {
        gc->SetActiveBtnLevel2(false);
        gc->SetActiveFeatureBtn(false);
    }
    lc->havePuzzle = false;
    lc->daily = true;
    if (!lc->GetLevelFromString(board->line, false)) {
        // Cannot happen for a board the validator passed; the numbered level comes back.
        LogError("Daily puzzle " + FormatDailyDate(date) + " cannot be played: " + lc->ReadError());
        BackToLevels();
        return "the board of " + FormatDailyDate(date) + " cannot be played";
    }
    // Set before the load and again after it, so the flag stands whatever the load does to it.
    lc->daily = true;
    playing_ = date;
    seconds_ = 0.f;
    wrongTaps_ = 0;
    shownSecond_ = -1;
    // Drops a result still waiting from an earlier clear; the next Update would open its calendar
    // over the new board.
    clearedPending_ = false;
    Log("Daily puzzle " + FormatDailyDate(date) + " (seed " + std::to_string(board->seed) + ", attempt " +
        std::to_string(board->attempt) + ")");
    ShowLabel();
    return {};
}

void DailyMode::Replay() {
    if (playing_) Play(*playing_);
}

void DailyMode::AttachCalendar(DailyCalendar& screen) {
    calendar = &screen;
    // The callbacks look the mode up at each call instead of keeping `this`, so they do nothing
    // once it is gone.
    ObjectRef<DailyMode> self(this);
    screen.play = [self](const DailyDate& date) {
        DailyMode* mode = self.get();
        if (!mode) return;
        if (std::string why = mode->Play(date); !why.empty()) LogWarning("Daily puzzle not started: " + why);
    };
    // Closed over a cleared daily board: the numbered levels come back. Over a board in play
    // (opened from home) play goes on.
    screen.closed = [self] {
        DailyMode* mode = self.get();
        const LevelController* lc = mode ? mode->level.get() : nullptr;
        if (lc && lc->daily && !mode->Playing()) mode->BackToLevels();
    };
}

void DailyMode::ShowCalendar() {
    DailyCalendar* screen = calendar.get();
    if (!screen) return;
    const std::string note = Unlocked() ? std::string() : Refusal(Today());
    screen->ShowDay(Today(), std::nullopt, std::nullopt, note);
}

void DailyMode::BackToLevels() {
    BackToNumberedLevels(level.get(), flow.get());
}

void DailyMode::Update() {
    const LevelController* lc = level.get();
    if (clearedPending_) {
        clearedPending_ = false;
        if (DailyCalendar* screen = calendar.get(); screen && clearedDate_)
            screen->ShowDay(Today(), lastOutcome_, clearedDate_);
        return;
    }
    if (!playing_ || !lc || !lc->daily || !lc->started) return;
    seconds_ += Time::deltaTime();
    // Redrawn only when the whole second changes: 59.98 still shows 59, 60.01 gives 60 and a new
    // label.
    if (int(seconds_) != shownSecond_) ShowLabel();
}

void DailyMode::ShowLabel() {
    if (!playing_) return;
    shownSecond_ = int(seconds_);
    char clock[32];
    // Minutes do not roll over into hours: 125.7 s reads 2:05 and 3725 s reads 62:05.
    std::snprintf(clock, sizeof clock, "%d:%02d", shownSecond_ / 60, shownSecond_ % 60);
    // Short enough for the narrowest window's top bar: the day is named only when not today's.
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::string text = *playing_ == Today()
                           ? std::string("Daily")
                           : std::string(kMonths[playing_->month - 1]) + " " + std::to_string(playing_->day);
    text += std::string(" ") + clock;
    if (wrongTaps_ > 0) text += " \u2716" + std::to_string(wrongTaps_);
    if (GameFlow* gc = flow.get()) gc->ShowLevelLabel(text);
}

void DailyMode::DailyCleared() {
    if (!playing_) return;
    // Rounds to the nearest tenth: 83.27 s gives 832.7 + 0.5, cut to 833 tenths.
    const DailyResult result{int(seconds_ * 10.f + 0.5f), wrongTaps_};
    // Inside the level end's commit: the day's record lands with it.
    lastOutcome_ = DailyRecords::RecordClear(*playing_, result, Today());
    // Kept apart because playing_ is reset below, while the calendar still needs the date in the
    // next Update.
    clearedDate_ = playing_;
    Log("Daily puzzle " + FormatDailyDate(*playing_) + " solved in " + DailyTimeText(result.tenths) +
        " with " + std::to_string(result.wrongTaps) + " wrong taps (streak " +
        std::to_string(lastOutcome_->streak) + ")");
    playing_.reset();
    clearedPending_ = true;  // the calendar comes on the next frame, after the commit
}

void DailyMode::DailyBoardEmptied() {
    // Ends the play without a record; the last outcome stays as it was.
    playing_.reset();
}

}  // namespace quillow
