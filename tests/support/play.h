// Playing a headless scene the way a player would: taps and drags injected at screen points,
// stepping until something holds, the screen point of a block or an interface element, and a
// free block that a tap at its screen point really hits.
#pragma once
#include <functional>

#include "platform/engine/math.h"

namespace quillow {
class Camera;
class GameObject;
class LevelController;
class World;
}  // namespace quillow

namespace quillow::test {

// A press, one frame, the release, one frame (mouse, or the first finger with `touch`).
void Tap(World& world, Vector2 at, bool touch = false);
// A press, `frames` moves of `perFrame` pixels one frame apart, then the release.
void Drag(World& world, Vector2 from, Vector2 perFrame, int frames, bool touch = false);

// Steps until `done` holds; false after `seconds` of game time without it.
bool StepUntil(World& world, const std::function<bool()>& done, float seconds = 10.f);
// Steps until play has started (every block landed); false after `seconds` without it.
bool WaitForPlay(World& world, const LevelController& lc, float seconds = 10.f);

// The screen point of an interface element's centre; (-1, -1) for one without a rectangle.
Vector2 ScreenCentre(const GameObject* element);
// The screen point of a world point through the camera.
Vector2 ScreenPoint(const Camera& camera, Vector3 world);

// The lowest occupied cell that may leave and whose screen point's ray meets its own block;
// -1 when none (every free block is hidden behind others from this view).
int FindTappableFreeCell(LevelController& lc, const Camera& camera, Vector2* screen = nullptr);

}  // namespace quillow::test
