#include "platform/render/x11_link.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace quillow {

// Only the types come from the Xlib headers; every call goes through these pointers, so the
// program does not link libX11 and runs where there is none.
struct X11Link::Api {
    Display* display = nullptr;
    Window window = 0;
    Atom (*internAtom)(Display*, const char*, Bool) = nullptr;
    Window (*defaultRootWindow)(Display*) = nullptr;
    int (*getWindowProperty)(Display*, Window, Atom, long, long, Bool, Atom, Atom*, int*, unsigned long*,
                             unsigned long*, unsigned char**) = nullptr;
    int (*free)(void*) = nullptr;
    SDL_EventFilter previousFilter = nullptr;
    void* previousFilterData = nullptr;
};

namespace {

constexpr int kDestroyNotify = 17;  // X protocol event code
constexpr Atom kAtomWindow = 33;    // XA_WINDOW

// The error handler and the event filter are process-wide; the game has one window.
void* library = nullptr;
XErrorHandler previousHandler = nullptr;
std::atomic<unsigned long> watchedWindow{0};
std::atomic<bool> windowLost{false};
X11Link::Api* active = nullptr;

// A request on the destroyed window fails, and Xlib's own handler would end the process with
// exit 1 before the game could save. Errors on other resources keep the handling they had.
int OnXError(Display* display, XErrorEvent* error) {
    const unsigned long watched = watchedWindow;
    if (windowLost || (watched != 0 && error->resourceid == watched)) {
        windowLost = true;
        return 0;
    }
    return previousHandler ? previousHandler(display, error) : 0;
}

// SDL reports a destroyed window as hidden and minimised only; its DestroyNotify comes as a
// system event, taken here and never queued, so the main loop's events stay as they were.
int OnSdlEvent(void*, SDL_Event* event) {
    if (event->type == SDL_SYSWMEVENT) {
        const SDL_SysWMmsg* msg = event->syswm.msg;
        if (msg && msg->subsystem == SDL_SYSWM_X11 && msg->msg.x11.event.type == kDestroyNotify &&
            msg->msg.x11.event.xdestroywindow.window == watchedWindow)
            windowLost = true;
        return 0;
    }
    if (active && active->previousFilter) return active->previousFilter(active->previousFilterData, event);
    return 1;
}

template <typename Fn>
bool Find(const char* name, Fn& out) {
    out = reinterpret_cast<Fn>(dlsym(library, name));
    return out != nullptr;
}

}  // namespace

void X11Link::InstallErrorHandler() {
    if (library) return;
    const char* display = std::getenv("DISPLAY");
    const char* driver = std::getenv("SDL_VIDEODRIVER");
    if (!display || !*display || (driver && *driver && std::strcmp(driver, "x11") != 0)) return;
    library = dlopen("libX11.so.6", RTLD_LAZY);
    XErrorHandler (*setErrorHandler)(XErrorHandler) = nullptr;
    if (!library || !Find("XSetErrorHandler", setErrorHandler)) return;
    // Kept loaded and in place for the rest of the process: SDL hands the handler it found
    // back to Xlib when it closes its displays, and the errors still on their way arrive then.
    previousHandler = setErrorHandler(OnXError);
}

std::unique_ptr<X11Link> X11Link::Attach(SDL_Window* sdlWindow) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(sdlWindow, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    InstallErrorHandler();
    if (!library || !previousHandler) return nullptr;
    auto api = std::make_unique<Api>();
    api->display = info.info.x11.display;
    api->window = info.info.x11.window;
    if (!Find("XInternAtom", api->internAtom) || !Find("XDefaultRootWindow", api->defaultRootWindow) ||
        !Find("XGetWindowProperty", api->getWindowProperty) || !Find("XFree", api->free))
        return nullptr;
    std::unique_ptr<X11Link> link(new X11Link());
    link->api_ = std::move(api);
    active = link->api_.get();
    windowLost = false;
    watchedWindow = active->window;
    SDL_GetEventFilter(&active->previousFilter, &active->previousFilterData);
    SDL_SetEventFilter(OnSdlEvent, nullptr);
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return link;
}

X11Link::~X11Link() {
    SDL_EventState(SDL_SYSWMEVENT, SDL_DISABLE);
    SDL_SetEventFilter(api_->previousFilter, api_->previousFilterData);
    active = nullptr;
    // A window destroyed under the game stays counted as lost: the errors of SDL's last requests
    // on it arrive when SDL closes its displays.
    if (!windowLost) watchedWindow = 0;
}

bool X11Link::WindowLost() {
    return windowLost;
}

bool X11Link::WindowManagerRuns() const {
    const Atom check = api_->internAtom(api_->display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == 0) return false;  // no such manager ever ran on this display
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const int status =
        api_->getWindowProperty(api_->display, api_->defaultRootWindow(api_->display), check, 0, 1, False,
                                kAtomWindow, &type, &format, &count, &after, &data);
    const bool runs = status == Success && type == kAtomWindow && count == 1;
    if (data) api_->free(data);
    return runs;
}

}  // namespace quillow
