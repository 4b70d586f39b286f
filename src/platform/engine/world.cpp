/*
 * Carries components from creation to freeing and runs the frame that calls them. A new component
 * is entered in the lists, then RefreshComponent decides on Awake, OnEnable and OnDisable from its
 * flags; being enabled queues it for Start, and the update walks pass over it until Start has run.
 * Destruction marks first, then runs the callbacks, then takes components out of the lists and
 * frees memory. Callbacks may add or release components during a walk, so walks go by index and
 * released slots become null; compaction closes the gaps later and corrects the positions that
 * each component stores.
 */
#include "platform/engine/world.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

#include "platform/engine/coroutine_scheduler.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/main_thread_queue.h"
#include "platform/engine/physics.h"
#include "platform/engine/time.h"
#include "platform/engine/tween_manager.h"

namespace quillow {

namespace {

// Worlds stack: the constructor saves this pointer in previous_, and destroying the newest World
// puts the earlier one back.
World* g_current = nullptr;

// Drops the null slots of a component list in place, telling each survivor its new position.
template <class F>
void CompactInPlace(std::vector<Component*>& list, F&& moved) {
    // The write position n never passes the read position i, so nothing unread is overwritten and
    // the order is kept. For [A, null, B], moved gets (A, 0) and (B, 1), and the list shrinks to
    // 2.
    size_t n = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c) continue;
        moved(c, int32_t(n));
        list[n++] = c;
    }
    list.resize(n);
}

// One bit per callback in a component's skipCallbacks_. The indexes below pick the matching entry
// of callLists_ and callIndex_, so index 2 goes with bit 4.
constexpr uint8_t kSkipUpdate = 1, kSkipFixedUpdate = 2, kSkipLateUpdate = 4;
enum { kUpdate = 0, kFixedUpdate = 1, kLateUpdate = 2 };

// Falls back to the mangled name when demangling fails, so a log line has some name in either
// case.
std::string TypeName(const Component& c) {
    int status = 0;
    const char* mangled = typeid(c).name();
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = (status == 0 && d) ? d : mangled;
    // The demangler allocates its result with malloc, so the caller frees it, after the copy into
    // out. On failure d is null, which free accepts.
    std::free(d);
    // The class's own name is enough in a log line: drop namespaces and enclosing scopes
    // (a component declared inside a function demangles as "...Fn()::Name").
    size_t cut = 0;
    // Separators inside template arguments or parameter lists must not count. For "a::B<c::D>" the
    // cut stays at 3, giving "B<c::D>"; without depth it would give "D>".
    int depth = 0;
    for (size_t i = 0; i + 1 < out.size(); ++i) {
        if (out[i] == '<' || out[i] == '(')
            ++depth;
        else if ((out[i] == '>' || out[i] == ')') && depth > 0)
            --depth;
        else if (depth == 0 && out[i] == ':' && out[i + 1] == ':')
            cut = i + 2;
    }
    return out.substr(cut);
}

// Every callback runs behind this: an exception (a missing reference, a bad value) is logged
// with where it happened and the frame goes on, as one faulty component must not stop the game.
template <class F>
void SafeCall(Component* c, const char* what, F&& f) {
    // The handlers read c after f has thrown, to name it in the log, so a callback must not free
    // its own component.
    try {
        f();
    } catch (const std::exception& e) {
        LogError(std::string(what) + " of " + TypeName(*c) + " on '" + c->name() + "' failed: " + e.what());
    } catch (...) {
        LogError(std::string(what) + " of " + TypeName(*c) + " on '" + c->name() + "' failed");
    }
}

}  // namespace

// --- free functions ---

GameObject* Instantiate(const Template& tmpl, Transform* parent) {
    if (!tmpl.valid()) {
        LogError("Instantiate: the template is empty");
        return nullptr;
    }
    World* w = World::Current();
    if (!w) {
        LogError("Instantiate: no World exists");
        return nullptr;
    }
    GameObject* root = nullptr;
    {
        // The inner block ends the scope before the return: unless an outer scope is open, Awake
        // and OnEnable have run by the time the caller gets the root. A builder that throws gives
        // nullptr.
        BuildScope scope;
        try {
            root = tmpl.builder()(parent);
        } catch (const std::exception& e) {
            LogError(std::string("Instantiate: the template failed: ") + e.what());
        }
    }
    return root;
}

