// Linked into every test program: the environment a test run needs, set before any test starts
// unless the caller chose otherwise, so a test binary run by hand behaves as under ctest.
#include <cstdlib>

#ifdef QUILLOW_TEST_KEEP_GL_DRIVER
#include <dlfcn.h>
#include <link.h>

#include <string_view>

// LeakSanitizer names a leak's module when it reports, at exit; Mesa unloads its driver at
// eglTerminate, so the driver's own leaks would read "<unknown module>" and escape the
// "leak:" line of tests/lsan.supp. The sanitizer build keeps every DRI driver loaded instead.
extern "C" int dlclose(void* handle) {
    static const auto next = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_NEXT, "dlclose"));
    link_map* map = nullptr;
    if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name &&
        std::string_view(map->l_name).ends_with("_dri.so"))
        return 0;
    return next(handle);
}
#endif

namespace {

struct TestEnvironment {
    TestEnvironment() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("QUILLOW_ASSETS_DIR", QUILLOW_TEST_ASSETS_DIR, 0);
#ifdef QUILLOW_TEST_CHILD_ENV
        // Programs the test starts (the game binary) inherit this; the test itself has already
        // read its own sanitizer options.
        putenv(const_cast<char*>(QUILLOW_TEST_CHILD_ENV));
#endif
    }
};

const TestEnvironment environment;

}  // namespace
