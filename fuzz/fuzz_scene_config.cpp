// Fuzz target: assets/scene.json, the designer values read before anything opens. Any text is
// read or refused with a message; nothing throws past the reader.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "scene/scene_config.h"

using namespace quillow;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto config = ParseSceneConfig(text, &error, "scene.json");
    if (!config && error.empty()) std::abort();
    return 0;
}