GameObject* Instantiate(const Template& tmpl, const Vector3& position, const Quaternion& rotation,
                        Transform* parent) {
    World* w = World::Current();
    // The plain overload logs the missing World and returns nullptr, so the error is worded in one
    // place.
    if (!w) return Instantiate(tmpl, parent);
    GameObject* root = nullptr;
    {
        // Placed before Awake runs, so Awake sees the final pose.
        BuildScope scope;
        // The inner call opens and closes a scope of its own, but the depth only falls from 2 to
        // 1, so nothing wakes until the pose below is set.
        root = Instantiate(tmpl, parent);
        if (root) root->transform()->SetPositionAndRotation(position, rotation);
    }
    return root;
}

// Finds the World that holds the object, which need not be the current one. Gives nullptr for a
// component that is not attached to a GameObject; Destroy and DestroyImmediate then do nothing.
static World* WorldOf(Object* obj) {
    if (auto* g = dynamic_cast<GameObject*>(obj)) return g->world();
    if (auto* c = dynamic_cast<Component*>(obj)) return c->gameObject() ? c->gameObject()->world() : nullptr;
    return nullptr;
}

void Destroy(Object* obj) {
    if (!obj) return;
    if (World* w = WorldOf(obj)) w->MarkForDestroy(obj);
}

void DestroyImmediate(Object* obj) {
    if (!obj) return;
    if (World* w = WorldOf(obj)) w->DestroyNow(obj);
}

// Both ends of a scope ask for the current World, so that must be the same one when the scope
// opens and when it closes, or the depth count goes to the wrong World.
BuildScope::BuildScope() {
    if (World* w = World::Current()) w->PushBuildScope();
}
BuildScope::~BuildScope() {
    if (World* w = World::Current()) w->PopBuildScope();
}

// --- World ---

World::World()
    : physics_(std::make_unique<PhysicsScene>()),
      coroutines_(std::make_unique<CoroutineScheduler>()),
      tweens_(std::make_unique<TweenManager>()) {
    previous_ = g_current;
    g_current = this;
    Time::Reset();
    Input::Reset();
}

World::~World() {
    // Routines and tweens stop first, but their managers stay alive, because FinalizeTree below
    // still stops routines through coroutines_.
    coroutines_->Clear();
    tweens_->Clear();
    for (GameObject* root : RootObjects()) FinalizeTree(root);
    // Callbacks may have started routines or tweens, or created objects; all go now.
    coroutines_->Clear();
    tweens_->Clear();
    // These lists hold raw pointers to components owned by objects_, so they are emptied before
    // the objects are freed. The cache slots point into typeLists_ and are reset along with it.
    behaviours_.clear();
    for (auto& list : callLists_) list.clear();
    typeLists_.clear();
    for (TypeListSlot& slot : typeListCache_) slot = {};
    pendingStart_.clear();
    deferredAwake_.clear();
    pendingDestroy_.clear();
    for (auto& o : objects_) o->freeing_ = true;
    objects_.clear();
    physics_.reset();
    MainThreadQueue::Clear();
    Input::Reset();
    if (g_current == this) g_current = previous_;
}

World* World::Current() {
    return g_current;
}

GameObject* World::CreateGameObject(std::string name, Transform* parent) {
    // A parent from another World would tie together trees with different owners, so the object is
    // created as a root instead.
    if (parent && parent->gameObject()->world() != this) {
        LogError("CreateGameObject(\"" + name + "\"): the parent belongs to another World");
        parent = nullptr;
    }
    std::unique_ptr<GameObject> go(new GameObject());
    GameObject* g = go.get();
    g->name = std::move(name);
    g->world_ = this;
    // The object's own slot in objects_, kept up to date so that FreeGameObject can remove it
    // without a search.
    g->worldIndex_ = int32_t(objects_.size());
    objects_.push_back(std::move(go));
    auto t = std::make_unique<Transform>();
    t->gameObject_ = g;
    // A Transform has no lifecycle callbacks and does not go through OnComponentAdded. It counts
    // as awake from the start and takes its serial here; RootObjects sorts by that serial.
    t->awakeCalled_ = true;
    t->creationSerial_ = ++serial_;
    g->transform_ = t.get();
    // Room for the transform and the few components an object usually gets, in one allocation.
    g->components_.reserve(4);
    g->components_.push_back(std::move(t));
    if (parent) {
        g->transform_->parent_ = parent;
        parent->children_.push_back(g->transform_);
        g->activeInHierarchy_ = parent->gameObject()->activeInHierarchy();
        // A child of a dying object dies with it.
        if (parent->gameObject()->destroyPending()) g->destroyPending_ = true;
    }
    return g;
}

