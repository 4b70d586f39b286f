// Physics-lite: oriented box colliders that follow their transforms, nearest-hit ray casts,
// trigger-enter callbacks, and a Rigidbody that turns its transform. The World runs the step
// after every FixedUpdate round (every 0.02 s of game time): rigid bodies first, then trigger
// detection. No collision response: bodies pass through each other.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace quillow {

class Rigidbody;

// Counts every change that can move, reshape, add, remove, enable or disable a collider: a
// collider's transform or an ancestor, activity, the shape's own values. A physics step or a
// ray cast that sees the same count as last time knows no collider changed and skips its pass.
struct PhysicsChanges {
    static inline uint64_t serial = 0;
    static void Note() { ++serial; }
};

// A collider value whose assignment counts as a change (see PhysicsChanges).
template <class T>
class ShapeValue {
public:
    ShapeValue(const T& value) : value_(value) {}  // implicit, as the plain value it stands for
    ShapeValue(const ShapeValue&) = default;
    ShapeValue& operator=(const T& value) {
        if (!(value_ == value)) {
            value_ = value;
            PhysicsChanges::Note();
        }
        return *this;
    }
    ShapeValue& operator=(const ShapeValue& other) { return *this = other.value_; }
    operator const T&() const { return value_; }
    const T& get() const { return value_; }

private:
    T value_;
};

// Base of the collider shapes. The layer is its object's layer.
class Collider : public Component {
public:
    using RegistryType = Collider;
    Collider();
    ~Collider() override;

    // A trigger still blocks ray casts (unless the cast skips triggers) and reports
    // OnTriggerEnter; overlaps between two non-triggers report nothing.
    ShapeValue<bool> isTrigger{false};

    int layer() const;
    // The nearest Rigidbody on this object or an ancestor, or nullptr.
    Rigidbody* attachedRigidbody() const;

    // World-space bounding sphere (up to date with the transform).
    Vector3 boundsCenter() const;
    float boundsRadius() const;

    // Ray test against this collider alone; false when the ray starts inside or misses.
    virtual bool Raycast(const Ray& ray, float maxDistance, struct RaycastHit& hit) const = 0;

    // Internal: brings the cached world shape up to date; true when it changed.
    virtual bool UpdateWorldShape() const = 0;

protected:
    friend class PhysicsScene;
    mutable Vector3 sphereCenter_{0.f};
    mutable float sphereRadius_ = 0;
    mutable Vector3 boundsMin_{0.f}, boundsMax_{0.f};  // world-axis box around it; every shape sets it
    mutable uint32_t seenVersion_ = 0xFFFFFFFFu;
    mutable bool shapeValid_ = false;    // false for a degenerate (zero-scale) box
    mutable uint32_t paramsSerial_ = 0;  // counts changes of the shape's own values
    int32_t physicsIndex_ = -1;
};

// A box in its object's local space: center and size, scaled and rotated by the transform.
class BoxCollider final : public Collider {
public:
    ShapeValue<Vector3> center{Vector3(0.f)};
    ShapeValue<Vector3> size{Vector3(1.f)};

    bool Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const override;
    bool UpdateWorldShape() const override;
    // Separating-axis overlap test of the two oriented boxes (touching faces do not overlap).
    bool Overlaps(const BoxCollider& other) const;
    // World centre and half-extent axes (each axis scaled by the half size).
    Vector3 worldCenter() const;
    void worldAxes(Vector3 out[3]) const;

private:
    friend class PhysicsScene;
    // Overlaps on shapes already brought up to date.
    bool OverlapsCurrent(const BoxCollider& other) const;
    mutable Matrix4x4 world_{1.f};
    mutable Matrix4x4 inverse_{1.f};
    mutable Vector3 worldCenter_{0.f};
    mutable Vector3 halfAxes_[3]{};
    mutable Vector3 cachedCenter_{0.f};
    mutable Vector3 cachedSize_{-1.f};
};

struct RaycastHit {
    Collider* collider = nullptr;
    Vector3 point{0.f};
    Vector3 normal{0.f};
    float distance = 0;
    Transform* transform() const;
    GameObject* gameObject() const;
    Rigidbody* rigidbody() const;
};

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

// Angular motion of its transform (the turning stack). Angular velocity in radians per second
// about world axes. Each step: accumulated torques change the velocity (through the inverse
// inertia for Force and Impulse), then drag scales it by 1 / (1 + angularDrag * dt), then it
// is clamped to maxAngularVelocity and the world rotation turns by velocity * dt. Linear
// velocity moves the position the same way (drag: 1 / (1 + drag * dt)); there is no gravity.
class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    Vector3 angularVelocity{0.f};
    float angularDrag = 0.05f;
    float maxAngularVelocity = 7.f;  // rad/s, as engines commonly cap it
    Vector3 velocity{0.f};
    float drag = 0;
    float mass = 1;
    // Principal moments of inertia about the body's local axes (kg m^2).
    Vector3 inertiaTensor{1.f};
    Quaternion inertiaTensorRotation{1.f, 0.f, 0.f, 0.f};
    bool isKinematic = false;  // a kinematic body is not moved by the step and ignores torques

    // Torque about world axes; applied at the next physics step.
    void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // Internal: one step of dt seconds.
    void Integrate(float dt);

private:
    friend class PhysicsScene;
    Vector3 InverseInertiaWorld(const Vector3& torque) const;
    Vector3 pendingAngularAcc_{0.f};  // applied times dt
    Vector3 pendingAngularDelta_{0.f};
    Vector3 pendingLinearAcc_{0.f};
    Vector3 pendingLinearDelta_{0.f};
    int32_t physicsIndex_ = -1;
};

class Physics {
public:
    static constexpr int kAllLayers = ~0;
    // The nearest collider that the ray meets within maxDistance on a layer of layerMask
    // (bit n = layer n). Colliders on inactive objects, disabled colliders and degenerate boxes
    // are skipped; triggers too unless hitTriggers.
    static bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit,
                        bool hitTriggers = true);
    static bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = 1e30f,
                        int layerMask = kAllLayers);
    // Every hit along the ray, nearest first.
    static std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                              bool hitTriggers = true);
    static int LayerMaskOf(int layer) { return (layer >= 0 && layer < 32) ? int(1u << layer) : 0; }
};

// Internal: the World's collider and body registry and the step. One per World. Trigger
// contacts and ray casts find their candidates in a uniform grid of world-axis cells sized
// from the colliders (see docs/engine.md, "Broad phase").
class PhysicsScene {
public:
    PhysicsScene();
    ~PhysicsScene();
    void AddCollider(Collider* c);
    void RemoveCollider(Collider* c);
    void AddBody(Rigidbody* b);
    void RemoveBody(Rigidbody* b);
    void Step(float dt);  // bodies, then triggers
    void DetectTriggers();
    bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit, bool hitTriggers);
    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask, bool hitTriggers);
    size_t colliderCount() const;
    size_t overlapCount() const;  // pairs currently overlapping (with a trigger)

private:
    struct Impl;
    Impl* impl_;
};

}  // namespace quillow
