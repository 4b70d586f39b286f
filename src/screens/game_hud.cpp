#include "screens/game_hud.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "core/game_flow.h"
#include "core/level_controller.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/render/texture.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "progress/data.h"
#include "progress/string_format.h"
#include "screens/board_ink.h"
#include "screens/depth_arrow_hint.h"
#include "screens/hud_layout.h"
#include "screens/ui_kit.h"

namespace quillow {

namespace {

// Sizes in canvas units of the 1080x1920 reference layout.
constexpr float kEdge = 40.f;  // distance of the corner buttons from the safe area's edge
constexpr float kTopButton = 120.f;
constexpr float kBottomButton = 150.f;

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
    rt->anchorMin.y = std::max(rt->anchorMin.y, reservedBottom);
}

std::string GameHud::CoinLabel(int coin) {
    return StringFormat::MoneyFormat(coin);
}

bool GameHud::ShowsPeelButton(LevelController& lc) {
    if (!lc.started || std::max({lc.xSize, lc.ySize, lc.height}) < 4) return false;
    return lc.DeepestPeelLayer() >= 1;
}

void GameHud::RefreshPeelButton() {
    Button* button = peelBtn.get();
    LevelController* lc = level.get();
    if (!button || !lc) return;
    const GameFlow* gc = flow.get();
    const bool show = !(gc && (gc->EndlessRunning() || gc->Editing())) && ShowsPeelButton(*lc);
    if (button->gameObject()->activeSelf() != show) button->gameObject()->SetActive(show);
    // The glyph says how deep the view is: a full stack, then the layers peeled.
    const int depth = show ? lc->PeelDepth() : -1;
    if (depth == shownPeelDepth_) return;
    shownPeelDepth_ = depth;
    if (Transform* g = button->transform()->Find("Glyph"))
        if (Text* t = g->GetComponent<Text>()) t->text = depth <= 0 ? "\u25a0" : "-" + std::to_string(depth);
}

void GameHud::Update() {
    RefreshPeelButton();
    const Data* data = Data::Instance;
    Text* t = coinTxt.get();
    if (!data || !t || shownCoin_ == data->wallet.Coin()) return;
    shownCoin_ = data->wallet.Coin();
    t->text = CoinLabel(data->wallet.Coin());
    FitCoinText(*t);
}

void GameHud::FitCoinText(Text& t) {
    // A long balance (a debt written out in full, say) shrinks instead of running over the icon.
    if (coinFontSize_ <= 0.f) coinFontSize_ = t.fontSize;
    t.fontSize = coinFontSize_;
    const RectTransform* rt = t.rectTransform();
    if (!rt) return;
    const float room = rt->rect().width;
    // Glyph widths do not scale exactly with the size: shrink until the measure agrees.
    for (int i = 0; i < 8; ++i) {
        const float need = t.PreferredSize().x;
        if (need <= room || need <= 0.f) return;
        t.fontSize *= std::max(room / need, 0.5f) * 0.98f;
    }
}

GameHud* BuildGameHud(GameObject* canvas, const UiStyle& style, GameFlow& flow, LevelController& lc) {
    BuildScope scope;
    const UiKit kit(style);
    const UiStyle& look = kit.style;
    GameObject* root = UiKit::Layer(canvas->transform(), "HUD");
    root->AddComponent<SafeAreaFit>();
    auto* hud = root->AddComponent<GameHud>();
    // The texts on the background take their ink from the skin's background, all in one place.
    auto* ink = root->AddComponent<BoardInk>();
    ink->dark = look.ink;
    ink->light = look.buttonInk;
    HudLayout* layout = root->AddComponent<HudLayout>();
    hud->layout = layout;
    Transform* r = root->transform();
    using Shape = HudLayout::Shape;
    // With side columns, the right one holds what the player reads (level, coins, album, the
    // turning hint) and the left one what leads away (home, skins, endless, the depth hint).
    const float columnWidth = HudLayout::kColumn - 2.f * kEdge;
    FlowRef gcRef(&flow);

    // Top bar: home at the left, the level in the middle, the coins at the right.
    // Corner-anchored elements have their pivot at that corner: positions are corner offsets.
    hud->homeBtn =
        kit.RoundButton(r, "BtnHome", {Vector2(kTopButton), Vector2(kEdge, -kEdge), UiBox::kTopLeft},
                        look.home, "\u2302", look.smallGlyphSize, [gcRef] {
                            if (GameFlow* g = gcRef.get()) g->ShowHome();
                        });
    kit.Caption(hud->homeBtn->transform(), "Home");
    hud->homeBtn->tooltip = "Home";
    Text* level = UiKit::Label(r, "LevelText", {Vector2(420, kTopButton), Vector2(0, -kEdge), UiBox::kTop},
                               look.headingSize, look.ink, "Level 1");
    level->wrap = false;
    BoardInk::Mark(level);
    hud->levelTxt = level;
    layout->Add(level->gameObject(),
                Shape({Vector2(columnWidth, 110), Vector2(-kEdge, -30), UiBox::kTopRight})
                    .Align(TextAnchor::MiddleRight));

    Image* pill = UiKit::Panel(
        r, "Coins", {Vector2(250, 100), Vector2(-kEdge, -kEdge - 10.f), UiBox::kTopRight}, look.panel, 50.f);
    UiKit::Lift(pill, look.panelShadow);
    layout->Add(pill->gameObject(), Shape({Vector2(250, 100), Vector2(-kEdge, -160), UiBox::kTopRight}));
    // A dark rim sets the gold coin off the light pill.
    Image* coin = UiKit::Disc(pill->transform(), "CoinIcon", {Vector2(72), Vector2(14, 0), UiBox::kLeft},
                              look.coinEdge);
    Image* face = UiKit::Disc(coin->transform(), "Face", {Vector2(58)}, look.coin);
    UiKit::Disc(face->transform(), "Shine", {Vector2(32)}, Color(1, 1, 1, 0.35f));
    // Right of the icon with a small gap, so a long balance shrunk to fit never touches it.
    Text* coins = UiKit::Label(pill->transform(), "CoinText", {Vector2(138, 90), Vector2(38, 2)},
                               look.bodySize, look.ink, "0");
    coins->alignment = TextAnchor::MiddleRight;
    coins->wrap = false;
    hud->coinTxt = coins;

    // Bottom corners: restart at the left, the hint advert at the right.
    const float bottomY = kEdge + 60.f;
    hud->restartBtn = kit.RoundButton(
        r, "BtnRestart", {Vector2(kBottomButton), Vector2(kEdge + 30.f, bottomY), UiBox::kBottomLeft},
        look.restart, "\u21bb", look.glyphSize, [gcRef] {
            if (GameFlow* g = gcRef.get()) g->OnButtonRestart();
        });
    kit.Caption(hud->restartBtn->transform(), "Restart");
    hud->restartBtn->shortcut = KeyCode::R;
    hud->hintBtn = kit.RoundButton(
        r, "BtnHint", {Vector2(kBottomButton), Vector2(-kEdge - 30.f, bottomY), UiBox::kBottomRight},
        look.hint, "?", look.glyphSize, [gcRef] {
            if (GameFlow* g = gcRef.get()) g->AutoEscape();
        });
    kit.Caption(hud->hintBtn->transform(), "Hint");
    hud->hintBtn->shortcut = KeyCode::H;
    hud->hintRoot = hud->hintBtn->gameObject();
    // Beside restart, in the bottom band with bars and in the left column with columns: the
    // peel view, on large boards only (RefreshPeelButton).
    hud->peelBtn = kit.RoundButton(
        r, "BtnPeel",
        {Vector2(kTopButton),
         Vector2(kEdge + 30.f + kBottomButton + 40.f, bottomY + 0.5f * (kBottomButton - kTopButton)),
         UiBox::kBottomLeft},
        look.accent, "\u25a0", look.smallGlyphSize, [gcRef] {
            if (GameFlow* g = gcRef.get()) g->StepPeel();
        });
    kit.Caption(hud->peelBtn->transform(), "Peel");
    hud->peelBtn->tooltip = "Peel a layer of cubes off (P)";
    hud->peelBtn->shortcut = KeyCode::P;
    hud->peelBtn->gameObject()->SetActive(false);
    hud->level = &lc;
    hud->flow = gcRef;
    hud->hintBtn->gameObject()->SetActive(false);  // shown when play starts on level index 4+

    // Hint to turn the stack (level index 3, first play only). With bars it sits under the
    // level line, inside the top band the stack is kept out of; with columns under the coins,
    // in the album's place (the album opens one level later), so no window is too short for it.
    const float hintTop = -kEdge - kTopButton - 30.f;
    Image* rotate =
        UiKit::Panel(r, "TutRotate", {Vector2(600, 96), Vector2(0, hintTop), UiBox::kTop}, look.panel, 48.f);
    UiKit::Lift(rotate, look.panelShadow);
    Text* rotateText = UiKit::Label(rotate->transform(), "Text", {Vector2(580, 90), Vector2(0, 2)},
                                    look.hintSize, look.ink, "Drag to turn the stack");
    rotateText->wrap = false;
    rotate->gameObject()->SetActive(false);
    hud->tutRotate = rotate->gameObject();
    layout->Add(rotate->gameObject(),
                Shape({Vector2(columnWidth, 140), Vector2(-kEdge, -300), UiBox::kTopRight}));
    layout->Add(rotateText->gameObject(), Shape({Vector2(columnWidth - 30.f, 130), Vector2(0, 2)}).Wrap());

    // What to do, in one line, on the first level, shown on every replay of it too (endless and
    // the album may be open then). With bars it sits under the captions of the top row, between
    // the skins button and the album, a little slimmer than the other hints so the depth hint
    // below stays clear; with columns under the album's caption in the right column.
    const float tapTop = -kEdge - kTopButton - UiKit::kCaptionReach - 4.f;
    Image* tap =
        UiKit::Panel(r, "TutTap", {Vector2(720, 72), Vector2(0, tapTop), UiBox::kTop}, look.panel, 36.f);
    UiKit::Lift(tap, look.panelShadow);
    Text* tapText = UiKit::Label(tap->transform(), "Text", {Vector2(700, 70), Vector2(0, 2)}, look.hintSize,
                                 look.ink, "Tap a block to send it along its arrow");
    tapText->wrap = false;
    tap->gameObject()->SetActive(false);
    layout->Add(tap->gameObject(), Shape({Vector2(columnWidth, 140),
                                          Vector2(-kEdge, -300.f - kTopButton - UiKit::kCaptionReach - 10.f),
                                          UiBox::kTopRight}));
    layout->Add(tapText->gameObject(), Shape({Vector2(columnWidth - 30.f, 130), Vector2(0, 2)}).Wrap());

    // What the dot and the ring on a block mean, the first time one faces the player: under
    // the turning hint with bars, between the skins button and the album, where a little
    // smaller type keeps it to one line (600 wide: the captions of both reach in from the
    // sides); with columns under the skins button, where nothing else of the left column goes.
    Image* depth = UiKit::Panel(r, "TutDepth", {Vector2(600, 96), Vector2(0, hintTop - 106.f), UiBox::kTop},
                                look.panel, 48.f);
    UiKit::Lift(depth, look.panelShadow);
    Text* depthText =
        UiKit::Label(depth->transform(), "Text", {Vector2(580, 90), Vector2(0, 2)}, look.hintSize * 0.85f,
                     look.ink, "\u25cf comes toward you   \u25cb goes away");
    depthText->wrap = false;
    depth->gameObject()->SetActive(false);
    layout->Add(depth->gameObject(),
                Shape({Vector2(columnWidth, 150), Vector2(kEdge, -kEdge - 2.f * (kTopButton + 70.f)),
                       UiBox::kTopLeft}));
    layout->Add(depthText->gameObject(), Shape({Vector2(columnWidth - 20.f, 140), Vector2(0, 2)})
                                             .Wrap("\u25cf comes toward you\n\u25cb goes away")
                                             .Size(look.hintSize * 0.85f));
    auto* depthHint = root->AddComponent<DepthArrowHint>();
    depthHint->panel = depth->gameObject();
    depthHint->levelController = &lc;

    // The tutorial hand lives in a full-screen area so the level controller can place it on a
    // block's screen point; it never catches a tap meant for the block under it.
    GameObject* area = UiKit::Layer(canvas->transform(), "TutArea");
    auto* areaRect = area->GetComponent<RectTransform>();
    hud->canvasTut = areaRect;
    GameObject* hand = GameObject::Create("HandTut", area->transform());
    UiKit::Place(hand, {Vector2(150)});
    UiKit::Icon(hand->transform(), "Ring", {Vector2(190)}, RingSprite(look.accent));
    hand->SetActive(false);
    hud->handTut = hand;

    // ---- endless mode: its entry on a numbered level, and its own buttons while it runs ----
    // The entry sits beside home, in the top band with bars (lower down the left edge a large
    // board turning would reach it) and within the left column with columns, leaving the spot
    // under the skins to the depth hint; the home button makes way for the mode's way back to
    // the levels (both toggle with the feature buttons).
    Button* endlessBtn = kit.RoundButton(
        r, "BtnEndless", {Vector2(kTopButton), Vector2(kEdge + kTopButton + 30.f, -kEdge), UiBox::kTopLeft},
        look.accent, "\u221e", look.smallGlyphSize, [gcRef] {
            if (GameFlow* g = gcRef.get()) g->LoadEndless();
        });
    kit.Caption(endlessBtn->transform(), "Endless");
    endlessBtn->gameObject()->SetActive(false);  // shown once its level is unlocked (ShowButtonUI)
    hud->endlessBtn = endlessBtn->gameObject();
    // The skin shop, under the top-left button.
    Button* skinBtn = kit.RoundButton(
        r, "BtnSkin", {Vector2(kTopButton), Vector2(kEdge, -kEdge - kTopButton - 70.f), UiBox::kTopLeft},
        look.coin, "\u25a3", look.smallGlyphSize, [gcRef] {
            if (GameFlow* g = gcRef.get()) g->OnButtonSkin();
        });
    kit.Caption(skinBtn->transform(), "Skins");
    hud->skinBtn = skinBtn->gameObject();
    Button* levelsBtn =
        kit.RoundButton(r, "BtnLevels", {Vector2(kTopButton), Vector2(kEdge, -kEdge), UiBox::kTopLeft},
                        look.home, "\u2190", look.smallGlyphSize, [gcRef] {
                            if (GameFlow* g = gcRef.get()) g->LeaveEndless();
                        });
    kit.Caption(levelsBtn->transform(), "Levels");
    levelsBtn->gameObject()->SetActive(false);
    hud->levelsBtn = levelsBtn->gameObject();
    Button* boardBtn = kit.RoundButton(
        r, "BtnLeaderboard", {Vector2(kTopButton), Vector2(-kEdge, -kEdge - 150.f), UiBox::kTopRight},
        look.coin, "\u2605", look.smallGlyphSize, [gcRef] {
            if (GameFlow* g = gcRef.get()) g->OnButtonLeaderboard();
        });
    boardBtn->tooltip = "Best scores";
    kit.Caption(boardBtn->transform(), "Best");
    boardBtn->gameObject()->SetActive(false);
    hud->leaderboardBtn = boardBtn->gameObject();
    layout->Add(boardBtn->gameObject(),
                Shape({Vector2(kTopButton), Vector2(-kEdge, -300), UiBox::kTopRight}));
    Button* skipBtn = kit.RoundButton(
        r, "BtnAdsEndless", {Vector2(kBottomButton), Vector2(-kEdge - 30.f, bottomY), UiBox::kBottomRight},
        look.hint, "\u25b6", look.glyphSize * 0.8f, [gcRef] {
            if (GameFlow* g = gcRef.get()) g->OnButtonAdsEndless();
        });
    kit.Caption(skipBtn->transform(), "Skip stage");
    skipBtn->gameObject()->SetActive(false);
    hud->adsEndlessBtn = skipBtn->gameObject();
    // The score under the mode's name; its caption is a child so both show and hide together.
    Text* score = UiKit::Label(r, "EndlessScore",
                               {Vector2(420, 110), Vector2(0, -kEdge - kTopButton - 40.f), UiBox::kTop},
                               look.headingSize, look.ink, "0");
    score->wrap = false;
    BoardInk::Mark(score);
    Text* scoreCaption =
        UiKit::Label(score->transform(), "Caption", {Vector2(420, 50), Vector2(0, 10), UiBox::kTop},
                     look.captionSize, look.ink, "SCORE");
    BoardInk::Mark(scoreCaption);
    score->gameObject()->SetActive(false);
    hud->endlessScore = score;
    layout->Add(score->gameObject(),
                Shape({Vector2(columnWidth, 110), Vector2(-kEdge, -500), UiBox::kTopRight})
                    .Align(TextAnchor::MiddleRight));
    layout->Add(
        scoreCaption->gameObject(),
        Shape({Vector2(columnWidth, 50), Vector2(0, 10), UiBox::kTopRight}).Align(TextAnchor::MiddleRight));

    lc.handTut = hand;
    lc.canvasTut = areaRect;
    lc.tutRotate = rotate->gameObject();
    lc.tutTap = tap->gameObject();
    return hud;
}

}  // namespace quillow
