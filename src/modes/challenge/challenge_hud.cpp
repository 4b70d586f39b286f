#include "modes/challenge/challenge_hud.h"

#include <algorithm>

#include "core/game_flow.h"
#include "modes/challenge/challenge_art.h"
#include "modes/challenge/challenge_mode.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "screens/hud_layout.h"
#include "screens/ui_kit.h"

namespace quillow {

namespace {

// Canvas units of the 1080x1920 reference layout, matching the HUD's corners and bars.
constexpr float kEdge = 40.f;
constexpr float kHeart = 76.f, kHeartPitch = 92.f;
const Color kLife(0.93f, 0.26f, 0.33f, 1.f);
const Color kLost(0.70f, 0.72f, 0.78f, 1.f);

}  // namespace

ChallengeHud BuildChallengeHud(Transform* hud, const UiKit& kit, GameFlow& flow) {
    const UiStyle& s = kit.style;
    ChallengeHud out;
    FlowRef gcRef(&flow);

    // Lives: a pill under the level label, hearts left to right; the last one goes first.
    const int lives = ChallengeMode::kLives;
    Image* panel =
        UiKit::Panel(hud, "Lives", {Vector2(kHeartPitch * lives + 40.f, 110), Vector2(0, -170), UiBox::kTop},
                     s.panel, 55.f);
    UiKit::Lift(panel, s.panelShadow);
    const Sprite life = HeartSprite(kLife), lost = HeartSprite(kLost);
    for (int i = 0; i < lives; ++i) {
        const float x = (float(i) - float(lives - 1) * 0.5f) * kHeartPitch;
        Image* heart = UiKit::Icon(panel->transform(), "Life", {Vector2(kHeart), Vector2(x, 0)}, life, true);
        heart->transform()->SetLocalScale(Vector3(0.f));
        // A child, so a lost mark pops in and out with its heart.
        Image* mark = UiKit::Icon(heart->transform(), "Lost", {Vector2(kHeart)}, lost, true);
        mark->gameObject()->SetActive(false);
        out.lifeTracks.push_back(heart->gameObject());
        out.wrongMoveTracks.push_back(mark->gameObject());
    }
    panel->gameObject()->SetActive(false);
    out.lives = panel->gameObject();
    HudLayout* layout = hud->gameObject()->GetComponent<HudLayout>();
    // With side columns, shrunk into the right one under the coins, where the album would be.
    const float columnWidth = HudLayout::kColumn - 2.f * kEdge;
    const float livesWidth = kHeartPitch * lives + 40.f;
    if (layout)
        layout->Add(panel->gameObject(),
                    HudLayout::Shape({Vector2(livesWidth, 110), Vector2(-kEdge, -300), UiBox::kTopRight},
                                     std::min(1.f, columnWidth / livesWidth)));

    // Leaving a challenge: where the home button sits, shown only while a challenge is played.
    Button* leave =
        kit.RoundButton(hud, "BtnLeaveChallenge", {Vector2(120), Vector2(kEdge, -kEdge), UiBox::kTopLeft},
                        s.home, "\u2190", s.smallGlyphSize, [gcRef] {
                            if (GameFlow* g = gcRef.get()) g->LeaveChallenge();
                        });
    kit.Caption(leave->transform(), "Levels");
    leave->gameObject()->SetActive(false);
    out.leave = leave->gameObject();

    // The challenge list's feature button, between restart and hint; shown once its level is
    // unlocked (GameController::ShowButtonUI).
    Button* open =
        kit.PillButton(hud, "BtnChallenges", {Vector2(380, 120), Vector2(0, kEdge + 75.f), UiBox::kBottom},
                       s.accent, "Challenges", s.smallButtonSize, [gcRef] {
                           if (GameFlow* g = gcRef.get()) g->OnButtonChallenge();
                       });
    open->gameObject()->SetActive(false);
    out.open = open->gameObject();
    // With side columns, low in the right one, above the hint button.
    if (layout)
        layout->Add(open->gameObject(),
                    HudLayout::Shape({Vector2(columnWidth, 100), Vector2(-kEdge, 330), UiBox::kBottomRight}));
    return out;
}

}  // namespace quillow