std::vector<GameObject*> World::RootObjects() const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->transform_->parent()) out.push_back(o.get());
    // objects_ is not in creation order once something was freed, as FreeGameObject moves the last
    // object into the gap. The serials restore the order.
    std::sort(out.begin(), out.end(), [](GameObject* a, GameObject* b) {
        return a->transform_->creationSerial_ < b->transform_->creationSerial_;
    });
    return out;
}

// Every list is filled before RefreshComponent can run Awake, so a search made from Awake already
// finds the component.
void World::OnComponentAdded(Component* c, std::type_index exact, std::type_index extra) {
    c->creationSerial_ = ++serial_;
    c->updateIndex_ = int32_t(behaviours_.size());
    behaviours_.push_back(c);
    for (int k = 0; k < 3; ++k) {
        c->callIndex_[k] = int32_t(callLists_[k].size());
        callLists_[k].push_back(c);
    }
    // Slot 0 is for the exact class, slot 1 for the extra type. The list's address is kept so that
    // ReleaseComponent needs no map lookup.
    auto add = [&](int k, std::type_index type) {
        auto& list = TypeList(type);
        c->typeList_[k] = &list;
        c->typeIndex_[k] = int32_t(list.size());
        list.push_back(c);
    };
    add(0, exact);
    // typeid(void) means there is no extra type. An extra equal to the exact class is skipped too,
    // or a walk over that type would visit the component twice.
    if (extra != std::type_index(typeid(void)) && extra != exact) add(1, extra);
    if (auto* col = dynamic_cast<Collider*>(c)) physics_->AddCollider(col);
    if (auto* body = dynamic_cast<Rigidbody*>(c)) physics_->AddBody(body);
    if (c->gameObject_->destroyPending()) c->destroyPending_ = true;
    if (buildDepth_ > 0) {
        c->awakeDeferred_ = true;
        deferredAwake_.push_back(c);
    } else {
        RefreshComponent(c);
    }
}

// A direct-mapped cache keyed by the address of the name, not its text. Addresses 0x1000 and
// 0x1008 give slots 0 and 1. A collision just refills the slot from the map, so a miss costs time
// but never gives a wrong list.
std::vector<Component*>& World::TypeList(std::type_index type) {
    const char* name = type.name();
    TypeListSlot& slot = typeListCache_[(reinterpret_cast<uintptr_t>(name) >> 3) % std::size(typeListCache_)];
    if (slot.name != name) slot = {name, &typeLists_[type]};
    return *slot.list;
}

void World::PopBuildScope() {
    // A close without a matching open is ignored, and a nested close only lowers the depth.
    if (buildDepth_ <= 0) return;
    if (--buildDepth_ > 0) return;
    // The batch is taken out of the member first, so an Awake that opens its own scope queues into
    // a fresh list. It holds references because one Awake may free a component further on.
    std::vector<ObjectRef<Component>> list;
    list.swap(deferredAwake_);
    // Every Instantiate closes a scope: the next one fills the spare list's room, not a new one.
    deferredAwake_.swap(spareAwake_);
    // All flags are cleared before the first callback. Otherwise an Awake that activates a later
    // component of the batch would have no effect, as RefreshComponent returns at once for
    // deferred ones.
    for (auto& ref : list)
        if (Component* c = ref.get()) c->awakeDeferred_ = false;
    for (auto& ref : list)
        if (Component* c = ref.get()) RefreshComponent(c);
    list.clear();
    // Keeps the roomier buffer; a scope closed inside one of the callbacks may already have
    // refilled the spare.
    if (list.capacity() > spareAwake_.capacity()) spareAwake_.swap(list);
}

