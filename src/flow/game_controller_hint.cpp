// GameController: the hint's turn of the stack. A block the hint frees on the far side of the
// stack would leave unseen, so the stack turns (smoothly, while the block starts off) until
// that block's cell faces the player.
#include <cmath>

#include "core/level_controller.h"
#include "flow/game_controller.h"
#include "platform/engine/math.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween.h"

namespace quillow {

Quaternion GameController::TurnShowingCell(const Quaternion& stackRotation, const Vector3& cellLocal) {
    const Vector3 w = stackRotation * cellLocal;
    const float len = math::Magnitude(w);
    // A cell at the centre, or already on the player's side (the camera looks along +z), is seen.
    if (len < 1e-3f || w.z <= 0.f) return stackRotation;
    // Toward the player, keeping a little of its side so the stack still looks three-dimensional.
    const Vector3 to = math::Normalized(Vector3(w.x * 0.35f, w.y * 0.35f, -len));
    return glm::normalize(math::FromToRotation(w / len, to) * stackRotation);
}

void GameController::TurnToShowCell(int cell) {
    Transform* stack = cubeRotate.get();
    LevelController* lc = levelController.get();
    if (!stack || !lc || endless) return;
    const Quaternion target = TurnShowingCell(stack->rotation(), lc->GetOriginPos(cell));
    if (glm::dot(target, stack->rotation()) > 0.99999f) return;
    // The turn replaces any drag or coast in progress.
    if (Rigidbody* body = motherCubeCom.get()) body->angularVelocity = Vector3(0.f);
    rotateDir = Vector3(0.f);
    Tween::Kill(stack);
    Tween::RotateQuaternion(stack, target, kHintTurnSeconds);
}

}  // namespace quillow
