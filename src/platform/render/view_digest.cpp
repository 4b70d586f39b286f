/*
 * Boils down what the next frame depends on to one 64-bit number and compares it with the number
 * from the last check. ViewDigest feeds the screen, the interface, the cameras and the renderers
 * into one hasher, in that order; RedrawGate keeps the last result and asks for a draw when it
 * differs or is not known. The mix depends on order, so a changed visiting order also counts as a
 * change.
 */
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

// A texture painted again in place (MarkChanged) counts as a change.
void HashTexture(DigestHasher& h, const Texture* t) {
    h.Pointer(t);
    if (t) h.Word(t->version());
}

void HashMaterial(DigestHasher& h, const Material* m) {
    h.Pointer(m);
    if (!m) return;
    h.Word(m->version());
    // The queue goes through uint32_t so that a negative value does not spread into the upper
    // half, where shading sits: -1 fills only the low 32 bits.
    h.Word(uint64_t(uint32_t(m->renderQueue)) | uint64_t(m->shading) << 32);
    const float finish[2] = {m->gloss, m->metallic};
    h.Bytes(finish, 2);
    HashTexture(h, m->mainTexture.get());
}

uint64_t ViewDigest(World& world, const OverlayBuilder& overlay) {
    DigestHasher h;
    h.Word(uint64_t(uint32_t(Screen::width())) << 32 | uint32_t(Screen::height()));
    h.Value(Screen::safeArea());
    // The interface first: under a page that covers the screen the board is not drawn, so
    // whatever moves there changes nothing.
    if (overlay) {
        // A throwaway list: the overlay is built for the comparison even when the frame is then
        // not drawn.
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
        // Both flags share a word: hidden in bit 0, openSides from bit 1 up.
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
        // Forgets the old digest, so the first frame after the work stops is drawn once and
        // becomes the new reference.
        known_ = false;
        return true;
    }
    const uint64_t digest = ViewDigest(world, overlay);
    // The digest is taken even when none is known, so that the next call has something to compare
    // with.
    const bool changed = !known_ || digest != last_;
    last_ = digest;
    known_ = true;
    return changed;
}

}  // namespace quillow
