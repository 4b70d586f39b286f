// Builds the meshes the game draws, in code: rounded cubes with bevelled edges and smooth
// normals, the arrow decal that sits just above a block's faces, quads, and the block mesh that
// joins both as two submeshes. Pure functions; called once at scene set-up and shared.
#pragma once
#include "platform/render/mesh.h"

namespace quillow {

// Triangles follow the engine's left-handed convention: cross(b - a, c - a) points out of the
// surface, and the renderer treats clockwise-on-screen triangles as front faces.
class MeshFactory {
public:
    // A cube of edge `size` centred on the origin whose edges and corners are rounded with
    // `radius` (clamped to [0, size/2]) using `segments` steps per quarter circle (>= 1).
    static MeshPtr RoundedCube(float size, float radius, int segments);

    // Flat decal marking the direction `down` (an axis; the local (0,-1,0) for a block) on a cube of
    // edge `size`: an arrow on each of the four faces along that axis pointing towards it, a dot
    // on the face it leaves through and a ring on the face opposite. `lift` is the height
    // above the faces, which keeps the decal clear of depth fighting.
    static MeshPtr ArrowDecal(float size, float lift);

    // The puzzle block's mark on a cube of edge `size`: a five-pointed star on each of the six
    // faces, `lift` above them, within the flat middle of a face. It has no direction, since a
    // puzzle block leaves whatever stands around it.
    static MeshPtr StarDecal(float size, float lift);

    // A single arrow on the face whose outward normal is `faceNormal`, pointing along `dir`.
    static MeshPtr FaceArrow(float size, float lift, glm::vec3 faceNormal, glm::vec3 dir);

    // Square of edge `size` in the xy plane facing -z (towards the default camera), uvs 0..1.
    static MeshPtr Quad(float size = 1.0f);

    // The block: submesh 0 is the rounded body, submesh 1 the arrow decal, so one renderer with
    // two materials draws it and blocks sharing both materials batch into two instanced calls.
    // Carries simpler versions (fewer steps per rounded edge) as lods for small screen sizes,
    // below those a traced BlockBox, and a plain one for blocks only a few pixels across.
    static MeshPtr Block(float size, float radius, int segments);

    // The block at small and middle sizes: a 12-triangle box whose shader draws the rounding and
    // the decal (Mesh::shaderDecal). Submesh 1 is present but empty, so the material slots
    // match. With traceOutline the shader also finds the rounded block's outline per pixel.
    static MeshPtr BlockBox(float size, float radius, bool traceOutline = false);

    // Largest bounding-sphere diameter, in pixels, at which the plain BlockBox may stand in for
    // a block: its square corners then stray at most about 1.5 px from the rounded silhouette.
    static float BlockBoxMaxPixels(float size, float radius);
    // Largest at which the traced BlockBox stands in: while its rounded edges span at most 8 px.
    static float TracedBoxMaxPixels(float size, float radius);
};

}  // namespace quillow
