// The play screen's puzzle parts: the album's feature button (it is also where a picked-up
// fragment icon comes to rest), the flying icon and the resting icon, and the puzzle sprites
// the game controller hands out. Built once by the scene builder into the HUD.
#pragma once

namespace quillow {

class GameController;
class Transform;
class UiKit;

// `hud`: the HUD's safe-area root. Sets the game controller's featureBtns[1], puzzleFragIcon,
// puzzleFragIconf, puzzleIconTarget, puzzlePicture and puzzleFragmentIcons.
void BuildPuzzleHud(Transform* hud, const UiKit& kit, GameController& gc);

}  // namespace quillow
