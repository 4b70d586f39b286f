// MainThreadQueue: the one thread-safe door into game state. Any thread posts work; the World
// runs it at the start of the next Step, in arrival order, on the main thread.
#pragma once
#include <functional>

namespace quillow {

class MainThreadQueue {
public:
    // Callable from any thread.
    static void Post(std::function<void()> work);
    // Runs everything posted before the call (work posted meanwhile waits for the next drain).
    // Main thread only; the World calls it. A throwing item is logged and the rest still run.
    static void Drain();
    static size_t PendingCount();
    // Called (on the posting thread) after each Post, so a main loop asleep until its next
    // event wakes for the work; the app sets one, null sets none.
    static void SetWaker(std::function<void()> wake);
    static void Clear();
};

}  // namespace quillow
