// The game's command line, read with CLI11: parsed once in main before anything opens. A wrong
// argument is reported in one line naming the option and the value; the program exits with code 2.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillow {

// What --start opens at once, as if the player had chosen it from the home screen.
struct StartRequest {
    enum class Mode { None, Level, Challenge, Endless, Daily };
    Mode mode = Mode::None;
    int number = 0;    // as the screen shows it: level or challenge 1 is the first; unused for endless
    std::string date;  // daily: the text after "daily:" (empty: today), read by ApplyStartRequest
};

// Reads the value of --start ("level:N", "challenge:N", "endless", "daily[:YYYY-MM-DD]"). On a wrong value:
// empty, and `error` says why.
std::optional<StartRequest> ParseStartRequest(const std::string& value, std::string* error);

struct AppOptions {
    std::string dataDir;     // --data-dir DIR (empty: the usual data folder)
    std::string screenshot;  // --screenshot FILE
    int frames = 0;          // --frames N (0: run until quit)
    std::string script;      // --script FILE
    std::string assetsDir;   // --assets DIR
    // --project-page URL: where the rating popup sends the player; the service settings give
    // it at start-up otherwise (empty: no rating is asked for).
    std::string projectPageUrl;
    // --no-ads: the stand-in advert service instead of the house adverts (as the headless
    // scene plays, so a script recorded there replays the same).
    bool noAds = false;
    int width = 540;  // --size WxH
    int height = 960;
    bool sizeGiven = false;        // --size was passed: the remembered window size is not used
    int scale = 1;                 // --scale N: pixels per window unit, as on a high-density screen
    std::optional<uint32_t> seed;  // --seed N (absent: a fresh seed from the system)
    StartRequest start;            // --start MODE[:N]
    // The shape editor: --edit [SHAPE-FILE] [--color] [--model FILE --cells N]; the model
    // import is quillow-editor's only.
    bool edit = false;
    std::string shapeFile;  // where exports go (default shape.txt, or shape-color.txt with --color)
    bool editColor = false;
    std::string model;         // a model file opened as a shape
    int cells = 0;             // lattice size for --model
    std::string remoteConfig;  // --remote-config URL (empty: the configured source)
    std::string server;        // --server URL: the studio's server (empty: $QUILLOW_SERVER_URL or none)
    bool help = false;
    bool version = false;  // --version
    bool verbose = false;  // --verbose: informational log lines on standard error too

    // Runs that must repeat exactly use a fixed 1/60 s clock.
    bool fixedClock() const { return frames > 0 || !script.empty(); }
};

// Which program reads the command line: its name (in the help and --version), and whether it
// imports models. Without the import (quillow), --model and --cells are refused naming
// quillow-editor, and the help leaves them out.
struct OptionsProgram {
    std::string name = "quillow";
    bool modelImport = false;
};

// Parses arguments after the program name. On a wrong argument: empty, and `error` names it.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string* error,
                                          const OptionsProgram& program = {});
std::string AppUsage(const OptionsProgram& program = {});
// "quillow 0.1\n" (or "quillow-editor 0.1\n"), the version CMake's project() gives
std::string AppVersion(const OptionsProgram& program = {});

}  // namespace quillow
