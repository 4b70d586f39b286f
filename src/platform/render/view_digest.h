// ViewDigest / RedrawGate: whether a frame would look different from the last one drawn, so a
// still game can skip drawing and sleep. The app asks once per frame after the World's Step;
// scene tests ask it directly. Knows the engine's renderers, cameras and interface, nothing else.
#pragma once
#include <cstdint>
#include <functional>

namespace quillow {

class World;
class UiDrawList;

using OverlayBuilder = std::function<void(World&, UiDrawList&)>;

// A fingerprint of what the next frame would show: screen size, every active camera, every
// drawn renderer (mesh, materials and textures with their versions, world matrix, hidden and
// culling state) and the interface's quads and textures as `overlay` builds them. Under an
// interface page that covers the whole screen only the screen and the interface count.
uint64_t ViewDigest(World& world, const OverlayBuilder& overlay);

class RedrawGate {
public:
    // True when this frame must be drawn: while the World has work every frame (a tween, a
    // routine, a Start), after Invalidate, or when the view changed since the last true.
    bool NeedsDraw(World& world, const OverlayBuilder& overlay);
    // Something outside the World (input, a resize, an expose) asks for the next frame.
    void Invalidate() { known_ = false; }

private:
    uint64_t last_ = 0;
    bool known_ = false;
};

}  // namespace quillow
