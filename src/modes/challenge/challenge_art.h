// Pictures of challenge mode painted in code at build time: the life heart, in a colour, with a
// soft rim. The scene builder's challenge screens ask for them once; nothing runs per frame.
#pragma once
#include "platform/ui/graphic.h"

namespace quillow {

// A heart filling a square texture, `fill` inside and a lighter rim; transparent around it.
Sprite HeartSprite(Color fill);

}  // namespace quillow
