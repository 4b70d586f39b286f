// The block meshes of the skins, built in code at scene set-up: one body shape each (rounded,
// bevelled, gem-cut, pillow, squircle, rounded cylinder, octagonal prism, marshmallow) with the
// arrow decal laid on its surface. Pure functions; the skin catalogue calls them once.
#pragma once
#include "platform/render/mesh.h"

namespace quillow {

enum class BodyShape {
    Rounded,      // the classic rounded cube
    Bevelled,     // flat chamfered edges, faceted
    GemCut,       // two facets per edge and cut corners, faceted
    Pillow,       // a plump superellipsoid
    Squircle,     // a superellipsoid close to a cube, with soft flat faces
    Cylinder,     // a cylinder along the move axis with rounded rims
    Octagon,      // an eight-sided prism along the move axis, faceted
    Marshmallow,  // a rounded cube with very large rounding
};

// Material slots of a skinned block's body renderer, in submesh order. The arrow stays slot 1 so
// that a far block's box stand-in paints its decal in slot 1's colour (see block_templates.h);
// the leading face (local -y, where the block leaves) and the trailing face have their own.
inline constexpr int kSkinBodySlot = 0;
inline constexpr int kSkinArrowSlot = 1;
inline constexpr int kSkinFrontSlot = 2;
inline constexpr int kSkinBackSlot = 3;
inline constexpr int kSkinSlotCount = 4;

// A block of edge about `size` (mesh units) in `shape`: submeshes body sides, arrow decal, front
// face, back face. Carries box stand-ins and a coarser version as lods, as MeshFactory::Block does.
MeshPtr SkinBlockMesh(BodyShape shape, float size);

}  // namespace quillow
