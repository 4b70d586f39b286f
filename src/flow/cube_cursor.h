// The keyboard's cube cursor: the ring drawn around the selected cube and the rule that moves
// the selection on screen. GameController owns both (game_controller_cursor.cpp): it picks the
// cubes a click could reach, moves the selection on the cursor keys and places the ring each frame.
#pragma once
#include <vector>

#include "platform/engine/math.h"
#include "platform/ui/graphic.h"

namespace quillow {

// The spot nearest `from` in the screen direction `dir` (pixels, y up; need not be unit
// length), or -1 when none lies that way. Sideways distance counts twice, so the next cube in
// line wins over a nearer one off to the side.
int NextCursorSpot(const std::vector<Vector2>& spots, Vector2 from, Vector2 dir);

// A two-band frame (dark outside, bright inside) around a rectangle in screen pixels, so it
// reads on light and dark skins alike. The path preview outlines a blocking cube with one too. It sits on a
// stretched layer over the board, catches no pointer, and draws nothing while its rectangle is empty.
class CubeCursorRing final : public Graphic {
public:
    Rect screenRect{0, 0, 0, 0};
    Color ink{1.f, 0.80f, 0.15f, 1.f};  // the inner band; the path preview's blocker is red
    void Populate(UiDrawContext& ctx) override;
    bool HitTest(const Rect&, Vector2) const override { return false; }
};

}  // namespace quillow
