// RunApp: the whole program behind main(): options, data folder, log, stored settings, window
// and renderer, the scene, and the main loop until quit. Returns the process exit code: 0 on
// a normal end, 1 when the program could not run (no display, a failed screenshot), 2 for a
// wrong argument or script.
#pragma once
#include <string>

#include "authoring/model_to_shape.h"

namespace quillow {

// Which of the two programs runs the app: quillow, the game a player installs, or
// quillow-editor, the same game with the shape editor's model import. Given by each main();
// only quillow-editor's links the model reader (and Assimp under it).
struct AppProgram {
    const char* name = "quillow";  // in messages, --help and --version
    // Reads a model into the shape --edit opens; null: --model is refused, naming quillow-editor.
    ModelShape (*importModel)(const std::string& path, int cells) = nullptr;
};

int RunApp(int argc, char** argv, const AppProgram& program = {});

}  // namespace quillow
