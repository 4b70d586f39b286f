// FitToCanvas: shrinks a popup's card (never grows it) so that everything it shows stays inside
// the window, from a small phone-sized window to a 4K one in either orientation. Sits on the
// card; runs every LateUpdate, so a resize or a full-screen toggle refits it at once.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace quillow {

class FitToCanvas final : public Component {
public:
    // What the card shows, in its own units around its pivot (parts sticking out included).
    Rect content{-450.f, -500.f, 900.f, 1000.f};
    float margin = 0.03f;  // of the canvas size, kept free on every side

    // The scale that fits `content` into a canvas of that size (at most 1).
    static float ScaleFor(const Rect& content, Vector2 canvasSize, float margin);

    void LateUpdate() override;
    void Apply();

private:
    bool based_ = false;
    Vector3 basePosition_{0.f};
};

}  // namespace quillow
