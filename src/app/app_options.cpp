#include "app/app_options.h"

#include <charconv>

namespace quillow {

namespace {

bool ParseInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

std::optional<StartRequest> ParseStartRequest(const std::string& value, std::string* error) {
    auto fail = [&](const std::string& what) -> std::optional<StartRequest> {
        if (error) *error = what;
        return std::nullopt;
    };
    const size_t colon = value.find(':');
    const std::string mode = value.substr(0, colon);
    StartRequest r;
    if (value == "endless") {
        r.mode = StartRequest::Mode::Endless;
        return r;
    }
    if (mode == "level")
        r.mode = StartRequest::Mode::Level;
    else if (mode == "challenge")
        r.mode = StartRequest::Mode::Challenge;
    else
        return fail("option --start needs level:N, challenge:N or endless, not \"" + value + "\"");
    if (colon == std::string::npos || !ParseInt(value.substr(colon + 1), r.number) || r.number < 1)
        return fail("option --start " + mode +
                    ":N needs N, a whole number from 1 (as shown on screen), not \"" + value + "\"");
    return r;
}

std::string AppUsage() {
    return "Usage: quillow [options]\n"
           "  --data-dir DIR     folder for the stored progress and the log\n"
           "                     (default: $QUILLOW_DATA_DIR, else $XDG_DATA_HOME/quillow,\n"
           "                     else ~/.local/share/quillow)\n"
           "  --assets DIR       folder of the game's assets (default: $QUILLOW_ASSETS_DIR,\n"
           "                     else ../share/quillow beside the program, else the\n"
           "                     source tree's assets it was built from)\n"
           "  --size WxH         window size, default 540x960 (or the size it had last time)\n"
           "  --scale N          draw N pixels per window unit (1 to 4), as a high-density\n"
           "                     screen does\n"
           "  --project-page URL the page the rating popup's button opens (http or https)\n"
           "  --no-ads           no house adverts: no banner or cards, rewards at once\n"
           "  --frames N         run N frames with a fixed 1/60 s clock, then exit\n"
           "  --script FILE      play timed input events from FILE (fixed 1/60 s clock)\n"
           "  --screenshot FILE  write a PNG of the last frame (with --frames) or of frame 30\n"
           "  --seed N           seed the random draws with N (0 to 4294967295), so a run with\n"
           "                     --frames or --script repeats exactly (default: a fresh seed,\n"
           "                     logged at the start)\n"
           "  --start level:N    open level N (as shown on screen) at once; also challenge:N\n"
           "                     or endless.\n"
           "                     A locked level or challenge is refused (exit code 2)\n"
           "  --edit [SHAPE-FILE] run as the shape editor; Export adds a line to SHAPE-FILE\n"
           "                     (default shape.txt here, shape-color.txt with --color)\n"
           "  --color            with --edit: colour editing with the palette\n"
           "  --model FILE       with --edit: open the shape of a model file (OBJ, STL, PLY,\n"
           "                     glTF, FBX, ...) for touching up; needs --cells\n"
           "  --cells N          with --model: cells along the model's longest side, 1 to 64\n"
           "  --remote-config URL  read the remote configuration from URL (http://, https://\n"
           "                     or file://) instead of the configured one\n"
           "  --help             show this text\n"
           "Keys: F1 or ? lists them all. Arrows or WASD turn the stack, + and - zoom, H hints,\n"
           "P peels a layer of cubes off, R restarts the level, Tab moves between buttons\n"
           "and Enter presses one, Escape closes the top popup or goes back, F11 or\n"
           "Alt+Enter toggles full screen. The pointer resting on a cube shows its path.\n"
           "In the editor: D toggles create and delete, Ctrl+Z undoes.\n"
           "Without a display, run with SDL_VIDEODRIVER=offscreen or under xvfb-run.\n";
}

std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string* error) {
    AppOptions o;
    auto fail = [&](const std::string& what) -> std::optional<AppOptions> {
        if (error) *error = what;
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        std::string value;
        bool inlineValue = false;
        // Accept both "--frames 30" and "--frames=30".
        if (size_t eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
            inlineValue = true;
        }
        auto takeValue = [&]() -> bool {
            if (inlineValue) return true;
            if (i + 1 >= args.size()) return false;
            value = args[++i];
            return true;
        };
        if (arg == "--help" || arg == "-h") {
            if (inlineValue) return fail("option " + arg + " takes no value");
            o.help = true;
        } else if (arg == "--data-dir" || arg == "--screenshot" || arg == "--script" || arg == "--assets" ||
                   arg == "--project-page") {
            if (!takeValue() || value.empty()) return fail("option " + arg + " needs a value");
            if (arg == "--data-dir")
                o.dataDir = value;
            else if (arg == "--screenshot")
                o.screenshot = value;
            else if (arg == "--script")
                o.script = value;
            else if (arg == "--project-page")
                o.projectPageUrl = value;
            else
                o.assetsDir = value;
        } else if (arg == "--edit") {
            o.edit = true;
            // The shape file is optional: the next word is it unless it is another option.
            if (inlineValue)
                o.shapeFile = value;
            else if (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
                o.shapeFile = args[++i];
            if (inlineValue && value.empty()) return fail("option --edit= needs a file name");
        } else if (arg == "--remote-config") {
            if (!takeValue() || value.empty()) return fail("option --remote-config needs a URL");
            if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0 &&
                value.rfind("file://", 0) != 0)
                return fail("option --remote-config needs an http://, https:// or file:// address, not \"" +
                            value + "\"");
            o.remoteConfig = value;
        } else if (arg == "--color") {
            if (inlineValue) return fail("option --color takes no value");
            o.editColor = true;
        } else if (arg == "--no-ads") {
            if (inlineValue) return fail("option --no-ads takes no value");
            o.noAds = true;
        } else if (arg == "--model") {
            if (!takeValue() || value.empty()) return fail("option --model needs a value");
            o.model = value;
        } else if (arg == "--cells") {
            if (!takeValue()) return fail("option --cells needs a value");
            if (!ParseInt(value, o.cells) || o.cells < 1 || o.cells > 64)
                return fail("option --cells needs a whole number from 1 to 64, not \"" + value + "\"");
        } else if (arg == "--frames") {
            if (!takeValue()) return fail("option --frames needs a value");
            if (!ParseInt(value, o.frames) || o.frames <= 0)
                return fail("option --frames needs a whole number above 0, not \"" + value + "\"");
        } else if (arg == "--seed") {
            if (!takeValue()) return fail("option --seed needs a value");
            uint32_t seed = 0;
            const char* end = value.data() + value.size();
            auto [ptr, ec] = std::from_chars(value.data(), end, seed);
            if (value.empty() || ec != std::errc() || ptr != end)
                return fail("option --seed needs a whole number from 0 to 4294967295, not \"" + value + "\"");
            o.seed = seed;
        } else if (arg == "--start") {
            if (!takeValue()) return fail("option --start needs a value");
            std::optional<StartRequest> start = ParseStartRequest(value, error);
            if (!start) return std::nullopt;
            o.start = *start;
        } else if (arg == "--size") {
            if (!takeValue()) return fail("option --size needs a value");
            size_t x = value.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !ParseInt(value.substr(0, x), w) ||
                !ParseInt(value.substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192)
                return fail("option --size needs WxH with each side from 64 to 8192, not \"" + value + "\"");
            o.width = w;
            o.height = h;
            o.sizeGiven = true;
        } else if (arg == "--scale") {
            if (!takeValue()) return fail("option --scale needs a value");
            if (!ParseInt(value, o.scale) || o.scale < 1 || o.scale > 4)
                return fail("option --scale needs a whole number from 1 to 4, not \"" + value + "\"");
        } else {
            return fail("unknown argument \"" + args[i] + "\"");
        }
    }
    if (!o.edit && (o.editColor || !o.model.empty() || o.cells != 0))
        return fail(std::string("option ") +
                    (o.editColor        ? "--color"
                     : !o.model.empty() ? "--model"
                                        : "--cells") +
                    " needs --edit");
    if (!o.model.empty() && o.cells == 0) return fail("option --model needs --cells N");
    if (o.model.empty() && o.cells != 0) return fail("option --cells needs --model");
    if (o.edit && o.shapeFile.empty()) o.shapeFile = o.editColor ? "shape-color.txt" : "shape.txt";
    return o;
}

}  // namespace quillow
