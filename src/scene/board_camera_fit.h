// BoardCameraFit: keeps the whole board in view on windows narrower than the board needs. The
// level controller frames each board by its height (camera size = largest side · 10 + 40); on a
// tall, narrow window that can cut the sides off, so this widens the view (and the zoom bounds
// with it) by the factor the window's aspect asks for. Sits on the camera; runs in LateUpdate,
// after the frame's board loads and zooms, so the frame is drawn and hit-tested the same way.
// Where the board would look small it also zooms in (at most 2x) until the board fills the
// band between the top bar and the bottom buttons, so its blocks are large enough to tap.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace quillow {

class Camera;
class Canvas;
class GameController;
class LevelController;

class BoardCameraFit final : public Component {
public:
    ObjectRef<Camera> camera;
    ObjectRef<GameController> gameController;
    ObjectRef<LevelController> levelController;
    float margin = 0;  // world units kept free beside the board
    // The play screen's canvas and the part of its height (canvas units) the top bar and the
    // bottom buttons take; the board is fitted between them.
    ObjectRef<Canvas> canvas;
    float reservedTop = 0.f, reservedBottom = 0.f;

    void LateUpdate() override;

    // The widening factor (>= 1) for a board of those sizes, a design camera size and an aspect.
    static float Factor(int xSize, int ySize, int height, float designSize, float aspect, float margin);
    // The zoom-in factor (0.5 to 1) that fits a board into the free band: `bandHeight` is the
    // share of the screen's height between the bars, the free width is the whole screen's.
    static float ComfortFactor(int xSize, int ySize, int height, float designSize, float aspect, float margin,
                               float bandHeight);
    // The factor applied to the current board's camera values.
    float applied() const { return applied_; }

private:
    float applied_ = 1.f;
    float lastMaxZoom_ = -1.f;
};

}  // namespace quillow
