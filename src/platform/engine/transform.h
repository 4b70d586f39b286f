// Transform: position, rotation (quaternion) and scale of a GameObject relative to its parent,
// with ordered children. Every GameObject owns exactly one, created with it. World matrices are
// cached and recomputed lazily when the transform or one of its ancestors changes.
#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/math.h"

namespace quillow {

enum class Space { World, Self };

class Transform final : public Component {
public:
    Transform();
    ~Transform() override;

    // --- hierarchy ---
    Transform* parent() const { return parent_; }
    // Re-parents at the end of the parent's child list. With worldPositionStays the world
    // position, rotation and (as far as possible) scale are kept; otherwise the local values.
    // A parent inside this transform's own subtree is refused with a logged error.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return int(children_.size()); }
    Transform* GetChild(int index) const;  // nullptr when out of range
    const std::vector<Transform*>& children() const { return children_; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    // Direct child by name; a "/"-separated path descends further.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform* ancestor) const;  // true for itself too

    // --- local values ---
    const Vector3& localPosition() const { return localPosition_; }
    void SetLocalPosition(const Vector3& p);
    const Quaternion& localRotation() const { return localRotation_; }
    void SetLocalRotation(const Quaternion& q);
    Vector3 localEulerAngles() const;  // degrees, each in [0, 360)
    void SetLocalEulerAngles(const Vector3& degrees);
    const Vector3& localScale() const { return localScale_; }
    void SetLocalScale(const Vector3& s);
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

    // --- world values ---
    Vector3 position() const;
    void SetPosition(const Vector3& p);
    Quaternion rotation() const;
    void SetRotation(const Quaternion& q);
    Vector3 eulerAngles() const;
    void SetEulerAngles(const Vector3& degrees);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    // World scale, exact without rotation or for uniform scales, approximate otherwise.
    Vector3 lossyScale() const;

    Vector3 right() const;    // world +x of this transform
    Vector3 up() const;       // world +y
    Vector3 forward() const;  // world +z

    const Matrix4x4& localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;

    Vector3 InverseTransformPoint(const Vector3& p) const;
    // Rotation only (no scale).
    Vector3 TransformDirection(const Vector3& d) const;
    // Rotation and scale, no translation.
    Vector3 TransformVector(const Vector3& v) const;
    Vector3 InverseTransformVector(const Vector3& v) const;

    void Rotate(const Vector3& eulerDegrees, Space relativeTo = Space::Self);
    void Rotate(const Vector3& axis, float degrees, Space relativeTo = Space::Self);

    // Counts recomputations of the world matrix: a cache keyed on it (a collider's world box)
    // is stale when the number changed. Reading it brings the matrix up to date.
    uint32_t worldVersion() const;
    // Counts changes of the local values and of the parent (not of the ancestors' values).
    uint32_t localVersion() const { return localVersion_; }

    // Set whenever the transform or an ancestor changes; users clear it themselves.
    bool hasChanged = true;

private:
    friend class World;
    friend class GameObject;
    friend class PhysicsScene;
    void MarkDirty();
    void UpdateWorld() const;
    void RemoveChild(Transform* child);

    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vector3 localPosition_{0.f};
    Quaternion localRotation_{1.f, 0.f, 0.f, 0.f};
    Vector3 localScale_{1.f};
    mutable Matrix4x4 localToWorld_{1.f};
    mutable Quaternion worldRotation_{1.f, 0.f, 0.f, 0.f};
    mutable bool dirty_ = true;
    mutable uint32_t worldVersion_ = 0;
    uint32_t localVersion_ = 0;
    uint32_t colliders_ = 0;  // colliders on this object: a change of pose concerns the physics
};

}  // namespace quillow