// Compares the wanted state with what was already called and runs only the difference, so repeated
// calls are harmless. Each flag is set before its callback, which keeps a nested call from running
// the same callback again.
void World::RefreshComponent(Component* c) {
    if (c->isTransform_ || c->awakeDeferred_ || c->finalized_) return;
    GameObject* go = c->gameObject_;
    // Awake asks only for an active object: a disabled component on it still wakes, but gets no
    // OnEnable.
    if (go->activeInHierarchy_ && !c->awakeCalled_) {
        c->awakeCalled_ = true;
        SafeCall(c, "Awake", [&] { c->Awake(); });
        if (c->finalized_) return;
    }
    // Worked out after Awake, which may have disabled the component or deactivated its object.
    bool want = c->awakeCalled_ && c->enabled_ && go->activeInHierarchy_;
    if (want && !c->enableCalled_) {
        c->enableCalled_ = true;
        SafeCall(c, "OnEnable", [&] { c->OnEnable(); });
        // Checked again because OnEnable may have disabled the component in a nested call.
        // startQueued_ keeps toggling from queueing it twice.
        if (c->enableCalled_ && !c->startCalled_ && !c->startQueued_) {
            c->startQueued_ = true;
            pendingStart_.push_back(c);
        }
    } else if (!want && c->enableCalled_) {
        c->enableCalled_ = false;
        SafeCall(c, "OnDisable", [&] { c->OnDisable(); });
    }
}

void World::PropagateActive(GameObject* root) {
    std::vector<GameObject*> changed;
    // Recompute the flags of the whole affected subtree first, then run the callbacks, so a
    // callback always sees a consistent hierarchy.
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        Transform* p = g->transform_->parent();
        bool now = g->activeSelf_ && (!p || p->gameObject()->activeInHierarchy_);
        // An unchanged object ends its branch, since its children depend on it only through this
        // flag. Activating an object under an inactive parent therefore changes nothing and calls
        // nothing.
        if (now == g->activeInHierarchy_) continue;
        g->activeInHierarchy_ = now;
        changed.push_back(g);
        auto& kids = g->transform_->children_;
        // Pushed in reverse so that the first child is popped first: callbacks run parent before
        // child and siblings in order.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back((*it)->gameObject());
    }
    if (!changed.empty()) PhysicsChanges::Note();  // colliders below may have come or gone
    for (GameObject* g : changed) OnHierarchyActiveChanged(g);
}

void World::OnHierarchyActiveChanged(GameObject* g) {
    // The size is read again each round, as a callback may add components to this object.
    for (size_t i = 0; i < g->components_.size(); ++i) {
        Component* c = g->components_[i].get();
        if (c->isTransform_) continue;
        // Routines stop before OnDisable runs, so one that OnDisable starts is not caught by this
        // stop.
        if (!g->activeInHierarchy_ && c->routineCount_) coroutines_->StopOwnedBy(c);
        RefreshComponent(c);
    }
}

// --- destruction ---

void World::MarkForDestroy(Object* obj) {
    // An object already marked is not queued again, so repeated Destroy calls in one frame are
    // harmless.
    if (!obj || obj->destroyPending_) return;
    if (dynamic_cast<Transform*>(obj)) {
        LogError("Destroying a Transform is not allowed; destroy its GameObject instead");
        return;
    }
    if (auto* g = dynamic_cast<GameObject*>(obj)) {
        std::vector<GameObject*> tree;
        CollectTree(g, tree);
        // The whole tree is marked, which stops its update callbacks at once, but only the object
        // passed in is queued; its children are collected again when the batch is processed.
        for (GameObject* t : tree) {
            t->destroyPending_ = true;
            for (auto& c : t->components_) c->destroyPending_ = true;
        }
    } else {
        obj->destroyPending_ = true;
    }
    pendingDestroy_.push_back(ObjectRef<Object>(obj));
}

void World::DestroyNow(Object* obj) {
    if (!obj) return;
    if (dynamic_cast<Transform*>(obj)) {
        LogError("Destroying a Transform is not allowed; destroy its GameObject instead");
        return;
    }
    // Marking also leaves an entry in pendingDestroy_. Once the object is freed below, that
    // reference reads null and the end of the frame skips it.
    if (!obj->destroyPending_) MarkForDestroy(obj);
    std::vector<ObjectRef<Object>> batch{ObjectRef<Object>(obj)};
    ProcessDestroyBatch(batch);
}

