// DepthArrowHint: the line that explains the two symbols of arrows pointing straight at the
// player and straight away ("● comes toward you, ○ goes away"), shown the first time a block of
// the board in play points that way, until the next block leaves or the board changes; after
// that never again. On the play screen's HUD, checked every frame while not yet explained.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace quillow {

class GameObject;
class LevelController;

class DepthArrowHint final : public Component {
public:
    ObjectRef<GameObject> panel;
    ObjectRef<LevelController> levelController;

    void Update() override;
    // Whether a block on the board in play points along the view (toward or away from it).
    static bool BoardShowsDepthArrow(const LevelController& lc);

private:
    bool shown_ = false;
    int shownLevel_ = -1;
    int shownBlocks_ = 0;
};

}  // namespace quillow
