/*
 * Fills a tabbed, scrolling list with one entry per level and starts the level whose entry is
 * pressed. BuildPopupLevel makes the empty frame and stores a factory in levelItem; BuildEntries
 * later runs that factory once, from Start or Show, whichever comes first. Each Show then has the
 * entries re-read the progress store and scrolls to the level in play. Update turns keys, wheel
 * and drags into SetScroll calls, which act on the tab held in `tab`, so a tab has to be selected
 * before it is scrolled. A press on an entry ends in LevelItem::OnButtonLevel.
 */
#include "screens/popup_level.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/game_flow.h"
#include "core/level_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/data.h"
#include "screens/layout_helpers.h"
#include "screens/popup_level_art.h"
#include "screens/ui_kit.h"

namespace quillow {

namespace {

// First level index of each tab; the last tab runs to the level count.
constexpr int kTabStart[PopupLevel::kTabs + 1] = {0, 30, 70, 1 << 30};
constexpr float kDragStart = 12.f;   // pixels a press moves before it scrolls instead of tapping
constexpr float kWheelStep = 160.f;  // canvas units per wheel notch

// Without a progress store every level counts as locked.
bool Unlocked(int id) {
    const Data* d = Data::Instance;
    return d && std::find(d->unlockedLevels.begin(), d->unlockedLevels.end(), id) != d->unlockedLevels.end();
}

bool Cleared(int id) {
    const Data* d = Data::Instance;
    return d && std::find(d->completeLevel.begin(), d->completeLevel.end(), id) != d->completeLevel.end();
}

// Index 0 is the locked colour and 1 the playable one. The store's list is used as far as it
// reaches: with a single colour in it, 0 takes that colour and 1 falls back to the dark blue here.
Color StatusColor(int i) {
    const Data* d = Data::Instance;
    if (d && i < int(d->textStatusColors.size())) return d->textStatusColors[size_t(i)];
    return i ? Color(0.20f, 0.25f, 0.37f, 1.f) : Color(0.6f, 0.64f, 0.71f, 1.f);
}

}  // namespace

// ---- LevelItem ----

void LevelItem::Refresh() {
    const bool open = Unlocked(Id);
    // A level listed as complete but not as unlocked gets the lock and no tick. The order of the
    // tests below matters too: locked beats current, and current beats cleared.
    const bool cleared = open && Cleared(Id);
    look = !open                              ? Look::Locked
           : Id == PopupLevel::CurrentLevel() ? Look::Current
           : cleared                          ? Look::Cleared
                                              : Look::Open;
    // A cleared level in play keeps its tick under the highlight.
    if (GameObject* t = tick.get()) t->SetActive(cleared);
    if (GameObject* l = lock.get()) l->SetActive(!open);
    if (Image* f = face.get())
        f->color = look == Look::Current ? currentColor : look == Look::Locked ? lockedColor : faceColor;
    if (Text* t = levelTxt.get())
        t->color = look == Look::Current ? currentInk : look == Look::Locked ? lockedInk : labelInk;
    for (auto& b : btnPlays)
        if (b) b->interactable = open;
    if (Text* t = btnTxt.get()) {
        t->text = open ? "PLAY" : "LOCKED";
        t->color = StatusColor(open ? 1 : 0);
    }
    if (Button* b = button.get()) b->SetEnabled(open);
}

// Hides the list first, then leaves the running mode, then loads. At most one mode is left, the
// challenge being tested first; without a level controller only the endless test is made.
void LevelItem::OnButtonLevel() {
    if (!Unlocked(Id)) return;  // a locked entry cannot open its level, whoever asks
    // An entry is made at run time, so it finds the flow in its registration.
    GameFlow* gc = GameFlow::Instance;
    if (!gc) return;
    gc->HidePopupLevel();
    LevelController* lc = gc->Level();
    if (lc && lc->challenge)
        gc->LeaveChallenge();
    else if (gc->EndlessRunning())
        gc->LeaveEndless();
    gc->LoadLevel(Id);
}

// ---- PopupLevel ----

void PopupLevel::Start() {
    // Does nothing when Show has already built the entries.
    BuildEntries();
}

void PopupLevel::BuildEntries() {
    // A second pass would add every entry again and raise the views' lower edge by another 47
    // units.
    if (built_) return;
    built_ = true;
    // The builder puts the lower edge at -7, so it ends at 40 above the card's foot.
    for (auto& view : scrollView)
        if (RectTransform* v = view.get()) v->SetOffsetMin(v->offsetMin() + Vector2(0.f, 47.f));
    const LevelController* lc = LevelController::instance;
    // The controller's count wins over the scene value. With neither set the count is 0 and the
    // tabs stay empty.
    const int count = lc ? lc->maxLevel : maxLevel;
    for (int t = 0; t < kTabs; ++t) {
        RectTransform* box = content[size_t(t)].get();
        if (!box || !levelItem) continue;
        // With 45 levels the first tab stops at 30, the second holds ids 30 to 44, and the third
        // starts at 70 with an end of 45, so its loop makes nothing.
        const int end = std::min(count, kTabStart[t + 1]);
        for (int id = kTabStart[t]; id < end; ++id) {
            LevelItem* item = levelItem(box->transform(), id);
            if (!item) continue;
            // The factory hands the entry over inactive. Activating it leads to OnEnable and so to
            // Refresh, which looks the level up by Id, so Id has to be set before that.
            item->Id = id;
            if (Text* label = item->levelTxt.get()) label->text = "LEVEL " + std::to_string(id + 1);
            item->gameObject()->SetActive(true);
        }
        // Rounds up to whole rows: 15 entries in 5 columns give (15 + 4) / 5 = 3. The max keeps a
        // tab that starts beyond the last level at 0 rows rather than a negative number.
        const int rows = (std::max(end - kTabStart[t], 0) + columns - 1) / columns;
        // Three rows of 200 give 628. The extra 28 covers the 18 units by which MakeEntry shifts
        // the rows down. MaxScroll reads this height, so it must follow the row layout.
        box->sizeDelta.y = float(rows) * rowHeight + 28.f;
    }
    // The builder leaves all three views, markers and tab buttons active; this brings them down to
    // one tab.
    OnButtonSelect(tab);
}

// Moves the top edge of every tab's view, not just the one shown, so changing tab keeps the same
// layout. With the default values the line costs each view 100 units of height.
void PopupLevel::SetMessage(bool shown) {
    if (GameObject* m = clearedMessage.get()) m->SetActive(shown);
    // The entries start below the line while it shows, right under the tabs otherwise.
    for (auto& view : scrollView)
        if (RectTransform* v = view.get())
            v->SetOffsetMax(Vector2(v->offsetMax().x, shown ? clearedListTop : listTop));
}

// Takes the message line away first, since an earlier ShowAllCleared may have left it on. The
// entries must exist before the refresh and the scroll, so they are built here if Start has not
// done it.
void PopupLevel::Show() {
    SetMessage(false);
    SlidingScreen::Show();
    BuildEntries();
    // Each showing refreshes the entries (a level finished since the last one is open now).
    for (LevelItem* item : Items()) item->Refresh();
    // and opens on the level in play, wherever the list was left.
    if (const int current = CurrentLevel(); current >= 0 && Item(current)) ScrollTo(current);
}

// Entry ids start at 0, so -1 matches none: Refresh highlights nothing and Show leaves the scroll
// alone.
int PopupLevel::CurrentLevel() {
    const LevelController* lc = LevelController::instance;
    return lc ? lc->currentLevel : -1;
}

// The message has to come after Show, which switches it off. The views get shorter at that point,
// but the offset already set stays in range because the scroll limit can only grow.
void PopupLevel::ShowAllCleared() {
    Show();
    SetMessage(true);
}

// Ignores an id outside 0 to 2 and keeps the present tab. Each tab's scroll offset lives in its
// own content box, so a tab comes back where it was left.
void PopupLevel::OnButtonSelect(int id) {
    if (id < 0 || id >= kTabs) return;
    tab = id;
    for (int i = 0; i < kTabs; ++i) {
        if (GameObject* s = selected[size_t(i)].get()) s->SetActive(i == id);
        if (RectTransform* v = scrollView[size_t(i)].get()) v->gameObject()->SetActive(i == id);
        if (GameObject* b = btnSelect[size_t(i)].get()) b->SetActive(i != id);
    }
}

// Collects the entries afresh from the content boxes at each call, skipping children that carry no
// LevelItem.
std::vector<LevelItem*> PopupLevel::Items() const {
    std::vector<LevelItem*> all;
    for (const auto& box : content)
        if (RectTransform* b = box.get())
            for (Transform* child : b->transform()->children())
                if (LevelItem* item = child->GetComponent<LevelItem>()) all.push_back(item);
    return all;
}

// Gives null for an id with no entry, which Show uses to avoid scrolling to a level the list does
// not hold.
LevelItem* PopupLevel::Item(int id) const {
    for (LevelItem* item : Items())
        if (item->Id == id) return item;
    return nullptr;
}

// The content hangs from the view's top edge, so an offset of 0 is the start of the list and a
// larger one moves the content up.
float PopupLevel::Scroll() const {
    const RectTransform* box = content[size_t(tab)].get();
    return box ? box->anchoredPosition().y : 0.f;
}

// A first tab of 30 levels is 6 rows, 1228 units high; in a view of 800 it can scroll 428. Content
// shorter than its view gives 0.
float PopupLevel::MaxScroll() const {
    const RectTransform* box = content[size_t(tab)].get();
    const RectTransform* view = scrollView[size_t(tab)].get();
    if (!box || !view) return 0.f;
    return std::max(0.f, box->sizeDelta.y - view->rect().height);
}

// Callers pass unchecked targets, such as a page past the end, and rely on this clamp. MaxScroll
// is never below 0, so the clamp's bounds stay in order.
void PopupLevel::SetScroll(float y) {
    RectTransform* box = content[size_t(tab)].get();
    if (box) box->SetAnchoredPosition(Vector2(box->anchoredPosition().x, std::clamp(y, 0.f, MaxScroll())));
}

// Goes from the last tab back to the first one that starts at or before the id. Id 42 falls in the
// second tab, row (42 - 30) / 5 = 2, and the list scrolls to row 1, offset 200. A negative id
// matches no tab and changes nothing.
void PopupLevel::ScrollTo(int id) {
    for (int t = kTabs - 1; t >= 0; --t)
        if (id >= kTabStart[t]) {
            OnButtonSelect(t);
            const int row = (id - kTabStart[t]) / columns;
            // The row above stays in view too, so the entry is seen among its neighbours.
            SetScroll(float(std::max(row - 1, 0)) * rowHeight);
            return;
        }
}

void PopupLevel::Update() {
    // On a stack, only the top screen reads input, so the list holds still beneath another popup.
    // Without a stack it listens whenever it is active.
    if (!gameObject()->activeSelf() || ScreenStack::Of(*this) && ScreenStack::Of(*this)->Top() != this)
        return;
    RectTransform* view = scrollView[size_t(tab)].get();
    if (!view) return;
    // A page is one row short of the view, so a row carries over: a view of 800 moves 600. It is
    // never less than one row, even in a very low view.
    const float page = std::max(view->rect().height - rowHeight, rowHeight);

    // Keys: a row, a page, either end; Left and Right change the tab.
    if (Input::GetKeyDown(KeyCode::DownArrow)) SetScroll(Scroll() + rowHeight);
    if (Input::GetKeyDown(KeyCode::UpArrow)) SetScroll(Scroll() - rowHeight);
    if (Input::GetKeyDown(KeyCode::PageDown)) SetScroll(Scroll() + page);
    if (Input::GetKeyDown(KeyCode::PageUp)) SetScroll(Scroll() - page);
    if (Input::GetKeyDown(KeyCode::Home)) SetScroll(0.f);
    if (Input::GetKeyDown(KeyCode::End)) SetScroll(MaxScroll());
    // The tabs stop at either end instead of wrapping round.
    if (Input::GetKeyDown(KeyCode::RightArrow)) OnButtonSelect(std::min(tab + 1, kTabs - 1));
    if (Input::GetKeyDown(KeyCode::LeftArrow)) OnButtonSelect(std::max(tab - 1, 0));

    // The wheel, over the list.
    const Vector2 pointer(Input::mousePosition().x, Input::mousePosition().y);
    const float wheel = Input::mouseScrollDelta().y;
    // A positive wheel delta lowers the offset, toward the start of the list: a delta of 1 takes
    // 400 to 240.
    if (wheel != 0.f && view->ContainsScreenPoint(pointer)) SetScroll(Scroll() - wheel * kWheelStep);

    // A drag that starts on the list scrolls it; once it moved, its release taps nothing.
    const Canvas* c = view->canvas();
    // Pointer positions are in pixels and offsets in canvas units, so drags are divided by this
    // scale. The floor keeps the division from a zero scale factor.
    const float scale = c ? std::max(c->scaleFactor(), 1e-3f) : 1.f;
    if (Input::GetMouseButtonDown(0) && view->ContainsScreenPoint(pointer)) {
        pressed_ = true;
        dragging_ = false;
        pressAt_ = pointer;
        pressScroll_ = Scroll();
    }
    if (pressed_ && Input::GetMouseButton(0)) {
        const Vector2 moved = pointer - pressAt_;
        // Only vertical movement counts, so a sideways slip still taps the entry.
        if (!dragging_ && std::abs(moved.y) > kDragStart) {
            dragging_ = true;
            if (CanvasGroup* g = group.get()) g->interactable = false;
        }
        // Measured from the press, not added up frame by frame, so clamping at an end builds up no
        // error. A press at offset 100 moved 60 pixels at scale 0.5 gives 100 + 120 = 220.
        if (dragging_) SetScroll(pressScroll_ + moved.y / scale);
    } else if (pressed_ || dragging_) {
        // The release frame has passed with the entries held; they take presses again.
        pressed_ = false;
        // On the release frame itself dragging_ stays set and the group stays held, so the release
        // cannot tap an entry. The next frame reaches this branch again through dragging_ and
        // frees the group.
        if (!Input::GetMouseButtonUp(0)) {
            dragging_ = false;
            if (CanvasGroup* g = group.get()) g->interactable = true;
        }
    } else if (CanvasGroup* g = group.get(); g && !g->interactable) {
        // Reached when a new press came on the very frame after a drag's release: it reset
        // dragging_ before the branch above could free the group, so the group is freed once that
        // press is over.
        g->interactable = true;
    }
}

// ---- the scene's list ----

namespace {

LevelItem* MakeEntry(Transform* content, int id, const UiKit& kit, int columns, float rowHeight) {
    const UiStyle& look = kit.style;
    // These limits repeat kTabStart and must change with it, or entries land in the wrong rows.
    const int first = id < 30 ? 0 : id < 70 ? 30 : 70;
    const int index = id - first, col = index % columns, row = index / columns;
    constexpr float cellW = 184.f;
    // Centres the columns on the content box. With 5 columns x runs from -368 to 368; id 42 has
    // index 12, so column 2 and row 2, placed at (0, -418).
    const Vector2 at((float(col) - (float(columns) - 1.f) / 2.f) * cellW, -float(row) * rowHeight - 18.f);
    Image* panel = UiKit::Panel(content, "LevelItem", {Vector2(170, rowHeight - 16.f), at, UiBox::kTop},
                                Color(0.94f, 0.96f, 1.f, 1.f), 28.f);
    panel->raycastTarget = true;
    GameObject* go = panel->gameObject();
    // Inactive before the LevelItem is added, so Refresh does not run on an entry whose parts and
    // Id are still unset.
    go->SetActive(false);
    LevelItem* item = go->AddComponent<LevelItem>();
    item->face = panel;
    // Keeps the panel's plain colour, which Refresh puts back when the entry is no longer current
    // or locked.
    item->faceColor = panel->color;
    item->currentColor = look.accent;
    item->lockedColor = Color(0.89f, 0.90f, 0.93f, 1.f);
    item->labelInk = look.cardInk;
    item->currentInk = look.buttonInk;
    item->lockedInk = Color(0.48f, 0.52f, 0.60f, 1.f);
    ObjectRef<LevelItem> ref(item);
    // Shared by the panel's own button and the PLAY pill, so either one opens the level.
    auto open = [ref] {
        if (LevelItem* i = ref.get()) i->OnButtonLevel();
    };
    Button* own = go->AddComponent<Button>();
    own->onClick.AddListener(open);
    item->button = own;
    Text* label = UiKit::Label(go->transform(), "LevelText", {Vector2(170, 60), Vector2(0, -18), UiBox::kTop},
                               look.captionSize, look.cardInk, "LEVEL");
    label->wrap = false;
    item->levelTxt = label;
    Button* play =
        kit.PillButton(go->transform(), "BtnPlay", {Vector2(150, 70), Vector2(0, 20), UiBox::kBottom},
                       Color::White(), "PLAY", look.captionSize * 0.9f, open);
    item->btnPlays.push_back(play);
    item->btnTxt = play->GetComponentInChildren<Text>(true);
    // The badges sit on the entry's top-right corner, half over the gap, clear of the label.
    auto badge = [&](const char* name, Color color, const Sprite& mark) {
        Image* disc =
            UiKit::Disc(go->transform(), name, {Vector2(44), Vector2(14, 14), UiBox::kTopRight}, color);
        UiKit::Lift(disc, look.panelShadow);
        UiKit::Icon(disc->transform(), "Mark", {Vector2(30)}, mark);
        // Hidden until Refresh decides which badge the entry wears.
        disc->gameObject()->SetActive(false);
        return disc->gameObject();
    };
    item->tick = badge("Tick", look.go, LevelTickSprite());
    item->lock = badge("Lock", Color(0.58f, 0.62f, 0.70f, 1.f), LevelLockSprite());
    return item;
}

}  // namespace

// Builds everything but the entries, which wait for the level count, and returns the screen
// inactive.
PopupLevel* BuildPopupLevel(GameObject* canvas, const UiKit& kit) {
    const UiStyle& look = kit.style;
    GameObject* root = GameObject::Create("PopupLevel", canvas->transform());
    kit.Backdrop(root);
    PopupLevel* list = root->AddComponent<PopupLevel>();
    list->group = root->AddComponent<CanvasGroup>();
    ObjectRef<PopupLevel> ref(list);
    GameObject* safe = UiKit::Layer(root->transform(), "Safe");
    root->AddComponent<SafeAreaFitter>()->SafeAreaTransform = safe->GetComponent<RectTransform>();

    // The card runs the safe area's height with a margin, at most 1000 units wide.
    Image* cardImg = kit.Card(safe->transform(), "Card", {Vector2(1000, 100)}, 48.f);
    RectTransform* card = cardImg->GetComponent<RectTransform>();
    card->anchorMin = Vector2(0.5f, 0.f);
    card->anchorMax = Vector2(0.5f, 1.f);
    // The anchors are apart in height, so -80 is taken off the parent's: a safe area 1900 high
    // gives a card of 1820. They coincide in width, so 1000 is the width itself.
    card->sizeDelta = Vector2(1000.f, -80.f);
    card->SetAnchoredPosition(Vector2(0.f));
    Transform* c = card->transform();
    Image* band = UiKit::Panel(c, "Band", {Vector2(1000, 150), Vector2(0), UiBox::kTop}, look.band, 48.f);
    UiKit::Label(band->transform(), "Title", {Vector2(700, 150)}, look.titleSize * 0.8f, look.buttonInk,
                 "Levels")
        ->wrap = false;
    kit.RoundButton(c, "BtnClose", {Vector2(100), Vector2(-25, -25), UiBox::kTopRight}, look.home, "\u2715",
                    look.smallGlyphSize * 0.8f, [ref] {
                        if (PopupLevel* p = ref.get()) p->HideFx();
                    });

    // Tabs: a marker for the tab shown, a button for each other.
    const char* names[PopupLevel::kTabs] = {"1 - 30", "31 - 70", "71 +"};
    for (int i = 0; i < PopupLevel::kTabs; ++i) {
        // The three tabs sit at x -300, 0 and 300. Marker and button share the same place, and
        // OnButtonSelect shows one or the other.
        const Vector2 at((float(i) - 1.f) * 300.f, -180.f);
        Image* mark = UiKit::Panel(c, "Selected", {Vector2(280, 90), at, UiBox::kTop}, look.accent, 45.f);
        UiKit::Label(mark->transform(), "Label", {Vector2(280, 90)}, look.hintSize, look.buttonInk, names[i])
            ->wrap = false;
        list->selected[size_t(i)] = mark->gameObject();
        Button* b = kit.PillButton(c, "BtnSelect", {Vector2(280, 90), at, UiBox::kTop},
                                   Color(0.90f, 0.93f, 1.f, 1.f), names[i], look.hintSize, [ref, i] {
                                       if (PopupLevel* p = ref.get()) p->OnButtonSelect(i);
                                   });
        if (Text* t = b->GetComponentInChildren<Text>(true)) t->color = look.cardInk;
        list->btnSelect[size_t(i)] = b->gameObject();
    }
    Color tint = look.highlight;
    tint.a = 0.14f;
    Image* cleared =
        UiKit::Panel(c, "AllCleared", {Vector2(900, 84), Vector2(0, -290), UiBox::kTop}, tint, 42.f);
    UiKit::Label(cleared->transform(), "Text", {Vector2(880, 84)}, look.hintSize, look.highlight,
                 "All levels cleared! Pick any level to play again.")
        ->wrap = false;
    cleared->gameObject()->SetActive(false);
    list->clearedMessage = cleared->gameObject();

    // One clipped scroll view per tab, between the tabs (and the message line) and the card's foot.
    for (int i = 0; i < PopupLevel::kTabs; ++i) {
        GameObject* view = UiKit::Layer(c, "ScrollView");
        auto* vr = view->GetComponent<RectTransform>();
        vr->SetOffsetMax(Vector2(-30.f, list->listTop));
        vr->SetOffsetMin(Vector2(30.f, -7.f));  // the list's start raises it by 47 more
        view->AddComponent<RectMask>();
        list->scrollView[size_t(i)] = vr;
        GameObject* box = GameObject::Create("Content", view->transform());
        auto* br = box->AddComponent<RectTransform>();
        // Anchored along the view's top edge with the pivot there too, so the box takes the view's
        // width, sizeDelta.y is its full height and y 0 is the unscrolled position. Scroll and
        // MaxScroll depend on this.
        br->anchorMin = Vector2(0.f, 1.f);
        br->anchorMax = Vector2(1.f, 1.f);
        br->pivot = Vector2(0.5f, 1.f);
        // The height of 100 only stands until BuildEntries sets the real one.
        br->sizeDelta = Vector2(0.f, 100.f);
        br->SetAnchoredPosition(Vector2(0.f));
        list->content[size_t(i)] = br;
    }
    const int columns = list->columns;
    const float rowHeight = list->rowHeight;
    // Copies the kit, as the factory runs long after this call. The columns and row height are
    // copied as well, while BuildEntries and ScrollTo read the fields, so changing the fields
    // later would put the two out of step.
    list->levelItem = [kit, columns, rowHeight](Transform* content, int id) {
        return MakeEntry(content, id, kit, columns, rowHeight);
    };
    root->SetActive(false);
    return list;
}

}  // namespace quillow
