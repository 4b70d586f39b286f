#include "screens/board_ink.h"

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/ui/text.h"
#include "screens/contrast.h"

namespace quillow {

Color BoardInk::InkFor(Color background) const {
    return contrast::ReadableInk(contrast::BackgroundEnds(background, gradient), dark, light);
}

Text* BoardInk::Mark(Text* text) {
    if (text && !text->gameObject()->GetComponent<BoardText>()) text->gameObject()->AddComponent<BoardText>();
    return text;
}

void BoardInk::LateUpdate() {
    const Camera* cam = Camera::main();
    if (!cam) return;
    // The level controller sets the background every frame; repaint only when it changed, so
    // a frame of play costs one comparison. The marked texts are all built with the HUD.
    if (painted_ == cam->backgroundColor) return;
    painted_ = cam->backgroundColor;
    const Color ink = InkFor(cam->backgroundColor);
    for (BoardText* m : GetComponentsInChildren<BoardText>(true))
        if (Text* t = m->GetComponent<Text>()) t->color = Color(ink.r, ink.g, ink.b, t->color.a);
}

}  // namespace quillow
