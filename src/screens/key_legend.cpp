/*
 * Shows the game's keys on a card that the F1 or slash key opens and closes. One table holds the
 * rows, and its length sets the height of the card, so a new key needs just a new row. The
 * listener sits on its own layer beside the legend, because a hidden object's components do not
 * run and the legend starts hidden. Listener and close button look the legend up through an object
 * reference at each press and do nothing if it is gone.
 */
#include "screens/key_legend.h"

#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/event_system.h"
#include "platform/ui/text.h"
#include "screens/fit_to_canvas.h"
#include "screens/ui_kit.h"

namespace quillow {

const KeyLegendRow kKeyLegendRows[] = {
    {"\u2190 \u2191 \u2192 \u2193 / W A S D", "turn the stack"},
    {"Shift+\u2190 \u2191 \u2192 \u2193 / I J K L", "select a cube"},
    {"Space / Enter", "tap the selected cube"},
    {"+ / - / wheel", "zoom"},
    {"H", "hint"},
    {"P", "peel off a layer"},
    {"R", "restart the level"},
    {"Tab / Shift+Tab", "move between buttons"},
    {"Enter", "press the focused button"},
    {"Esc", "back, close"},
    {"F11 / Alt+Enter", "full screen"},
    {"Space (no cube selected)", "save a screenshot"},
    {"F1 / ?", "show or hide these keys"},
};
// Counted here, where the array's size is known: the header declares it without a bound, so sizeof
// would not compile there.
const int kKeyLegendRowCount = int(sizeof kKeyLegendRows / sizeof kKeyLegendRows[0]);

void KeyLegend::Toggle() {
    gameObject()->SetActive(!gameObject()->activeSelf());
}

void KeyLegendKeys::Update() {
    KeyLegend* l = legend.get();
    if (!l) return;
    const EventSystem* es = EventSystem::current();
    // The close button has F1 as its shortcut, so a press the event system has used is skipped;
    // otherwise one press could close the legend and open it again. Returning after the first
    // match keeps F1 and slash in the same frame from toggling twice.
    for (KeyCode k : {KeyCode::F1, KeyCode::Slash})
        if (Input::GetKeyDown(k) && !(es && es->UsedKey(k))) {
            l->Toggle();
            return;
        }
}

KeyLegend* BuildKeyLegend(GameObject* canvas, const UiStyle& style) {
    const UiKit kit(style);
    const UiStyle& s = kit.style;
    GameObject* root = GameObject::Create("KeyLegend", canvas->transform());
    kit.Backdrop(root);
    ObjectRef<KeyLegend> self(root->AddComponent<KeyLegend>());

    constexpr float kRow = 86.f;
    const float listHeight = kRow * float(kKeyLegendRowCount);
    // 13 rows of 86 make a list 1118 high and a card of 1538; the extra 420 holds the title above
    // and the close button below.
    const float cardHeight = listHeight + 420.f;
    Image* card = kit.Card(root->transform(), "Panel", {Vector2(940, cardHeight)}, 56);
    card->gameObject()->AddComponent<FitToCanvas>()->content =
        Rect{-470.f, -cardHeight * 0.5f, 940.f, cardHeight};
    Transform* c = card->transform();
    UiKit::Label(c, "Title", {Vector2(860, 130), Vector2(0, -40), UiBox::kTop}, s.titleSize * 0.8f, s.cardInk,
                 "Keys");
    for (int i = 0; i < kKeyLegendRowCount; ++i) {
        const float y = -190.f - kRow * float(i);
        Text* k = UiKit::Label(c, "Keys", {Vector2(440, kRow), Vector2(40, y), UiBox::kTopLeft}, s.hintSize,
                               s.accent, kKeyLegendRows[i].keys);
        k->alignment = TextAnchor::MiddleLeft;
        k->wrap = false;
        Text* a = UiKit::Label(c, "Action", {Vector2(420, kRow), Vector2(-40, y), UiBox::kTopRight},
                               s.hintSize, s.cardInk, kKeyLegendRows[i].action);
        a->alignment = TextAnchor::MiddleLeft;
        a->wrap = false;
    }
    Button* close = kit.PillButton(c, "Close", {Vector2(360, 110), Vector2(0, 50), UiBox::kBottom}, s.go,
                                   "Close", s.smallButtonSize, [self] {
                                       if (KeyLegend* l = self.get()) l->gameObject()->SetActive(false);
                                   });
    close->shortcut = KeyCode::F1;
    root->SetActive(false);

    GameObject* keys = UiKit::Layer(canvas->transform(), "KeyLegendKeys");
    keys->AddComponent<KeyLegendKeys>()->legend = self.get();
    return self.get();
}

}  // namespace quillow
