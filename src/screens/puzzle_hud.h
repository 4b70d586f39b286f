// The play screen's puzzle parts: the album's feature button (it is also where a picked-up
// fragment icon comes to rest), the flying icon and the resting icon, and the puzzle sprites
// the game controller hands out. Built once by the scene builder into the HUD.
#pragma once
#include <vector>

#include "platform/ui/graphic.h"

namespace quillow {

class GameFlow;
class GameObject;
class Image;
class Transform;
class UiKit;

// What the puzzle parts hand the game controller (the scene builder wires them in).
struct PuzzleHud {
    std::vector<Sprite> pictures;       // six per puzzle (puzzlePicture)
    std::vector<Sprite> fragmentIcons;  // one per fragment position 0-8 (puzzleFragmentIcons)
    GameObject* album = nullptr;        // featureBtns[1]
    Transform* iconTarget = nullptr;    // puzzleIconTarget
    Image* restingIcon = nullptr;       // puzzleFragIconf
    Image* flyingIcon = nullptr;        // puzzleFragIcon
};

// `hud`: the HUD's safe-area root; the album button opens the album through `flow`.
PuzzleHud BuildPuzzleHud(Transform* hud, const UiKit& kit, GameFlow& flow);

}  // namespace quillow
