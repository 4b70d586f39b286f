// DriverPreload: loads the GL driver (Mesa's libraries and the LLVM under them, a few hundred
// thousand relocations) on a worker while the app reads its font and its save, through an EGL
// display of its own; the window's own EGL start then finds them loaded. Made by the app before
// the window opens and released once the renderer is up.
#pragma once
#include <condition_variable>
#include <mutex>
#include <thread>

namespace quillow {

class DriverPreload {
public:
    DriverPreload();
    // Waits for the worker, which lets its display go once Release was called (or now).
    ~DriverPreload();
    DriverPreload(const DriverPreload&) = delete;
    DriverPreload& operator=(const DriverPreload&) = delete;

    // The window's renderer is up: the worker ends its display (the driver stays loaded for the
    // window's), off the calling thread.
    void Release();

private:
    void Run();

    std::mutex mutex_;
    std::condition_variable released_;
    bool release_ = false;
    std::thread worker_;
};

}  // namespace quillow
