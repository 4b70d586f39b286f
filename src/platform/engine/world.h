// World: owns every GameObject of the running scene and runs the frame. The app (or a test)
// creates one World, builds the scene into it and calls Step once per frame. Headless: it knows
// no window or renderer; the renderer enumerates components through ForEachActive.
//
// One Step(dt), in order: input frame advance, main-loop queue, pending Starts (by startOrder),
// FixedUpdate rounds of 0.02 s for the accumulated time (each followed by the physics step:
// rigid bodies, then trigger detection), Update, routines, tweens, LateUpdate, end-of-frame
// destruction.
#pragma once
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/transform.h"

namespace quillow {

class Collider;
class Rigidbody;
class Camera;
class PhysicsScene;
class CoroutineScheduler;
class TweenManager;

// Builds an object tree under a parent and returns its root: the engine's form of a prefab.
// The builder runs inside a BuildScope, so Awake/OnEnable see the fields it sets.
class Template {
public:
    using Builder = std::function<GameObject*(Transform* parent)>;
    Template() = default;
    Template(Builder builder) : builder_(std::move(builder)) {}  // implicit: assign a lambda
    bool valid() const { return bool(builder_); }
    explicit operator bool() const { return valid(); }
    const Builder& builder() const { return builder_; }

private:
    Builder builder_;
};

// Builds a template's tree under parent (its local values as the template sets them).
// An empty template logs an error and returns nullptr.
GameObject* Instantiate(const Template& tmpl, Transform* parent = nullptr);
// Same, then places the root at a world position and rotation.
GameObject* Instantiate(const Template& tmpl, const Vector3& position, const Quaternion& rotation,
                        Transform* parent = nullptr);

// Destroys a GameObject (with its children) or a component at the end of the frame:
// OnDisable, then OnDestroy, then the memory is freed and references read as null.
// A Transform cannot be destroyed on its own (logged error). nullptr is ignored.
void Destroy(Object* obj);
// Destroys at once; for tests and tools, never from a callback of the object itself.
void DestroyImmediate(Object* obj);

// While a BuildScope lives, Awake/OnEnable of new components wait until the outermost scope
// closes, so a builder can set fields and references first (as a scene loader does).
class BuildScope {
public:
    BuildScope();
    ~BuildScope();
    BuildScope(const BuildScope&) = delete;
    BuildScope& operator=(const BuildScope&) = delete;
};

// What the World will do without any outside event, for a main loop that sleeps while nothing
// moves: everyFrame while a tween, a waiting routine, a Start or posted work is pending; else
// the real seconds until the nearest timed routine (infinity: none).
struct PendingWork {
    bool everyFrame = false;
    double secondsToNext = 0;
};

class World {
public:
    World();
    ~World();  // destroys everything (OnDisable/OnDestroy) and resets the global engine state
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // The live World (the last one created and not yet destroyed), or nullptr.
    static World* Current();

    // Runs one frame of dt seconds of real time (scaled by Time's timeScale for game time).
    void Step(float dt);
    // Runs one frame with the World's clock: the fixed step when set, else the real time
    // since the previous Step (the first Step uses 1/60 s).
    void Step();
    void StepFrames(int frames);
    // Runs frames of the clock (fixed step, else 1/60 s) until seconds of game time passed.
    void StepSeconds(float seconds);
    // Every Step() then advances exactly frameSeconds; 0 returns to the real clock.
    void SetFixedClock(float frameSeconds) { fixedClock_ = frameSeconds; }
    float fixedClock() const { return fixedClock_; }

    // The current phase, for code that must know whether a frame is running.
    bool inStep() const { return inStep_; }

    GameObject* CreateGameObject(std::string name = "GameObject", Transform* parent = nullptr);
    size_t objectCount() const { return objects_.size(); }
    // Objects without a parent, in creation order.
    std::vector<GameObject*> RootObjects() const;

