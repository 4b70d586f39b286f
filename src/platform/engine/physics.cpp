#include "platform/engine/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/engine/game_object.h"
#include "platform/engine/log.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace quillow {

// --- Collider ---

Collider::Collider() = default;
Collider::~Collider() = default;

int Collider::layer() const {
    return gameObject() ? gameObject()->layer() : 0;
}

Rigidbody* Collider::attachedRigidbody() const {
    return gameObject() ? gameObject()->GetComponentInParent<Rigidbody>() : nullptr;
}

Vector3 Collider::boundsCenter() const {
    UpdateWorldShape();
    return sphereCenter_;
}

float Collider::boundsRadius() const {
    UpdateWorldShape();
    return sphereRadius_;
}

// --- BoxCollider ---

bool BoxCollider::UpdateWorldShape() const {
    const Transform* t = transform();
    uint32_t v = t->worldVersion();
    bool paramsChanged = center != cachedCenter_ || size != cachedSize_;
    if (v == seenVersion_ && !paramsChanged) return false;
    if (paramsChanged) {
        ++paramsSerial_;
        cachedCenter_ = center;
        cachedSize_ = size;
    }
    seenVersion_ = v;
    world_ = t->localToWorldMatrix();
    worldCenter_ = math::MultiplyPoint(world_, center);
    Vector3 half = glm::abs(size) * 0.5f;
    for (int i = 0; i < 3; ++i) halfAxes_[i] = Vector3(world_[i]) * half[i];
    float det = glm::determinant(glm::mat3(world_));
    shapeValid_ = std::isfinite(det) && std::fabs(det) > 1e-12f;
    inverse_ = shapeValid_ ? glm::inverse(world_) : Matrix4x4(1.f);
    // The farthest corner from the centre: corners come in opposite pairs, so four checks.
    float r2 = 0;
    for (int sy = -1; sy <= 1; sy += 2)
        for (int sz = -1; sz <= 1; sz += 2) {
            Vector3 c = halfAxes_[0] + float(sy) * halfAxes_[1] + float(sz) * halfAxes_[2];
            r2 = std::max(r2, glm::dot(c, c));
        }
    sphereCenter_ = worldCenter_;
    sphereRadius_ = std::sqrt(r2);
    return true;
}

Vector3 BoxCollider::worldCenter() const {
    UpdateWorldShape();
    return worldCenter_;
}

void BoxCollider::worldAxes(Vector3 out[3]) const {
    UpdateWorldShape();
    for (int i = 0; i < 3; ++i) out[i] = halfAxes_[i];
}

bool BoxCollider::Raycast(const Ray& ray, float maxDistance, RaycastHit& hit) const {
    UpdateWorldShape();
    if (!shapeValid_) return false;
    Vector3 dir = math::Normalized(ray.direction);
    if (dir == Vector3(0.f)) return false;
    // Broad check against the bounding sphere.
    Vector3 oc = sphereCenter_ - ray.origin;
    float tc = glm::dot(oc, dir);
    float d2 = glm::dot(oc, oc) - tc * tc;
    float r = sphereRadius_ * 1.0001f + 1e-6f;
    if (d2 > r * r || tc + r < 0.f || tc - r > maxDistance) return false;

    // Slabs in the box's local space; the affine map keeps the ray parameter, so t is the
    // world distance along the unit direction.
    Vector3 o = math::MultiplyPoint(inverse_, ray.origin);
    Vector3 d = math::MultiplyVector(inverse_, dir);
    Vector3 half = glm::abs(size) * 0.5f;
    Vector3 bmin = center - half, bmax = center + half;
    float tmin = -std::numeric_limits<float>::infinity(), tmax = std::numeric_limits<float>::infinity();
    int axis = -1;
    float sign = 0;
    for (int i = 0; i < 3; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < bmin[i] || o[i] > bmax[i]) return false;
            continue;
        }
        float t1 = (bmin[i] - o[i]) / d[i], t2 = (bmax[i] - o[i]) / d[i];
        float tNear = std::min(t1, t2), tFar = std::max(t1, t2);
        if (tNear > tmin) {
            tmin = tNear;
            axis = i;
            sign = d[i] > 0 ? -1.f : 1.f;
        }
        tmax = std::min(tmax, tFar);
        if (tmin > tmax) return false;
    }
    // A ray that starts inside the box does not hit it.
    if (axis < 0 || tmin < 0.f || tmin > maxDistance) return false;
    Vector3 nLocal(0.f);
    nLocal[axis] = sign;
    Vector3 n = glm::transpose(glm::mat3(inverse_)) * nLocal;
    hit.collider = const_cast<BoxCollider*>(this);
    hit.distance = tmin;
    hit.point = ray.origin + dir * tmin;
    hit.normal = math::Normalized(n);
    return true;
}

