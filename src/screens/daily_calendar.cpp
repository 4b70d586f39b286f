/*
 * Draws one month of daily results as a grid and offers today's board, or the reason it is locked.
 * BuildDailyCalendar creates the widgets once and stores references to them; after that Fill
 * rewrites their texts and colours from today_, the shown month, the lock and DailyRecords.
 * ShowDay sets that state, fills and shows the screen, while the arrows change the month alone
 * through ShowMonth. Today and the shown month are separate, so browsing moves neither the streak
 * nor the day that Play starts. The play and closed callbacks may be left unset.
 */
#include "screens/daily_calendar.h"

#include <algorithm>
#include <string>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "screens/layout_helpers.h"
#include "screens/ui_kit.h"

namespace quillow {

namespace {

const char* const kMonthNames[12] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};

std::string Days(int n) {
    return std::to_string(n) + (n == 1 ? " day" : " days");
}

}  // namespace

// The weekday of the 1st is the number of blank cells before it, Monday counting as 0. A month
// starting on a Wednesday has day 1 in cell 2 and day 31 in cell 32; even a 31-day month starting
// on a Sunday ends in cell 36, inside kCells.
int DailyCalendar::CellOf(int year, int month, int day) {
    return WeekdayOf({year, month, 1}) + day - 1;
}

void DailyCalendar::ShowDay(const DailyDate& today, const std::optional<DailyRecords::Outcome>& result,
                            const std::optional<DailyDate>& resultDate, const std::string& lockNote) {
    today_ = today;
    // The month follows the cleared puzzle's date when there is one, so a clear of the 31st shows
    // its own month even if today is already the 1st.
    const DailyDate shown = resultDate.value_or(today);
    year_ = shown.year;
    month_ = shown.month;
    lockNote_ = lockNote;
    locked_ = !lockNote.empty();
    Fill();
    // This must come after Fill, which has just written today's best or the lock note into the
    // same line. The clear's text lasts until the next Fill, so stepping to another month puts
    // today's line back; while locked, the note stays.
    if (Text* t = resultLine.get()) {
        if (result && resultDate && !locked_) {
            std::string line = FormatDailyDate(*resultDate) + (result->newBest ? ": new best " : ": best ") +
                               DailyTimeText(result->best.tenths) + ", " +
                               std::to_string(result->best.wrongTaps) +
                               (result->best.wrongTaps == 1 ? " wrong tap" : " wrong taps");
            t->text = line;
        }
    }
    Show();
}

void DailyCalendar::ShowMonth(int year, int month) {
    year_ = year;
    month_ = month;
    Fill();
}

void DailyCalendar::Fill() {
    const std::vector<int> solved = DailyRecords::SolvedDaysOf(year_, month_);
    const int first = CellOf(year_, month_, 1);
    const int count = DaysInMonth(year_, month_);
    // Day numbers put dates from different months and years in one order, so the today and future
    // tests hold for whichever month is shown.
    const int64_t todayNumber = DayNumber(today_);
    for (int i = 0; i < kCells && i < int(cells.size()); ++i) {
        // Inverts CellOf. With first = 2, cell 0 gives day -1 and cell 2 gives day 1; values below
        // 1 or above count are blank cells.
        const int day = i - first + 1;
        const bool inMonth = day >= 1 && day <= count;
        const bool isSolved = inMonth && std::find(solved.begin(), solved.end(), day) != solved.end();
        const bool isToday = inMonth && DayNumber({year_, month_, day}) == todayNumber;
        const bool future = inMonth && DayNumber({year_, month_, day}) > todayNumber;
        if (Image* cell = cells[size_t(i)].get()) {
            // The order decides: a solved today takes the solved colour. The fade for future days
            // then changes the alpha of this cell's copy, which is assigned afresh on every Fill
            // and so doesn't fade further.
            cell->color = !inMonth ? emptyColor : isSolved ? solvedColor : isToday ? todayColor : dayColor;
            if (future) cell->color.a *= 0.45f;
        }
        if (Text* label = i < int(cellLabels.size()) ? cellLabels[size_t(i)].get() : nullptr) {
            label->text = inMonth ? std::to_string(day) : std::string();
            label->color = isSolved || isToday ? solvedInk : dayInk;
        }
    }
    if (Text* t = monthLabel.get())
        t->text = std::string(kMonthNames[month_ - 1]) + " " + std::to_string(year_);
    if (Text* t = streakLine.get())
        t->text =
            "Streak " + Days(DailyRecords::Streak(today_)) + "   Longest " + Days(DailyRecords::BestStreak());
    if (Text* t = resultLine.get()) {
        // Looks up today_ and not the shown month, in step with the Play button, which starts
        // today's board from any month.
        const std::optional<DailyResult> best = DailyRecords::Best(today_);
        // A locked puzzle says when it opens, whichever month is shown.
        t->text = locked_ ? lockNote_
                  : best  ? "Today: best " + DailyTimeText(best->tenths) + ", " +
                               std::to_string(best->wrongTaps) +
                               (best->wrongTaps == 1 ? " wrong tap" : " wrong taps")
                         : "Today's puzzle is waiting";
    }
    if (Button* b = playButton.get()) b->gameObject()->SetActive(!locked_);
    if (Text* t = playCaption.get()) t->text = DailyRecords::Best(today_) ? "Play again" : "Play today";
}

