/*
 * Shows a newly gained puzzle piece on its picture, then hands over to the level-complete step.
 * Show splits the fragment id into puzzle, picture and cell, points the shared picture view at
 * them and scales it up from nothing; the end of that tween brings up the continue button.
 * OnButtonContinue, reached by the button or through OnBack and OnSubmit, scales the view down
 * again and then hides the popup and calls the flow. The builder leaves flow and puzzleHud unset,
 * so both have to be assigned before the popup can draw a HUD picture or pass control on.
 */
#include "screens/popup_puzzle_fragment.h"

#include "core/game_flow.h"
#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "screens/puzzle_art.h"
#include "screens/puzzle_hud.h"
#include "screens/puzzle_picture.h"
#include "screens/ui_kit.h"

namespace quillow {

// The id packs puzzle * 100 + picture * 10 + cell: 234 is puzzle 2, picture 3 (captioned "picture
// 4") and cell 4, with its sprite at index 2 * 6 + 3 = 15.
void PopupPuzzleFragment::Show(int fragmentId) {
    shownFragments.push_back(fragmentId);
    continuePressed_ = false;
    gameObject()->SetActive(true);
    // Hidden until the scale-up ends, which also makes OnBack and OnSubmit do nothing until then.
    if (btnContinue) btnContinue->SetActive(false);
    const int puzzleId = fragmentId / 100, picId = (fragmentId % 100) / 10;
    if (caption) caption->text = PuzzleTheme(puzzleId) + " \u2022 picture " + std::to_string(picId + 1);
    PuzzlePicture* view = picture.get();
    if (!view) return;
    const PuzzleHud* hud = puzzleHud.get();
    const int index = puzzleId * 6 + picId;
    if (Image* image = PictureImage(*view);
        image && hud && index >= 0 && index < int(hud->puzzlePicture.size()))
        image->sprite = hud->puzzlePicture[size_t(index)];
    // SetPieces further down works from these ids, so they are set before it runs.
    view->puzzleId = puzzleId;
    view->picId = picId;
    view->transform()->SetLocalScale(Vector3(0.f));
    view->gameObject()->SetActive(true);
    view->SetPieces();  // the piece just gained is already uncovered
    if (GameObject* frame = highlight.get()) {
        // Cells run left to right from the top row, and positions are measured from the picture's
        // centre: cell 0 is one cell left and up, 4 is the centre, 8 is right and down.
        const int k = fragmentId % 10;
        const float cell = PictureImage(*view)->rectTransform()->sizeDelta.x / 3.f;
        frame->transform()->SetLocalPosition(
            Vector3((float(k % 3) - 1.f) * cell, (1.f - float(k / 3)) * cell, 0.f));
        // An id ending in 9 names no cell of the 3 by 3 grid, so the frame stays hidden.
        frame->SetActive(k >= 0 && k < 9);
    }
    ObjectRef<PopupPuzzleFragment> self(this);
    Tween::Scale(view->transform(), 1.f, 0.2f).OnComplete([self] {
        if (PopupPuzzleFragment* p = self.get())
            if (p->btnContinue) p->btnContinue->SetActive(true);
    });
}

void PopupPuzzleFragment::OnButtonContinue() {
    // A second press during the hide would run the level-complete sequence twice.
    if (continuePressed_) return;
    continuePressed_ = true;
    ObjectRef<PopupPuzzleFragment> self(this);
    // The flow is captured by itself, so the next step still runs if this popup is gone when the
    // tween ends.
    auto done = [self, flowRef = flow] {
        if (PopupPuzzleFragment* p = self.get()) p->gameObject()->SetActive(false);
        if (GameFlow* gc = flowRef.get()) gc->ShowPopupNext(false, -1, true);
    };
    if (PuzzlePicture* view = picture.get())
        Tween::Scale(view->transform(), 0.f, 0.2f).OnComplete(done);
    else
        done();
}

bool PopupPuzzleFragment::OnBack() {
    // The button's visibility is the test for whether continuing is allowed yet; the key counts as
    // handled either way.
    GameObject* next = btnContinue.get();
    if (next && next->activeInHierarchy()) OnButtonContinue();
    return true;
}

void PopupPuzzleFragment::OnSubmit() {
    OnBack();
}

PopupPuzzleFragment* BuildPopupPuzzleFragment(GameObject* canvas, const UiKit& kit) {
    GameObject* root = GameObject::Create("PopupPuzzleFragment", canvas->transform());
    kit.Backdrop(root);
    PopupPuzzleFragment* popup = root->AddComponent<PopupPuzzleFragment>();
    Transform* card =
        kit.Card(root->transform(), "Card", {Vector2(860, 1140), Vector2(0)}, 56.f)->transform();
    UiKit::Panel(card, "Band", {Vector2(860, 200), Vector2(0), UiBox::kTop}, kit.style.band, 56.f);
    UiKit::Panel(card, "BandFoot", {Vector2(860, 60), Vector2(0, -140), UiBox::kTop}, kit.style.band, 0.f);
    UiKit::Label(card, "Title", {Vector2(800, 150), Vector2(0, -30), UiBox::kTop},
                 kit.style.titleSize * 0.75f, kit.style.buttonInk, "New puzzle piece!")
        ->wrap = false;
    Text* caption = UiKit::Label(card, "Caption", {Vector2(780, 80), Vector2(0, -225), UiBox::kTop},
                                 kit.style.bodySize, kit.style.cardInk, "");
    caption->wrap = false;
    popup->caption = caption;
    // Puzzle 0, picture 0 are placeholders that Show replaces.
    PuzzlePicture* view =
        BuildPuzzlePicture(card, "Picture", 620.f, Vector2(0, -40), 0, 0, Color(0.80f, 0.84f, 0.93f, 1.f));
    popup->picture = view;
    // One cell plus 16 units, so the frame overlaps its cell by 8 on each side; as a child of the
    // view it scales with it.
    Image* frame =
        UiKit::Icon(view->transform(), "NewPiece", {Vector2(620.f / 3.f + 16.f)}, PuzzleHighlightSprite());
    frame->gameObject()->SetActive(false);
    popup->highlight = frame->gameObject();
    ObjectRef<PopupPuzzleFragment> ref(popup);
    Button* next = kit.PillButton(card, "BtnContinue", {Vector2(460, 130), Vector2(0, 60), UiBox::kBottom},
                                  kit.style.go, "Continue", kit.style.smallButtonSize, [ref] {
                                      if (PopupPuzzleFragment* p = ref.get()) p->OnButtonContinue();
                                  });
    next->gameObject()->SetActive(false);  // the popup shows it at the end of its show animation
    popup->btnContinue = next->gameObject();
    root->SetActive(false);
    return popup;
}

}  // namespace quillow
