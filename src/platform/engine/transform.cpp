/*
 * Keeps the local position, rotation and scale as the source of truth and derives the world matrix
 * and rotation from them on demand. A local setter writes its values, raises localVersion_ and
 * calls MarkDirty, which flags the subtree; the next world read goes through UpdateWorld, which
 * refreshes the ancestors first. World setters convert their argument into the parent's space and
 * end in the local setters, so a new way to change the pose must also raise the version and mark
 * the subtree.
 */
#include "platform/engine/transform.h"

#include <algorithm>

#include "platform/engine/log.h"
#include "platform/engine/physics.h"
#include "platform/engine/world.h"

namespace quillow {

Transform::Transform() {
    isTransform_ = true;
}
Transform::~Transform() = default;

void Transform::MarkDirty() {
    if (colliders_) PhysicsChanges::Note();
    dirty_ = true;
    // Users can clear this flag without causing a world read, leaving a child dirty but unflagged;
    // the loop below therefore skips a child only when both flags are set.
    hasChanged = true;
    // A dirty transform always has dirty descendants, so a dirty child needs no visit.
    for (Transform* c : children_)
        if (!(c->dirty_ && c->hasChanged)) c->MarkDirty();
}

// Recurses up until it meets a clean ancestor, then computes downwards. The version rises once per
// recomputation, not per change: three setter calls followed by one read add 1.
void Transform::UpdateWorld() const {
    if (!dirty_) return;
    Matrix4x4 local = math::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
        parent_->UpdateWorld();
        localToWorld_ = parent_->localToWorld_ * local;
        // Rotation is carried separately because the matrix columns also contain scale.
        worldRotation_ = parent_->worldRotation_ * localRotation_;
    } else {
        localToWorld_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
    ++worldVersion_;
}

uint32_t Transform::worldVersion() const {
    UpdateWorld();
    return worldVersion_;
}

// --- hierarchy ---

void Transform::SetParent(Transform* p, bool worldPositionStays) {
    if (p == parent_) return;
    // IsChildOf counts the transform itself, so this also refuses making it its own parent; a
    // cycle would make the upward walks endless.
    if (p && p->IsChildOf(this)) {
        LogError("Transform '" + name() + "': cannot become a child of its own descendant '" + p->name() +
                 "'");
        return;
    }
    if (p && p->gameObject()->world() != gameObject()->world()) {
        LogError("Transform '" + name() + "': the new parent belongs to another World");
        return;
    }
    Vector3 wp, ws;
    Quaternion wr;
    // The world pose must be read before the links change, since a dirty transform would otherwise
    // be computed under the new parent.
    if (worldPositionStays) {
        wp = position();
        wr = rotation();
        ws = lossyScale();
    }
    if (parent_) parent_->RemoveChild(this);
    parent_ = p;
    if (p) p->children_.push_back(this);
    if (worldPositionStays) {
        if (p) {
            localPosition_ = p->InverseTransformPoint(wp);
            localRotation_ = glm::normalize(glm::inverse(p->rotation()) * wr);
            Vector3 ps = p->lossyScale();
            // World scale 6 under a parent scale of 2 gives local 3; on an axis where the parent's
            // scale is 0 the world value is kept, avoiding a division by zero.
            for (int i = 0; i < 3; ++i) localScale_[i] = ps[i] != 0.f ? ws[i] / ps[i] : ws[i];
        } else {
            localPosition_ = wp;
            localRotation_ = wr;
            localScale_ = ws;
        }
    }
    ++localVersion_;
    MarkDirty();
    // Runs last, so the World sees the new links and local values.
    if (World* w = gameObject()->world()) w->PropagateActive(gameObject());
}

// Keeps the order of the remaining siblings and leaves the child's parent_ alone; the caller must
// update that.
void Transform::RemoveChild(Transform* child) {
    auto it = std::find(children_.begin(), children_.end(), child);
    if (it != children_.end()) children_.erase(it);
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parent_) t = t->parent_;
    return const_cast<Transform*>(t);
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= int(children_.size())) return nullptr;
    return children_[size_t(index)];
}

int Transform::GetSiblingIndex() const {
    if (!parent_) return 0;
    auto& sib = parent_->children_;
    return int(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!parent_) return;
    auto& sib = parent_->children_;
    auto it = std::find(sib.begin(), sib.end(), this);
    if (it == sib.end()) return;
    sib.erase(it);
    // Clamped after the removal, so the index is the final place: moving A to 2 in A, B, C, D
    // gives B, C, A, D, and a too large index puts it last.
    index = std::clamp(index, 0, int(sib.size()));
    sib.insert(sib.begin() + index, this);
}

