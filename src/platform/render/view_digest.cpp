#include "platform/render/view_digest.h"

#include <cstring>

#include "platform/engine/camera.h"
#include "platform/engine/screen.h"
#include "platform/engine/world.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "platform/render/texture.h"
#include "platform/render/ui_draw_list.h"

namespace quillow {

namespace {

// A 64-bit mix over whole words: a board of 8,000 blocks is hashed in a fraction of a
// millisecond, and any changed bit of a value changes the result.
class Hasher {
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

// A texture painted again in place (MarkChanged) counts as a change.
void HashTexture(Hasher& h, const Texture* t) {
    h.Pointer(t);
    if (t) h.Word(t->version());
}

void HashMaterial(Hasher& h, const Material* m) {
    h.Pointer(m);
    if (!m) return;
    h.Word(m->version());
    h.Word(uint64_t(uint32_t(m->renderQueue)) | uint64_t(m->shading) << 32);
    HashTexture(h, m->mainTexture.get());
}

}  // namespace

uint64_t ViewDigest(World& world, const OverlayBuilder& overlay) {
    Hasher h;
    h.Word(uint64_t(uint32_t(Screen::width())) << 32 | uint32_t(Screen::height()));
    h.Value(Screen::safeArea());
    // The interface first: under a page that covers the screen the board is not drawn, so
    // whatever moves there changes nothing.
    if (overlay) {
        UiDrawList ui;
        overlay(world, ui);
        h.Bytes(ui.vertices().data(), ui.vertices().size());
        h.Bytes(ui.indices().data(), ui.indices().size());
        for (const UiBatch& b : ui.batches()) {
            HashTexture(h, b.texture);
            h.Word(uint64_t(b.firstIndex) << 32 | b.indexCount);
            h.Word(b.clipped);
            h.Value(b.clip);
        }
        if (ui.coversScreen()) return h.result();
    }
    world.ForEachActive<Camera>([&](Camera& c) {
        h.Pointer(&c);
        h.Value(c.transform()->localToWorldMatrix());
        const float values[] = {c.orthographicSize, c.nearClipPlane, c.farClipPlane, c.depth};
        h.Bytes(values, 4);
        h.Value(c.backgroundColor);
        h.Value(c.rect);
        h.Word(uint32_t(c.cullingMask));
    });
    world.ForEachActive<Renderer>([&](Renderer& r) {
        h.Pointer(&r);
        h.Word(uint64_t(r.hidden) | uint64_t(r.openSides) << 1);
        h.Pointer(r.occlusionGrid.get());
        h.Pointer(r.DrawnMesh());
        h.Word(uint64_t(uint32_t(r.gameObject()->layer())));
        for (const MaterialPtr& m : r.sharedMaterials()) HashMaterial(h, m.get());
        h.Value(r.transform()->localToWorldMatrix());
    });
    return h.result();
}

bool RedrawGate::NeedsDraw(World& world, const OverlayBuilder& overlay) {
    // Work that runs every frame changes the picture anyway; the view is compared once it stops.
    if (world.Pending().everyFrame) {
        known_ = false;
        return true;
    }
    const uint64_t digest = ViewDigest(world, overlay);
    const bool changed = !known_ || digest != last_;
    last_ = digest;
    known_ = true;
    return changed;
}

}  // namespace quillow
