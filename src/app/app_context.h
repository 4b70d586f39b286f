// AppContext: what the app hands to the scene builder: the World, the frame renderer (its
// light and look settings), the window when there is one, and the folders in use. Lives on
// main()'s stack for the whole run.
#pragma once
#include <filesystem>

namespace quillow {

class World;
class FrameRenderer;
class Window;

struct AppContext {
    World& world;
    FrameRenderer& renderer;
    Window* window = nullptr;  // null in headless runs
    std::filesystem::path dataDir;
    std::filesystem::path assetsDir;
};

}  // namespace quillow
