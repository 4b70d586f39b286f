// The play screen's challenge parts: the lives panel (five hearts; a lost one turns grey), the
// button that leaves a challenge, and the "Challenges" feature button that opens the list.
// Built once by the scene builder into the HUD and wired into the two controllers.
#pragma once

namespace quillow {

class GameController;
class LevelController;
class Transform;
class UiKit;

// `hud`: the HUD's safe-area root. Sets the level controller's wrongMoveUI, lifeTracks and
// wrongMoveTracks, and the game controller's btnLevel2 and featureBtns[2].
void BuildChallengeHud(Transform* hud, const UiKit& kit, GameController& gc, LevelController& lc);

}  // namespace quillow