void DailyCalendar::OnButtonPlay() {
    if (locked_) return;
    // Copied before anything else runs, so the callback gets the day that was offered even if it
    // leads to another ShowDay, which overwrites today_.
    const DailyDate day = today_;
    Hide();
    if (play) play(day);
}

void DailyCalendar::OnButtonClose() {
    HideFx();
    if (closed) closed();
}

bool DailyCalendar::OnBack() {
    OnButtonClose();
    return true;
}

std::string DailyTimeText(int tenths) {
    // Integer division drops the smaller units: 653 tenths give 1 minute, 65 % 60 = 5 seconds
    // padded to "05", and 3 tenths, so "1:05.3". Minutes are not wrapped into hours: 36000 gives
    // "60:00.0".
    return std::to_string(tenths / 600) + ":" + (((tenths / 10) % 60) < 10 ? "0" : "") +
           std::to_string((tenths / 10) % 60) + "." + std::to_string(tenths % 10);
}

DailyCalendar* BuildDailyCalendar(GameObject* canvas, const UiKit& kit) {
    const UiStyle& look = kit.style;
    GameObject* root = GameObject::Create("DailyCalendar", canvas->transform());
    kit.Backdrop(root);
    root->AddComponent<CanvasGroup>();
    DailyCalendar* screen = root->AddComponent<DailyCalendar>();
    // The button callbacks capture this reference and test it on every press, instead of holding
    // the raw pointer.
    ObjectRef<DailyCalendar> ref(screen);
    GameObject* safe = UiKit::Layer(root->transform(), "Safe");
    root->AddComponent<SafeAreaFitter>()->SafeAreaTransform = safe->GetComponent<RectTransform>();

    // No taller than the smallest canvas side (1080 units), so a landscape window shows it whole.
    Transform* c = kit.Card(safe->transform(), "Card", {Vector2(980, 1040)}, 48.f)->transform();
    Image* band = UiKit::Panel(c, "Band", {Vector2(980, 130), Vector2(0), UiBox::kTop}, look.band, 48.f);
    UiKit::Label(band->transform(), "Title", {Vector2(700, 130)}, look.titleSize * 0.8f, look.buttonInk,
                 "Daily puzzle")
        ->wrap = false;
    kit.RoundButton(c, "BtnClose", {Vector2(90), Vector2(-20, -20), UiBox::kTopRight}, look.home, "\u2715",
                    look.smallGlyphSize * 0.8f, [ref] {
                        if (DailyCalendar* p = ref.get()) p->OnButtonClose();
                    });

    // The month and its arrows.
    Text* month = UiKit::Label(c, "Month", {Vector2(560, 80), Vector2(0, -145), UiBox::kTop},
                               look.headingSize * 0.8f, look.cardInk, "January 2027");
    month->wrap = false;
    screen->monthLabel = month;
    // Makes the handler for one arrow. It reads the month at the time of the press, so repeated
    // presses add up, and it carries over the year: December 2026 plus 1 gives month 13, which
    // becomes January 2027.
    auto step = [ref](int by) {
        return [ref, by] {
            DailyCalendar* p = ref.get();
            if (!p) return;
            int m = p->Month() + by, y = p->Year();
            if (m < 1) m = 12, --y;
            if (m > 12) m = 1, ++y;
            // A step outside these years is ignored and the shown month stays.
            if (y >= 2000 && y <= 9999) p->ShowMonth(y, m);
        };
    };
    kit.RoundButton(c, "BtnPrevMonth", {Vector2(80), Vector2(-380, -145), UiBox::kTop}, look.accent, "\u25c0",
                    look.smallGlyphSize * 0.6f, step(-1));
    kit.RoundButton(c, "BtnNextMonth", {Vector2(80), Vector2(380, -145), UiBox::kTop}, look.accent, "\u25b6",
                    look.smallGlyphSize * 0.6f, step(+1));

    // Seven columns, Monday first; six rows of days.
    constexpr float kCellW = 112.f, kCellH = 80.f, kGapX = 124.f, kGapY = 88.f;
    const char* const weekdays[7] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
    for (int col = 0; col < 7; ++col)
        UiKit::Label(c, "Weekday", {Vector2(kCellW, 40), Vector2((col - 3) * kGapX, -230), UiBox::kTop},
                     look.captionSize, look.cardInk, weekdays[col])
            ->wrap = false;
    screen->solvedColor = look.go;
    screen->todayColor = look.accent;
    screen->dayColor = look.quiet;
    screen->emptyColor = Color::Clear();
    screen->solvedInk = look.buttonInk;
    screen->dayInk = look.cardInk;
    // The cells are stored row by row, in the order CellOf counts them, and cells and cellLabels
    // must stay parallel because Fill uses one index for both. Column 3 is centred at x = 0, with
    // columns 0 and 6 at -372 and 372. Row 5 starts at -715 and, being 80 high, ends at -795,
    // where the streak line begins, so taller rows would need the lines below moved.
    for (int i = 0; i < DailyCalendar::kCells; ++i) {
        const int col = i % 7, row = i / 7;
        Image* cell = UiKit::Panel(
            c, "Day", {Vector2(kCellW, kCellH), Vector2((col - 3) * kGapX, -275 - row * kGapY), UiBox::kTop},
            look.quiet, 24.f);
        Text* label = UiKit::Label(cell->transform(), "DayNumber", {Vector2(kCellW, kCellH)},
                                   look.bodySize * 0.8f, look.cardInk);
        label->wrap = false;
        screen->cells.push_back(cell);
        screen->cellLabels.push_back(label);
    }

    screen->streakLine = UiKit::Label(c, "Streak", {Vector2(900, 46), Vector2(0, -795), UiBox::kTop},
                                      look.bodySize * 0.8f, look.cardInk);
    screen->resultLine = UiKit::Label(c, "Result", {Vector2(900, 46), Vector2(0, -845), UiBox::kTop},
                                      look.bodySize * 0.8f, look.highlight);
    Button* play = kit.PillButton(c, "BtnPlay", {Vector2(440, 100), Vector2(0, 24), UiBox::kBottom}, look.go,
                                  "Play today", look.buttonSize, [ref] {
                                      if (DailyCalendar* p = ref.get()) p->OnButtonPlay();
                                  });
    screen->playButton = play;
    // The caption is the pill's own text, kept so that Fill can switch it between "Play today" and
    // "Play again".
    screen->playCaption = play->gameObject()->GetComponentInChildren<Text>(true);
    root->SetActive(false);
    return screen;
}

}  // namespace quillow
