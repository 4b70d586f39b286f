#include "platform/render/window.h"

#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/render/x11_link.h"

namespace quillow {

void LimitSoftwareRasteriserThreads() {
    // llvmpipe starts one worker per core; past a few, each frame of this game spends more CPU
    // waking and feeding them than they save (measured on one block: 1 worker 24 ms of CPU a
    // frame, 4 workers 33 ms, 15 workers 40 ms), while 4 still keep a large board's frame in
    // time. Read when the driver loads, so set before the first window; a value the user set wins.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const std::string n = std::to_string(std::min(cores, kSoftwareRasteriserThreads));
    setenv("LP_NUM_THREADS", n.c_str(), 0);
}

std::unique_ptr<Window> Window::Open(const WindowOptions& o, std::string* error) {
    LimitSoftwareRasteriserThreads();
    auto fail = [&](const std::string& what) -> std::unique_ptr<Window> {
        if (error) *error = what + ": " + SDL_GetError();
        return nullptr;
    };
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    // Multisampling softens the cube edges; fall back quietly where the driver lacks it.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, o.msaaSamples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, o.msaaSamples > 0 ? o.msaaSamples : 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (o.hidden) flags |= SDL_WINDOW_HIDDEN;
    std::unique_ptr<Window> w(new Window());
    w->unitScale_ = std::max(1, o.unitScale);
    const int x = o.placed ? o.x : int(SDL_WINDOWPOS_CENTERED),
              y = o.placed ? o.y : int(SDL_WINDOWPOS_CENTERED);
    const int cw = o.width * w->unitScale_, ch = o.height * w->unitScale_;
    w->window_ = SDL_CreateWindow(o.title.c_str(), x, y, cw, ch, flags);
    if (!w->window_) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        w->window_ = SDL_CreateWindow(o.title.c_str(), x, y, cw, ch, flags);
    }
    if (!w->window_) return fail("cannot open a window");
    w->x11_ = X11Link::Attach(w->window_);
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
        SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
        w->context_ = SDL_GL_CreateContext(w->window_);
    }
    if (!w->context_) return fail("cannot create an OpenGL ES 3.0 context");
    SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
    // The offscreen driver accepts the request but has nothing to wait for; the app's frame
    // cap covers that case, so only a real display counts as vsync.
    w->offscreen_ = w->driver() == "offscreen";
    w->vsync_ = o.vsync && SDL_GL_SetSwapInterval(1) == 0 && !w->offscreen_;
    if (!o.vsync) SDL_GL_SetSwapInterval(0);
    return w;
}

Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
    x11_.reset();
}

void Window::Present() {
    // A window without a screen (the offscreen driver's pbuffer) neither flushes nor waits on
    // a swap: frames that read none of their pixels back (an opaque page) would pile up in the
    // driver, hundreds of megabytes in a minute. Finished here, it presents as a software-drawn
    // window on a screen does, with no frame left in flight.
    if (offscreen_) glFinish();
    SDL_GL_SwapWindow(window_);
}

int Window::pixelWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int Window::pixelHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

int Window::eventWidth() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int Window::eventHeight() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return h;
}

int Window::width() const {
    // A request for 540 units at `unitScale` 2 opens 1080 SDL units, and this gives 540 back.
    return eventWidth() / unitScale_;
}

int Window::height() const {
    return eventHeight() / unitScale_;
}

float Window::pixelScaleX() const {
    // With that same window on a screen of ordinary density the drawable is 1080 pixels: 1080 /
    // 540 gives 2 here, while eventScaleX gives 1080 / 1080 = 1. A width of zero yields 1 instead
    // of a division by zero.
    return width() > 0 ? float(pixelWidth()) / float(width()) : 1.0f;
}
float Window::pixelScaleY() const {
    return height() > 0 ? float(pixelHeight()) / float(height()) : 1.0f;
}
float Window::eventScaleX() const {
    return eventWidth() > 0 ? float(pixelWidth()) / float(eventWidth()) : 1.0f;
}
float Window::eventScaleY() const {
    return eventHeight() > 0 ? float(pixelHeight()) / float(eventHeight()) : 1.0f;
}

bool Window::fullscreen() const {
    return coversDisplay_ ||
           (SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP)) != 0;
}

bool Window::lost() const {
    return x11_ && X11Link::WindowLost();
}

bool Window::ToggleFullscreen() {
    if (fullscreen()) {
        if (coversDisplay_) {
            SDL_SetWindowBordered(window_, SDL_TRUE);
            coversDisplay_ = false;
        } else if (SDL_SetWindowFullscreen(window_, 0) != 0) {
            return false;
        }
        if (savedW_ > 0 && savedH_ > 0) {
            SDL_SetWindowSize(window_, savedW_, savedH_);
            SDL_SetWindowPosition(window_, savedX_, savedY_);
        }
        return true;
    }
    SDL_GetWindowPosition(window_, &savedX_, &savedY_);
    SDL_GetWindowSize(window_, &savedW_, &savedH_);
    savedTop_ = savedLeft_ = 0;
    SDL_GetWindowBordersSize(window_, &savedTop_, &savedLeft_, nullptr, nullptr);
    // SDL asks the window manager for full screen and takes the display's size as done; with
    // none running the window kept its size and the frame was drawn for a screen it did not cover.
    if (x11_ && !x11_->WindowManagerRuns()) {
        SDL_Rect display{};
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(window_)), &display) != 0)
            return false;
        SDL_SetWindowBordered(window_, SDL_FALSE);
        SDL_SetWindowPosition(window_, display.x, display.y);
        SDL_SetWindowSize(window_, display.w, display.h);
        coversDisplay_ = true;
        return true;
    }
    return SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0;
}

void Window::WindowedPlacement(int& x, int& y, int& w, int& h) const {
    int top = 0, left = 0;
    if (fullscreen() && savedW_ > 0) {
        x = savedX_;
        y = savedY_;
        w = savedW_;
        h = savedH_;
        top = savedTop_;
        left = savedLeft_;
    } else {
        SDL_GetWindowPosition(window_, &x, &y);
        SDL_GetWindowSize(window_, &w, &h);
        // No frame known (no window manager, or it does not tell) reads as none.
        if (SDL_GetWindowBordersSize(window_, &top, &left, nullptr, nullptr) != 0) top = left = 0;
    }
    x -= left;
    y -= top;
    w /= unitScale_;
    h /= unitScale_;
}

std::string Window::driver() const {
    // SDL returns null while no video driver is initialised, and a std::string cannot be built
    // from null.
    const char* d = SDL_GetCurrentVideoDriver();
    return d ? d : "";
}

}  // namespace quillow
