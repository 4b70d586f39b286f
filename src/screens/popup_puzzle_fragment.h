// PopupPuzzleFragment: the popup that shows the fragment gained at the end of a puzzle level;
// its continue button hands over to the level-complete flow. Scene object under the canvas,
// shown by the level end and hidden by its own button. (The picture view comes with the album.)
#pragma once
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace quillow {

class GameObject;

class PopupPuzzleFragment : public Component {
public:
    ObjectRef<GameObject> btnContinue;

    std::vector<int> shownFragments;     // every fragment id shown, in order

    void Show(int fragmentId);
    void OnButtonContinue();

private:
    bool continuePressed_ = false;  // one press per showing
};

}  // namespace quillow
