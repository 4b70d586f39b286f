/*
 * Builds the statistics card once, hidden, and refills it from the stored play record on each
 * opening. ShowStatistics runs Fill and then Show; Fill rewrites the fixed bars, counts and day
 * labels in place, sets the text lines, and ends with DrawSteps, which replaces the endless
 * chart's panels since their number changes with the record. Building and filling are tied by
 * index: entry i of the bars, counts and labels is the same day, oldest first and today last.
 * Filling tests each widget reference before using it, so a missing widget is skipped while the
 * rest is still updated.
 */
#include "screens/popup_statistics.h"

#include <algorithm>
#include <string>

#include "generation/daily_board.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/data.h"
#include "progress/player_stats.h"
#include "screens/daily_calendar.h"
#include "screens/fit_to_canvas.h"
#include "screens/layout_helpers.h"
#include "screens/statistics_chart.h"
#include "screens/ui_kit.h"

namespace quillow {

namespace {

constexpr float kChartWidth = 860.f;
// Also the baseline of the chart: tracks and bars stand on it, and Fill adds it to a bar's height
// to place the count, so building and filling must use the same value.
constexpr float kLabelBand = 40.f;  // the day numbers under the bars
// Serves as the least width of a step too, see DrawSteps.
constexpr float kStepLine = 6.f;    // the endless chart's line

// Month and day without the year. The month counts from 1 and the table from 0, hence the
// subtraction.
std::string ShortDate(int day) {
    static const char* const kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const DailyDate d = DateFromDayNumber(day);
    return std::string(kMonths[d.month - 1]) + " " + std::to_string(d.day);
}

// 12345 -> "12,345": a best is read at a glance.
std::string Grouped(int n) {
    std::string digits = std::to_string(n), out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before digit i when the digits still to come are a multiple of three: in
        // 12345 that is i = 2, with three left. Excluding i = 0 keeps 123 from becoming ",123".
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

// Only exactly 1 takes the singular, so 0 reads as plural. The two forms are passed whole because
// they may differ by more than an ending, as "level" and "different levels" do.
std::string Plural(int n, const char* one, const char* many) {
    return Grouped(n) + " " + (n == 1 ? one : many);
}

// Passes null through, so callers need just one test on the result.
RectTransform* RectOf(Component* c) {
    return c ? c->GetComponent<RectTransform>() : nullptr;
}

}  // namespace

// The fill comes first so that the popup already holds current figures when Show runs.
void PopupStatistics::ShowStatistics() {
    Fill();
    Show();
}

void PopupStatistics::OnButtonClose() {
    HideFx();
}

// The day number is read once and handed on, so bars, labels and the endless chart agree on which
// day is today even if the date changes during the fill.
void PopupStatistics::Fill() {
    const int today = PlayerStats::Today();
    const std::vector<DayClears> perDay = PlayerStats::ClearsPerDay();
    // Heights and counts are both indexed up to kDays below without a size check, so each must
    // hold kDays entries in the same order, oldest first.
    const std::vector<float> heights = ClearBarHeights(perDay, today, kDays, kBarHeight);
    const std::vector<int> counts = ClearCounts(perDay, today, kDays);
    bool anyRecent = false;
    for (int i = 0; i < kDays && i < int(bars.size()); ++i) {
        // With 14 days, i = 0 is today - 13 and i = 13 is today.
        const int day = today - kDays + 1 + i;
        if (Image* bar = bars[size_t(i)].get()) {
            // A day of zero height has its bar switched off, leaving just the track behind it.
            bar->gameObject()->SetActive(heights[size_t(i)] > 0.f);
            bar->color = i == kDays - 1 ? todayColor : barColor;
            if (RectTransform* rt = RectOf(bar)) rt->sizeDelta.y = heights[size_t(i)];
        }
        // The count rides on top of its bar: a bar 100 high puts it at 40 + 100 = 140. A day with
        // no clears shows a blank rather than a 0, which would repeat along an idle fortnight.
        if (Text* t = i < int(barCounts.size()) ? barCounts[size_t(i)].get() : nullptr) {
            t->text = counts[size_t(i)] > 0 ? std::to_string(counts[size_t(i)]) : std::string();
            if (RectTransform* rt = RectOf(t))
                rt->SetAnchoredPosition(Vector2(rt->anchoredPosition().x, kLabelBand + heights[size_t(i)]));
        }
        if (Text* t = i < int(dayLabels.size()) ? dayLabels[size_t(i)].get() : nullptr) {
            t->text = std::to_string(DateFromDayNumber(day).day);
        }
        anyRecent = anyRecent || counts[size_t(i)] > 0;
    }

    // The total covers the whole record while anyRecent covers just the charted days, which lets
    // the empty chart tell a new player from one who has been away.
    const int total = PlayerStats::TotalClears();
    const std::vector<LevelClear> recent = PlayerStats::RecentClears();
    if (Text* t = clearsEmpty.get()) {
        t->gameObject()->SetActive(!anyRecent);
        t->text = total == 0 ? "No levels cleared yet" : "No levels cleared in the last two weeks";
    }
    if (Text* t = totalLine.get()) {
        const Data* data = Data::Instance;
        // Without a Data instance this stays 0, and the line below then drops its second half
        // instead of claiming zero levels.
        const int different = data ? int(data->completeLevel.size()) : 0;
        // A total of 1200 over 3 levels reads "Cleared 1,200 times, 3 different levels".
        t->text = total == 0
                      ? "Clear a level to start your record"
                      : "Cleared " + Plural(total, "time", "times") +
                            (different > 0 ? ", " + Plural(different, "level", "different levels") : "");
    }
    if (Text* t = timeLine.get()) {
        // The empty test also guards back(), which needs at least one entry. The newest clear must
        // be last in the list. Levels are stored from 0 and shown from 1, so a stored 4 reads
        // "level 5".
        t->text = recent.empty() ? std::string()
                                 : "Time per level: median " + DailyTimeText(MedianTenths(recent)) +
                                       ", last " + DailyTimeText(recent.back().tenths) + " (level " +
                                       std::to_string(recent.back().level + 1) + ")";
    }
    DrawSteps(today);
}

void PopupStatistics::DrawSteps(int today) {
    for (ObjectRef<GameObject>& ref : stepObjects_)
        if (GameObject* go = ref.get()) {
            go->SetActive(false);  // gone from this frame's picture already
            Destroy(go);
        }
    // The list holds just the panels made below, so the empty-chart label, a child of the same
    // area, survives each redraw.
    stepObjects_.clear();
    // Expected oldest first: the last entry gives the current best for the title, the first one
    // the date at the left end.
    const std::vector<EndlessBest> bests = PlayerStats::EndlessBests();
    // The highest best stands a little below the top, so its line is drawn whole.
    const std::vector<BestStep> steps = EndlessBestSteps(bests, today, kBestWidth, kBestHeight * 0.9f);
    steps_ = int(steps.size());
    if (Text* t = bestTitle.get())
        t->text = bests.empty() ? "Endless best" : "Endless best " + Grouped(bests.back().score);
    if (Text* t = bestEmpty.get()) t->gameObject()->SetActive(bests.empty());
    if (Text* t = bestFrom.get()) t->text = bests.empty() ? std::string() : ShortDate(bests.front().day);
    if (Text* t = bestTo.get()) t->text = bests.empty() ? std::string() : "Today";
    Transform* area = bestArea.get();
    // The texts and the step count are already up to date here; without the area just the panels
    // are left out.
    if (!area) return;
    for (size_t i = 0; i < steps.size(); ++i) {
        const BestStep& s = steps[i];
        // A step narrower than the line is widened to it so that it stays visible: from 500 to 502
        // it is drawn 6 wide.
        const float w = std::max(s.x1 - s.x0, kStepLine);
        // The area under the best, then its edge: the top and the rise from the step before.
        Image* fill = UiKit::Panel(area, "StepFill", {Vector2(w, s.y), Vector2(s.x0, 0), UiBox::kBottomLeft},
                                   stepFill, 0.f);
        Image* top = UiKit::Panel(
            area, "StepTop", {Vector2(w, kStepLine), Vector2(s.x0, s.y - kStepLine / 2), UiBox::kBottomLeft},
            stepLine, 0.f);
        stepObjects_.push_back(fill->gameObject());
        stepObjects_.push_back(top->gameObject());
        // The first step rises from the chart's floor.
        const float below = i > 0 ? steps[i - 1].y : 0.f;
        // Half a line is added at both ends so the corners close. From 40 up to 90 the rise starts
        // at 37 and is 56 high, ending at 93, level with the upper edge of the top line.
        Image* rise = UiKit::Panel(area, "StepRise",
                                   {Vector2(kStepLine, s.y - below + kStepLine),
                                    Vector2(s.x0 - kStepLine / 2, below - kStepLine / 2), UiBox::kBottomLeft},
                                   stepLine, 0.f);
        stepObjects_.push_back(rise->gameObject());
    }
}

// Returns the popup inactive and without figures; ShowStatistics supplies them. The card's 980 by
// 1000 size is repeated in the FitToCanvas rect, centred as -490 and -500, so the two must change
// together.
PopupStatistics* BuildPopupStatistics(GameObject* canvas, const UiKit& kit) {
    const UiStyle& look = kit.style;
    GameObject* root = GameObject::Create("PopupStatistics", canvas->transform());
    kit.Backdrop(root);
    root->AddComponent<CanvasGroup>();
    PopupStatistics* screen = root->AddComponent<PopupStatistics>();
    // The close button's callback holds this reference instead of the raw pointer, so a press
    // after the popup is gone does nothing.
    ObjectRef<PopupStatistics> ref(screen);
    GameObject* safe = UiKit::Layer(root->transform(), "Safe");
    root->AddComponent<SafeAreaFitter>()->SafeAreaTransform = safe->GetComponent<RectTransform>();
    // The colours are kept on the screen because Fill and DrawSteps use them later, when the kit
    // is not at hand.
    screen->barColor = look.accent;
    screen->todayColor = look.go;
    screen->stepFill = Color(look.highlight.r, look.highlight.g, look.highlight.b, 0.22f);
    screen->stepLine = look.highlight;

    // No taller than the smallest canvas side (1080 units), so a landscape window shows it whole.
    Image* card = kit.Card(safe->transform(), "Card", {Vector2(980, 1000)}, 48.f);
    // A short wide window (or a small one) shrinks the whole card rather than cutting it.
    card->gameObject()->AddComponent<FitToCanvas>()->content = Rect{-490.f, -500.f, 980.f, 1000.f};
    Transform* c = card->transform();
    Image* band = UiKit::Panel(c, "Band", {Vector2(980, 130), Vector2(0), UiBox::kTop}, look.band, 48.f);
    UiKit::Label(band->transform(), "Title", {Vector2(700, 130)}, look.titleSize * 0.8f,
                 look.InkOn(look.band), "Statistics")
        ->wrap = false;
    kit.RoundButton(c, "BtnClose", {Vector2(90), Vector2(-20, -20), UiBox::kTopRight}, look.home, "\u2715",
                    look.smallGlyphSize * 0.8f, [ref] {
                        if (PopupStatistics* p = ref.get()) p->OnButtonClose();
                    });

    // Levels cleared per day: a track for each of the last 14 days, its bar, its count above and
    // the day of the month below.
    UiKit::Label(c, "ClearsTitle", {Vector2(900, 50), Vector2(0, -150), UiBox::kTop}, look.bodySize * 0.75f,
                 look.cardInk, "Levels cleared, last 14 days")
        ->wrap = false;
    // The last 40 units leave room above a full bar for its count, which is 36 high.
    constexpr float kChartHeight = kLabelBand + PopupStatistics::kBarHeight + 40.f;
    Image* chart =
        UiKit::Panel(c, "ClearsChart", {Vector2(kChartWidth, kChartHeight), Vector2(0, -205), UiBox::kTop},
                     Color::Clear(), 0.f);
    Transform* ch = chart->transform();
    // Each day gets 860 / 14, about 61 units, of which the bar takes about 38 and the rest is the
    // gap.
    const float slot = kChartWidth / PopupStatistics::kDays;
    const float barWidth = slot * 0.62f;
    const Color track(look.quiet.r, look.quiet.g, look.quiet.b, 1.f);
    for (int i = 0; i < PopupStatistics::kDays; ++i) {
        // Positions are measured from the chart's middle, so the slot centres run from about -399
        // to 399.
        const float x = (i + 0.5f) * slot - kChartWidth / 2;
        // Made before the bar so that the bar is drawn over it.
        UiKit::Panel(ch, "Track",
                     {Vector2(barWidth, PopupStatistics::kBarHeight), Vector2(x, kLabelBand), UiBox::kBottom},
                     track, barWidth / 2);
        // Starts with no height; Fill sets the height and the colour.
        Image* bar = UiKit::Panel(ch, "Bar", {Vector2(barWidth, 0), Vector2(x, kLabelBand), UiBox::kBottom},
                                  look.accent, barWidth / 2);
        Text* count = UiKit::Label(ch, "Count", {Vector2(slot, 36), Vector2(x, kLabelBand), UiBox::kBottom},
                                   look.captionSize * 0.85f, look.cardInk);
        count->wrap = false;
        Text* day = UiKit::Label(ch, "Day", {Vector2(slot, kLabelBand), Vector2(x, 0), UiBox::kBottom},
                                 look.captionSize * 0.8f, look.cardInk);
        day->wrap = false;
        // All three lists grow together, one entry per day, which keeps their indices matched for
        // Fill.
        screen->bars.push_back(bar);
        screen->barCounts.push_back(count);
        screen->dayLabels.push_back(day);
    }
    Text* empty = UiKit::Label(ch, "ClearsEmpty",
                               {Vector2(kChartWidth, 80), Vector2(0, kLabelBand + 60), UiBox::kBottom},
                               look.bodySize * 0.75f, look.cardInk, "No levels cleared yet");
    screen->clearsEmpty = empty;

    screen->totalLine = UiKit::Label(c, "Total", {Vector2(900, 50), Vector2(0, -520), UiBox::kTop},
                                     look.bodySize * 0.72f, look.cardInk);
    screen->timeLine = UiKit::Label(c, "Times", {Vector2(900, 50), Vector2(0, -575), UiBox::kTop},
                                    look.bodySize * 0.72f, look.cardInk);
    UiKit::Panel(c, "Rule", {Vector2(840, 4), Vector2(0, -640), UiBox::kTop},
                 Color(look.cardInk.r, look.cardInk.g, look.cardInk.b, 0.12f), 2.f);

    // The endless best over time: a step up on each day it rose, from its first day to today.
    screen->bestTitle = UiKit::Label(c, "BestTitle", {Vector2(900, 50), Vector2(0, -660), UiBox::kTop},
                                     look.bodySize * 0.75f, look.cardInk, "Endless best");
    Image* area = UiKit::Panel(
        c, "BestChart",
        {Vector2(PopupStatistics::kBestWidth, PopupStatistics::kBestHeight), Vector2(0, -730), UiBox::kTop},
        Color(look.quiet.r, look.quiet.g, look.quiet.b, 0.6f), 0.f);
    // DrawSteps parents its panels here, in coordinates from the area's bottom left corner.
    screen->bestArea = area->transform();
    screen->bestEmpty =
        UiKit::Label(area->transform(), "BestEmpty", {Vector2(PopupStatistics::kBestWidth, 80)},
                     look.bodySize * 0.72f, look.cardInk, "No endless score yet");
    screen->bestFrom = UiKit::Label(c, "BestFrom", {Vector2(300, 40), Vector2(80, -910), UiBox::kTopLeft},
                                    look.captionSize * 0.85f, look.cardInk);
    screen->bestFrom->alignment = TextAnchor::MiddleLeft;
    screen->bestTo = UiKit::Label(c, "BestTo", {Vector2(300, 40), Vector2(-80, -910), UiBox::kTopRight},
                                  look.captionSize * 0.85f, look.cardInk);
    screen->bestTo->alignment = TextAnchor::MiddleRight;
    root->SetActive(false);
    return screen;
}

}  // namespace quillow
