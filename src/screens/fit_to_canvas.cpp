#include "screens/fit_to_canvas.h"

#include <algorithm>

#include "platform/engine/game_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/canvas.h"

namespace quillow {

float FitToCanvas::ScaleFor(const Rect& content, Vector2 canvasSize, float margin) {
    if (content.width <= 0.f || content.height <= 0.f) return 1.f;
    const float roomX = canvasSize.x * (1.f - 2.f * margin);
    const float roomY = canvasSize.y * (1.f - 2.f * margin);
    // The card stays centred where it was placed: the content may not be centred on the
    // pivot, so the larger side of it decides.
    const float halfW = std::max(-content.x, content.x + content.width);
    const float halfH = std::max(-content.y, content.y + content.height);
    return std::clamp(std::min(roomX / (2.f * halfW), roomY / (2.f * halfH)), 0.05f, 1.f);
}

void FitToCanvas::LateUpdate() {
    Apply();
}

void FitToCanvas::Apply() {
    const Canvas* canvas = nullptr;
    for (Transform* t = transform(); t && !canvas; t = t->parent())
        canvas = t->gameObject()->GetComponent<Canvas>();
    if (!canvas) return;
    if (!based_) {
        basePosition_ = transform()->localPosition();
        based_ = true;
    }
    // The offset from the centre shrinks with the card, so the content stays centred.
    const float s = ScaleFor(
        Rect{content.x + basePosition_.x, content.y + basePosition_.y, content.width, content.height},
        canvas->size(), margin);
    transform()->SetLocalScale(Vector3(s, s, 1.f));
    transform()->SetLocalPosition(basePosition_ * s);
}

}  // namespace quillow