    // Calls fn(T&) for every live component registered under T (its exact class, or its
    // RegistryType) that is enabled on an active object, in creation order. Components
    // created or destroyed during the walk are handled safely.
    template <class T, class F>
    void ForEachActive(F&& fn) {
        auto it = typeLists_.find(std::type_index(typeid(T)));
        if (it == typeLists_.end()) return;
        auto& list = it->second;
        for (size_t i = 0; i < list.size(); ++i) {
            Component* c = list[i];
            if (c && !c->destroyPending() && c->isActiveAndEnabled()) fn(*static_cast<T*>(c));
        }
    }
    // Like ForEachActive, including disabled components and inactive objects.
    template <class T, class F>
    void ForEachRegistered(F&& fn) {
        auto it = typeLists_.find(std::type_index(typeid(T)));
        if (it == typeLists_.end()) return;
        auto& list = it->second;
        for (size_t i = 0; i < list.size(); ++i)
            if (Component* c = list[i]) fn(*static_cast<T*>(c));
    }

    // The application's focus, pause and quit, sent to every enabled component on an active
    // object (quit: to every component that has awoken).
    void BroadcastApplicationFocus(bool hasFocus);
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationQuit();

    PendingWork Pending() const;

    PhysicsScene& physics() { return *physics_; }
    CoroutineScheduler& coroutines() { return *coroutines_; }
    TweenManager& tweens() { return *tweens_; }

    // Internal: the engine's own bookkeeping, called by GameObject, Component and Transform.
    void OnComponentAdded(Component* c, std::type_index exact, std::type_index extra);
    void RefreshComponent(Component* c);            // runs Awake/OnEnable/OnDisable as the state asks
    void OnHierarchyActiveChanged(GameObject* go);  // after activeInHierarchy changed on go
    void PropagateActive(GameObject* go);           // recomputes activeInHierarchy of a subtree
    void MarkForDestroy(Object* obj);
    void DestroyNow(Object* obj);
    void PushBuildScope() { ++buildDepth_; }
    void PopBuildScope();
    bool inBuildScope() const { return buildDepth_ > 0; }

private:
    void RunPendingStarts();
    void RunFixedStep();
    void RunEndOfFrame();
    void ProcessDestroyBatch(std::vector<ObjectRef<Object>>& batch);
    void CompactLists();
    void CallUpdateList(int which);
    void DropFromCallList(Component* c, int which);
    void FinalizeComponent(Component* c);
    void FinalizeTree(GameObject* go);
    void CollectTree(GameObject* go, std::vector<GameObject*>& out);
    void ReleaseComponent(Component* c);
    void FreeGameObject(GameObject* go);
    void Broadcast(const std::function<void(Component&)>& fn, bool requireActive, const char* what);
    std::vector<Component*>& TypeList(std::type_index type);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Component*> behaviours_;  // every non-Transform component, creation order
    // Per callback (Update, FixedUpdate, LateUpdate), the components that may override it, in
    // creation order; one leaves a list once its base version ran, so the walks skip them.
    std::vector<Component*> callLists_[3];
    std::unordered_map<std::type_index, std::vector<Component*>> typeLists_;
    // The lists last looked up, by the type's name: a map lookup hashes the whole name, and a
    // scene of many alike objects asks for the same few types (the map's values never move).
    struct TypeListSlot {
        const char* name = nullptr;
        std::vector<Component*>* list = nullptr;
    };
    TypeListSlot typeListCache_[16];
    std::vector<ObjectRef<Component>> pendingStart_;
    std::vector<ObjectRef<Component>> deferredAwake_;
    std::vector<ObjectRef<Component>> spareAwake_;  // an emptied list kept for its room
    std::vector<ObjectRef<Object>> pendingDestroy_;
    bool listsNeedCompaction_ = false;
    int buildDepth_ = 0;
    uint64_t serial_ = 0;
    bool inStep_ = false;
    float fixedClock_ = 0;
    double fixedAccumulator_ = 0;
    bool haveLastStep_ = false;
    std::chrono::steady_clock::time_point lastStep_{};
    std::unique_ptr<PhysicsScene> physics_;
    std::unique_ptr<CoroutineScheduler> coroutines_;
    std::unique_ptr<TweenManager> tweens_;
    World* previous_ = nullptr;
};

}  // namespace quillow