bool BoxCollider::Overlaps(const BoxCollider& other) const {
    UpdateWorldShape();
    other.UpdateWorldShape();
    if (!shapeValid_ || !other.shapeValid_) return false;
    const Vector3* a = halfAxes_;
    const Vector3* b = other.halfAxes_;
    Vector3 d = other.worldCenter_ - worldCenter_;
    float scale = sphereRadius_ + other.sphereRadius_;
    auto separated = [&](const Vector3& axis) {
        float len2 = glm::dot(axis, axis);
        if (len2 < 1e-12f * scale * scale * scale * scale) return false;  // degenerate axis
        float ra = std::fabs(glm::dot(axis, a[0])) + std::fabs(glm::dot(axis, a[1])) +
                   std::fabs(glm::dot(axis, a[2]));
        float rb = std::fabs(glm::dot(axis, b[0])) + std::fabs(glm::dot(axis, b[1])) +
                   std::fabs(glm::dot(axis, b[2]));
        float dist = std::fabs(glm::dot(axis, d));
        // Boxes that only touch are apart: adjacent blocks of a board must not trigger.
        return dist >= (ra + rb) * (1.f - 1e-5f) - 1e-6f * std::sqrt(len2);
    };
    // Face normals (cross products of edges, right for flat boxes too), then edge pairs.
    Vector3 axes[6] = {glm::cross(a[1], a[2]), glm::cross(a[2], a[0]), glm::cross(a[0], a[1]),
                       glm::cross(b[1], b[2]), glm::cross(b[2], b[0]), glm::cross(b[0], b[1])};
    for (auto& ax : axes)
        if (separated(ax)) return false;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (separated(glm::cross(a[i], b[j]))) return false;
    return true;
}

// --- RaycastHit ---

Transform* RaycastHit::transform() const {
    return collider ? collider->transform() : nullptr;
}
GameObject* RaycastHit::gameObject() const {
    return collider ? collider->gameObject() : nullptr;
}
Rigidbody* RaycastHit::rigidbody() const {
    return collider ? collider->attachedRigidbody() : nullptr;
}

// --- Rigidbody ---

Rigidbody::Rigidbody() = default;
Rigidbody::~Rigidbody() = default;

Vector3 Rigidbody::InverseInertiaWorld(const Vector3& torque) const {
    Quaternion r = transform()->rotation() * inertiaTensorRotation;
    Vector3 local = glm::inverse(r) * torque;
    for (int i = 0; i < 3; ++i) local[i] = inertiaTensor[i] > 0.f ? local[i] / inertiaTensor[i] : 0.f;
    return r * local;
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
    if (isKinematic) return;
    switch (mode) {
        case ForceMode::Force:
            pendingAngularAcc_ += InverseInertiaWorld(torque);
            break;
        case ForceMode::Acceleration:
            pendingAngularAcc_ += torque;
            break;
        case ForceMode::Impulse:
            pendingAngularDelta_ += InverseInertiaWorld(torque);
            break;
        case ForceMode::VelocityChange:
            pendingAngularDelta_ += torque;
            break;
    }
}

void Rigidbody::Integrate(float dt) {
    if (isKinematic) {
        pendingAngularAcc_ = pendingAngularDelta_ = pendingLinearAcc_ = pendingLinearDelta_ = Vector3(0.f);
        return;
    }
    angularVelocity += pendingAngularAcc_ * dt + pendingAngularDelta_;
    velocity += pendingLinearAcc_ * dt + pendingLinearDelta_;
    pendingAngularAcc_ = pendingAngularDelta_ = pendingLinearAcc_ = pendingLinearDelta_ = Vector3(0.f);
    // 1 / (1 + c dt) never reverses the spin, however large the drag.
    if (angularDrag > 0.f) angularVelocity *= 1.f / (1.f + angularDrag * dt);
    if (drag > 0.f) velocity *= 1.f / (1.f + drag * dt);
    if (maxAngularVelocity >= 0.f)
        angularVelocity = math::ClampMagnitude(angularVelocity, maxAngularVelocity);
    float w = math::Magnitude(angularVelocity);
    Transform* t = transform();
    if (w > 1e-9f) {
        Quaternion q = glm::angleAxis(w * dt, angularVelocity / w);
        t->SetRotation(glm::normalize(q * t->rotation()));
    }
    if (velocity != Vector3(0.f)) t->SetPosition(t->position() + velocity * dt);
}

