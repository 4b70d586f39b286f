#include "app/window_memory.h"

#include <algorithm>
#include <fstream>

namespace quillow {

std::filesystem::path WindowPlacementFile(const std::filesystem::path& dataDir) {
    return dataDir / "window.txt";
}

std::optional<WindowPlacement> LoadWindowPlacement(const std::filesystem::path& dataDir) {
    std::ifstream in(WindowPlacementFile(dataDir));
    WindowPlacement p;
    if (!(in >> p.x >> p.y >> p.width >> p.height) || p.width <= 0 || p.height <= 0) return std::nullopt;
    int full = 0;
    if (in >> full) p.fullscreen = full == 1;
    return p;
}

bool SaveWindowPlacement(const std::filesystem::path& dataDir, const WindowPlacement& p) {
    // Written beside and moved over, so a run killed mid-write leaves the old line whole.
    const std::filesystem::path file = WindowPlacementFile(dataDir);
    const std::filesystem::path temp = file.string() + ".new";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << p.x << ' ' << p.y << ' ' << p.width << ' ' << p.height << ' ' << (p.fullscreen ? 1 : 0)
            << '\n';
        if (!out.flush()) return false;
    }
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

WindowPlacement FirstPlacement(int width, int height, int scale, const DisplayBounds& usable,
                               bool mayShrink) {
    scale = std::max(1, scale);
    WindowPlacement p;
    p.width = width;
    p.height = height;
    const int roomH = (usable.height - kFrameAllowance) / scale,
              roomW = (usable.width - kFrameAllowance / 4) / scale;
    if (mayShrink && roomH > 0 && roomW > 0 && (height > roomH || width > roomW)) {
        // One factor for both sides, so the board keeps the shape the layout was made for.
        const double f = std::min(double(roomH) / height, double(roomW) / width);
        p.width = std::max(1, int(width * f));
        p.height = std::max(1, int(height * f));
    }
    const int w = p.width * scale, h = p.height * scale;
    // Centred on the area; then the frame (the allowance below the corner) is kept on it, and
    // where it cannot be, its top-left stays on it so the title bar can be reached.
    p.x = usable.x + (usable.width - w) / 2;
    p.y = usable.y + (usable.height - h) / 2;
    p.x = std::max(usable.x, std::min(p.x, usable.x + usable.width - w - kFrameAllowance / 4));
    p.y = std::max(usable.y, std::min(p.y, usable.y + usable.height - h - kFrameAllowance));
    return p;
}

}  // namespace quillow
