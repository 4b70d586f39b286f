#include "core/fading_object.h"

#include "platform/render/material.h"
#include "platform/render/renderer.h"

namespace quillow {

void FadingObject::ResetRenderer() {
    Renderers = GetComponentsInChildren<Renderer>();
    Materials.clear();
    for (Renderer* r : Renderers)
        for (const MaterialPtr& m : r->materials()) Materials.push_back(m);
    // An object without materials (a placeholder) keeps its last alpha.
    if (!Materials.empty() && Materials[0]) InitialAlpha = Materials[0]->color().a;
}

}  // namespace quillow