// --- Physics ---

bool Physics::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit, bool hitTriggers) {
    World* w = World::Current();
    return w && w->physics().Raycast(ray, maxDistance, layerMask, hit, hitTriggers);
}

bool Physics::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, int layerMask) {
    return Raycast(ray, maxDistance, layerMask, hit, true);
}

std::vector<RaycastHit> Physics::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                            bool hitTriggers) {
    World* w = World::Current();
    return w ? w->physics().RaycastAll(ray, maxDistance, layerMask, hitTriggers) : std::vector<RaycastHit>{};
}

// --- PhysicsScene ---

struct PhysicsScene::Impl {
    struct Entry {
        Collider* c = nullptr;
        Transform* root = nullptr;
        uint64_t sig = 0;
        bool active = false;
        bool relChanged = false;    // pose relative to its root, activity or shape changed
        bool worldChanged = false;  // world pose changed (the root moved)
    };
    std::vector<Entry> entries;
    std::vector<uint32_t> freeIdx, pendingFree;
    std::vector<Rigidbody*> bodies;
    std::vector<uint64_t> pairs;  // overlapping pairs (entry indices lo << 32 | hi), sorted

    // Scratch, kept between steps so a step does not allocate once warmed up.
    std::vector<uint64_t> newPairs, entered;
    std::vector<uint32_t> activeList, relList, movedList;
    std::vector<float> radii;
    std::vector<int32_t> cellX, cellY, cellZ;
    std::vector<uint32_t> bucketStart, bucketItems, fillCursor, normalList, bigList;
    std::unordered_map<Transform*, int> rootCounts;

    static uint64_t Key(uint32_t a, uint32_t b) {
        if (a > b) std::swap(a, b);
        return (uint64_t(a) << 32) | b;
    }

    bool Active(const Collider* c) const {
        return c->enabled() && c->gameObject() && c->gameObject()->activeInHierarchy();
    }

    void TestPair(uint32_t i, uint32_t j) {
        Collider* a = entries[i].c;
        Collider* b = entries[j].c;
        if (!a->isTrigger && !b->isTrigger) return;
        Vector3 d = a->sphereCenter_ - b->sphereCenter_;
        float r = a->sphereRadius_ + b->sphereRadius_;
        if (glm::dot(d, d) >= r * r) return;
        Transform* ta = a->transform();
        Transform* tb = b->transform();
        // An object and its own children never trigger each other.
        if (ta->IsChildOf(tb) || tb->IsChildOf(ta)) return;
        auto* ba = dynamic_cast<BoxCollider*>(a);
        auto* bb = dynamic_cast<BoxCollider*>(b);
        if (ba && bb && !ba->Overlaps(*bb)) return;
        newPairs.push_back(Key(i, j));
    }