// Breadth first, with out itself as the work queue, so parents come before their children.
// Starting at start leaves entries from earlier calls alone.
void World::CollectTree(GameObject* go, std::vector<GameObject*>& out) {
    size_t start = out.size();
    out.push_back(go);
    for (size_t i = start; i < out.size(); ++i)
        for (Transform* c : out[i]->transform_->children_) out.push_back(c->gameObject());
}

void World::FinalizeComponent(Component* c) {
    if (c->isTransform_ || c->finalized_) return;
    c->destroyPending_ = true;
    if (c->routineCount_) coroutines_->StopOwnedBy(c);
    // OnDisable comes while finalized_ is still false, and only if OnEnable was called, so the two
    // stay paired.
    if (c->enableCalled_) {
        c->enableCalled_ = false;
        SafeCall(c, "OnDisable", [&] { c->OnDisable(); });
    }
    // Set before OnDestroy so that enabling or destroying the component from there starts no
    // further callbacks. A component that never woke gets no OnDestroy.
    c->finalized_ = true;
    if (c->awakeCalled_) SafeCall(c, "OnDestroy", [&] { c->OnDestroy(); });
    if (c->routineCount_) coroutines_->StopOwnedBy(c);  // OnDestroy may not start routines
}

void World::FinalizeTree(GameObject* go) {
    std::vector<GameObject*> tree;
    CollectTree(go, tree);
    for (GameObject* g : tree) {
        g->destroyPending_ = true;
        for (size_t i = 0; i < g->components_.size(); ++i) FinalizeComponent(g->components_[i].get());
    }
}

void World::ReleaseComponent(Component* c) {
    // The slot is cleared only if it still holds c, so a stale index cannot knock out another
    // component. Erasing it instead would shift entries under a walk in progress.
    if (c->updateIndex_ >= 0 && size_t(c->updateIndex_) < behaviours_.size() &&
        behaviours_[size_t(c->updateIndex_)] == c)
        behaviours_[size_t(c->updateIndex_)] = nullptr;
    c->updateIndex_ = -1;
    DropFromCallList(c, kUpdate);
    DropFromCallList(c, kFixedUpdate);
    DropFromCallList(c, kLateUpdate);
    for (int k = 0; k < 2; ++k) {
        auto* list = c->typeList_[k];
        if (list && c->typeIndex_[k] >= 0 && size_t(c->typeIndex_[k]) < list->size() &&
            (*list)[size_t(c->typeIndex_[k])] == c)
            (*list)[size_t(c->typeIndex_[k])] = nullptr;
        c->typeList_[k] = nullptr;
        c->typeIndex_[k] = -1;
    }
    if (auto* col = dynamic_cast<Collider*>(c)) physics_->RemoveCollider(col);
    if (auto* body = dynamic_cast<Rigidbody*>(c)) physics_->RemoveBody(body);
    listsNeedCompaction_ = true;
}

void World::FreeGameObject(GameObject* go) {
    for (auto& c : go->components_)
        if (!c->isTransform_) ReleaseComponent(c.get());
    int32_t idx = go->worldIndex_;
    if (idx < 0 || size_t(idx) >= objects_.size() || objects_[size_t(idx)].get() != go) return;
    // The object is moved out and the gap filled from the end before it is freed, so its
    // destructor meets a consistent objects_. Removing slot 2 of 5 moves the object from slot 4 to
    // slot 2 and sets its worldIndex_ to 2.
    std::unique_ptr<GameObject> owned = std::move(objects_[size_t(idx)]);
    if (size_t(idx) != objects_.size() - 1) {
        objects_[size_t(idx)] = std::move(objects_.back());
        objects_[size_t(idx)]->worldIndex_ = idx;
    }
    objects_.pop_back();
    owned.reset();
}

