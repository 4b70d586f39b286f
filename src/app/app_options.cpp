/*
 * Turns the program's arguments into a filled-in AppOptions, or into one line of text saying which
 * option is wrong. DescribeOptions registers the options with CLI11: flags and plain text go
 * straight into AppOptions, while values whose form is checked by hand wait as text in RawOptions.
 * ParseAppOptions runs that parser, converts and range-checks the waiting words, then checks the
 * options that depend on one another, stopping at the first problem. CLI11's own failures pass
 * through DescribeParseError, so they read like the messages written here. AppUsage builds its
 * help from the same registration, which keeps the help and the accepted options in step.
 */
#include "app/app_options.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <sstream>

namespace quillow {

namespace {

// True only when the whole of s is one decimal int. from_chars skips no spaces and takes no plus
// sign, so " 5" and "+5" fail; "12x" fails because ptr stops at the x, and an empty or overflowing
// s fails through ec. "-5" and "0" do parse, so callers test the range themselves. For "12x" out
// has already become 12, so use it only after true.
bool ParseInt(const std::string& s, int& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end;
}

}  // namespace

// Splits the value at its first colon and picks the mode from the part before it. On failure it
// returns nullopt and writes the message to error, which may be null. Whether a level is locked or
// a date is real isn't decided here.
std::optional<StartRequest> ParseStartRequest(const std::string& value, std::string* error) {
    auto fail = [&](const std::string& what) -> std::optional<StartRequest> {
        if (error) *error = what;
        return std::nullopt;
    };
    // Without a colon, find gives npos and substr(0, npos) is the whole value, so a bare "daily"
    // still yields the mode "daily".
    const size_t colon = value.find(':');
    const std::string mode = value.substr(0, colon);
    StartRequest r;
    // Compares the whole value, not just the mode, so "endless:3" falls through to the failure
    // below.
    if (value == "endless") {
        r.mode = StartRequest::Mode::Endless;
        return r;
    }
    if (mode == "daily") {
        r.mode = StartRequest::Mode::Daily;
        // The date is handed on as typed, with no check of its form.
        if (colon != std::string::npos) r.date = value.substr(colon + 1);
        return r;
    }
    if (mode == "level")
        r.mode = StartRequest::Mode::Level;
    else if (mode == "challenge")
        r.mode = StartRequest::Mode::Challenge;
    else
        return fail("option --start needs level:N, challenge:N, endless or daily[:YYYY-MM-DD], not \"" +
                    value + "\"");
    // The colon test has to come first: npos + 1 wraps to 0, and the number would then be read
    // from the start of the value. "level:12" gives number 12, while "level", "level:" and
    // "level:0" are refused.
    if (colon == std::string::npos || !ParseInt(value.substr(colon + 1), r.number) || r.number < 1)
        return fail("option --start " + mode +
                    ":N needs N, a whole number from 1 (as shown on screen), not \"" + value + "\"");
    return r;
}

namespace {

// The raw words CLI11 collects; each is checked and converted afterwards, so every wrong value
// gets one message naming the option and the value.
struct RawOptions {
    std::string frames, seed, start, size, scale, cells, remoteConfig, server;
};

// Descriptions are wrapped by hand: CLI11 does not wrap, and the help stays within 80 columns.
void DescribeOptions(CLI::App& app, AppOptions& o, RawOptions& raw, const OptionsProgram& program) {
    // A repeated option keeps its last value.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    app.description(program.modelImport
                        ? "Quillow, a 3D arrow-block puzzle game, with the shape editor's model\n"
                          "import: --edit --model FILE --cells N opens a model's shape."
                        : "Quillow, a 3D arrow-block puzzle game: tap the blocks out of the stack.");
    app.get_formatter()->column_width(24);
    app.get_formatter()->label("OPTIONS", "options");
    app.get_formatter()->label("TEXT", "TEXT");
    app.set_help_flag("-h,--help", "show this text");
    // CLI11 keeps references to the fields it is given here, so o and raw must outlive the parse.
    // disable_flag_override makes "--version=x" an error instead of a setting; DescribeParseError
    // rewords it.
    app.add_flag("--version", o.version, "print the version and exit")->disable_flag_override();
    app.add_flag("-v,--verbose", o.verbose,
                 "show every log line on standard error, not only\n"
                 "warnings and errors (the log file keeps them all)")
        ->disable_flag_override();
    app.add_option("--data-dir", o.dataDir,
                   "folder for the stored progress, the log and\n"
                   "window.txt (default: $QUILLOW_DATA_DIR, else\n"
                   "$XDG_DATA_HOME/quillow, else ~/.local/share/quillow,\n"
                   "with the log in $XDG_STATE_HOME/quillow or\n"
                   "~/.local/state/quillow)")
        ->type_name("DIR");
    app.add_option("--assets", o.assetsDir,
                   "folder of the game's assets (default:\n"
                   "$QUILLOW_ASSETS_DIR, else ../share/quillow beside the\n"
                   "program, else the source tree's assets)")
        ->type_name("DIR");
    app.add_option("--size", raw.size, "window size, default 540x960 (or the last size)")->type_name("WxH");
    app.add_option("--scale", raw.scale,
                   "draw N pixels per window unit (1 to 4), as a\n"
                   "high-density screen does")
        ->type_name("N");
    app.add_option("--project-page", o.projectPageUrl, "the page the rating popup's button opens")
        ->type_name("URL");
    app.add_flag("--no-ads", o.noAds, "no house adverts: no banner or cards, rewards at once")
        ->disable_flag_override();
    app.add_option("--frames", raw.frames, "run N frames on a fixed 1/60 s clock, then exit")->type_name("N");
    app.add_option("--script", o.script, "play timed input from FILE (fixed 1/60 s clock)")
        ->type_name("FILE");
    app.add_option("--screenshot", o.screenshot,
                   "write a PNG of the last frame (with --frames) or of\n"
                   "frame 30")
        ->type_name("FILE");
    app.add_option("--seed", raw.seed,
                   "seed the random draws with N (0 to 4294967295), so a\n"
                   "--frames or --script run repeats exactly (default: a\n"
                   "fresh seed, logged at the start)")
        ->type_name("N");
    app.add_option("--start", raw.start,
                   "open level:N, challenge:N, endless or\n"
                   "daily[:YYYY-MM-DD] at once; a locked one or a wrong\n"
                   "date is refused (exit code 2)")
        ->type_name("MODE");
    // Zero or one value: a bare --edit is accepted and leaves shapeFile empty, and ParseAppOptions
    // fills in the default name at its end.
    app.add_option("--edit", o.shapeFile,
                   "run as the shape editor; Export adds a line to\n"
                   "SHAPE-FILE (default shape.txt, shape-color.txt with\n"
                   "--color)")
        ->type_name("[SHAPE-FILE]")
        ->expected(0, 1);
    app.add_flag("--color", o.editColor, "with --edit: colour editing with the palette")
        ->disable_flag_override();
    // Known to quillow too, unlisted, so that asking for them there names quillow-editor.
    const std::string modelGroup = program.modelImport ? "OPTIONS" : "";
    // An empty group name hides an option from CLI11's help but leaves it working in the parser.
    app.add_option("--model", o.model,
                   "with --edit: open the shape of a model file (OBJ,\n"
                   "STL, PLY, glTF, FBX, ...); needs --cells")
        ->type_name("FILE")
        ->group(modelGroup);
    app.add_option("--cells", raw.cells, "with --model: cells along the longest side, 1 to 64")
        ->type_name("N")
        ->group(modelGroup);
    app.add_option("--remote-config", raw.remoteConfig,
                   "read the remote configuration from URL (http://,\n"
                   "https:// or file://) instead of the configured one")
        ->type_name("URL");
    app.add_option("--server", raw.server,
                   "use the studio's quillow-server at URL (http:// or\n"
                   "https://) for the leaderboard, configuration and\n"
                   "analytics (default: $QUILLOW_SERVER_URL, else\n"
                   "services.json)")
        ->type_name("URL");
    app.footer(
        "Keys: F1 or ? lists them all. Arrows or WASD turn the stack, + and - zoom,\n"
        "H hints, P peels a layer of cubes off, R restarts, Tab and Enter reach any\n"
        "button, Escape goes back, F11 or Alt+Enter toggles full screen. The pointer\n"
        "resting on a cube shows its path. In the editor: D toggles create and\n"
        "delete, Ctrl+Z undoes.\n"
        "Without a display, run with SDL_VIDEODRIVER=offscreen or under xvfb-run.");
}

// CLI11's own messages, reworded as one line that names the option (and the value when there
// is one).
std::string DescribeParseError(const CLI::ParseError& e, const std::vector<std::string>& args) {
    std::string what = e.what();
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
        // "The following argument(s) were not expected: A B": the first one is named.
        for (const std::string& a : args)
            if (what.find(a) != std::string::npos) return "unknown argument \"" + a + "\"";
        // No argument appears in CLI11's text, so that text is returned whole.
        return what;
    }
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
        // A flag given a value ("no-ads was given a disallowed flag override"), or an option
        // without its value at the end ("--frames: 1 required N missing").
        const std::string name = what.substr(0, what.find_first_of(": "));
        // Cutting at the first colon or space turns "--frames: 1 required N missing" into
        // "--frames". A flag's message starts with the bare name, so "no-ads" gets its dashes
        // back.
        const std::string option = name.rfind("--", 0) == 0 ? name : "--" + name;
        if (what.find("flag override") != std::string::npos) {
            // CLI11's message lacks the value, so it is looked up in the original arguments:
            // "--no-ads=1" is reported as taking no value, not "1".
            for (const std::string& a : args)
                if (a.rfind(option + "=", 0) == 0)
                    return "option " + option + " takes no value, not \"" + a.substr(option.size() + 1) +
                           "\"";
            return "option " + option + " takes no value";
        }
        return "option " + option + " needs a value";
    }
    return what;
}

}  // namespace

