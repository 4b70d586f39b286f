// PuzzlePicture: one picture view of the picture puzzles (in the album and in the gained-fragment
// popup): the picture with a cover over every fragment the player does not own yet. A component
// on the view's object; it refreshes its covers each time the view becomes visible.
#pragma once
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace quillow {

class GameObject;
class Image;
class Transform;
class UiKit;

class PuzzlePicture final : public Component {
public:
    std::vector<ObjectRef<GameObject>> puzzleFragments;  // covers over positions 0, 1, 2, ...
    int puzzleId = 0;
    int picId = 0;

    // A view that paints its picture whenever it is shown; the album clears it and asks only
    // for the views the player can scroll to.
    bool paintWhenShown = true;

    // Shows the cover of each position not owned, hides the others (and asks for the picture
    // when paintWhenShown).
    void SetPieces();
    // Asks for this view's picture at the size it is drawn, if not asked already.
    void ShowPicture();
    // Gives the picture back: once no view shows it, it returns to the placeholder.
    void HidePicture();
    // Pixels across the view on the screen (at full scale, whatever its tween).
    int ShownPixels() const;
    bool showsPicture() const { return shownSize_ > 0; }

    void OnEnable() override { SetPieces(); }
    void OnDisable() override { HidePicture(); }
    void OnDestroy() override { HidePicture(); }

private:
    int shownPuzzle_ = 0, shownPic_ = 0, shownSize_ = 0;  // what was asked; size 0: nothing
};

// A picture view of `size` canvas units at `position` in `parent`: the picture image (painted
// for puzzleId, picId) under a 3x3 grid of covers tinted `coverTint`.
PuzzlePicture* BuildPuzzlePicture(Transform* parent, const char* name, float size, Vector2 position,
                                  int puzzleId, int picId, Color coverTint);

// The image that shows a view's picture (the view object's own image).
Image* PictureImage(PuzzlePicture& view);

}  // namespace quillow
