#include "screens/home_ui.h"

#include <algorithm>
#include <string>

#include "core/level_controller.h"
#include "modes/daily/daily_mode.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "platform/prefs/player_prefs.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/stored_keys.h"
#include "screens/feature_buttons.h"
#include "screens/layout_helpers.h"
#include "screens/popup_statistics.h"
#include "screens/ui_kit.h"

namespace quillow {

namespace {
constexpr float kStep = 0.1f;  // between two elements popping
constexpr float kPop = 0.2f;   // one element's pop
}  // namespace

void HomeUI::Show() {
    if (gameObject()->activeSelf())
        Arrive();  // shown again while it pops out
    else
        gameObject()->SetActive(true);
    ++showCount;
    hiding_ = false;
    StopAllCoroutines();
    Refresh();
    if (btnContinue) btnContinue->SetActive(false);
    for (auto& o : objs)
        if (o) o->transform()->SetLocalScale(Vector3(0.f));
    StartCoroutine(ShowRoutine());
}

Coroutine HomeUI::ShowRoutine() {
    for (size_t i = 0; i < objs.size(); ++i) {
        if (GameObject* o = objs[i].get()) Tween::Scale(o->transform(), Vector3(1.f), kPop);
        co_await WaitForSeconds{kStep};
    }
    // BuildHomeUI lists seven elements, so the last pop starts at 0.6 s and ends at 0.8 s. The
    // loop's final wait ends at 0.7 s, and this one brings Continue in at 0.8 s, just as that pop
    // finishes.
    co_await WaitForSeconds{kStep};
    if (btnContinue) {
        // Continue gets no pop: ScaleInOut on the same object writes its scale each frame, and a
        // tween would compete with it.
        btnContinue->transform()->SetLocalScale(Vector3(1.f));
        btnContinue->SetActive(true);
    }
}

void HomeUI::HideFx() {
    if (hiding_ || !gameObject()->activeSelf()) return;
    hiding_ = true;
    BeginLeave();  // the screen opened by the button pressed takes the input from now on
    if (btnContinue) btnContinue->SetActive(false);
    StopAllCoroutines();
    StartCoroutine(HideRoutine());
}

Coroutine HomeUI::HideRoutine() {
    for (size_t i = 0; i < objs.size(); ++i) {
        if (GameObject* o = objs[i].get()) Tween::Scale(o->transform(), Vector3(0.f), kPop);
        // No step after the last element: of seven, the last starts shrinking at 0.6 s and has
        // kPop to finish, so Hide follows at 0.8 s.
        if (i + 1 < objs.size()) co_await WaitForSeconds{kStep};
    }
    co_await WaitForSeconds{kPop};
    Hide();
}

void HomeUI::Hide() {
    hiding_ = false;
    gameObject()->SetActive(false);
}

void HomeUI::OnEnable() {
    UiScreen::OnEnable();
    // The home screen is a screen of its own: nothing of the play screen shows through it.
    for (auto& ref : playLayers)
        if (GameObject* layer = ref.get(); layer && layer->activeSelf()) {
            layer->SetActive(false);
            hiddenLayers_.push_back(ref);
        }
}

void HomeUI::OnDisable() {
    for (auto& ref : hiddenLayers_)
        if (GameObject* layer = ref.get()) layer->SetActive(true);
    hiddenLayers_.clear();
    UiScreen::OnDisable();
}

bool HomeUI::OnBack() {
    OnButtonContinue();
    return true;
}

void HomeUI::Refresh() {
    const GameFlow* gc = flow.get();
    const FeatureButtons* buttons = featureButtons.get();
    for (Feature& f : features) {
        const bool open = !buttons || buttons->FeatureUnlocked(f.feature);
        if (Button* b = f.button.get()) b->interactable = open;
        if (Text* t = f.caption.get()) {
            const int level = buttons && f.feature < int(buttons->featureUnlockLevels.size())
                                  ? buttons->featureUnlockLevels[size_t(f.feature)] + 1
                                  : 1;
            t->text = open ? f.name : "Unlocks at level " + std::to_string(level);
            // The longer words of a lock take two smaller lines under the button, not its
            // neighbours' room.
            t->wrap = !open;
            t->fontSize = open ? captionSize : captionSize * 0.85f;
        }
    }
    if (GameObject* line = levelUnlock.get())
        if (Text* t = line->GetComponent<Text>()) {
            t->text = gc ? gc->LevelLabel() : std::string();
        }
}

void HomeUI::OnButtonContinue() {
    HideFx();
}

void HomeUI::OnButtonSkin() {
    HideFx();
    if (GameFlow* gc = flow.get()) gc->OnButtonSkin();
}

void HomeUI::OnButtonChallenge() {
    HideFx();
    GameFlow* gc = flow.get();
    LevelController* lc = LevelController::instance;
    if (lc && lc->challenge) return;
    if (gc) gc->OnButtonChallenge();  // the list, or the prompt for a cached one; then SaveGame
}

void HomeUI::OnButtonLevels() {
    HideFx();
    if (GameFlow* gc = flow.get()) gc->ShowPopupLevel();
}

void HomeUI::OnButtonSetting() {
    HideFx();
    if (GameFlow* gc = flow.get()) gc->ShowPopupSetting();
}

void HomeUI::OnButtonEndless() {
    HideFx();
    if (GameFlow* gc = flow.get()) gc->LoadEndless();
}

void HomeUI::OnButtonDaily() {
    HideFx();
    if (DailyMode* mode = DailyMode::Instance) mode->ShowCalendar();
}

void HomeUI::OnButtonStats() {
    HideFx();
    if (PopupStatistics* screen = statistics.get()) screen->ShowStatistics();
}

HomeUI* BuildHomeUI(GameObject* canvas, const UiKit& kit) {
    const UiStyle& look = kit.style;
    GameObject* root = GameObject::Create("HomeUI", canvas->transform());
    // A deep cover over the board: it still turns behind, but only as a calm shadow.
    Image* cover = kit.Backdrop(root);
    cover->color = Color(look.dim.r, look.dim.g, look.dim.b, std::max(look.dim.a, 0.62f));
    HomeUI* home = root->AddComponent<HomeUI>();
    home->captionSize = look.captionSize;
    ObjectRef<HomeUI> ref(home);
    auto call = [ref](void (HomeUI::*fn)()) {
        return [ref, fn] {
            if (HomeUI* h = ref.get()) (h->*fn)();
        };
    };
    GameObject* safe = UiKit::Layer(root->transform(), "Safe");
    root->AddComponent<SafeAreaFitter>()->SafeAreaTransform = safe->GetComponent<RectTransform>();
    Transform* s = safe->transform();

    // One card in the middle, no wider or taller than the smallest canvas (1080 units either
    // way): the title and the level on its coloured top, Continue, then the other ways to play.
    Image* card = kit.Card(s, "Card", {Vector2(960, 900)}, 64.f);
    home->objs.push_back(card->gameObject());
    Transform* c = card->transform();
    Image* top = UiKit::Panel(c, "Band", {Vector2(960, 300), Vector2(0, 0), UiBox::kTop}, look.band, 64.f);
    // The band's lower corners are square: a plain strip covers their rounding.
    UiKit::Panel(top->transform(), "Edge", {Vector2(960, 64), Vector2(0, 0), UiBox::kBottom}, look.band, 0.f);
    Text* title = UiKit::Label(top->transform(), "Title", {Vector2(880, 170), Vector2(0, 40)},
                               look.rewardSize * 1.3f, look.buttonInk, "Quillow");
    title->wrap = false;
    Text* level = UiKit::Label(top->transform(), "LevelLine", {Vector2(800, 80), Vector2(0, -72)},
                               look.headingSize * 0.75f, look.buttonInk, "Level 1");
    level->wrap = false;
    home->levelUnlock = level->gameObject();
    home->objs.push_back(title->gameObject());
    home->objs.push_back(level->gameObject());

    Button* go = kit.PillButton(c, "BtnContinue", {Vector2(560, 160), Vector2(0, 40)}, look.go, "Continue",
                                look.buttonSize, call(&HomeUI::OnButtonContinue));
    // A slow pulse says where play goes on.
    auto* pulse = go->gameObject()->AddComponent<ScaleInOut>();
    pulse->minScale = Vector3(1.f);
    pulse->maxScale = Vector3(1.05f, 1.05f, 1.f);
    pulse->speed = 0.12f;
    home->btnContinue = go->gameObject();
    UiKit::Panel(c, "Rule", {Vector2(800, 4), Vector2(0, -100)},
                 Color(look.cardInk.r, look.cardInk.g, look.cardInk.b, 0.12f), 2.f);

    // The row of what else there is to do; each button a round kit button with its caption.
    GameObject* row = GameObject::Create("Buttons", c);
    UiKit::Place(row, {Vector2(960, 260), Vector2(0, -260)});
    home->locks = row;
    struct Entry {
        const char* name;
        const char* caption;
        const char* glyph;
        Color color;
        int feature;  // -1: always open
        void (HomeUI::*fn)();
    };
    const Entry entries[] = {
        {"BtnLevels", "Levels", "\u2630", look.accent, -1, &HomeUI::OnButtonLevels},
        {"BtnSkin", "Skins", "\u25a0", look.again, 0, &HomeUI::OnButtonSkin},
        {"BtnChallenge", "Challenges", "\u2691", look.restart, 2, &HomeUI::OnButtonChallenge},
        {"BtnEndless", "Endless", "\u221e", look.hint, 3, &HomeUI::OnButtonEndless},
        {"BtnDaily", "Daily", "\u2600", look.highlight, -1, &HomeUI::OnButtonDaily},
        {"BtnStats", "Stats", "", look.go, -1, &HomeUI::OnButtonStats},
        {"BtnSetting", "Settings", "\u2699", look.home, -1, &HomeUI::OnButtonSetting},
    };
    constexpr float kGap = 132.f;  // seven buttons inside the card
    constexpr float kDiameter = 116.f;
    const int n = int(std::size(entries));
    for (int i = 0; i < n; ++i) {
        const Entry& e = entries[i];
        Button* b = kit.RoundButton(row->transform(), e.name,
                                    {Vector2(kDiameter), Vector2((i - (n - 1) / 2.f) * kGap, 30)}, e.color,
                                    e.glyph, look.smallGlyphSize * 0.9f, call(e.fn));
        // The chart glyph is three rising bars, in the ink that reads on the button.
        if (*e.glyph == '\0')
            for (int k = 0; k < 3; ++k)
                UiKit::Panel(b->transform(), "ChartBar",
                             {Vector2(14, 22.f + 12.f * k), Vector2(-20.f + 20.f * k, 35), UiBox::kBottom},
                             look.InkOn(e.color), 3.f);
        Text* caption = kit.Caption(b->transform(), e.caption);
        caption->color = look.cardInk;
        caption->GetComponent<RectTransform>()->sizeDelta.x = kGap - 8.f;  // a gap between two locks
        caption->wrap = false;
        home->objs.push_back(b->gameObject());
        if (e.feature >= 0) home->features.push_back({b, caption, e.feature, e.caption});
    }
    root->SetActive(false);
    return home;
}

}  // namespace quillow
