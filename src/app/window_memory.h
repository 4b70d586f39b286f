// Window memory: the window's place and size when the game last closed, kept in a one-line
// file in the data folder ("window.txt": x y width height). Read by the app before the window
// opens (unless --size asks for a size) and written when the run ends.
#pragma once
#include <filesystem>
#include <optional>
#include <vector>

namespace quillow {

struct WindowPlacement {
    int x = 0, y = 0;  // the window's top-left corner on the desktop
    int width = 0, height = 0;
};

struct DisplayBounds {
    int x = 0, y = 0, width = 0, height = 0;
};

std::filesystem::path WindowPlacementFile(const std::filesystem::path& dataDir);
// The stored placement; empty when there is none or it cannot be read.
std::optional<WindowPlacement> LoadWindowPlacement(const std::filesystem::path& dataDir);
bool SaveWindowPlacement(const std::filesystem::path& dataDir, const WindowPlacement& p);
// Whether the placement's size fits one of the displays and its corner lies on it: a stored
// size from a larger monitor no longer connected is not used.
bool PlacementFits(const WindowPlacement& p, const std::vector<DisplayBounds>& displays);

}  // namespace quillow
