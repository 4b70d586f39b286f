// The SDL2 window with its OpenGL ES 3.0 context: resizable and high-DPI aware, vsync when the
// driver offers it. Created once by the app before the first frame and closed at exit; the
// renderer draws into it and Present() shows the frame.
#pragma once
#include <memory>
#include <string>

struct SDL_Window;

namespace quillow {

class X11Link;

struct WindowOptions {
    std::string title = "Quillow";
    int width = 540;  // in window units; the drawable may be larger on high-DPI screens
    int height = 960;
    bool resizable = true;
    bool vsync = true;
    bool hidden = false;
    // Samples of the window's own framebuffer. GlRenderer multisamples the 3D pass in a buffer
    // of its own (RenderSettings::msaaSamples) so it can drop it per frame: keep this at 0.
    int msaaSamples = 0;
    // Where the top-left corner of the window's frame goes (a window manager places a new
    // window's frame there; with none the frame is the window); centred when unset.
    bool placed = false;
    int x = 0, y = 0;
    // Drawable pixels per window unit forced on any screen, to see and test what a
    // high-density screen shows (the window opens `unitScale` times larger).
    int unitScale = 1;
};

// How many workers a software rasteriser (Mesa's llvmpipe) may draw with, when the user has not
// chosen (LP_NUM_THREADS); Window::Open sets it before the driver loads. Past eight, the 625-cube
// board's frame got no shorter on 15 cores while every worker added its own overhead; at four it
// took twice as long.
inline constexpr unsigned kSoftwareRasteriserThreads = 8;
void LimitSoftwareRasteriserThreads();

class Window {
public:
    // Opens the window and its context; null and `error` set when there is no display or no
    // OpenGL ES 3 driver. SDL's video subsystem must be initialised by the caller.
    static std::unique_ptr<Window> Open(const WindowOptions& options, std::string* error);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    void Present();
    // Size of the drawable in pixels (what the renderer and the screen size use).
    int pixelWidth() const;
    int pixelHeight() const;
    // Window size in window units (pixels / the screen's density).
    int width() const;
    int height() const;
    // Pixels per window unit.
    float pixelScaleX() const;
    float pixelScaleY() const;
    // The size SDL reports pointer events in, and the pixels per unit of those events.
    int eventWidth() const;
    int eventHeight() const;
    float eventScaleX() const;
    float eventScaleY() const;

    bool fullscreen() const;
    // Goes to full screen on the window's display or back to the window it was. On the way
    // back the old size is asked for again, as a display without a window manager keeps the
    // full-screen size otherwise. Where no window manager runs to carry out the request, the
    // window itself covers the display without its border. False (with SDL's reason logged by
    // the caller) on failure.
    bool ToggleFullscreen();
    // Another program destroyed the window under the game (X11 only): end the run as if closed.
    bool lost() const;
    // The corner of the window's frame (decorations included, as WindowOptions takes it) and
    // the window's size in window units while it is not full screen (the last windowed ones
    // while it is). SDL reports the client area's corner, which sits inside the frame.
    void WindowedPlacement(int& x, int& y, int& w, int& h) const;
    bool vsyncActive() const { return vsync_; }
    SDL_Window* sdl() const { return window_; }
    // Name of the video driver in use ("x11", "wayland", "offscreen", ...).
    std::string driver() const;

private:
    Window() = default;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    bool offscreen_ = false;  // the offscreen driver: no screen, a swap that does nothing
    bool vsync_ = false;
    int unitScale_ = 1;
    int savedX_ = 0, savedY_ = 0, savedW_ = 0, savedH_ = 0;  // the window before full screen
    int savedTop_ = 0, savedLeft_ = 0;                       // its frame's border then
    bool coversDisplay_ = false;  // full screen done by the window itself (no window manager)
    std::unique_ptr<X11Link> x11_;
};

}  // namespace quillow
