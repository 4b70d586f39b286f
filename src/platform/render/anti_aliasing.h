// How the 3D pass smooths its edges, and which way suits the running OpenGL driver. The frame
// renderer asks once per driver; render settings may pin a way for tests and benchmarks.
#pragma once
#include <string>

namespace quillow {

enum class AntiAliasing {
    Auto,         // chosen from the driver (ChooseAntiAliasing)
    None,         // aliased edges
    Multisample,  // RenderSettings::msaaSamples samples per pixel, resolved into the window
    EdgeFilter,   // one sample per pixel, then a filter pass that blends along the edges it finds
};

const char* AntiAliasingName(AntiAliasing aa);

// True for drivers that rasterise on the CPU (Mesa's llvmpipe and softpipe, SwiftShader, ...),
// where every sample is shaded and stored by the processor.
bool IsSoftwareRasteriser(const std::string& glRenderer);

// The cheaper way to a smooth picture on this driver. On a software rasteriser multisampling
// multiplies the frame's pixel work (measured 3x on llvmpipe at 4 samples); one filter pass
// costs about one more full-screen fill. Graphics hardware resolves samples almost for free,
// so it keeps multisampling while it offers at least two samples.
AntiAliasing ChooseAntiAliasing(const std::string& glRenderer, int maxSamples);

}  // namespace quillow
