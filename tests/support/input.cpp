/*
 * Turns a player's gestures into queued input events and world steps. The events are queued first
 * and the world is stepped after them, so a press and its release fall in different frames. Each
 * gesture ends with a step, so its release is not left waiting in the queue.
 */
#include "support/input.h"

#include <iterator>

#include "platform/engine/camera.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/world.h"
#include "platform/ui/rect_transform.h"

namespace quillow::test {

void Tap(World& world, Vector2 at, bool touch) {
    if (touch) {
        Input::Enqueue(InputEvent::TouchDown(0, at));
        world.Step();
        Input::Enqueue(InputEvent::TouchUp(0, at));
    } else {
        // The mouse is moved first, so the press comes where the pointer already is; a touch
        // carries its own position.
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
    // From (100, 100) with (10, 0) and 3 frames, the moves go to x = 110, 120 and 130, the release
    // is at 130, and the world steps 5 times.
    Vector2 p = from;
    for (int i = 0; i < frames; ++i) {
        p += perFrame;
        Input::Enqueue(touch ? InputEvent::TouchMove(0, p) : InputEvent::PointerMove(p));
        world.Step();
    }
    Input::Enqueue(touch ? InputEvent::TouchUp(0, p) : InputEvent::PointerUp(p));
    world.Step();
}

void PressKey(World& world, KeyCode key) {
    PressKeys(world, {key});
}

void PressKeys(World& world, std::initializer_list<KeyCode> keys) {
    for (KeyCode k : keys) Input::Enqueue(InputEvent::KeyDown(k));
    world.Step();
    for (auto k = std::rbegin(keys); k != std::rend(keys); ++k) Input::Enqueue(InputEvent::KeyUp(*k));
    world.Step();
}

bool StepUntil(World& world, const std::function<bool()>& done, float seconds) {
    // Rounded down: 0.01 seconds gives 0 frames, and `done` is then asked just once, below.
    const int frames = int(seconds * 60.f);
    for (int i = 0; i < frames; ++i) {
        if (done()) return true;
        world.Step();
    }
    return done();
}

Vector2 ScreenCentre(const GameObject* element) {
    const auto* rt = element ? element->GetComponent<RectTransform>() : nullptr;
    if (!rt) return Vector2(-1.f);
    Vector3 c[4];
    rt->GetWorldCorners(c);
    // Halfway between opposite corners: (100, 50) and (300, 90) give (200, 70).
    return Vector2((c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f);
}

Vector2 ScreenPoint(const Camera& camera, Vector3 world) {
    const Vector3 p = camera.WorldToScreenPoint(world);
    return Vector2(p.x, p.y);
}

}  // namespace quillow::test
