// Scene-wide look of the 3D pass: one directional light, a sky/ground ambient, and the soft
// extras (rim light, highlight, background gradient). Owned by the frame renderer; the scene
// builder sets it once, the game may change it between frames.
#pragma once
#include "platform/engine/math.h"
#include "platform/render/anti_aliasing.h"

namespace quillow {

struct RenderSettings {
    // Direction the light travels in world space (from the light towards the scene).
    Vector3 lightDirection{0.35f, -0.75f, 0.55f};
    Color lightColor{1.0f, 0.97f, 0.92f, 1.0f};
    float lightIntensity = 0.62f;
    Color ambientSky{0.62f, 0.64f, 0.70f, 1.0f};
    Color ambientGround{0.42f, 0.40f, 0.44f, 1.0f};
    float rimStrength = 0.10f;       // brightens silhouettes a little
    float specularStrength = 0.10f;  // soft highlight
    // The clear colour gets lighter towards the top of the screen by this much (0: flat).
    float backgroundGradient = 0.10f;
    // How the 3D pass smooths its edges; Auto picks the cheaper way on the running driver.
    AntiAliasing antiAliasing = AntiAliasing::Auto;
    // Samples per pixel while multisampling, resolved into the window each frame.
    int msaaSamples = 4;
};

struct RenderStats {
    int drawCalls = 0;  // 3D draw calls plus interface batches
    int opaqueBatches = 0;
    int transparentDraws = 0;
    int uiBatches = 0;
    int instances = 0;      // objects drawn in the 3D passes
    int submitted = 0;      // renderers offered to the 3D pass
    int hiddenSkipped = 0;  // skipped by the game's hidden flag
    int viewCulled = 0;     // in an occlusion grid with no open side towards the camera
    int frustumCulled = 0;
    int simplified = 0;            // objects drawn with a simpler stand-in mesh
    int shaderDecalInstances = 0;  // of those, the plain boxes that draw their decal per pixel
    AntiAliasing antiAliasing = AntiAliasing::None;  // what the frame's 3D pass was smoothed with
    int msaaSamples = 0;                             // samples it was drawn with (0: none)
    int filteredPixels = 0;                          // the edge filter's area, in pixels
    bool sceneReused = false;  // the 3D part copied from the last frames, which showed the same
};

}  // namespace quillow
