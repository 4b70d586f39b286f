#include "scene/board_camera_fit.h"

#include <algorithm>
#include <cmath>

#include "core/level_controller.h"
#include "flow/game_controller.h"
#include "platform/engine/camera.h"
#include "platform/ui/rect_transform.h"
#include "screens/hud_layout.h"

namespace quillow {

float BoardCameraFit::Factor(int xSize, int ySize, int height, float designSize, float aspect, float margin) {
    if (designSize <= 0.f || aspect <= 0.f) return 1.f;
    // However the stack is turned it stays inside the sphere of its half diagonal.
    const float radius = 5.f * std::sqrt(float(xSize * xSize + ySize * ySize + height * height)) + margin;
    return std::max(1.f, radius / (designSize * aspect));
}

float BoardCameraFit::ComfortFactor(int xSize, int ySize, int height, float designSize, float aspect,
                                    float margin, float bandHeight, float bandWidth) {
    if (designSize <= 0.f || aspect <= 0.f || bandHeight <= 0.f || bandWidth <= 0.f) return 1.f;
    const float radius = 5.f * std::sqrt(float(xSize * xSize + ySize * ySize + height * height)) + margin;
    // The HUD is kept clear on both sides, so the board stays centred on the screen.
    const float need =
        std::max(radius / std::min(bandHeight, 1.f), radius / (aspect * std::min(bandWidth, 1.f)));
    return std::max(need / designSize, kMostZoomIn);
}

void BoardCameraFit::LateUpdate() {
    Camera* cam = camera.get();
    GameController* gc = gameController.get();
    LevelController* lc = levelController.get();
    if (!cam || !gc || !lc) return;
    // Endless mode frames its stack at sizes of its own (90, the 150-to-90 zoom of a rebuild),
    // which fit a portrait screen as they are.
    if (gc->endless) {
        applied_ = 1.f;
        lastMaxZoom_ = gc->maxZoom;
        return;
    }
    // New zoom bounds mean a freshly framed board: its values are unscaled again.
    if (gc->maxZoom != lastMaxZoom_) applied_ = 1.f;
    const float designSize = gc->maxZoom / 1.2f / applied_;
    float f = Factor(lc->xSize, lc->ySize, lc->height, designSize, cam->aspect(), margin);
    if (const RectTransform* area = playArea.get(); area && !gc->editing) {
        const Rect r = area->rect();
        const HudLayout::Band band = HudLayout::PlayBand(Vector2(r.width, r.height));
        // The band lies inside the screen, so fitting it also fits the screen's width.
        if (band.height > 0.f && band.width > 0.f)
            f = ComfortFactor(lc->xSize, lc->ySize, lc->height, designSize, cam->aspect(), margin,
                              band.height, band.width);
    }
    if (std::abs(f - applied_) > 1e-4f) {
        const float k = f / applied_;
        cam->orthographicSize *= k;
        gc->minZoom *= k;
        gc->maxZoom *= k;
        gc->MouseZoomSpeed *= k;
        gc->TouchZoomSpeed *= k;
        applied_ = f;
    }
    lastMaxZoom_ = gc->maxZoom;
}

}  // namespace quillow
