/*
 * Turns script text into a time-sorted list of events and hands them out as the clock advances.
 * Load reads a file and passes its text to Parse, which expands each line into one or more
 * actions, sorts them and checks the hand-over to the live clock. TakeDue then walks the list with
 * a cursor that only moves forward. Points stay in script units until ToInputEvent, since percents
 * need the window size at that moment.
 */
#include "app/input_script.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace quillow {

namespace {

constexpr double kFrame = 1.0 / 60.0;
// A drag longer than this is no gesture; at one move per frame it is 3600 moves.
constexpr float kMaxDragSeconds = 60.0f;
// All the events of a script are held at once; this is hours of per-frame moves.
constexpr size_t kMaxActions = 1000000;

// The whole string must be a number: for "1.5s" parsing stops at the "s", ptr differs from end and
// the result is false. from_chars also accepts "inf" and "nan", which isfinite turns away. An
// empty string fails too.
bool ParseFloat(const std::string& s, float& out) {
    const char* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// "50%" gives value 50 with percent set; a lone "%" leaves an empty number and fails. The range is
// not limited, so negative values and percents above 100 pass.
bool ParseCoord(const std::string& s, ScriptCoord& c) {
    if (!s.empty() && s.back() == '%') {
        c.percent = true;
        return ParseFloat(s.substr(0, s.size() - 1), c.value);
    }
    c.percent = false;
    return ParseFloat(s, c.value);
}

}  // namespace

// Script points count down from the top, engine points up from the bottom, hence h - y: 25% of a
// 960 high window is 240 from the top and becomes 720. Every touch uses id 0, so a script plays
// one finger. Kinds that are not input end in the default branch as a pointer move, so test
// IsInput first.
InputEvent ScriptAction::ToInputEvent(int w, int h) const {
    const Vector2 p(x.Resolve(w), float(h) - y.Resolve(h));
    switch (kind) {
        case Kind::PointerMove:
            return InputEvent::PointerMove(p);
        case Kind::PointerDown:
            return InputEvent::PointerDown(p);
        case Kind::PointerUp:
            return InputEvent::PointerUp(p);
        case Kind::TouchDown:
            return InputEvent::TouchDown(0, p);
        case Kind::TouchMove:
            return InputEvent::TouchMove(0, p);
        case Kind::TouchUp:
            return InputEvent::TouchUp(0, p);
        case Kind::Wheel:
            return InputEvent::Wheel(wheel);
        case Kind::KeyDown:
            return InputEvent::KeyDown(key);
        case Kind::KeyUp:
            return InputEvent::KeyUp(key);
        case Kind::Text:
            return InputEvent::TextInput(file);
        default:
            return InputEvent::PointerMove(p);
    }
}

std::optional<InputScript> InputScript::Load(const std::string& file, std::string* error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        if (error) *error = "cannot read script " + file;
        return std::nullopt;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), file, error);
}

