// Block: the behaviour of one cell object of the board. It waits out its start delay, swirls
// into its cell, then either leaves along its local down axis with growing speed and fades, or
// bumps toward what stands in its way and back; a moving block nudges the block it touches.
// Spawned by LevelController (one per cell, children of the block parent); moves itself every frame.
#pragma once
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/coroutine.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"

namespace quillow {

class BoardOcclusion;
class FadingObject;
class GameObject;

class Block : public Component {
public:
    int id = 0;
    int stageId = 0;
    float sizeEndless = 0;
    int type = 0;
    Vector3 targetPos{0.f};
    Vector3 targetRot{0.f};
    float delayTime = 0;
    float moveTime = 0;
    bool movingAway = false;
    FadingObject* fading = nullptr;  // the fading component of this same object (set on the template)
    std::vector<Color> restColors;   // body part colours under a status tint; cleared when restyled
    bool endless = false;
    // Endless: half-width of the play area a leaving block is counted out at; the endless mode
    // sets it when it spawns the block.
    float endlessBoundary = 0;
    bool puzzle = false;
    float speed = 0;
    float acc = 0;
    bool hide = false;
    bool movingToPos = false;
    float timeMovingCount = 0;
    float movingToPosSpeed = 0;
    bool failMove = false;
    bool failMoveBack = false;
    Vector3 failMovetarget{0.f};
    Vector3 originPos{0.f};
    bool canCollide = false;
    ObjectRef<GameObject> sourceObj;
    Vector3 dirMove{0.f};
    bool canInteract = false;

    void Update() override;
    void OnTriggerEnter(Collider& other) override;
    void OnDisable() override;

    // Sends the block off the board along its down axis.
    void MoveAway();
    // A bump to the given local point and back; ignored while a bump is running.
    void FailMove(const Vector3& targetFailMove);
    // Tints the body (the first renderer's slot 0; the arrow keeps its colour): -1 the skin's
    // own colour, otherwise an entry of the status colours.
    void ChangeColor(int status);
    // Endless mode: fades the block out, then reports it as removed (RemoveBlockRapid).
    void Remove();
    // Shrinks a puzzle block to nothing and flies its fragment icon.
    void PuzzleBlockDisappear();
    // False once the block has begun to leave (flying off, fading or shrinking): a tap ray
    // passes through it to whatever stands behind. Its trigger still nudges what it touches.
    bool TakesTaps() const { return !movingAway && !hide; }

    Coroutine FadeObjectOut(FadingObject* fadingobject);
    Coroutine FadeObjectOutRemove(FadingObject* fadingobject);
    Coroutine BackToOriginColor();

    // The block's current local down axis: its rotation applied to (0, -1, 0).
    Vector3 Down() const;

    // Whether a local position in the block parent lies outside the endless play area of the
    // given half-width (centred on the stages, which sit 5 units off the parent's x and z).
    static bool OutOfBoundary(const Vector3& pos, float boundary);

private:
    // The occlusion of the board this block is a cell of (null for endless blocks and blocks no
    // longer on the board): told when the block stops covering its neighbours and covers again.
    BoardOcclusion* Occlusion() const;
    Coroutine FadeRoutine(FadingObject* fadingobject, bool removing);
    Vector3 HomePosition() const;
};

}  // namespace quillow
