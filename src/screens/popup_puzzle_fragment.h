// PopupPuzzleFragment: the popup that shows the fragment gained at the end of a puzzle level;
// its continue button hands over to the level-complete flow. Scene object under the canvas,
// shown by the level end and hidden by its own button. (The picture view comes with the album.)
// A modal screen: while it is up, no key acts (its button hands over to the next popup).
#pragma once
#include <vector>

#include "platform/engine/object.h"
#include "screens/screen_stack.h"

namespace quillow {

class GameObject;

class PopupPuzzleFragment : public UiScreen {
public:
    PopupPuzzleFragment() { modal = true; }

    ObjectRef<GameObject> btnContinue;

    std::vector<int> shownFragments;  // every fragment id shown, in order

    void Show(int fragmentId);
    void OnButtonContinue();
    // The back action waits for the button, like every other key.
    bool OnBack() override { return true; }

private:
    bool continuePressed_ = false;  // one press per showing
};

}  // namespace quillow
