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

std::string AppUsage() {
    return "Usage: quillow [options]\n"
           "  --data-dir DIR     folder for the stored progress and the log\n"
           "                     (default: $QUILLOW_DATA_DIR, else $XDG_DATA_HOME/quillow,\n"
           "                     else ~/.local/share/quillow)\n"
           "  --assets DIR       folder of the game's assets (default: the build's assets)\n"
           "  --size WxH         window size, default 540x960\n"
           "  --frames N         run N frames with a fixed 1/60 s clock, then exit\n"
           "  --script FILE      play timed input events from FILE (fixed 1/60 s clock)\n"
           "  --screenshot FILE  write a PNG of the last frame (with --frames) or of frame 30\n"
           "  --seed N           seed the random draws with N (0 to 4294967295), so a run with\n"
           "                     --frames or --script repeats exactly (default: a fresh seed,\n"
           "                     logged at the start)\n"
           "  --start MODE       open in a mode as if chosen from the home screen:\n"
           "                     endless\n"
           "  --help             show this text\n"
           "Keys: R restarts the level, Escape closes the top popup or goes back, F11 toggles\n"
           "full screen.\n"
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
        } else if (arg == "--data-dir" || arg == "--screenshot" || arg == "--script" || arg == "--assets") {
            if (!takeValue() || value.empty()) return fail("option " + arg + " needs a value");
            if (arg == "--data-dir")
                o.dataDir = value;
            else if (arg == "--screenshot")
                o.screenshot = value;
            else if (arg == "--script")
                o.script = value;
            else
                o.assetsDir = value;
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
            if (!takeValue() || value.empty()) return fail("option --start needs a value");
            StartRequest start;
            if (value == "endless")
                start.mode = StartRequest::Mode::Endless;
            else
                return fail("option --start needs a mode (endless), not \"" + value + "\"");
            o.start = start;
        } else if (arg == "--size") {
            if (!takeValue()) return fail("option --size needs a value");
            size_t x = value.find('x');
            int w = 0, h = 0;
            if (x == std::string::npos || !ParseInt(value.substr(0, x), w) ||
                !ParseInt(value.substr(x + 1), h) || w < 64 || h < 64 || w > 8192 || h > 8192)
                return fail("option --size needs WxH with each side from 64 to 8192, not \"" + value + "\"");
            o.width = w;
            o.height = h;
        } else {
            return fail("unknown argument \"" + args[i] + "\"");
        }
    }
    return o;
}

}  // namespace quillow
