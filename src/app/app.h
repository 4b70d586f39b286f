// RunApp: the whole program behind main(): options, data folder, log, stored settings, window
// and renderer, the scene, and the main loop until quit. Returns the process exit code: 0 on
// a normal end, 1 when the program could not run (no display, a failed screenshot), 2 for a
// wrong argument or script.
#pragma once

namespace quillow {

int RunApp(int argc, char** argv);

}  // namespace quillow
