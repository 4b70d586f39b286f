#include "screens/puzzle_hud.h"

#include "core/game_flow.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "screens/puzzle_art.h"
#include "screens/ui_kit.h"

namespace quillow {

namespace {
constexpr float kEdge = 40.f;  // as the HUD's corner buttons
constexpr float kTopButton = 120.f;
constexpr float kRestScale = 0.4f;  // a fragment icon's size at rest, as its flight ends
}  // namespace

PuzzleHud BuildPuzzleHud(Transform* hud, const UiKit& kit, GameFlow& flow) {
    PuzzleHud out;
    for (int p = 0; p < kPuzzleArtPuzzles; ++p)
        for (int pic = 0; pic < kPuzzleArtPictures; ++pic)
            out.pictures.push_back(PuzzlePictureSprite(p, pic));
    for (int pos = 0; pos < 9; ++pos) out.fragmentIcons.push_back(PuzzleFragmentIconSprite(pos));

    // Under the coins, where endless mode shows its leaderboard button (it hides this one).
    FlowRef gcRef(&flow);
    Button* album = kit.RoundButton(hud, "BtnPuzzle",
                                    {Vector2(kTopButton), Vector2(-kEdge, -kEdge - 150.f), UiBox::kTopRight},
                                    Color(0.98f, 0.72f, 0.30f, 1.f), "", kit.style.smallGlyphSize, [gcRef] {
                                        if (GameFlow* g = gcRef.get()) g->ShowPopupPuzzle();
                                    });
    UiKit::Icon(album->transform(), "Glyph", {Vector2(76.f)}, PuzzleFragmentIconSprite(4));
    kit.Caption(album->transform(), "Album");
    album->gameObject()->SetActive(false);  // shown once its level is unlocked
    out.album = album->gameObject();

    // The resting place: left of the album button, so the piece waits beside where it will go.
    GameObject* target = GameObject::Create("PuzzleIconTarget", hud);
    UiKit::Place(target,
                 {Vector2(90.f), Vector2(-kEdge - kTopButton - 70.f, -kEdge - 150.f - kTopButton * 0.5f),
                  UiBox::kTopRight});
    target->GetComponent<RectTransform>()->pivot = Vector2(0.5f);
    out.iconTarget = target->transform();

    // The resting icon sits on the target; the flying one lives in the HUD's own space, where
    // the flight maps the block's screen point. Neither catches a tap.
    Image* rest =
        UiKit::Icon(target->transform(), "PuzzleFragIconf", {Vector2(256.f)}, PuzzleFragmentIconSprite(0));
    rest->transform()->SetLocalScale(Vector3(kRestScale));
    rest->gameObject()->SetActive(false);
    out.restingIcon = rest;
    Image* flying = UiKit::Icon(hud, "PuzzleFragIcon", {Vector2(256.f)}, PuzzleFragmentIconSprite(0));
    flying->gameObject()->SetActive(false);
    out.flyingIcon = flying;
    return out;
}

}  // namespace quillow
