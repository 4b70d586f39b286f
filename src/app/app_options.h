// The game's command line: parsed once in main before anything opens. A wrong argument is
// reported with its name and the usage text, and the program exits with code 2.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillow {

// --start: the mode the game opens in, as if the player had chosen it from the home screen.
struct StartRequest {
    enum class Mode { Level, Challenge, Endless };
    Mode mode = Mode::Level;
    int number = 0;  // the level or challenge as shown on screen (1 for the first); unused for endless
};

struct AppOptions {
    std::string dataDir;     // --data-dir DIR (empty: the usual data folder)
    std::string screenshot;  // --screenshot FILE
    int frames = 0;          // --frames N (0: run until quit)
    std::string script;      // --script FILE
    std::string assetsDir;   // --assets DIR
    int width = 540;         // --size WxH
    int height = 960;
    std::optional<uint32_t> seed;       // --seed N (absent: a fresh seed from the system)
    std::optional<StartRequest> start;  // --start MODE (absent: where the player left off)
    bool help = false;

    // Runs that must repeat exactly use a fixed 1/60 s clock.
    bool fixedClock() const { return frames > 0 || !script.empty(); }
};

// Parses arguments after the program name. On a wrong argument: empty, and `error` names it.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string* error);
std::string AppUsage();

}  // namespace quillow
