// CoroutineScheduler: the World's list of running routines. It resumes them after Update each
// frame when what they wait for has come, and stops them with their owner. Engine-internal:
// game code uses Component::StartCoroutine / StopCoroutine.
#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/coroutine.h"
#include "platform/engine/object.h"

namespace quillow {

class Component;

class CoroutineScheduler {
public:
    CoroutineScheduler();
    ~CoroutineScheduler();

    CoroutineHandle Start(Component* owner, Coroutine routine);
    // Starts child as a nested routine of parent (same owner); returns its id, or 0 when the
    // child already ended.
    uint64_t StartNested(uint64_t parentId, Coroutine::Handle child);
    void Stop(uint64_t id);
    void StopOwnedBy(Component* owner);
    bool IsRunning(uint64_t id) const;
    void ResumeReady();  // the frame's routine phase
    void Clear();        // stops everything
    size_t runningCount() const { return byId_.size(); }
    // When a routine may go on without an outside event: everyFrame for one that waits a frame
    // or polls a condition, else the real seconds until the nearest timed wait ends.
    struct Wake {
        bool everyFrame = false;
        double seconds = std::numeric_limits<double>::infinity();
    };
    Wake NextWake() const;

private:
    struct Routine {
        uint64_t id = 0;
        Coroutine::Handle handle{};
        Component* owner = nullptr;
        ObjectRef<Component> ownerRef;
        uint64_t nestedChild = 0;  // a child started by co_await on a Coroutine
        bool running = false;
        bool stopRequested = false;
        bool done = false;
    };
    void Run(Routine* r);
    void Finish(Routine* r);
    bool Ready(Routine* r);
    void ResumeWaitersOf(uint64_t id);

    std::vector<std::unique_ptr<Routine>> routines_;
    std::unordered_map<uint64_t, Routine*> byId_;
    uint64_t nextId_ = 1;
    bool anyDone_ = false;
};

}  // namespace quillow
