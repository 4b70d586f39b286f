// The window's icon: the game's desktop icon (packaging/quillow.svg) drawn in code at a given
// size, so the window carries the same cube and arrow as the launcher without an image file to
// find at run time. Drawn once by the app right after the window opens.
#pragma once
#include <cstdint>
#include <vector>

namespace quillow {

class Window;

// size x size pixels, rows from the top, each pixel 4 bytes R, G, B, A (straight alpha).
std::vector<uint8_t> DrawWindowIcon(int size);
// Gives the window its icon (a failure only logs: the window works without one).
void SetWindowIcon(Window& window);

}  // namespace quillow
