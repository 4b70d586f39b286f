// Linked into every test program: the environment a test run needs, set before any test starts
// unless the caller chose otherwise, so a test binary run by hand behaves as under ctest.
#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("QUILLOW_ASSETS_DIR", QUILLOW_TEST_ASSETS_DIR, 0);
        // The tests read the game's informational lines from its standard error.
        setenv("QUILLOW_LOG_LEVEL", "info", 0);
#ifdef QUILLOW_TEST_CHILD_ENV
        // Programs the test starts (the game binary) inherit this; the test itself has already
        // read its own sanitizer options.
        putenv(const_cast<char*>(QUILLOW_TEST_CHILD_ENV));
#endif
    }
};

const TestEnvironment environment;

}  // namespace
