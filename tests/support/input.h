// Input for headless tests on any World: taps, drags and key presses injected as a player makes
// them, stepping until something holds, and the screen point of an interface element or a world
// point.
// Needs only the engine, so the interface tests use it as the scene tests do.
#pragma once
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "platform/engine/math.h"

namespace quillow {
enum class KeyCode : uint16_t;
class Camera;
class GameObject;
class World;
}  // namespace quillow

namespace quillow::test {

// A press, one frame, the release, one frame (mouse, or the first finger with `touch`).
void Tap(World& world, Vector2 at, bool touch = false);
// A press, `frames` moves of `perFrame` pixels one frame apart, then the release.
void Drag(World& world, Vector2 from, Vector2 perFrame, int frames, bool touch = false);

// A key pressed, one frame, released, one frame.
void PressKey(World& world, KeyCode key);
// Keys held together (Ctrl+Z): pressed in order, one frame, released last first, one frame.
void PressKeys(World& world, std::initializer_list<KeyCode> keys);

// Steps until `done` holds; false after `seconds` of game time (at 60 frames a second).
bool StepUntil(World& world, const std::function<bool()>& done, float seconds = 10.f);

// The screen point of an interface element's centre; (-1, -1) for one without a rectangle.
Vector2 ScreenCentre(const GameObject* element);
// The screen point of a world point through the camera.
Vector2 ScreenPoint(const Camera& camera, Vector3 world);

}  // namespace quillow::test
