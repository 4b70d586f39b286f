// The play screen's challenge parts: the lives panel (five hearts; a lost one turns grey), the
// button that leaves a challenge, and the "Challenges" feature button that opens the list.
// Built once by the scene builder into the HUD and wired into the two controllers.
#pragma once

namespace quillow {

class GameFlow;
class GameObject;
class LevelController;
class Transform;
class UiKit;

// The two buttons the game controller shows and hides (the scene builder wires them in).
struct ChallengeHud {
    GameObject* leave = nullptr;  // btnLevel2
    GameObject* open = nullptr;   // featureBtns[2]
};

// `hud`: the HUD's safe-area root. Sets the level controller's wrongMoveUI, lifeTracks and
// wrongMoveTracks; the buttons' calls go to `flow`.
ChallengeHud BuildChallengeHud(Transform* hud, const UiKit& kit, GameFlow& flow, LevelController& lc);

}  // namespace quillow
