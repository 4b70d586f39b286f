// Component: behaviour attached to a GameObject, owned by that object and called by the World.
// Lifecycle: Awake and OnEnable when it is created on an active object (deferred to the end of
// a BuildScope / Instantiate), Start before its first Update (lower startOrder first), then
// FixedUpdate per physics step, Update and LateUpdate per frame; OnDisable / OnEnable on
// (de)activation, OnDestroy at the end of the frame in which Destroy was called.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/coroutine.h"
#include "platform/engine/object.h"

namespace quillow {

class GameObject;
class Transform;
class Collider;
class World;

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;  // the object's name
    bool CompareTag(const std::string& tag) const;

    // Disabled components get no Start/Update/FixedUpdate/LateUpdate; toggling calls
    // OnEnable/OnDisable when the object is active. Running routines are not stopped by it.
    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    // Enabled, on an object active in the hierarchy, and Awake has run.
    bool isActiveAndEnabled() const;

    // Start runs in ascending startOrder (ties: creation order). Set before the first frame.
    int startOrder = 0;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    // Runs the routine at once up to its first wait. Refused (with a warning, invalid handle)
    // when the object is inactive or the component destroyed.
    CoroutineHandle StartCoroutine(Coroutine routine);
    void StopCoroutine(CoroutineHandle handle);
    void StopAllCoroutines();

    // Callbacks. The base versions do nothing; an override need not call them (the World
    // stops calling an Update / FixedUpdate / LateUpdate that was never overridden).
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update();
    virtual void FixedUpdate();
    virtual void LateUpdate();
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationFocus(bool /*hasFocus*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    // Another collider started to overlap one of this object's colliders (at least one of the
    // two is a trigger). Called after a physics step.
    virtual void OnTriggerEnter(Collider& /*other*/) {}

private:
    friend class World;
    friend class GameObject;
    friend class Transform;

    GameObject* gameObject_ = nullptr;
    bool enabled_ = true;
    bool awakeCalled_ = false;
    bool enableCalled_ = false;  // OnEnable ran and OnDisable has not yet
    bool startCalled_ = false;
    bool startQueued_ = false;
    bool awakeDeferred_ = false;
    bool finalized_ = false;  // OnDestroy has run; no more callbacks
    bool isTransform_ = false;
    // Bits set when a base Update/FixedUpdate/LateUpdate ran: that callback is not overridden.
    uint8_t skipCallbacks_ = 0;
    int32_t updateIndex_ = -1;             // position in the World's behaviour list
    int32_t callIndex_[3] = {-1, -1, -1};  // positions in its Update/FixedUpdate/LateUpdate lists
    int32_t typeIndex_[2] = {-1, -1};      // positions in the World's per-type lists
    std::vector<Component*>* typeList_[2] = {nullptr, nullptr};
    uint32_t routineCount_ = 0;  // running routines owned; lets a stop skip the search
    uint64_t creationSerial_ = 0;
    friend class CoroutineScheduler;
};

}  // namespace quillow

#include "platform/engine/game_object.h"

namespace quillow {
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
    return gameObject_->GetComponentsInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}
}  // namespace quillow
