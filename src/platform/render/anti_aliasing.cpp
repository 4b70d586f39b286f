/*
 * Picks an edge-smoothing way by searching the OpenGL renderer string for known CPU rasterisers
 * and looking at the sample limit.
 */
#include "platform/render/anti_aliasing.h"

#include <algorithm>
#include <cctype>

namespace quillow {

const char* AntiAliasingName(AntiAliasing aa) {
    switch (aa) {
        case AntiAliasing::Auto:
            return "auto";
        case AntiAliasing::None:
            return "none";
        case AntiAliasing::Multisample:
            return "msaa";
        case AntiAliasing::EdgeFilter:
            return "edge-filter";
    }
    return "?";
}

bool IsSoftwareRasteriser(const std::string& glRenderer) {
    std::string name = glRenderer;
    // The cast to unsigned char matters: std::tolower is undefined for negative values.
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* soft :
         {"llvmpipe", "softpipe", "swiftshader", "software rasterizer", "swrast", "microsoft basic render"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

// Returns a concrete way, never Auto or None. A limit of 0 or 1 samples gives EdgeFilter even on
// graphics hardware.
AntiAliasing ChooseAntiAliasing(const std::string& glRenderer, int maxSamples) {
    if (IsSoftwareRasteriser(glRenderer) || maxSamples < 2) return AntiAliasing::EdgeFilter;
    return AntiAliasing::Multisample;
}

}  // namespace quillow
