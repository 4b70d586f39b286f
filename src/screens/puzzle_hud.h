// PuzzleHud: the play screen's puzzle parts and the fragment icon they show. A picked-up
// fragment's icon flies from its block to its resting place beside the album button and waits
// there until the level ends; the puzzle sprites are kept here for the screens that show them.
// On the HUD's root, built once by the scene builder; it listens to the board's FragmentPickedUp
// and the flow tells it when a board with a gained fragment is read back or cleared.
#pragma once
#include <vector>

#include "core/board_events.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/ui/graphic.h"

namespace quillow {

class GameFlow;
class GameObject;
class Image;
class LevelController;
class RectTransform;
class Transform;
class UiKit;

class PuzzleHud final : public Component {
public:
    std::vector<Sprite> puzzlePicture;           // six per puzzle, index puzzle * 6 + picture
    std::vector<Sprite> puzzleFragmentIcons;     // one per fragment position 0-8
    ObjectRef<Image> puzzleFragIcon;             // the icon that flies
    ObjectRef<Image> puzzleFragIconf;            // the icon at the resting place
    ObjectRef<Transform> puzzleIconTarget;       // the resting place
    ObjectRef<GameObject> album;                 // the album's feature button
    ObjectRef<LevelController> levelController;  // its board's promised fragment

    void Awake() override;  // listens for picked-up fragments

    // Flies the fragment icon from the world point `pos` to its resting place.
    void PuzzleIconMove(const Vector3& pos);
    // The end of the flight: the resting icon shows while the fragment is still to be gained.
    void PuzzleFragChange();
    // A board read back whose puzzle block was already tapped: the icon rests at once.
    void SetPuzzleIconFrag();
    void HidePuzzleFragIcons();
    // The designer's button: gains the next fragment that would be promised.
    void UnlockFrag();

private:
    void SetFragmentIcons(int position);
    // A screen point as the anchored position of element (its parent's interface space).
    static Vector3 ScreenToAnchored(RectTransform* element, Vector2 screen);
    Subscription fragmentListener_;
};

// Builds the puzzle parts into `hud` (the HUD's safe-area root) and puts the PuzzleHud on it;
// the album button opens the album through `flow`, the icon reads `lc`'s promised fragment.
PuzzleHud* BuildPuzzleHud(Transform* hud, const UiKit& kit, GameFlow& flow, LevelController& lc);

}  // namespace quillow
