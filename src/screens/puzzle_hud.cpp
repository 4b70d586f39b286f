#include "screens/puzzle_hud.h"

#include <string>

#include "core/game_flow.h"
#include "core/level_controller.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "progress/data.h"
#include "screens/hud_layout.h"
#include "screens/puzzle_art.h"
#include "screens/ui_kit.h"

namespace quillow {

namespace {
constexpr float kEdge = 40.f;  // as the HUD's corner buttons
constexpr float kTopButton = 120.f;
constexpr float kRestScale = 0.4f;  // a fragment icon's size at rest, as its flight ends
}  // namespace

void PuzzleHud::Awake() {
    fragmentListener_ = BoardEvents::Main().fragmentPickedUp.Subscribe(
        [this](const FragmentPickedUp& picked) { PuzzleIconMove(picked.position); });
}

void PuzzleHud::UnlockFrag() {
    if (!Data::Instance) return;
    int id = Data::Instance->GetPuzzleFragmentId();
    if (id != -1) Data::Instance->AddPuzzleFragment(id);
}

void PuzzleHud::PuzzleIconMove(const Vector3& pos) {
    LevelController* lc = levelController.get();
    if (!lc || lc->puzzleFragId < 0) return;
    int i = lc->puzzleFragId % 10;
    Log("frag = " + std::to_string(i));
    SetFragmentIcons(i);
    if (!puzzleFragIcon) return;
    Transform* t = puzzleFragIcon->transform();
    t->SetLocalScale(Vector3(0.f));
    if (Camera* cam = Camera::main()) {
        Vector3 screen = cam->WorldToScreenPoint(pos);
        t->SetLocalPosition(ScreenToAnchored(puzzleFragIcon->rectTransform(), Vector2(screen.x, screen.y)));
    }
    puzzleFragIcon->gameObject()->SetActive(true);
    Tween::Scale(t, Vector3(0.4f), 0.6f);
    Vector3 target = t->localPosition();
    if (puzzleIconTarget) {
        // The target's pivot on the screen, then in the icon's own parent space.
        Vector2 screen = puzzleIconTarget->transform()->position();
        if (auto* rt = puzzleIconTarget->GetComponent<RectTransform>()) {
            glm::vec3 p = rt->LocalToScreen() * glm::vec3(0, 0, 1);
            screen = Vector2(p.x, p.y);
        }
        target = ScreenToAnchored(puzzleFragIcon->rectTransform(), screen);
    }
    ObjectRef<PuzzleHud> self(this);
    Tween::LocalMove(t, target, 0.6f).SetEase(Ease::Linear).OnComplete([self] {
        if (PuzzleHud* h = self.get()) h->PuzzleFragChange();
    });
}

void PuzzleHud::PuzzleFragChange() {
    // A flight that ends after its level (the puzzle block was the last one) finds the fragment
    // already gained and its icons hidden: it must not bring the resting icon back.
    const LevelController* lc = levelController.get();
    const bool pending = lc && lc->havePuzzle && lc->puzzleFragId >= 0;
    if (puzzleFragIconf) puzzleFragIconf->gameObject()->SetActive(pending);
    if (puzzleFragIcon) puzzleFragIcon->gameObject()->SetActive(false);
}

void PuzzleHud::SetPuzzleIconFrag() {
    LevelController* lc = levelController.get();
    int i = lc && lc->puzzleFragId >= 0 ? lc->puzzleFragId % 10 : 0;
    SetFragmentIcons(i);
    PuzzleFragChange();
}

void PuzzleHud::HidePuzzleFragIcons() {
    if (Image* icon = puzzleFragIcon.get()) icon->gameObject()->SetActive(false);
    if (Image* icon = puzzleFragIconf.get()) icon->gameObject()->SetActive(false);
}

void PuzzleHud::SetFragmentIcons(int position) {
    if (position < 0 || position >= int(puzzleFragmentIcons.size())) return;
    const Sprite& sprite = puzzleFragmentIcons[position];
    for (Image* img : {puzzleFragIcon.get(), puzzleFragIconf.get()}) {
        if (!img) continue;
        img->sprite = sprite;
        // Native size: the sprite's pixels, one canvas unit each.
        if (sprite.texture)
            if (RectTransform* rt = img->rectTransform())
                rt->sizeDelta = Vector2(float(sprite.texture->width()) * sprite.uv.width,
                                        float(sprite.texture->height()) * sprite.uv.height);
    }
}

Vector3 PuzzleHud::ScreenToAnchored(RectTransform* element, Vector2 screen) {
    if (!element) return Vector3(screen, 0.f);
    Transform* parent = element->transform()->parent();
    RectTransform* parentRect = parent ? parent->GetComponent<RectTransform>() : nullptr;
    if (!parentRect) return Vector3(screen, 0.f);
    glm::vec3 local = glm::inverse(parentRect->LocalToScreen()) * glm::vec3(screen, 1.f);
    // The anchored position is measured from the anchors' reference point in the parent.
    Rect r = parentRect->rect();
    Vector2 anchor = (element->anchorMin + element->anchorMax) * 0.5f;
    Vector2 ref(r.x + anchor.x * r.width, r.y + anchor.y * r.height);
    return Vector3(local.x - ref.x, local.y - ref.y, 0.f);
}

PuzzleHud* BuildPuzzleHud(Transform* hud, const UiKit& kit, GameFlow& flow, LevelController& lc) {
    auto* out = hud->gameObject()->AddComponent<PuzzleHud>();
    out->levelController = &lc;
    for (int p = 0; p < kPuzzleArtPuzzles; ++p)
        for (int pic = 0; pic < kPuzzleArtPictures; ++pic)
            out->puzzlePicture.push_back(PuzzlePictureSprite(p, pic));
    for (int pos = 0; pos < 9; ++pos) out->puzzleFragmentIcons.push_back(PuzzleFragmentIconSprite(pos));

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
    out->album = album->gameObject();

    // The resting place: left of the album button, so the piece waits beside where it will go.
    GameObject* target = GameObject::Create("PuzzleIconTarget", hud);
    UiKit::Place(target,
                 {Vector2(90.f), Vector2(-kEdge - kTopButton - 70.f, -kEdge - 150.f - kTopButton * 0.5f),
                  UiBox::kTopRight});
    target->GetComponent<RectTransform>()->pivot = Vector2(0.5f);
    out->puzzleIconTarget = target->transform();
    // With side columns the right one starts with the level line, so both sit a row lower.
    if (HudLayout* layout = hud->gameObject()->GetComponent<HudLayout>()) {
        layout->Add(album->gameObject(),
                    HudLayout::Shape({Vector2(kTopButton), Vector2(-kEdge, -300), UiBox::kTopRight}));
        layout->Add(target, HudLayout::Shape({Vector2(90.f),
                                              Vector2(-kEdge - kTopButton - 70.f, -300.f - kTopButton * 0.5f),
                                              UiBox::kTopRight})
                                .Pivot(Vector2(0.5f)));
    }

    // The resting icon sits on the target; the flying one lives in the HUD's own space, where
    // the flight maps the block's screen point. Neither catches a tap.
    Image* rest =
        UiKit::Icon(target->transform(), "PuzzleFragIconf", {Vector2(256.f)}, PuzzleFragmentIconSprite(0));
    rest->transform()->SetLocalScale(Vector3(kRestScale));
    rest->gameObject()->SetActive(false);
    out->puzzleFragIconf = rest;
    Image* flying = UiKit::Icon(hud, "PuzzleFragIcon", {Vector2(256.f)}, PuzzleFragmentIconSprite(0));
    flying->gameObject()->SetActive(false);
    out->puzzleFragIcon = flying;
    return out;
}

}  // namespace quillow
