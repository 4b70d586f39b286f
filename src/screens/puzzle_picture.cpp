/*
 * Lays a picture under a 3x3 grid of covers and asks for its art only while the view needs it.
 * BuildPuzzlePicture makes the objects; each showing runs SetPieces, which may request the picture
 * and sets the covers from Data. Disabling or destroying the view gives the picture back. The
 * shown fields hold what was last asked, so the release matches its request even after puzzleId or
 * picId changed.
 */
#include "screens/puzzle_picture.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "progress/data.h"
#include "screens/puzzle_art.h"
#include "screens/ui_kit.h"

namespace quillow {

void PuzzlePicture::SetPieces() {
    if (paintWhenShown) ShowPicture();
    const Data* data = Data::Instance;
    // Without Data no fragment counts as owned, so every cover stays on.
    for (int k = 0; k < int(puzzleFragments.size()); ++k)
        if (GameObject* cover = puzzleFragments[size_t(k)].get())
            cover->SetActive(!(data && data->HaveFragment(puzzleId, picId, k)));
}

void PuzzlePicture::ShowPicture() {
    const int size = ShownPixels();
    // A copy asked at 300 pixels also serves a view now 200 across; at 400 it is asked again.
    if (shownSize_ > 0 && shownPuzzle_ == puzzleId && shownPic_ == picId && shownSize_ >= size) return;
    // Asked before the old one is given back, so a sharper copy of the same picture never
    // falls back to the placeholder in between.
    RequestPuzzlePicture(puzzleId, picId, size);
    // Releases by the stored ids, so it has to run before they are overwritten below.
    HidePicture();
    shownPuzzle_ = puzzleId;
    shownPic_ = picId;
    // At least 1, because 0 means nothing was asked and the release would be skipped for a view of
    // no width.
    shownSize_ = std::max(size, 1);
}

void PuzzlePicture::HidePicture() {
    // A view disabled and then destroyed comes here twice; the second call must not release again.
    if (shownSize_ == 0) return;
    ReleasePuzzlePicture(shownPuzzle_, shownPic_);
    shownSize_ = 0;
}

int PuzzlePicture::ShownPixels() const {
    const RectTransform* rect = gameObject()->GetComponent<RectTransform>();
    if (!rect) return kPuzzlePictureSize;
    const Canvas* canvas = rect->canvas();
    const float scale = canvas ? canvas->scaleFactor() : 1.f;
    // Rounded up: 250.5 units at scale 1.5 make 375.75, so 376 pixels.
    return int(std::ceil(rect->rect().width * scale));
}

PuzzlePicture* BuildPuzzlePicture(Transform* parent, const char* name, float size, Vector2 position,
                                  int puzzleId, int picId, Color coverTint) {
    Image* picture =
        UiKit::Icon(parent, name, {Vector2(size), position}, PuzzlePictureSprite(puzzleId, picId));
    picture->cornerRadius = size * 0.04f;
    UiKit::Lift(picture, {{0.10f, 0.14f, 0.28f, 0.22f}, {0.f, -8.f}});
    const float cell = size / 3.f;
    std::vector<ObjectRef<GameObject>> covers;
    // For k = 5 the column is 2 and the row 1, which puts the cover one cell right of the centre.
    for (int k = 0; k < 9; ++k) {
        // Position 0 is the top left, reading along rows.
        const Vector2 at((float(k % 3) - 1.f) * cell, (1.f - float(k / 3)) * cell);
        const std::string coverName = "Cover" + std::to_string(k);
        // One unit wider than its cell, so neighbouring covers overlap and no seam of the picture
        // shows between them.
        Image* cover = UiKit::Icon(picture->transform(), coverName.c_str(), {Vector2(cell + 1.f), at},
                                   PuzzleCoverSprite());
        cover->color = coverTint;
        covers.emplace_back(cover->gameObject());
    }
    PuzzlePicture* view = picture->gameObject()->AddComponent<PuzzlePicture>();
    view->puzzleFragments = std::move(covers);
    view->puzzleId = puzzleId;
    view->picId = picId;
    return view;
}

Image* PictureImage(PuzzlePicture& view) {
    return view.gameObject()->GetComponent<Image>();
}

}  // namespace quillow
