// BoardCameraFit: keeps the whole board in view on windows narrower than the board needs. The
// level controller frames each board by its height (camera size = largest side · 10 + 40); on a
// tall, narrow window that can cut the sides off, so this widens the view (and the zoom bounds
// with it) by the factor the window's aspect asks for. Sits on the camera; runs in LateUpdate,
// after the frame's board loads and zooms, so the frame is drawn and hit-tested the same way.
// It then sizes the view so the board, turned any way, just fills the play band the HUD leaves
// free (between the bars on tall windows, between the side columns on landscape ones): a small
// board is zoomed in (at most 2.5x) until its blocks are large enough to tap, and a large one
// never reaches under the HUD.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace quillow {

class Camera;
class RectTransform;
class GameController;
class LevelController;

class BoardCameraFit final : public Component {
public:
    ObjectRef<Camera> camera;
    ObjectRef<GameController> gameController;
    ObjectRef<LevelController> levelController;
    float margin = 0;  // world units kept free beside the board
    // The play screen's area (the HUD's root, inside the safe area and above a banner, as the
    // camera's view is); its shape decides the HUD's layout and so the play band.
    ObjectRef<RectTransform> playArea;

    void LateUpdate() override;

    // The widening factor (>= 1) for a board of those sizes, a design camera size and an aspect.
    static float Factor(int xSize, int ySize, int height, float designSize, float aspect, float margin);
    // The factor (0.4 or more) that fits a board's turning sphere into the play band, centred
    // on the screen: `bandHeight` and `bandWidth` are the band's shares of the screen's height
    // and width.
    static float ComfortFactor(int xSize, int ySize, int height, float designSize, float aspect, float margin,
                               float bandHeight, float bandWidth = 1.f);
    static constexpr float kMostZoomIn = 0.4f;
    // The factor applied to the current board's camera values.
    float applied() const { return applied_; }

private:
    float applied_ = 1.f;
    float lastMaxZoom_ = -1.f;
};

}  // namespace quillow
