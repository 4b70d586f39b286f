// FadingObject: the renderers and material instances of one block, so its fade-out and tint can
// reach every material of the object and its children. Lives on every block object beside its
// Block; refreshed by ResetRenderer when a block leaves or is tinted.
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace quillow {

class Material;
class Renderer;

class FadingObject : public Component {
public:
    std::vector<Renderer*> Renderers;  // children of this object: they live as long as it does
    Vector3 Position{0.f};
    std::vector<std::shared_ptr<Material>> Materials;
    float InitialAlpha = 0;

    // Collects the renderers of the object and its children (the body first) and their own
    // material instances, slot by slot; InitialAlpha is the alpha of the first material.
    void ResetRenderer();
};

}  // namespace quillow
