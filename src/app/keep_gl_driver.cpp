// Linked into the game and every test program of a sanitizer build only (QUILLOW_SANITIZE).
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
