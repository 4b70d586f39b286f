// PopupPuzzle: the puzzle album, opened from its feature button (GameController::ShowPopupPuzzle).
// Every puzzle's six pictures with the owned fragments uncovered, in a list scrolled by the wheel
// or a drag. Scene object under the canvas, inactive until shown; slides in and out. Only the
// pictures near the window are painted (off the main thread), and only while it is open.
#pragma once
#include <vector>

#include "platform/engine/object.h"
#include "screens/sliding_screen.h"

namespace quillow {

class GameObject;
class PuzzlePicture;
class RectTransform;
class Text;
class UiKit;

class PopupPuzzle : public SlidingScreen {
public:
    ObjectRef<RectTransform> scrollView;  // the visible window of the list
    ObjectRef<RectTransform> canvas;      // the list itself, moved up and down inside it

    // Per puzzle: its owned-fragment count line and the line about its skin.
    std::vector<ObjectRef<Text>> countTexts, rewardTexts;
    std::vector<ObjectRef<PuzzlePicture>> pictures;

    float scrollOffset = 0;  // canvas units the list is moved up from its top

    void OnEnable() override;
    void Update() override;

    // How far the list can move: its height less the window's, never negative.
    float MaxScroll() const;
    void ScrollTo(float offset);

private:
    bool dragging_ = false;
    bool asked_ = false;        // pictures were asked for and not yet waited for (fixed clock)
    bool askedOnOpen_ = false;  // ... by OnEnable, in the frame that is now running
    void RefreshCounts();
    // Asks for the pictures in the window and within one window's height of it; the rest stay
    // placeholders until scrolled near, and all are given back when the album closes.
    void ShowPicturesNearView();
};

// Builds the album under `canvas` for `puzzleNum` puzzles, inactive.
PopupPuzzle* BuildPopupPuzzle(GameObject* canvas, const UiKit& kit, int puzzleNum);

}  // namespace quillow
