// Routines spread over frames: C++20 coroutines returning Coroutine, started with
// Component::StartCoroutine and resumed by the World after the frame's Update. A routine stops
// when its component is destroyed or its object deactivated, or with StopCoroutine.
//
//   Coroutine Fade() { for (...) { ...; co_await WaitForSeconds{1.f / 30}; } }
//   StartCoroutine(Fade());
//
// Awaitables: WaitForSeconds (scaled time), WaitForSecondsRealtime, NextFrame, WaitUntil,
// WaitWhile, a CoroutineHandle (waits until that routine ends) or a Coroutine (runs it as a
// child routine of the same component and waits for it). Lambda coroutines must not capture
// by reference anything that dies before the routine ends.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>

namespace quillow {

struct WaitForSeconds {
    float seconds = 0;
};
struct WaitForSecondsRealtime {
    float seconds = 0;
};
struct NextFrame {};
struct WaitUntil {
    std::function<bool()> predicate;
};
struct WaitWhile {
    std::function<bool()> predicate;
};

// Names a started routine; stays valid (answering "not running") after the routine ends.
class CoroutineHandle {
public:
    CoroutineHandle() = default;
    explicit CoroutineHandle(uint64_t id) : id_(id) {}
    uint64_t id() const { return id_; }
    bool valid() const { return id_ != 0; }
    // True while the routine exists and has not finished or been stopped.
    bool IsRunning() const;
    bool operator==(const CoroutineHandle&) const = default;

private:
    uint64_t id_ = 0;
};

class Coroutine;

namespace detail {

enum class WaitKind : uint8_t { None, NextFrame, Seconds, Realtime, Until, While, Routine };

// What a suspended routine waits for; filled by the awaiters, read by the scheduler.
struct WaitState {
    WaitKind kind = WaitKind::None;
    double until = 0;      // Seconds / Realtime: resume when the clock reaches this
    int frame = 0;         // frame of the suspension: never resumed in the same frame
    uint64_t routine = 0;  // Routine: id of the routine waited for
    std::function<bool()> predicate;
};

struct CoroutinePromise;

struct SimpleAwaiter {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const noexcept {}
    void await_resume() const noexcept {}
};

// Starts a child routine (or waits on an existing one); resumes at once when it already ended.
struct RoutineAwaiter {
    CoroutinePromise* parent = nullptr;
    uint64_t child = 0;
    std::coroutine_handle<CoroutinePromise> childFrame{};  // a child not yet started
    bool await_ready() const noexcept;
    bool await_suspend(std::coroutine_handle<>) noexcept;
    void await_resume() const noexcept {}
};

struct CoroutinePromise {
    WaitState wait;
    uint64_t id = 0;  // set by the scheduler when the routine is started
    std::exception_ptr error;

    Coroutine get_return_object();
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept { error = std::current_exception(); }

    SimpleAwaiter await_transform(WaitForSeconds w);
    SimpleAwaiter await_transform(WaitForSecondsRealtime w);
    SimpleAwaiter await_transform(NextFrame);
    SimpleAwaiter await_transform(WaitUntil w);
    SimpleAwaiter await_transform(WaitWhile w);
    RoutineAwaiter await_transform(CoroutineHandle h);
    RoutineAwaiter await_transform(Coroutine&& child);
};

}  // namespace detail

// The return type of a routine. Move-only; a Coroutine that is never started is simply freed.
class Coroutine {
public:
    using promise_type = detail::CoroutinePromise;
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : handle_(h) {}
    Coroutine(Coroutine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
    Coroutine& operator=(Coroutine&& o) noexcept;
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine();

    bool valid() const { return bool(handle_); }
    // Hands the frame over to the scheduler.
    Handle Release() {
        Handle h = handle_;
        handle_ = {};
        return h;
    }

private:
    Handle handle_{};
};

}  // namespace quillow
