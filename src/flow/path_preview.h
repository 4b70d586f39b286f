// The path preview's line: a dotted line in screen pixels from a hovered cube along the way it
// would fly, to the grid's edge or to the cube that blocks it. GameController owns it on the
// canvas (game_controller_preview.cpp) and places it each frame while the pointer rests on a cube.
#pragma once
#include <vector>

#include "platform/engine/math.h"
#include "platform/ui/graphic.h"

namespace quillow {

class PathPreviewLine final : public Graphic {
public:
    Vector2 from{0.f}, to{0.f};  // screen pixels; equal: nothing drawn
    bool blocked = false;        // the line ends on a blocker (drawn red) or leaves the board
    void Populate(UiDrawContext& ctx) override;
    bool HitTest(const Rect&, Vector2) const override { return false; }
    void Clear() { from = to = Vector2(0.f); }
};

// Where the dots of a line from `from` to `to` sit, `spacing` apart from `from` on (the last one
// no nearer `to` than half a step); none for a line shorter than a step or a spacing <= 0.
std::vector<Vector2> PathDots(Vector2 from, Vector2 to, float spacing);

}  // namespace quillow
