// BoardCameraFit: keeps the whole board in view on windows narrower than the board needs. The
// level controller frames each board by its height (camera size = largest side · 10 + 40); on a
// tall, narrow window that can cut the sides off, so this widens the view (and the zoom bounds
// with it) by the factor the window's aspect asks for. Sits on the camera; runs in LateUpdate,
// after the frame's board loads and zooms, so the frame is drawn and hit-tested the same way.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace quillow {

class Camera;
class GameController;
class LevelController;

class BoardCameraFit final : public Component {
public:
    ObjectRef<Camera> camera;
    ObjectRef<GameController> gameController;
    ObjectRef<LevelController> levelController;
    float margin = 0;  // world units kept free beside the board

    void LateUpdate() override;

    // The widening factor (>= 1) for a board of those sizes, a design camera size and an aspect.
    static float Factor(int xSize, int ySize, int height, float designSize, float aspect, float margin);
    // The factor applied to the current board's camera values.
    float applied() const { return applied_; }

private:
    float applied_ = 1.f;
    float lastMaxZoom_ = -1.f;
};

}  // namespace quillow
