// The level list's marks painted in code: the tick on a cleared level and the padlock on a
// locked one, white on clear so an image's colour tints them. Painted once, on the list's first
// showing, and shared by every entry.
#pragma once
#include "platform/ui/graphic.h"

namespace quillow {

// A bold tick, 64x64.
Sprite LevelTickSprite();
// A padlock (shackle and body with a keyhole cut out), 64x64.
Sprite LevelLockSprite();

}  // namespace quillow
