// ViewDigest / RedrawGate: whether a frame would look different from the last one drawn, so a
// still game can skip drawing and sleep. The app asks once per frame after the World's Step;
// scene tests ask it directly. Knows the engine's renderers, cameras and interface, nothing else.
#pragma once
#include <cstdint>
#include <cstring>
#include <functional>

namespace quillow {

class World;
class UiDrawList;
class Texture;
class Material;

// A 64-bit mix over whole words: a board of 8,000 blocks is hashed in a fraction of a
// millisecond, and any changed bit of a value changes the result.
class DigestHasher {
public:
    void Word(uint64_t w) {
        h_ ^= w + 0x9e3779b97f4a7c15ull + (h_ << 6) + (h_ >> 2);
        h_ *= 0xff51afd7ed558ccdull;
    }
    void Pointer(const void* p) { Word(uint64_t(reinterpret_cast<uintptr_t>(p))); }
    template <class T>
    void Bytes(const T* data, size_t count) {
        const size_t bytes = sizeof(T) * count;
        const auto* p = reinterpret_cast<const unsigned char*>(data);
        size_t i = 0;
        for (; i + 8 <= bytes; i += 8) {
            uint64_t w;
            std::memcpy(&w, p + i, 8);
            Word(w);
        }
        uint64_t tail = 0;
        std::memcpy(&tail, p + i, bytes - i);
        Word(tail ^ bytes);
    }
    template <class T>
    void Value(const T& v) {
        Bytes(&v, 1);
    }
    uint64_t result() const { return h_; }

private:
    uint64_t h_ = 0x84222325cbf29ce4ull;
};

// A texture by identity and version; a material by identity, version, queue, shading, finish
// and texture: what a drawn picture depends on.
void HashTexture(DigestHasher& h, const Texture* t);
void HashMaterial(DigestHasher& h, const Material* m);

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