void World::ProcessDestroyBatch(std::vector<ObjectRef<Object>>& batch) {
    std::vector<GameObject*> roots;
    std::vector<Component*> comps;
    for (auto& ref : batch) {
        Object* o = ref.get();
        if (!o) continue;
        if (auto* g = dynamic_cast<GameObject*>(o)) {
            if (!g->freeing_) roots.push_back(g);
        } else if (auto* c = dynamic_cast<Component*>(o)) {
            comps.push_back(c);
        }
    }
    // Callbacks first, while every dying object still exists.
    for (Component* c : comps) FinalizeComponent(c);
    for (GameObject* g : roots) FinalizeTree(g);

    // Lone components: out of the lists and off their object.
    for (Component* c : comps) {
        ObjectRef<Component> ref(c);
        GameObject* g = c->gameObject_;
        if (!ref || g->freeing_) continue;
        // A component whose object lies under one of the dying roots is left to FreeGameObject,
        // which releases it with the rest of the tree.
        bool dyingWithObject = false;
        for (GameObject* r : roots)
            if (g->transform_->IsChildOf(r->transform_)) {
                dyingWithObject = true;
                break;
            }
        if (dyingWithObject) continue;
        ReleaseComponent(c);
        auto& list = g->components_;
        for (size_t i = 0; i < list.size(); ++i)
            if (list[i].get() == c) {
                list.erase(list.begin() + long(i));
                break;
            }
    }

    // Whole trees: mark, unlink from surviving parents in one pass per parent, then free.
    std::vector<GameObject*> all;
    for (GameObject* r : roots) {
        if (r->freeing_) continue;  // inside another root of this batch
        size_t start = all.size();
        CollectTree(r, all);
        for (size_t i = start; i < all.size(); ++i) all[i]->freeing_ = true;
    }
    std::vector<Transform*> parents;
    for (GameObject* g : all) {
        Transform* p = g->transform_->parent_;
        if (p && !p->gameObject()->freeing_) parents.push_back(p);
    }
    // Sorting brings equal pointers together for unique, so a parent that loses a hundred children
    // has its list filtered once, not a hundred times.
    std::sort(parents.begin(), parents.end());
    parents.erase(std::unique(parents.begin(), parents.end()), parents.end());
    for (Transform* p : parents) {
        auto& kids = p->children_;
        kids.erase(
            std::remove_if(kids.begin(), kids.end(), [](Transform* t) { return t->gameObject()->freeing_; }),
            kids.end());
    }
    for (GameObject* g : all) FreeGameObject(g);
}

void World::RunEndOfFrame() {
    // Destruction callbacks may destroy more; a bounded number of rounds ends a runaway chain.
    for (int round = 0; round < 64 && !pendingDestroy_.empty(); ++round) {
        std::vector<ObjectRef<Object>> batch;
        // Objects destroyed by callbacks of this round land in the emptied member and form the
        // next round. What is left after 64 rounds waits for the next frame.
        batch.swap(pendingDestroy_);
        ProcessDestroyBatch(batch);
    }
}

// Called at the end of Step, when the frame's own walks are over and positions may change.
// Survivors keep their order, so the lists stay in creation order.
void World::CompactLists() {
    if (!listsNeedCompaction_) return;
    listsNeedCompaction_ = false;
    for (int k = 0; k < 3; ++k)
        CompactInPlace(callLists_[k], [k](Component* c, int32_t n) { c->callIndex_[k] = n; });
    size_t w = 0;
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Component* c = behaviours_[i];
        if (!c) continue;
        c->updateIndex_ = int32_t(w);
        behaviours_[w++] = c;
    }
    behaviours_.resize(w);
    for (auto& [type, list] : typeLists_) {
        size_t n = 0;
        for (size_t i = 0; i < list.size(); ++i) {
            Component* c = list[i];
            if (!c) continue;
            // A component can be in two type lists; comparing addresses tells which of its two
            // stored positions belongs to this one.
            int k = c->typeList_[0] == &list ? 0 : 1;
            c->typeIndex_[k] = int32_t(n);
            list[n++] = c;
        }
        list.resize(n);
    }
}

// --- the frame ---

