// The play screen's challenge parts: the lives panel (five hearts; a lost one turns grey), the
// button that leaves a challenge, and the "Challenges" feature button that opens the list.
// Built once by the scene builder into the HUD and wired into the game controller and the
// challenge mode.
#pragma once
#include <vector>

namespace quillow {

class GameFlow;
class GameObject;
class Transform;
class UiKit;

// The pieces the scene builder wires in: the two buttons the game controller shows and hides,
// and the lives panel the challenge mode fills and empties.
struct ChallengeHud {
    GameObject* leave = nullptr;  // btnLevel2
    GameObject* open = nullptr;   // featureBtns[2]
    GameObject* lives = nullptr;  // the mode's wrongMoveUI
    // One heart per life, left to right, and the lost mark on each (the mode's lifeTracks and
    // wrongMoveTracks).
    std::vector<GameObject*> lifeTracks, wrongMoveTracks;
};

// `hud`: the HUD's safe-area root; the buttons' calls go to `flow`.
ChallengeHud BuildChallengeHud(Transform* hud, const UiKit& kit, GameFlow& flow);

}  // namespace quillow
