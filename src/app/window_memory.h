// Window memory: the window's place, size and full-screen state when the game last closed, kept
// in a one-line file in the data folder ("window.txt": x y width height fullscreen). Read by the
// app before the window opens (unless --size asks for a size) and written when the run ends.
// Also where a first window goes: inside the display's usable area, decorations included.
#pragma once
#include <filesystem>
#include <optional>
#include <vector>

namespace quillow {

struct WindowPlacement {
    // The top-left corner of the window's frame (its decorations included) on the desktop: the
    // point a window manager places a new window by, so a stored corner comes back unmoved.
    int x = 0, y = 0;
    int width = 0, height = 0;  // the client area, in window units
    bool fullscreen = false;
};

struct DisplayBounds {
    int x = 0, y = 0, width = 0, height = 0;
};

// Room kept for a window manager's title bar and borders around a first window, whose frame is
// not known before it opens.
inline constexpr int kFrameAllowance = 48;

std::filesystem::path WindowPlacementFile(const std::filesystem::path& dataDir);
// The stored placement; empty when there is none or it cannot be read. A line of four numbers
// (from before the full-screen state was kept) reads as a window.
std::optional<WindowPlacement> LoadWindowPlacement(const std::filesystem::path& dataDir);
bool SaveWindowPlacement(const std::filesystem::path& dataDir, const WindowPlacement& p);
// Whether the placement's size fits one of the displays and its corner lies on it: a stored
// size from a larger monitor no longer connected is not used.
bool PlacementFits(const WindowPlacement& p, const std::vector<DisplayBounds>& displays);
// The first window on the usable area `usable` (the display less its panels): `width` x `height`
// window units at `scale` pixels each, shrunk to the area's height (less kFrameAllowance) keeping
// its shape when `mayShrink`, centred, and moved so that its frame stays inside the area.
WindowPlacement FirstPlacement(int width, int height, int scale, const DisplayBounds& usable, bool mayShrink);

}  // namespace quillow
