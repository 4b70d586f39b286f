// The few Xlib calls the window needs beside SDL, looked up at run time in the libX11 that SDL's
// X11 driver has already loaded (nothing is loaded on Wayland or offscreen). The Window owns one
// from its opening to its closing: it notices another program destroying the window, and tells
// whether a window manager would carry out a full-screen request.
#pragma once
#include <memory>

struct SDL_Window;

namespace quillow {

class X11Link {
public:
    // Puts the game's X error handler in place before SDL opens its displays, so that it is the
    // one SDL gives back when it closes them. Only where a DISPLAY is set and no other video driver
    // is asked for; once per process.
    static void InstallErrorHandler();
    // Null when the window is not on X11 or libX11 cannot be reached.
    static std::unique_ptr<X11Link> Attach(SDL_Window* window);
    ~X11Link();
    X11Link(const X11Link&) = delete;
    X11Link& operator=(const X11Link&) = delete;

    // Another program destroyed the window (xdotool windowclose, a window manager gone wrong):
    // nothing can be shown any more, and the game ends as if the window were closed.
    static bool WindowLost();
    // A window manager that follows the desktop's conventions (EWMH) runs; only such a one acts
    // on SDL's full-screen request.
    bool WindowManagerRuns() const;

    struct Api;

private:
    X11Link() = default;
    std::unique_ptr<Api> api_;
};

}  // namespace quillow
