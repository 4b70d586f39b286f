#include "platform/render/driver_preload.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace quillow {

DriverPreload::DriverPreload() : worker_([this] { Run(); }) {}

DriverPreload::~DriverPreload() {
    Release();
    if (worker_.joinable()) worker_.join();
}

void DriverPreload::Release() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        release_ = true;
    }
    released_.notify_one();
}

void DriverPreload::Run() {
    // A surfaceless display is never the one SDL opens (a device, X11 or Wayland display), so
    // ending it cannot end the window's. Without the platform nothing is preloaded.
    const auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    EGLDisplay display = EGL_NO_DISPLAY;
    if (getPlatformDisplay)
        display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    const bool initialised =
        display != EGL_NO_DISPLAY && eglInitialize(display, nullptr, nullptr) == EGL_TRUE;
    std::unique_lock<std::mutex> lock(mutex_);
    released_.wait(lock, [this] { return release_; });
    lock.unlock();
    // Its driver screen holds threads of its own; the libraries stay for the window's display.
    if (initialised) eglTerminate(display);
    eglReleaseThread();
}

}  // namespace quillow
