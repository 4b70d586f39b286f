// InputScript: the timed input events of a --script file (format in docs/script.md), loaded
// before the window opens and played by the main loop: each frame takes the actions that are
// due by the end of that frame. Points are in pixels from the top-left corner, or percents.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/input.h"

namespace quillow {

struct ScriptCoord {
    float value = 0.0f;
    bool percent = false;
    float Resolve(int screenSize) const { return percent ? value * 0.01f * float(screenSize) : value; }
};

struct ScriptAction {
    enum class Kind {
        PointerMove,
        PointerDown,
        PointerUp,
        TouchDown,
        TouchMove,
        TouchUp,
        Wheel,
        KeyDown,
        KeyUp,
        Text,        // file: the text typed (into a name entry)
        Focus,       // flag: gained
        Pause,       // flag: paused (minimised) or resumed
        Screenshot,  // file
        Quit,
        Press,  // file: the name of the shown button to click
        Live,   // the run goes on on the live clock from here until it is closed
    };
    double time = 0.0;
    Kind kind = Kind::Quit;
    ScriptCoord x, y;
    float wheel = 0.0f;
    KeyCode key = KeyCode::None;
    bool flag = false;
    std::string file;
    int line = 0;

    // The engine event for input kinds: the point turned into pixels from the bottom-left.
    InputEvent ToInputEvent(int screenWidth, int screenHeight) const;
    bool IsInput() const { return kind <= Kind::Text; }
};

class InputScript {
public:
    // Reads and parses a script file; empty and `error` (naming the file and line) on failure.
    static std::optional<InputScript> Load(const std::string& file, std::string* error);
    // Parses script text; `name` is used in error messages.
    static std::optional<InputScript> Parse(const std::string& text, const std::string& name,
                                            std::string* error);

    // Appends the actions due by `time` (seconds since start) that were not taken before.
    void TakeDue(double time, std::vector<ScriptAction>& out);
    bool finished() const { return next_ >= actions_.size(); }
    double lastTime() const { return actions_.empty() ? 0.0 : actions_.back().time; }
    bool hasQuit() const;
    const std::vector<ScriptAction>& actions() const { return actions_; }

private:
    std::vector<ScriptAction> actions_;  // sorted by time, file order for ties
    size_t next_ = 0;
};

}  // namespace quillow