void World::RunPendingStarts() {
    // A Start may create or enable other components; their Start runs in a later round of the same
    // frame. After 16 rounds the rest wait for the next frame.
    for (int round = 0; round < 16 && !pendingStart_.empty(); ++round) {
        std::vector<ObjectRef<Component>> queue;
        queue.swap(pendingStart_);
        // The raw pointer serves the sort, which runs before any Start can free something; the
        // reference is what the calling loop goes by.
        std::vector<std::pair<Component*, ObjectRef<Component>>> ready;
        ready.reserve(queue.size());
        for (auto& ref : queue) {
            Component* c = ref.get();
            if (!c) continue;
            // Cleared even if the component is passed over below, so that its next OnEnable can
            // queue it again.
            c->startQueued_ = false;
            if (c->startCalled_ || c->finalized_ || !c->enableCalled_ || !c->isActiveAndEnabled()) continue;
            ready.emplace_back(c, ref);
        }
        // The lower startOrder goes first and creation order breaks ties: order 1 with serial 9
        // comes before order 2 with serial 3.
        const auto before = [](const auto& a, const auto& b) {
            if (a.first->startOrder != b.first->startOrder) return a.first->startOrder < b.first->startOrder;
            return a.first->creationSerial_ < b.first->creationSerial_;
        };
        // Queued in creation order as a rule; a large batch then skips the sort.
        if (!std::is_sorted(ready.begin(), ready.end(), before))
            std::stable_sort(ready.begin(), ready.end(), before);
        for (auto& entry : ready) {
            Component* c = entry.second.get();  // an earlier Start may have freed it
            // Checked again since an earlier Start in this batch may have disabled or finalized
            // this one.
            if (!c || c->startCalled_ || c->finalized_ || !c->isActiveAndEnabled()) continue;
            c->startCalled_ = true;
            SafeCall(c, "Start", [&] { c->Start(); });
        }
    }
}

void World::DropFromCallList(Component* c, int which) {
    auto& list = callLists_[which];
    const int32_t i = c->callIndex_[which];
    if (i >= 0 && size_t(i) < list.size() && list[size_t(i)] == c) list[size_t(i)] = nullptr;
    c->callIndex_[which] = -1;
}

void World::CallUpdateList(int which) {
    const uint8_t bit = which == kUpdate        ? kSkipUpdate
                        : which == kFixedUpdate ? kSkipFixedUpdate
                                                : kSkipLateUpdate;
    const char* what = which == kUpdate ? "Update" : which == kFixedUpdate ? "FixedUpdate" : "LateUpdate";
    auto& list = callLists_[which];
    bool dropped = false;
    // Indexing with a fresh size survives a callback that adds components, which may reallocate
    // the list.
    for (size_t i = 0; i < list.size(); ++i) {
        Component* c = list[i];
        if (!c) continue;
        // The bit was set outside this walk, so the component leaves the list without being
        // called.
        if (c->skipCallbacks_ & bit) {
            DropFromCallList(c, which);
            dropped = true;
            continue;
        }
        // Tested right before the call, so what an earlier callback disabled, deactivated or
        // destroyed in this walk is no longer called.
        if (c->destroyPending_ || !c->startCalled_ || !c->enabled_ || !c->gameObject_->activeInHierarchy_)
            continue;
        // Components added during this walk wait for their Start in the next frame.
        SafeCall(c, what, [&] {
            if (which == kUpdate)
                c->Update();
            else if (which == kFixedUpdate)
                c->FixedUpdate();
            else
                c->LateUpdate();
        });
        // The base version ran: the component does not override this callback.
        if (i < list.size() && list[i] == c && (c->skipCallbacks_ & bit)) {
            // Reached only if the slot still holds c: the callback may have released it, and the
            // null slot then keeps c from being read.
            DropFromCallList(c, which);
            dropped = true;
        }
    }
    // Compacted here rather than with the other lists, which change only on destruction.
    if (dropped) CompactInPlace(list, [which](Component* c, int32_t n) { c->callIndex_[which] = n; });
}

void World::RunFixedStep() {
    Time::inFixedTimeStep_ = true;
    // FixedUpdate comes before the physics step, so what it sets on a body counts in the same
    // step.
    CallUpdateList(kFixedUpdate);
    physics_->Step(Time::fixedDeltaTime());
    Time::inFixedTimeStep_ = false;
}