    void FullPass() {
        newPairs.clear();
        const size_t n = activeList.size();
        if (n < 2) return;
        radii.clear();
        for (uint32_t i : activeList) radii.push_back(entries[i].c->sphereRadius_);
        size_t k = (n * 9) / 10;
        std::nth_element(radii.begin(), radii.begin() + long(k), radii.end());
        float r90 = std::max(radii[k], 1e-3f);
        float cell = 2.f * r90;
        normalList.clear();
        bigList.clear();
        for (uint32_t i : activeList) (entries[i].c->sphereRadius_ > r90 ? bigList : normalList).push_back(i);

        // Hash grid with cells as wide as two normal radii: overlapping normal colliders are
        // at most one cell apart on every axis.
        size_t tableSize = 1;
        while (tableSize < normalList.size() * 2) tableSize <<= 1;
        const uint32_t mask = uint32_t(tableSize - 1);
        auto hash = [mask](int32_t x, int32_t y, int32_t z) {
            uint32_t h = uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(z) * 83492791u;
            return h & mask;
        };
        size_t m = normalList.size();
        cellX.resize(m);
        cellY.resize(m);
        cellZ.resize(m);
        bucketStart.assign(tableSize + 1, 0);
        for (size_t q = 0; q < m; ++q) {
            Vector3 c = entries[normalList[q]].c->sphereCenter_ / cell;
            cellX[q] = int32_t(std::floor(c.x));
            cellY[q] = int32_t(std::floor(c.y));
            cellZ[q] = int32_t(std::floor(c.z));
            bucketStart[hash(cellX[q], cellY[q], cellZ[q]) + 1]++;
        }
        for (size_t b = 0; b < tableSize; ++b) bucketStart[b + 1] += bucketStart[b];
        bucketItems.resize(m);
        fillCursor.assign(bucketStart.begin(), bucketStart.end() - 1);
        for (size_t q = 0; q < m; ++q)
            bucketItems[fillCursor[hash(cellX[q], cellY[q], cellZ[q])]++] = uint32_t(q);
        for (size_t q = 0; q < m; ++q) {
            uint32_t i = normalList[q];
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dz = -1; dz <= 1; ++dz) {
                        uint32_t h = hash(cellX[q] + dx, cellY[q] + dy, cellZ[q] + dz);
                        for (uint32_t s = bucketStart[h]; s < bucketStart[h + 1]; ++s) {
                            uint32_t j = normalList[bucketItems[s]];
                            if (j > i) TestPair(i, j);
                        }
                    }
        }
        for (uint32_t b : bigList)
            for (uint32_t j : activeList)
                if (j != b && !(entries[j].c->sphereRadius_ > r90 && j < b)) TestPair(b, j);
        std::sort(newPairs.begin(), newPairs.end());
        newPairs.erase(std::unique(newPairs.begin(), newPairs.end()), newPairs.end());
    }

    void IncrementalPass() {
        newPairs.clear();
        for (uint64_t key : pairs) {
            const Entry& a = entries[uint32_t(key >> 32)];
            const Entry& b = entries[uint32_t(key)];
            if (a.relChanged || b.relChanged || !a.active || !b.active) continue;
            if (a.root != b.root && (a.worldChanged || b.worldChanged)) continue;
            newPairs.push_back(key);
        }
        for (uint32_t i : relList) {
            if (!entries[i].active) continue;
            for (uint32_t j : activeList) {
                if (j == i || (entries[j].relChanged && j < i)) continue;
                TestPair(i, j);
            }
        }
        for (uint32_t i : movedList) {
            for (uint32_t j : activeList) {
                const Entry& e = entries[j];
                if (e.root == entries[i].root || e.relChanged) continue;
                if (e.worldChanged && j < i) continue;
                TestPair(i, j);
            }
        }
        std::sort(newPairs.begin(), newPairs.end());
        newPairs.erase(std::unique(newPairs.begin(), newPairs.end()), newPairs.end());
    }

    static void Deliver(Collider* self, Collider& other) {
        GameObject* g = self->gameObject();
        ObjectRef<Collider> otherRef(&other);
        for (size_t k = 0; k < g->components().size(); ++k) {
            Component* c = g->components()[k].get();
            if (!c->isActiveAndEnabled() || c->destroyPending()) continue;
            if (!otherRef) return;
            try {
                c->OnTriggerEnter(other);
            } catch (const std::exception& e) {
                LogError("OnTriggerEnter on '" + c->name() + "' failed: " + e.what());
            }
        }
    }

    void Detect() {
        relList.clear();
        movedList.clear();
        activeList.clear();
        bool anyChange = false;
        for (uint32_t i = 0; i < entries.size(); ++i) {
            Entry& e = entries[i];
            e.relChanged = e.worldChanged = false;
            if (!e.c) {
                e.relChanged = e.active;
                e.active = false;
                if (e.relChanged) {
                    relList.push_back(i);
                    anyChange = true;
                }
                continue;
            }
            bool act = Active(e.c);
            bool shapeChanged = false;
            if (act) {
                shapeChanged = e.c->UpdateWorldShape();
                if (!e.c->shapeValid_) act = false;
            }
            Transform* root = nullptr;
            uint64_t sig = 0;
            if (act) {
                // Versions only grow, so their sum along the path changes exactly when some
                // local pose (or parent) below the root changed.
                sig = e.c->paramsSerial_;
                Transform* t = e.c->transform();
                for (; t->parent(); t = t->parent()) sig += t->localVersion();
                root = t;
            }
            e.relChanged = act != e.active || (act && (root != e.root || sig != e.sig));
            e.worldChanged = act && (shapeChanged || e.relChanged);
            e.active = act;
            e.root = root;
            e.sig = sig;
            if (act) activeList.push_back(i);
            if (e.relChanged) {
                relList.push_back(i);
                anyChange = true;
            } else if (e.worldChanged) {
                movedList.push_back(i);
                anyChange = true;
            }
        }
        if (anyChange) {
            // Pairs inside one moved tree keep their state; only pairs across trees and pairs
            // with a changed collider need a test. Beyond a budget a full pass is cheaper.
            const double n = double(activeList.size());
            double cost = double(relList.size()) * n;
            if (!movedList.empty()) {
                rootCounts.clear();
                for (uint32_t i : activeList) rootCounts[entries[i].root]++;
                if (rootCounts.size() > 1)
                    for (uint32_t i : movedList) cost += n - double(rootCounts[entries[i].root]);
            }
            if (cost > 64.0 * n + 4096.0)
                FullPass();
            else
                IncrementalPass();

            entered.clear();
            std::set_difference(newPairs.begin(), newPairs.end(), pairs.begin(), pairs.end(),
                                std::back_inserter(entered));
            pairs.swap(newPairs);
            for (uint64_t key : entered) {
                uint32_t i = uint32_t(key >> 32), j = uint32_t(key);
                ObjectRef<Collider> a(entries[i].c), b(entries[j].c);
                if (!a || !b) continue;
                Deliver(a.get(), *b.get());
                if (!a || !b) continue;
                Deliver(b.get(), *a.get());
            }
        }
        for (uint32_t idx : pendingFree) {
            entries[idx] = Entry{};
            freeIdx.push_back(idx);
        }
        pendingFree.clear();
    }
};

