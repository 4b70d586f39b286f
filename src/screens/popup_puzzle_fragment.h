// PopupPuzzleFragment: the popup that shows the fragment gained at the end of a puzzle level, on
// its picture with the pieces owned so far; its continue button hands over to the level-complete
// flow. Scene object under the canvas, shown by the level end and hidden by its own button.
// A modal screen: while it is up, no other key acts; Escape and Return press its continue.
#pragma once
#include <vector>

#include "core/game_flow.h"
#include "platform/engine/object.h"
#include "screens/screen_stack.h"

namespace quillow {

class GameObject;
class PuzzleHud;
class PuzzlePicture;
class Text;
class UiKit;

class PopupPuzzleFragment : public UiScreen {
public:
    PopupPuzzleFragment() { modal = true; }

    ObjectRef<PuzzlePicture> picture;  // the view in the popup; its object carries the image
    ObjectRef<GameObject> btnContinue;
    ObjectRef<Text> caption;          // which puzzle the piece belongs to
    ObjectRef<GameObject> highlight;  // the frame around the piece just gained

    std::vector<int> shownFragments;  // every fragment id shown, in order
    FlowRef flow;                     // the level end after it (set by the builder)
    ObjectRef<PuzzleHud> puzzleHud;   // the pictures it shows (set by the builder)

    void Show(int fragmentId);
    void OnButtonContinue();
    // Escape and Return are its Continue once the button has appeared (and do nothing before).
    bool OnBack() override;
    void OnSubmit() override;

private:
    bool continuePressed_ = false;  // one press per showing
};

// Builds the popup under `canvas`, inactive.
PopupPuzzleFragment* BuildPopupPuzzleFragment(GameObject* canvas, const UiKit& kit);

}  // namespace quillow
