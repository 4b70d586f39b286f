// Fuzz target: the --script reader. Any text is read or refused naming a line, within bounded
// memory; a script that is read plays out to its end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/input_script.h"

using namespace quillow;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string error;
    auto script = InputScript::Parse(text, "fuzz.txt", &error);
    if (!script) {
        if (error.find("fuzz.txt line ") != 0) std::abort();
        return 0;
    }
    std::vector<ScriptAction> due;
    script->TakeDue(script->lastTime() + 1.0, due);
    if (!script->finished() || due.size() != script->actions().size()) std::abort();
    for (const ScriptAction& a : due)
        if (a.IsInput()) (void)a.ToInputEvent(540, 960);
    return 0;
}
