// PressIsTap: tells, when a press on the board is released, whether it was a tap (the block
// under it is played) or a turn of the stack. GameController asks it at every release; it is a
// pure rule over the press's time and travel so the line between the two is one place.
#pragma once

namespace quillow {

struct GameControllerSettings;

// `seconds` the press lasted, `travel` the farthest (in pixels) it strayed from where it went
// down, `density` the display's pixels per window unit (Screen::density()). A press that
// travelled maxClickMove window units or more is a turn however short it was; a still one taps
// within maxClickTime, or within maxLongClickTime for a slow deliberate click.
bool PressIsTap(float seconds, float travel, float density, const GameControllerSettings& limits);

}  // namespace quillow
