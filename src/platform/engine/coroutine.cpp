/*
 * Runs routines as C++20 coroutines spread over frames. A co_await stores a WaitState in the
 * promise and suspends; ResumeReady later tests that state and resumes the routine up to its next
 * wait. The scheduler owns each started frame, finds routines by id, and treats an id missing from
 * byId_ as ended. Finished routines are only marked, and their entries leave the list at the end
 * of ResumeReady, so pointers and indexes held further up the call stack stay usable while
 * routines start or stop each other.
 */
#include "platform/engine/coroutine.h"

#include <algorithm>

#include "platform/engine/component.h"
#include "platform/engine/coroutine_scheduler.h"
#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/world.h"

namespace quillow {

bool CoroutineHandle::IsRunning() const {
    World* w = World::Current();
    return w && id_ != 0 && w->coroutines().IsRunning(id_);
}

Coroutine& Coroutine::operator=(Coroutine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = o.handle_;
        o.handle_ = {};
    }
    return *this;
}

Coroutine::~Coroutine() {
    if (handle_) handle_.destroy();
}

namespace detail {

Coroutine CoroutinePromise::get_return_object() {
    return Coroutine(std::coroutine_handle<CoroutinePromise>::from_promise(*this));
}

// Resetting the whole state drops the predicate or routine id of the previous wait. The frame
// number lets Ready hold a timed or conditional wait until a later frame.
static void SetWait(WaitState& w, WaitKind kind) {
    w = WaitState{};
    w.kind = kind;
    w.frame = Time::frameCount();
}

SimpleAwaiter CoroutinePromise::await_transform(WaitForSeconds ws) {
    if (ws.seconds <= 0) {
        SetWait(wait, WaitKind::NextFrame);
    } else {
        SetWait(wait, WaitKind::Seconds);
        // The deadline is absolute: a wait of 0.5 begun at time 10 ends at 10.5.
        wait.until = Time::timeAsDouble() + double(ws.seconds);
    }
    return {};
}

SimpleAwaiter CoroutinePromise::await_transform(WaitForSecondsRealtime ws) {
    if (ws.seconds <= 0) {
        SetWait(wait, WaitKind::NextFrame);
    } else {
        SetWait(wait, WaitKind::Realtime);
        wait.until = Time::unscaledTimeAsDouble() + double(ws.seconds);
    }
    return {};
}

SimpleAwaiter CoroutinePromise::await_transform(NextFrame) {
    SetWait(wait, WaitKind::NextFrame);
    return {};
}

SimpleAwaiter CoroutinePromise::await_transform(WaitUntil w) {
    SetWait(wait, WaitKind::Until);
    wait.predicate = std::move(w.predicate);
    return {};
}

SimpleAwaiter CoroutinePromise::await_transform(WaitWhile w) {
    SetWait(wait, WaitKind::While);
    wait.predicate = std::move(w.predicate);
    return {};
}

RoutineAwaiter CoroutinePromise::await_transform(CoroutineHandle h) {
    RoutineAwaiter a;
    a.parent = this;
    a.child = h.id();
    return a;
}

RoutineAwaiter CoroutinePromise::await_transform(Coroutine&& child) {
    RoutineAwaiter a;
    a.parent = this;
    // The awaiter now owns the unstarted frame and must hand it to the scheduler or destroy it.
    a.childFrame = child.Release();
    return a;
}

bool RoutineAwaiter::await_ready() const noexcept {
    // An unstarted child has to go through await_suspend, which is where it gets started.
    if (childFrame) return false;
    World* w = World::Current();
    return !w || !w->coroutines().IsRunning(child);
}

// Returning false resumes the parent at once; returning true leaves it suspended until the child's
// id is no longer running.
bool RoutineAwaiter::await_suspend(std::coroutine_handle<>) noexcept {
    World* w = World::Current();
    if (childFrame) {
        if (!w) {
            childFrame.destroy();
            childFrame = {};
            return false;
        }
        std::coroutine_handle<CoroutinePromise> frame = childFrame;
        childFrame = {};
        child = w->coroutines().StartNested(parent->id, frame);
        if (child == 0) return false;  // the child ended at once: go on without a frame's wait
    }
    SetWait(parent->wait, WaitKind::Routine);
    parent->wait.routine = child;
    return true;
}

}  // namespace detail

// --- scheduler ---

CoroutineScheduler::CoroutineScheduler() = default;
CoroutineScheduler::~CoroutineScheduler() {
    Clear();
}