// Nothing is parsed here; o and raw exist only because the registration needs fields to bind to.
std::string AppUsage(const OptionsProgram& program) {
    CLI::App app{"", program.name};
    AppOptions o;
    RawOptions raw;
    DescribeOptions(app, o, raw, program);
    return app.help();
}

std::string AppVersion(const OptionsProgram& program) {
    return program.name + " " + QUILLOW_VERSION + "\n";
}

// args holds the words after the program name. Returns nullopt with the message in error, if that
// isn't null, at the first thing wrong. The order of the checks decides which of several mistakes
// gets reported.
std::optional<AppOptions> ParseAppOptions(const std::vector<std::string>& args, std::string* error,
                                          const OptionsProgram& program) {
    AppOptions o;
    RawOptions raw;
    auto fail = [&](const std::string& what) -> std::optional<AppOptions> {
        if (error) *error = what;
        return std::nullopt;
    };
    CLI::App app{"", program.name};
    DescribeOptions(app, o, raw, program);
    // CLI11 reads the words from the back.
    std::vector<std::string> words(args.rbegin(), args.rend());
    // CLI11 reports --help by throwing CallForHelp, which derives from ParseError. Its handler
    // must stay first, or asking for help would come back as an error.
    try {
        app.parse(words);
    } catch (const CLI::CallForHelp&) {
        o.help = true;
        return o;
    } catch (const CLI::ParseError& e) {
        return fail(DescribeParseError(e, args));
    }
    // Returns before the values are checked, so "--version --frames abc" still gives the version.
    // An unknown argument has already failed in the parse above.
    if (o.version) return o;
    // Tells an option that was left out from one given an empty value, which the stored string
    // alone can't show. get_option throws for an unregistered name, so the names used here must
    // match those in DescribeOptions.
    auto given = [&](const char* name) { return app.get_option(name)->count() > 0; };
    // Comes before the value checks, so without model import even "--cells abc" is answered with
    // the program to use.
    if (!program.modelImport)
        for (const char* name : {"--model", "--cells"})
            if (given(name))
                return fail(std::string("option ") + name + " needs quillow-editor, which imports models");
    // An empty value ("--data-dir=") names nothing.
    for (const char* name :
         {"--data-dir", "--screenshot", "--script", "--assets", "--project-page", "--model"})
        if (given(name) && app.get_option(name)->as<std::string>().empty())
            return fail(std::string("option ") + name + " needs a value");
    if (given("--edit")) {
        o.edit = true;
        // A bare --edit takes the default file; "--edit=" names none.
        if (std::find(args.begin(), args.end(), "--edit=") != args.end())
            return fail("option --edit= needs a file name");
    }
    if (given("--remote-config")) {
        const std::string& value = raw.remoteConfig;
        if (value.empty()) return fail("option --remote-config needs a URL");
        // rfind with position 0 matches only at the very start, so this is a prefix test, and a
        // case-sensitive one.
        if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0 &&
            value.rfind("file://", 0) != 0)
            return fail("option --remote-config needs an http://, https:// or file:// address, not \"" +
                        value + "\"");
        o.remoteConfig = value;
    }
    if (given("--server")) {
        const std::string& value = raw.server;
        if (value.rfind("http://", 0) != 0 && value.rfind("https://", 0) != 0)
            return fail("option --server needs an http:// or https:// address, not \"" + value + "\"");
        o.server = value;
    }
    // A given value is at least 1, which lets the checks further down read a cells of 0 as "not
    // given".
    if (given("--cells") && (!ParseInt(raw.cells, o.cells) || o.cells < 1 || o.cells > 64))
        return fail("option --cells needs a whole number from 1 to 64, not \"" + raw.cells + "\"");
    if (given("--frames") && (!ParseInt(raw.frames, o.frames) || o.frames <= 0))
        return fail("option --frames needs a whole number above 0, not \"" + raw.frames + "\"");
    // Parsed as uint32_t because ParseInt stops at 2147483647: 3000000000 is a valid seed. For an
    // unsigned type from_chars accepts no minus sign, and 4294967296 fails as out of range.
    if (given("--seed")) {
        uint32_t seed = 0;
        const std::string& value = raw.seed;
        const char* end = value.data() + value.size();
        auto [ptr, ec] = std::from_chars(value.data(), end, seed);
        if (value.empty() || ec != std::errc() || ptr != end)
            return fail("option --seed needs a whole number from 0 to 4294967295, not \"" + value + "\"");
        o.seed = seed;
    }
    if (given("--start")) {
        // ParseStartRequest has already written a message naming --start, so only the failure is
        // passed on.
        std::optional<StartRequest> start = ParseStartRequest(raw.start, error);
        if (!start) return std::nullopt;
        o.start = *start;
    }
    if (given("--size")) {
        const std::string& value = raw.size;
        size_t x = value.find('x');
        int w = 0, h = 0;
        // "720x1280" splits at the x into 720 and 1280. A second x, as in "720x1280x2", stays in
        // the height part and makes ParseInt fail.
        if (x == std::string::npos || !ParseInt(value.substr(0, x), w) || !ParseInt(value.substr(x + 1), h) ||
            w < 64 || h < 64 || w > 8192 || h > 8192)
            return fail("option --size needs WxH with each side from 64 to 8192, not \"" + value + "\"");
        o.width = w;
        o.height = h;
        o.sizeGiven = true;
    }
    if (given("--scale") && (!ParseInt(raw.scale, o.scale) || o.scale < 1 || o.scale > 4))
        return fail("option --scale needs a whole number from 1 to 4, not \"" + raw.scale + "\"");
    // Runs after the conversions, so a malformed value is reported before a missing --edit. When
    // several of these options are given, the message names the first in the order --color,
    // --model, --cells.
    if (!o.edit && (o.editColor || !o.model.empty() || o.cells != 0))
        return fail(std::string("option ") +
                    (o.editColor        ? "--color"
                     : !o.model.empty() ? "--model"
                                        : "--cells") +
                    " needs --edit");
    if (!o.model.empty() && o.cells == 0) return fail("option --model needs --cells N");
    if (o.model.empty() && o.cells != 0) return fail("option --cells needs --model");
    // Left to the end because the default depends on --color, which may stand before or after
    // --edit: "--edit --color" gives shape-color.txt.
    if (o.edit && o.shapeFile.empty()) o.shapeFile = o.editColor ? "shape-color.txt" : "shape.txt";
    return o;
}

}  // namespace quillow
