// Converts SDL events into the engine's InputEvents for the app's event loop. Kept apart from
// input.h so the engine's public headers do not pull in SDL.
#pragma once
#include <optional>

#include "platform/engine/input.h"

union SDL_Event;

namespace quillow {

// The InputEvent for an SDL mouse, wheel, finger or key event, in pixels with a bottom-left
// origin: y is flipped with the window's height (in SDL window units) and positions are then
// multiplied by pixelScale (drawable size / window size on high-DPI displays). Touch
// coordinates, normalised in SDL, are scaled by the window size first. Mouse events that SDL
// synthesises from touches are dropped: the engine derives the pointer from touches itself.
// Key repeats and other events: empty.
std::optional<InputEvent> InputEventFromSdl(const SDL_Event& e, int windowWidth, int windowHeight,
                                            float pixelScale = 1.f);
KeyCode KeyCodeFromSdl(int sdlKeycode);

}  // namespace quillow