CoroutineHandle CoroutineScheduler::Start(Component* owner, Coroutine routine) {
    auto r = std::make_unique<Routine>();
    r->id = nextId_++;
    r->handle = routine.Release();
    r->owner = owner;
    r->ownerRef = owner;
    // The id must be in the promise before the first resume, because a co_await on a child in that
    // first stretch looks its parent up by it.
    r->handle.promise().id = r->id;
    Routine* raw = r.get();
    routines_.push_back(std::move(r));
    byId_[raw->id] = raw;
    owner->routineCount_++;
    uint64_t id = raw->id;
    Run(raw);
    return CoroutineHandle(id);
}

// Returns 0 when there is nothing to wait for: the parent or its owner is gone and the child is
// freed unrun, or the child ended before its first wait.
uint64_t CoroutineScheduler::StartNested(uint64_t parentId, Coroutine::Handle child) {
    auto it = byId_.find(parentId);
    if (it == byId_.end() || !it->second->ownerRef) {
        child.destroy();
        return 0;
    }
    Routine* parent = it->second;
    auto r = std::make_unique<Routine>();
    r->id = nextId_++;
    r->handle = child;
    r->owner = parent->owner;
    r->ownerRef = parent->ownerRef;
    child.promise().id = r->id;
    Routine* raw = r.get();
    routines_.push_back(std::move(r));
    byId_[raw->id] = raw;
    raw->owner->routineCount_++;
    // Linked before the child runs, so that stopping the parent during that first stretch reaches
    // the child too.
    parent->nestedChild = raw->id;
    uint64_t id = raw->id;
    Run(raw);
    return IsRunning(id) ? id : 0;
}

void CoroutineScheduler::Run(Routine* r) {
    // While this is set, Stop only requests the end, since a coroutine frame may be destroyed only
    // when suspended.
    r->running = true;
    r->handle.resume();
    r->running = false;
    auto& promise = r->handle.promise();
    // The promise caught the exception that left the body, so it surfaces here; it ends this
    // routine and is logged, not passed on to the caller.
    if (promise.error) {
        try {
            std::rethrow_exception(promise.error);
        } catch (const std::exception& e) {
            Component* o = r->ownerRef.get();
            LogError("Routine of '" + (o ? o->name() : std::string("?")) + "' failed: " + e.what());
        } catch (...) {
            LogError("Routine failed with an unknown exception");
        }
        Finish(r);
        return;
    }
    // The final suspend keeps a completed frame alive, so it has to be destroyed explicitly.
    if (r->handle.done() || r->stopRequested) Finish(r);
}

void CoroutineScheduler::Finish(Routine* r) {
    if (r->done) return;
    // Set before the frame is destroyed: if a destructor in it stops this same routine, the nested
    // call returns at the check above.
    r->done = true;
    anyDone_ = true;
    uint64_t id = r->id;
    uint64_t nested = r->nestedChild;
    if (r->handle) {
        r->handle.destroy();
        r->handle = {};
    }
    byId_.erase(id);
    if (Component* o = r->ownerRef.get())
        if (o->routineCount_) o->routineCount_--;
    // A nested child belongs to its parent's body: it ends with it.
    if (nested) Stop(nested);
}

void CoroutineScheduler::Stop(uint64_t id) {
    auto it = byId_.find(id);
    if (it == byId_.end()) return;
    Routine* r = it->second;
    if (r->running) {
        // Its frame is on the stack right now: it is freed when it next suspends.
        r->stopRequested = true;
        // The child is stopped now, without waiting for the parent to suspend.
        if (r->nestedChild) Stop(r->nestedChild);
        return;
    }
    Finish(r);
}

void CoroutineScheduler::StopOwnedBy(Component* owner) {
    // An index survives the list growing, which could happen if a destroyed frame's locals start
    // another routine.
    for (size_t i = 0; i < routines_.size(); ++i) {
        Routine* r = routines_[i].get();
        if (!r->done && r->owner == owner) Stop(r->id);
    }
}

bool CoroutineScheduler::IsRunning(uint64_t id) const {
    return byId_.count(id) != 0;
}