// Stops at the first bad line and returns nothing of the script, even if earlier lines were good.
// Lines may stand in any time order, as the list is sorted at the end.
std::optional<InputScript> InputScript::Parse(const std::string& text, const std::string& name,
                                              std::string* error) {
    InputScript script;
    std::istringstream lines(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(lines, raw)) {
        ++lineNo;
        // A "#" anywhere starts a comment, so typed text and file names cannot contain one.
        if (size_t hash = raw.find('#'); hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string s; words >> s;) w.push_back(s);
        if (w.empty()) continue;
        auto fail = [&](const std::string& what) -> std::optional<InputScript> {
            if (error) *error = name + " line " + std::to_string(lineNo) + ": " + what;
            return std::nullopt;
        };
        float t = 0.0f;
        if (!ParseFloat(w[0], t) || t < 0.0f) return fail("expected a time in seconds, not \"" + w[0] + "\"");
        if (w.size() < 2) return fail("missing command after the time");
        const std::string& cmd = w[1];
        const size_t argc = w.size() - 2;
        // Not bounds-checked: each command tests argc before it calls this.
        auto arg = [&](size_t i) -> const std::string& { return w[2 + i]; };
        ScriptAction a;
        a.time = t;
        // Kept because the check for `live` runs after sorting, when lineNo no longer tells where
        // an action came from.
        a.line = lineNo;
        // Pushes a copy of `a`, so a command can change `a` between calls, as the drag loop does,
        // without altering events already added.
        auto add = [&](ScriptAction::Kind kind, double time) {
            ScriptAction b = a;
            b.kind = kind;
            b.time = time;
            script.actions_.push_back(b);
        };
        auto point = [&](size_t i, ScriptCoord& x, ScriptCoord& y) {
            return ParseCoord(arg(i), x) && ParseCoord(arg(i + 1), y);
        };

        if (cmd == "tap" || cmd == "down" || cmd == "up" || cmd == "move") {
            const bool touch = argc == 3 && arg(2) == "touch";
            if (argc != 2 && !touch) return fail(cmd + " needs X Y [touch]");
            if (!point(0, a.x, a.y)) return fail(cmd + ": bad point \"" + arg(0) + " " + arg(1) + "\"");
            using K = ScriptAction::Kind;
            const K move = touch ? K::TouchMove : K::PointerMove;
            const K down = touch ? K::TouchDown : K::PointerDown;
            const K up = touch ? K::TouchUp : K::PointerUp;
            if (cmd == "move") add(move, t);
            if (cmd == "tap" || cmd == "down") {
                // The mouse is moved to the point first, at the same time as the press; the stable
                // sort keeps this order. A touch needs no such move.
                if (!touch) add(K::PointerMove, t);
                add(down, t);
            }
            // The engine keeps a press and its release in separate frames.
            if (cmd == "tap" || cmd == "up") {
                if (!touch && cmd == "up") add(K::PointerMove, t);
                add(up, t);
            }
        } else if (cmd == "drag") {
            const bool touch = (argc == 5 || argc == 6) && arg(argc - 1) == "touch";
            // Counts the arguments without the closing "touch". In "0 0 10 10 touch" argc is 5 but
            // n is 4, so "touch" is not read as a duration.
            const size_t n = touch ? argc - 1 : argc;
            if (n != 4 && n != 5) return fail("drag needs X1 Y1 X2 Y2 [SECONDS] [touch]");
            ScriptCoord x1, y1, x2, y2;
            if (!point(0, x1, y1) || !point(2, x2, y2)) return fail("drag: bad points");
            float seconds = 0.3f;
            // One move per frame is kept in memory: a bound on the duration bounds the moves.
            if (n == 5 && (!ParseFloat(arg(4), seconds) || seconds <= 0.0f || seconds > kMaxDragSeconds))
                return fail("drag: the duration must be a number of seconds above 0 and at most " +
                            std::to_string(int(kMaxDragSeconds)) + ", not \"" + arg(4) + "\"");
            // The loop below interpolates the bare numbers, which means nothing between pixels and
            // percents: from 100 pixels to 50% it would run from 100 down to 50.
            if (x1.percent != x2.percent || y1.percent != y2.percent)
                return fail("drag: both points must use the same units");
            using K = ScriptAction::Kind;
            a.x = x1;
            a.y = y1;
            if (!touch) add(K::PointerMove, t);
            add(touch ? K::TouchDown : K::PointerDown, t);
            // The default 0.3 s gives 18 moves. A duration such as 0.005 s rounds to 0, and max
            // makes it one move, which also keeps the division by steps valid.
            const int steps = std::max(1, int(std::lround(seconds / kFrame)));
            for (int k = 1; k <= steps; ++k) {
                // Starts at 1 because the press already stands at the first point, and f reaches 1
                // on the last step. From x 100 to 280 in 18 steps, each move adds 10.
                const float f = float(k) / float(steps);
                a.x.value = x1.value + (x2.value - x1.value) * f;
                a.y.value = y1.value + (y2.value - y1.value) * f;
                add(touch ? K::TouchMove : K::PointerMove, t + seconds * f);
            }
            // `a` still holds the last move's point. The release comes one frame after it: a 0.3 s
            // drag begun at 1.0 makes its last move at 1.3 and lets go at about 1.317.
            add(touch ? K::TouchUp : K::PointerUp, t + seconds + kFrame);
        } else if (cmd == "wheel") {
            if (argc != 1 && argc != 3) return fail("wheel needs AMOUNT [X Y]");
            if (!ParseFloat(arg(0), a.wheel)) return fail("wheel: bad amount \"" + arg(0) + "\"");
            if (argc == 3) {
                if (!point(1, a.x, a.y)) return fail("wheel: bad point");
                // The wheel event carries only the amount, so a given point is reached by a move
                // placed before it.
                add(ScriptAction::Kind::PointerMove, t);
            }
            add(ScriptAction::Kind::Wheel, t);
        } else if (cmd == "key") {
            if (argc != 1) return fail("key needs a key name");
            a.key = KeyCodeFromName(arg(0));
            if (a.key == KeyCode::None) return fail("unknown key \"" + arg(0) + "\"");
            add(ScriptAction::Kind::KeyDown, t);
            add(ScriptAction::Kind::KeyUp, t);
        } else if (cmd == "keydown" || cmd == "keyup") {
            // Held keys: an arrow held for a while, Shift+Tab, Alt+Enter.
            if (argc != 1) return fail(cmd + " needs a key name");
            a.key = KeyCodeFromName(arg(0));
            if (a.key == KeyCode::None) return fail("unknown key \"" + arg(0) + "\"");
            add(cmd == "keydown" ? ScriptAction::Kind::KeyDown : ScriptAction::Kind::KeyUp, t);
        } else if (cmd == "type") {
            // What a keyboard types into a shown text entry; the words keep one space between them.
            if (argc == 0) return fail("type needs the text to type");
            a.file = arg(0);
            // The line was split at whitespace, so a run of several spaces in the script comes out
            // as one.
            for (size_t i = 1; i < argc; ++i) a.file += " " + arg(i);
            add(ScriptAction::Kind::Text, t);
        } else if (cmd == "focus") {
            if (argc != 1 || (arg(0) != "lost" && arg(0) != "gained"))
                return fail("focus needs lost or gained");
            a.flag = arg(0) == "gained";
            add(ScriptAction::Kind::Focus, t);
        } else if (cmd == "pause" || cmd == "resume") {
            if (argc != 0) return fail(cmd + " takes no arguments");
            a.flag = cmd == "pause";
            add(ScriptAction::Kind::Pause, t);
        } else if (cmd == "screenshot") {
            if (argc != 1) return fail("screenshot needs a file name");
            a.file = arg(0);
            add(ScriptAction::Kind::Screenshot, t);
        } else if (cmd == "quit") {
            if (argc != 0) return fail("quit takes no arguments");
            add(ScriptAction::Kind::Quit, t);
        } else if (cmd == "press") {
            if (argc != 1) return fail("press needs a button name");
            a.file = arg(0);
            add(ScriptAction::Kind::Press, t);
        } else if (cmd == "live") {
            if (argc != 0) return fail("live takes no arguments");
            add(ScriptAction::Kind::Live, t);
        } else {
            return fail("unknown command \"" + cmd + "\"");
        }
        // Checked after each line, not each event. One line adds at most 3603 events, a 60 s mouse
        // drag, so the list can pass the limit by no more than that before it is refused.
        if (script.actions_.size() > kMaxActions)
            return fail("the script holds more than " + std::to_string(kMaxActions) + " events");
    }
    // Events of different lines can interleave: a tap at 1.2 falls among the moves of a 0.5 s drag
    // begun at 1.0. Stability matters because a press and its release may share one time and must
    // keep their order.
    std::stable_sort(script.actions_.begin(), script.actions_.end(),
                     [](const ScriptAction& a, const ScriptAction& b) { return a.time < b.time; });
    // The live clock has no script time: nothing may come after the hand-over.
    const auto& acts = script.actions_;
    // Works on the sorted list, so a line placed after `live` in the file is accepted if its time
    // is earlier. At an equal time the file order decides. Of two `live` lines, the first in time
    // is refused.
    for (size_t i = 0; i < acts.size(); ++i) {
        if (acts[i].kind != ScriptAction::Kind::Live || i + 1 == acts.size()) continue;
        if (error)
            *error = name + " line " + std::to_string(acts[i].line) + ": live must be the last event (line " +
                     std::to_string(acts[i + 1].line) + " comes after it)";
        return std::nullopt;
    }
    return script;
}

// Adds to `out` without clearing it. If time jumps ahead, one call returns everything that fell
// due in between, in order.
void InputScript::TakeDue(double time, std::vector<ScriptAction>& out) {
    // A small tolerance so "0.5" is due in the frame that ends at 30/60 s.
    while (next_ < actions_.size() && actions_[next_].time <= time + 1e-6) out.push_back(actions_[next_++]);
}

// Looks at the whole list, including actions already taken, so the answer stays the same during
// play.
bool InputScript::hasQuit() const {
    return std::any_of(actions_.begin(), actions_.end(),
                       [](const ScriptAction& a) { return a.kind == ScriptAction::Kind::Quit; });
}

}  // namespace quillow