// Takes the first child with a matching name at each level and never backtracks, so with two
// children "a", "a/b" searches only the first. Empty parts are skipped, making "a//b" equal "a/b".
Transform* Transform::Find(std::string_view path) const {
    const Transform* t = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (Transform* c : t->children_)
            if (c->name() == part) {
                next = c;
                break;
            }
        if (!next) return nullptr;
        t = next;
    }
    // Still being at the start means the path held no names, which counts as not found.
    return t == this ? nullptr : const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == ancestor) return true;
    return false;
}

// --- local values ---

void Transform::SetLocalPosition(const Vector3& p) {
    localPosition_ = p;
    ++localVersion_;
    MarkDirty();
}

void Transform::SetLocalRotation(const Quaternion& q) {
    // Normalized so that repeated products, as in Rotate, don't let rounding errors build up in
    // the length.
    localRotation_ = glm::normalize(q);
    ++localVersion_;
    MarkDirty();
}

Vector3 Transform::localEulerAngles() const {
    return math::EulerAngles(localRotation_);
}
void Transform::SetLocalEulerAngles(const Vector3& d) {
    SetLocalRotation(math::Euler(d));
}

void Transform::SetLocalScale(const Vector3& s) {
    localScale_ = s;
    ++localVersion_;
    MarkDirty();
}

void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    localPosition_ = p;
    localRotation_ = glm::normalize(q);
    ++localVersion_;
    MarkDirty();
}

// --- world values ---

const Matrix4x4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return localToWorld_;
}

Matrix4x4 Transform::worldToLocalMatrix() const {
    // Inverted anew on each call, so a caller converting many points should keep the result.
    return glm::inverse(localToWorldMatrix());
}

Vector3 Transform::position() const {
    return Vector3(localToWorldMatrix()[3]);
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quaternion Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

void Transform::SetRotation(const Quaternion& q) {
    // World rotation is parent * local, so the parent's inverse goes on the left to recover the
    // local part.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * q : q);
}

Vector3 Transform::eulerAngles() const {
    return math::EulerAngles(rotation());
}
void Transform::SetEulerAngles(const Vector3& d) {
    SetRotation(math::Euler(d));
}

void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    if (!parent_) {
        SetLocalPositionAndRotation(p, q);
        return;
    }
    // One combined call raises localVersion_ and marks the subtree once instead of twice.
    SetLocalPositionAndRotation(parent_->InverseTransformPoint(p), glm::inverse(parent_->rotation()) * q);
}

Vector3 Transform::lossyScale() const {
    const Matrix4x4& m = localToWorldMatrix();
    // Safe to read directly only because localToWorldMatrix() has just brought it up to date.
    Quaternion r = worldRotation_;
    // The world matrix's columns projected on the rotated axes: exact without shear.
    return {glm::dot(Vector3(m[0]), r * Vector3(1, 0, 0)), glm::dot(Vector3(m[1]), r * Vector3(0, 1, 0)),
            glm::dot(Vector3(m[2]), r * Vector3(0, 0, 1))};
}

Vector3 Transform::right() const {
    return rotation() * Vector3(1, 0, 0);
}
Vector3 Transform::up() const {
    return rotation() * Vector3(0, 1, 0);
}
Vector3 Transform::forward() const {
    return rotation() * Vector3(0, 0, 1);
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return math::MultiplyPoint(worldToLocalMatrix(), p);
}
Vector3 Transform::TransformDirection(const Vector3& d) const {
    return rotation() * d;
}
Vector3 Transform::TransformVector(const Vector3& v) const {
    return math::MultiplyVector(localToWorldMatrix(), v);
}
Vector3 Transform::InverseTransformVector(const Vector3& v) const {
    return math::MultiplyVector(worldToLocalMatrix(), v);
}

// The order of the product picks the axes: q on the right turns about the transform's own axes, q
// on the left about the world's.
void Transform::Rotate(const Vector3& eulerDegrees, Space relativeTo) {
    Quaternion q = math::Euler(eulerDegrees);
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

void Transform::Rotate(const Vector3& axis, float degrees, Space relativeTo) {
    Quaternion q = math::AngleAxis(degrees, axis);
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * q);
    else
        SetRotation(q * rotation());
}

}  // namespace quillow