void World::Step(float dt) {
    // A nested frame would free objects and compact lists that the outer frame is still walking.
    if (inStep_) {
        LogError("World::Step was called from inside a frame; ignored");
        return;
    }
    // The negated comparison also catches NaN, which fails every comparison; isfinite catches
    // infinity. Such a frame still runs, with zero time.
    if (!(dt >= 0.f) || !std::isfinite(dt)) dt = 0.f;
    inStep_ = true;

    Time::frameCount_ += 1;
    Time::unscaledDeltaTime_ = dt;
    // The cap comes before the scale: with a maximum of 0.1 and a timeScale of 2, a dt of 0.5
    // gives 0.2. Unscaled time takes the full 0.5.
    Time::deltaTime_ = std::min(dt, Time::maximumDeltaTime_) * Time::timeScale_;
    Time::time_ += Time::deltaTime_;
    Time::unscaledTime_ += dt;

    Input::NextFrame();
    MainThreadQueue::Drain();
    RunPendingStarts();

    // Time too short for a fixed step carries over. With a 0.02 s step, a frame of 0.05 s runs two
    // steps and leaves 0.01 for the next.
    fixedAccumulator_ += Time::deltaTime_;
    const double fixed = Time::fixedDeltaTime_;
    // The tolerance keeps a frame of exactly 0.02 s from losing its step to rounding.
    while (fixedAccumulator_ + 1e-7 >= fixed) {
        fixedAccumulator_ -= fixed;
        RunFixedStep();
    }
    // The tolerance can take a step slightly early and leave a tiny negative rest, which is
    // dropped here.
    if (fixedAccumulator_ < 0) fixedAccumulator_ = 0;

    CallUpdateList(kUpdate);
    coroutines_->ResumeReady();
    tweens_->Update(Time::deltaTime_, Time::unscaledDeltaTime_);
    CallUpdateList(kLateUpdate);
    // Destruction comes before compaction, so the slots it empties are closed in the same frame.
    RunEndOfFrame();
    CompactLists();
    inStep_ = false;
}

void World::Step() {
    if (fixedClock_ > 0) {
        Step(fixedClock_);
        return;
    }
    auto now = std::chrono::steady_clock::now();
    // The first call has no earlier time to measure from. Steps on the fixed clock return above
    // and do not touch lastStep_.
    float dt = haveLastStep_ ? std::chrono::duration<float>(now - lastStep_).count() : 1.f / 60.f;
    lastStep_ = now;
    haveLastStep_ = true;
    Step(dt);
}

PendingWork World::Pending() const {
    const CoroutineScheduler::Wake wake = coroutines_->NextWake();
    PendingWork work;
    work.everyFrame = wake.everyFrame || tweens_->activeCount() > 0 || !pendingStart_.empty() ||
                      !deferredAwake_.empty() || !pendingDestroy_.empty() ||
                      MainThreadQueue::PendingCount() > 0;
    // A plain zero when work is due every frame, so the caller need not look at the flag before
    // using the time.
    work.secondsToNext = work.everyFrame ? 0.0 : wake.seconds;
    return work;
}

void World::StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) Step();
}

void World::StepSeconds(float seconds) {
    float frame = fixedClock_ > 0 ? fixedClock_ : 1.f / 60.f;
    // The small allowance absorbs rounding: fifty frames of 0.02 s may add up to just under 1.0,
    // and without it a fifty-first would run.
    double target = Time::timeAsDouble() + seconds - 1e-6;
    // Bounded in case timeScale is 0 and game time never advances.
    for (int i = 0; i < 1000000 && Time::timeAsDouble() < target; ++i) Step(frame);
}

// --- broadcasts ---

void World::Broadcast(const std::function<void(Component&)>& fn, bool requireActive, const char* what) {
    // Goes by index, so components that a handler adds are reached in the same broadcast if they
    // have already woken.
    for (size_t i = 0; i < behaviours_.size(); ++i) {
        Component* c = behaviours_[i];
        if (!c || c->finalized_ || !c->awakeCalled_) continue;
        if (requireActive && !c->isActiveAndEnabled()) continue;
        SafeCall(c, what, [&] { fn(*c); });
    }
}

void World::BroadcastApplicationFocus(bool hasFocus) {
    Broadcast([hasFocus](Component& c) { c.OnApplicationFocus(hasFocus); }, true, "OnApplicationFocus");
}
void World::BroadcastApplicationPause(bool paused) {
    Broadcast([paused](Component& c) { c.OnApplicationPause(paused); }, true, "OnApplicationPause");
}
void World::BroadcastApplicationQuit() {
    // Passes false so that disabled components and those on inactive objects hear of the quit too.
    Broadcast([](Component& c) { c.OnApplicationQuit(); }, false, "OnApplicationQuit");
}

}  // namespace quillow
