#include "support/play.h"

#include "core/block.h"
#include "core/level_controller.h"
#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"
#include "platform/ui/rect_transform.h"
#include "scene/block_templates.h"

namespace quillow::test {

void Tap(World& world, Vector2 at, bool touch) {
    if (touch) {
        Input::Enqueue(InputEvent::TouchDown(0, at));
        world.Step();
        Input::Enqueue(InputEvent::TouchUp(0, at));
    } else {
        Input::Enqueue(InputEvent::PointerMove(at));
        Input::Enqueue(InputEvent::PointerDown(at));
        world.Step();
        Input::Enqueue(InputEvent::PointerUp(at));
    }
    world.Step();
}

void Drag(World& world, Vector2 from, Vector2 perFrame, int frames, bool touch) {
    if (touch) {
        Input::Enqueue(InputEvent::TouchDown(0, from));
    } else {
        Input::Enqueue(InputEvent::PointerMove(from));
        Input::Enqueue(InputEvent::PointerDown(from));
    }
    world.Step();
    Vector2 p = from;
    for (int i = 0; i < frames; ++i) {
        p += perFrame;
        Input::Enqueue(touch ? InputEvent::TouchMove(0, p) : InputEvent::PointerMove(p));
        world.Step();
    }
    Input::Enqueue(touch ? InputEvent::TouchUp(0, p) : InputEvent::PointerUp(p));
    world.Step();
}

bool StepUntil(World& world, const std::function<bool()>& done, float seconds) {
    const int frames = int(seconds * 60.f);
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        world.Step();
    }
    return done();
}

bool WaitForPlay(World& world, const LevelController& lc, float seconds) {
    return StepUntil(world, [&] { return lc.started; }, seconds);
}

Vector2 ScreenCentre(const GameObject* element) {
    const auto* rt = element ? element->GetComponent<RectTransform>() : nullptr;
    if (!rt) return Vector2(-1.f);
    Vector3 c[4];
    rt->GetWorldCorners(c);
    return Vector2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
}

Vector2 ScreenPoint(const Camera& camera, Vector3 world) {
    const Vector3 p = camera.WorldToScreenPoint(world);
    return Vector2(p.x, p.y);
}

int FindTappableFreeCell(LevelController& lc, const Camera& camera, Vector2* screen) {
    for (int i = 0; i < int(lc.blocks.size()) && i < int(lc.blockList.size()); ++i) {
        const int code = lc.blocks[size_t(i)];
        GameObject* go = lc.blockList[size_t(i)].get();
        if (code == 0 || code == -1 || !go || !lc.CheckFreeToMove(i, code)) continue;
        const Vector3 p = camera.WorldToScreenPoint(go->transform()->position());
        RaycastHit hit;
        if (!Physics::Raycast(camera.ScreenPointToRay(p), 2000.f, Physics::LayerMaskOf(kBlockLayer), hit))
            continue;
        if (hit.gameObject() != go) continue;
        if (screen) *screen = Vector2(p.x, p.y);
        return i;
    }
    return -1;
}

}  // namespace quillow::test