// Besides answering, this ends the routine when its owner is gone or its object inactive. The
// enabled flag plays no part, so a disabled component's routines go on.
bool CoroutineScheduler::Ready(Routine* r) {
    Component* o = r->ownerRef.get();
    if (!o || o->destroyPending() || !o->gameObject() || !o->gameObject()->activeInHierarchy()) {
        Finish(r);
        return false;
    }
    auto& w = r->handle.promise().wait;
    const int frame = Time::frameCount();
    auto test = [&](bool wanted) {
        try {
            // Without a predicate this is false for both kinds, so the wait goes on until the
            // routine is stopped.
            return bool(w.predicate) && w.predicate() == wanted;
        } catch (const std::exception& e) {
            LogError("Routine of '" + o->name() + "': wait condition failed: " + e.what());
        }
        Finish(r);
        return false;
    };
    switch (w.kind) {
        case detail::WaitKind::None:
            return true;
        case detail::WaitKind::NextFrame:
            return frame > w.frame;
        case detail::WaitKind::Seconds:
            // The small margin absorbs rounding in the clock: with a deadline of 10.5, a time of
            // 10.4999995 already counts.
            return frame > w.frame && Time::timeAsDouble() + 1e-6 >= w.until;
        case detail::WaitKind::Realtime:
            return frame > w.frame && Time::unscaledTimeAsDouble() + 1e-6 >= w.until;
        case detail::WaitKind::Until:
            return frame > w.frame && test(true);
        case detail::WaitKind::While:
            return frame > w.frame && test(false);
        case detail::WaitKind::Routine:
            // No frame check here, so a parent can go on in the very frame its child ended.
            return !IsRunning(w.routine);
    }
    return false;
}

// Finds the shortest time until a routine could need resuming. Game time left is divided by
// timeScale to give real seconds: 2 s left at scale 0.5 is 4 s. Frame and predicate waits can't be
// timed, so they ask for every frame.
CoroutineScheduler::Wake CoroutineScheduler::NextWake() const {
    Wake wake;
    for (const auto& r : routines_) {
        if (r->done || r->running || !r->handle) continue;
        const auto& w = r->handle.promise().wait;
        switch (w.kind) {
            case detail::WaitKind::Seconds:
                // Game time runs at timeScale; a stopped clock never ends the wait by itself.
                if (Time::timeScale() > 0.f)
                    wake.seconds =
                        std::min(wake.seconds, (w.until - Time::timeAsDouble()) / Time::timeScale());
                break;
            case detail::WaitKind::Realtime:
                wake.seconds = std::min(wake.seconds, w.until - Time::unscaledTimeAsDouble());
                break;
            case detail::WaitKind::Routine:
                break;  // the routine waited for is in the list itself
            default:
                wake.everyFrame = true;
                break;
        }
    }
    // An overdue deadline gives a negative time, which becomes 0.
    if (wake.everyFrame || wake.seconds < 0) wake.seconds = 0;
    return wake;
}

void CoroutineScheduler::ResumeReady() {
    // Routines started during the pass are appended and visited in it too; the frame check in
    // Ready keeps their timed waits for later.
    for (size_t i = 0; i < routines_.size(); ++i) {
        Routine* r = routines_[i].get();
        if (r->done || r->running) continue;
        if (Ready(r)) {
            Run(r);
            if (r->done) ResumeWaitersOf(r->id);
        }
    }
    // Entries are erased only here, after the loop, because Run and the loops still use their
    // Routine pointers.
    if (anyDone_) {
        anyDone_ = false;
        routines_.erase(
            std::remove_if(routines_.begin(), routines_.end(), [](const auto& r) { return r->done; }),
            routines_.end());
    }
}

void CoroutineScheduler::ResumeWaitersOf(uint64_t id) {
    // A routine waiting on one that just ended goes on in the same frame.
    for (size_t i = 0; i < routines_.size(); ++i) {
        Routine* q = routines_[i].get();
        if (q->done || q->running || !q->handle) continue;
        auto& w = q->handle.promise().wait;
        if (w.kind != detail::WaitKind::Routine || w.routine != id) continue;
        if (Ready(q)) {
            Run(q);
            // Recursion lets a whole chain unwind in one frame: when C ends, B waiting on it
            // resumes, and if B ends, so does the wait of A.
            if (q->done) ResumeWaitersOf(q->id);
        }
    }
}

// No routine may be running when this is called, since each remaining frame is destroyed directly
// and not by way of Stop.
void CoroutineScheduler::Clear() {
    for (auto& r : routines_) {
        if (r->done) continue;
        r->done = true;
        if (r->handle) r->handle.destroy();
        r->handle = {};
        if (Component* o = r->ownerRef.get())
            if (o->routineCount_) o->routineCount_--;
    }
    routines_.clear();
    byId_.clear();
}

}  // namespace quillow