PhysicsScene::PhysicsScene() : impl_(new Impl) {}
PhysicsScene::~PhysicsScene() {
    delete impl_;
}

void PhysicsScene::AddCollider(Collider* c) {
    uint32_t idx;
    if (!impl_->freeIdx.empty()) {
        idx = impl_->freeIdx.back();
        impl_->freeIdx.pop_back();
    } else {
        idx = uint32_t(impl_->entries.size());
        impl_->entries.emplace_back();
    }
    impl_->entries[idx] = Impl::Entry{};
    impl_->entries[idx].c = c;
    c->physicsIndex_ = int32_t(idx);
}

void PhysicsScene::RemoveCollider(Collider* c) {
    if (c->physicsIndex_ < 0 || size_t(c->physicsIndex_) >= impl_->entries.size()) return;
    auto& e = impl_->entries[size_t(c->physicsIndex_)];
    if (e.c != c) return;
    e.c = nullptr;
    // The slot is reused only after the next detection has dropped its pairs.
    impl_->pendingFree.push_back(uint32_t(c->physicsIndex_));
    c->physicsIndex_ = -1;
}

void PhysicsScene::AddBody(Rigidbody* b) {
    b->physicsIndex_ = int32_t(impl_->bodies.size());
    impl_->bodies.push_back(b);
}

void PhysicsScene::RemoveBody(Rigidbody* b) {
    if (b->physicsIndex_ < 0 || size_t(b->physicsIndex_) >= impl_->bodies.size()) return;
    auto& list = impl_->bodies;
    size_t i = size_t(b->physicsIndex_);
    if (list[i] != b) return;
    list[i] = list.back();
    list[i]->physicsIndex_ = int32_t(i);
    list.pop_back();
    b->physicsIndex_ = -1;
}

void PhysicsScene::Step(float dt) {
    for (size_t i = 0; i < impl_->bodies.size(); ++i) {
        Rigidbody* b = impl_->bodies[i];
        if (b->isActiveAndEnabled()) b->Integrate(dt);
    }
    DetectTriggers();
}

void PhysicsScene::DetectTriggers() {
    impl_->Detect();
}

bool PhysicsScene::Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit,
                           bool hitTriggers) {
    bool found = false;
    float best = maxDistance;
    RaycastHit tmp;
    for (auto& e : impl_->entries) {
        Collider* c = e.c;
        if (!c || !impl_->Active(c) || (!hitTriggers && c->isTrigger)) continue;
        if (!(uint32_t(layerMask) & (1u << uint32_t(c->layer())))) continue;
        if (c->Raycast(ray, best, tmp) && (!found || tmp.distance < best)) {
            best = tmp.distance;
            hit = tmp;
            found = true;
        }
    }
    return found;
}

std::vector<RaycastHit> PhysicsScene::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                                 bool hitTriggers) {
    std::vector<RaycastHit> out;
    RaycastHit tmp;
    for (auto& e : impl_->entries) {
        Collider* c = e.c;
        if (!c || !impl_->Active(c) || (!hitTriggers && c->isTrigger)) continue;
        if (!(uint32_t(layerMask) & (1u << uint32_t(c->layer())))) continue;
        if (c->Raycast(ray, maxDistance, tmp)) out.push_back(tmp);
    }
    std::sort(out.begin(), out.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return out;
}

size_t PhysicsScene::colliderCount() const {
    size_t n = 0;
    for (auto& e : impl_->entries) n += e.c != nullptr;
    return n;
}

size_t PhysicsScene::overlapCount() const {
    return impl_->pairs.size();
}

}  // namespace quillow
