/*
 * Keeps the window rectangle as four integers in a text file, replaced as a whole on saving, and
 * tests a rectangle against the displays.
 */
#include "app/window_memory.h"

#include <fstream>

namespace quillow {

std::filesystem::path WindowPlacementFile(const std::filesystem::path& dataDir) {
    return dataDir / "window.txt";
}

std::optional<WindowPlacement> LoadWindowPlacement(const std::filesystem::path& dataDir) {
    std::ifstream in(WindowPlacementFile(dataDir));
    WindowPlacement p;
    // A missing, short or non-numeric file fails the extraction. Negative x and y pass, since a
    // display may lie left of or above the desktop's origin.
    if (!(in >> p.x >> p.y >> p.width >> p.height) || p.width <= 0 || p.height <= 0) return std::nullopt;
    return p;
}

bool SaveWindowPlacement(const std::filesystem::path& dataDir, const WindowPlacement& p) {
    // Written beside and moved over, so a run killed mid-write leaves the old line whole.
    const std::filesystem::path file = WindowPlacementFile(dataDir);
    const std::filesystem::path temp = file.string() + ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << p.x << ' ' << p.y << ' ' << p.width << ' ' << p.height << '\n';
        if (!out.flush()) return false;
    }
    // The scope above has closed the stream by now; Windows may refuse to rename a file that is
    // still open.
    std::error_code ec;
    std::filesystem::rename(temp, file, ec);
    return !ec;
}

bool PlacementFits(const WindowPlacement& p, const std::vector<DisplayBounds>& displays) {
    for (const DisplayBounds& d : displays) {
        const bool sizeFits = p.width <= d.width && p.height <= d.height;
        // The far edges are exclusive: on a display at x 0 with width 1920, a corner at 1919 is on
        // it, one at 1920 is not.
        const bool cornerOn = p.x >= d.x && p.y >= d.y && p.x < d.x + d.width && p.y < d.y + d.height;
        if (sizeFits && cornerOn) return true;
    }
    return false;
}

}  // namespace quillow
