#include "scene/game_hud.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "core/level_controller.h"
#include "flow/game_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/render/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "screens/string_format.h"

namespace quillow {

namespace {

// Sizes in canvas units of the 1080x1920 reference layout.
constexpr float kEdge = 40.f;  // distance of the corner buttons from the safe area's edge
constexpr float kTopButton = 120.f;
constexpr float kBottomButton = 150.f;

RectTransform* Place(GameObject* go, Vector2 anchor, Vector2 size, Vector2 position) {
    auto* rt = go->AddComponent<RectTransform>();
    rt->Place(anchor, size, position);
    return rt;
}

Text* Label(Transform* parent, const char* name, Vector2 anchor, Vector2 size, Vector2 position,
            float fontSize, Color color, const std::string& text) {
    GameObject* go = GameObject::Create(name, parent);
    Place(go, anchor, size, position);
    auto* t = go->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

Image* Panel(Transform* parent, const char* name, Vector2 anchor, Vector2 size, Vector2 position, Color color,
             float radius) {
    GameObject* go = GameObject::Create(name, parent);
    Place(go, anchor, size, position);
    auto* img = go->AddComponent<Image>();
    img->color = color;
    img->cornerRadius = radius;
    return img;
}

// A round button with a glyph; the soft shadow lifts it off the board.
Button* RoundButton(Transform* parent, const char* name, Vector2 anchor, float size, Vector2 position,
                    Color color, const std::string& glyph, float glyphSize, std::function<void()> onClick) {
    Image* img = Panel(parent, name, anchor, Vector2(size), position, color, size * 0.5f);
    img->shadowColor = Color(0.10f, 0.14f, 0.28f, 0.22f);
    img->shadowOffset = Vector2(0, -8);
    auto* button = img->gameObject()->AddComponent<Button>();
    button->onClick.AddListener(std::move(onClick));
    Text* label = Label(img->transform(), "Glyph", Vector2(0.5f), Vector2(size), Vector2(0, 2), glyphSize,
                        Color::White(), glyph);
    label->GetComponent<RectTransform>()->Stretch();
    return button;
}

// A small caption under a bottom button.
void Caption(Transform* button, const std::string& text, Color ink) {
    Text* t =
        Label(button, "Caption", Vector2(0.5f, 0.f), Vector2(260, 50), Vector2(0, -56), 34.f, ink, text);
    t->wrap = false;
}

// The tutorial's "tap here" mark: a ring, so the arrow of the block inside stays readable.
Sprite RingSprite(Color color) {
    constexpr int n = 128;
    auto tex = std::make_shared<Texture>(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float px = (float(x) + 0.5f) / n * 2.f - 1.f, py = (float(y) + 0.5f) / n * 2.f - 1.f;
            const float d = std::sqrt(px * px + py * py);
            // Anti-aliased band between radii 0.74 and 0.96, white rim on the outside.
            const float aa = 2.f / n;
            const float band =
                std::clamp((0.96f - d) / aa, 0.f, 1.f) * std::clamp((d - 0.74f) / aa, 0.f, 1.f);
            Color c = d > 0.88f ? Color::White() : color;
            c.a = band;
            tex->SetPixel(x, y, c);
        }
    return Sprite{tex, Rect{0, 0, 1, 1}};
}

}  // namespace

void SafeAreaFit::Apply() {
    auto* rt = GetComponent<RectTransform>();
    if (!rt) return;
    UiSystem::SafeAreaAnchors(rt->anchorMin, rt->anchorMax);
}

std::string GameHud::CoinLabel(int coin) {
    return StringFormat::MoneyFormat(coin);
}

void GameHud::Update() {
    GameController* gc = GameController::Instance;
    Text* t = coinTxt.get();
    if (!gc || !t || gc->coin == shownCoin_) return;
    shownCoin_ = gc->coin;
    t->text = CoinLabel(gc->coin);
}

GameHud* BuildGameHud(GameObject* canvas, const SceneConfig::HudValues& look, GameController& gc,
                      LevelController& lc) {
    BuildScope scope;
    GameObject* root = GameObject::Create("HUD", canvas->transform());
    root->AddComponent<RectTransform>()->Stretch();
    root->AddComponent<SafeAreaFit>();
    auto* hud = root->AddComponent<GameHud>();
    Transform* r = root->transform();
    ObjectRef<GameController> gcRef(&gc);

    // Top bar: home at the left, the level in the middle, the coins at the right.
    // Corner-anchored elements have their pivot at that corner: positions are corner offsets.
    hud->homeBtn = RoundButton(r, "BtnHome", Vector2(0, 1), kTopButton, Vector2(kEdge, -kEdge), look.home,
                               "\u2302", 70.f, [gcRef] {
                                   if (GameController* g = gcRef.get()) g->ShowHome();
                               });
    hud->homeBtn->gameObject()->SetActive(false);  // HomeUI has no content yet: it would open an empty screen
    Text* level = Label(r, "LevelText", Vector2(0.5f, 1.f), Vector2(420, kTopButton), Vector2(0, -kEdge),
                        72.f, look.ink, "Level 1");
    level->wrap = false;
    hud->levelTxt = level;

    Image* pill =
        Panel(r, "Coins", Vector2(1, 1), Vector2(250, 100), Vector2(-kEdge, -kEdge - 10.f), look.panel, 50.f);
    pill->raycastTarget = false;
    pill->shadowColor = Color(0.10f, 0.14f, 0.28f, 0.14f);
    pill->shadowOffset = Vector2(0, -6);
    Image* coin =
        Panel(pill->transform(), "CoinIcon", Vector2(0, 0.5f), Vector2(72), Vector2(14, 0), look.coin, 36.f);
    coin->raycastTarget = false;
    Image* shine = Panel(coin->transform(), "Shine", Vector2(0.5f), Vector2(40), Vector2(0),
                         Color(1, 1, 1, 0.35f), 20.f);
    shine->raycastTarget = false;
    Text* coins = Label(pill->transform(), "CoinText", Vector2(0.5f), Vector2(150, 90), Vector2(32, 2), 52.f,
                        look.ink, "0");
    coins->alignment = TextAnchor::MiddleRight;
    coins->wrap = false;
    hud->coinTxt = coins;

    // Bottom corners: restart at the left, the hint advert at the right.
    const float bottomY = kEdge + 60.f;
    hud->restartBtn = RoundButton(r, "BtnRestart", Vector2(0, 0), kBottomButton,
                                  Vector2(kEdge + 30.f, bottomY), look.restart, "\u21bb", 88.f, [gcRef] {
                                      if (GameController* g = gcRef.get()) g->OnButtonRestart();
                                  });
    Caption(hud->restartBtn->transform(), "Restart", look.ink);
    hud->hintBtn = RoundButton(r, "BtnHint", Vector2(1, 0), kBottomButton, Vector2(-kEdge - 30.f, bottomY),
                               look.hint, "?", 88.f, [gcRef] {
                                   if (GameController* g = gcRef.get()) g->AutoEscape();
                               });
    Caption(hud->hintBtn->transform(), "Hint", look.ink);
    hud->hintRoot = hud->hintBtn->gameObject();
    hud->hintBtn->gameObject()->SetActive(false);  // shown when play starts on level index 4+

    // Hint to turn the stack (level index 3, first play only).
    // Above the bottom buttons, so it never crowds them on a narrow window.
    Image* rotate = Panel(r, "TutRotate", Vector2(0.5f, 0.f), Vector2(600, 96),
                          Vector2(0, bottomY + kBottomButton + 80.f), look.panel, 48.f);
    rotate->raycastTarget = false;
    rotate->shadowColor = Color(0.10f, 0.14f, 0.28f, 0.14f);
    Label(rotate->transform(), "Text", Vector2(0.5f), Vector2(580, 90), Vector2(0, 2), 42.f, look.ink,
          "Drag to turn the stack")
        ->wrap = false;
    rotate->gameObject()->SetActive(false);
    hud->tutRotate = rotate->gameObject();

    // The tutorial hand lives in a full-screen area so the level controller can place it on a
    // block's screen point; it never catches a tap meant for the block under it.
    GameObject* area = GameObject::Create("TutArea", canvas->transform());
    auto* areaRect = area->AddComponent<RectTransform>();
    areaRect->Stretch();
    hud->canvasTut = areaRect;
    GameObject* hand = GameObject::Create("HandTut", area->transform());
    Place(hand, Vector2(0.5f), Vector2(150), Vector2(0));
    Image* ring =
        Panel(hand->transform(), "Ring", Vector2(0.5f), Vector2(190), Vector2(0), Color::White(), 0.f);
    ring->raycastTarget = false;
    ring->sprite = RingSprite(look.accent);
    hand->SetActive(false);
    hud->handTut = hand;

    gc.levelTxt = level;
    gc.btnAdNormal = hud->hintBtn->gameObject();
    lc.handTut = hand;
    lc.canvasTut = areaRect;
    lc.tutRotate = rotate->gameObject();
    return hud;
}

}  // namespace quillow
