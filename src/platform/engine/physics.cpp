#include "platform/engine/physics.h"

#include <algorithm>
#include <cmath>
#include <limits>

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
    const Vector3& center = this->center;
    const Vector3& size = this->size;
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
    const Vector3 extent = glm::abs(halfAxes_[0]) + glm::abs(halfAxes_[1]) + glm::abs(halfAxes_[2]);
    boundsMin_ = worldCenter_ - extent;
    boundsMax_ = worldCenter_ + extent;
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
    const Vector3& center = this->center;
    Vector3 half = glm::abs(size.get()) * 0.5f;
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
    return OverlapsCurrent(other);
}

bool BoxCollider::OverlapsCurrent(const BoxCollider& other) const {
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

// The broad phase. Colliders are binned into a uniform grid of world-axis cells whose side is
// the diameter of a typical collider, so a box sits in at most eight cells and its candidates
// are the colliders sharing one of them. A collider too large for the grid (or off any sane
// coordinate) is "loose": every changed collider and every ray also looks at the loose ones.
// The grid is rebuilt in one pass whenever it is needed and something moved: a fly-in moves
// every collider anyway, and a board at rest keeps its grid.
struct PhysicsScene::Impl {
    struct Entry {
        Collider* c = nullptr;
        BoxCollider* box = nullptr;  // c as a box, or nullptr for another shape
        Transform* t = nullptr;
        Transform* root = nullptr;
        // The shape as last read, kept here so the pair tests stay in one array.
        Vector3 boundsMin{0.f}, boundsMax{0.f}, center{0.f};
        float radius = 0;
        bool trigger = false;
        uint64_t sig = 0;
        uint64_t stamp = 0;  // shape version seen by the last step
        bool active = false;
        bool relChanged = false;    // pose relative to its root, activity or shape changed
        bool worldChanged = false;  // world pose changed (the root moved)
        bool scan = false;          // this step looks for its new overlaps
        // Grid placement: the cell holding its centre on a level, unless loose.
        bool inGrid = false;
        bool loose = false;
        uint64_t gridStamp = 0;  // shape version the grid holds
        int level = 0;
        int32_t cell[3] = {0, 0, 0};
        uint32_t rayMark = 0;
    };
    struct Item {
        uint64_t cell;
        uint32_t entry;
    };
    // Colliders of one size class: cells `cell` wide, holding centres in cells lo..hi, none
    // with a half extent over `extent` (at most `cell`).
    struct Level {
        float cell = 1;
        float extent = 0;
        int32_t lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
        std::vector<uint32_t> members;
    };

    std::vector<Entry> entries;
    std::vector<uint32_t> freeIdx, pendingFree;
    std::vector<Rigidbody*> bodies;
    std::vector<uint64_t> pairs;  // overlapping pairs (entry indices lo << 32 | hi), sorted

    // Scratch, kept between steps so a step does not allocate once warmed up.
    std::vector<uint64_t> newPairs, entered;
    std::vector<uint32_t> activeList, relList, movedList, scanList;
    std::vector<float> radii;

    // The grid: items grouped by hashed cell (counting sort), plus the loose colliders.
    float baseCell = 1;
    bool gridValid = false;
    std::vector<Level> levels;
    std::vector<uint32_t> bucketStart, fillCursor;
    std::vector<Item> items;
    std::vector<uint32_t> looseList, liveList;
    uint32_t rayMark = 0;
    // PhysicsChanges::serial as the last trigger pass and the last grid check saw it.
    uint64_t detectSerial = ~0ull;
    uint64_t gridSerial = ~0ull;

    static constexpr int kLevels = 32;
    static constexpr float kMaxCellCoord = float(1 << 18);

    static uint64_t Key(uint32_t a, uint32_t b) {
        if (a > b) std::swap(a, b);
        return (uint64_t(a) << 32) | b;
    }
    static uint64_t StampOf(const Collider* c) {
        return (uint64_t(c->seenVersion_) << 32) | c->paramsSerial_;
    }

    bool Active(const Collider* c) const {
        return c->enabled() && c->gameObject() && c->gameObject()->activeInHierarchy();
    }

    // --- grid ---

    static uint64_t CellKey(int level, int32_t x, int32_t y, int32_t z) {
        constexpr uint32_t kMask = (1u << 19) - 1;
        return (uint64_t(level) << 57) | (uint64_t(uint32_t(x) & kMask) << 38) |
               (uint64_t(uint32_t(y) & kMask) << 19) | uint64_t(uint32_t(z) & kMask);
    }
    uint32_t Bucket(uint64_t cell) const {
        const uint64_t h = cell * 0x9E3779B97F4A7C15ull;
        return uint32_t(h >> 32) & uint32_t(bucketStart.size() - 2);
    }

    static void ReadShape(Entry& e) {
        const Collider* c = e.c;
        e.t = c->transform();
        e.boundsMin = c->boundsMin_;
        e.boundsMax = c->boundsMax_;
        e.center = c->sphereCenter_;
        e.radius = c->sphereRadius_;
        e.trigger = c->isTrigger;
    }

    static float HalfExtent(const Entry& e) {
        const Vector3 h = (e.boundsMax - e.boundsMin) * 0.5f;
        return std::max(h.x, std::max(h.y, h.z));
    }

    // Bins the given colliders (active, valid shapes, read by ReadShape) afresh. Each sits in
    // the one cell that holds its centre, on the level whose cells are at least as wide as its
    // half extent; the cells of level 0 are two median half extents wide.
    void BuildGrid(const std::vector<uint32_t>& live) {
        for (Entry& e : entries) e.inGrid = false;
        looseList.clear();
        for (Level& l : levels) l.members.clear();
        radii.clear();
        for (uint32_t i : live) {
            Entry& e = entries[i];
            e.inGrid = true;
            e.gridStamp = StampOf(e.c);
            radii.push_back(HalfExtent(e));
        }
        float m = 1.f;
        if (!radii.empty()) {
            std::nth_element(radii.begin(), radii.begin() + long(radii.size() / 2), radii.end());
            m = radii[radii.size() / 2];
        }
        baseCell = std::isfinite(m) && m > 1e-4f ? 2.f * m : 2e-4f;

        for (uint32_t i : live) {
            Entry& e = entries[i];
            const float half = HalfExtent(e);
            e.loose = true;
            if (!std::isfinite(half)) {
                looseList.push_back(i);
                continue;
            }
            int level = 0;
            float size = baseCell;
            while (half > size && level < kLevels - 1) ++level, size *= 2.f;
            const Vector3 c = (e.boundsMin + e.boundsMax) * 0.5f / size;
            if (half > size || !(std::fabs(c.x) < kMaxCellCoord && std::fabs(c.y) < kMaxCellCoord &&
                                 std::fabs(c.z) < kMaxCellCoord)) {
                looseList.push_back(i);
                continue;
            }
            e.loose = false;
            e.level = level;
            for (int a = 0; a < 3; ++a) e.cell[a] = int32_t(std::floor(c[a]));
            if (levels.size() <= size_t(level)) levels.resize(size_t(level) + 1);
            Level& l = levels[size_t(level)];
            if (l.members.empty()) {
                l.cell = size;
                l.extent = 0;
                for (int a = 0; a < 3; ++a) l.lo[a] = e.cell[a], l.hi[a] = e.cell[a];
            }
            l.members.push_back(i);
            l.extent = std::max(l.extent, half);
            for (int a = 0; a < 3; ++a)
                l.lo[a] = std::min(l.lo[a], e.cell[a]), l.hi[a] = std::max(l.hi[a], e.cell[a]);
        }

        size_t count = 0;
        for (const Level& l : levels) count += l.members.size();
        size_t tableSize = 2;
        while (tableSize < count) tableSize <<= 1;
        bucketStart.assign(tableSize + 1, 0);
        items.resize(count);
        for (const Level& l : levels)
            for (uint32_t i : l.members) {
                const Entry& e = entries[i];
                bucketStart[Bucket(CellKey(e.level, e.cell[0], e.cell[1], e.cell[2])) + 1]++;
            }
        for (size_t b = 0; b < tableSize; ++b) bucketStart[b + 1] += bucketStart[b];
        fillCursor.assign(bucketStart.begin(), bucketStart.end() - 1);
        for (const Level& l : levels)
            for (uint32_t i : l.members) {
                const Entry& e = entries[i];
                const uint64_t key = CellKey(e.level, e.cell[0], e.cell[1], e.cell[2]);
                items[fillCursor[Bucket(key)]++] = Item{key, i};
            }
        gridValid = true;
    }

    // Rebuilds the grid when a collider came, went or changed shape since it was built.
    void EnsureGrid() {
        if (gridValid && PhysicsChanges::serial == gridSerial) return;
        gridSerial = PhysicsChanges::serial;
        liveList.clear();
        bool same = gridValid;
        for (uint32_t i = 0; i < entries.size(); ++i) {
            Entry& e = entries[i];
            const bool live = e.c && Active(e.c) && (e.c->UpdateWorldShape(), e.c->shapeValid_);
            if (live != e.inGrid || (live && StampOf(e.c) != e.gridStamp)) same = false;
            if (live) liveList.push_back(i);
        }
        if (same) return;
        for (uint32_t i : liveList) ReadShape(entries[i]);
        BuildGrid(liveList);
    }

    // Calls f(j) for each collider of the cells x, y, z in the given ranges of one level.
    template <class F>
    void ForEachInCells(int level, const int32_t lo[3], const int32_t hi[3], F&& f) const {
        for (int32_t x = lo[0]; x <= hi[0]; ++x)
            for (int32_t y = lo[1]; y <= hi[1]; ++y)
                for (int32_t z = lo[2]; z <= hi[2]; ++z) {
                    const uint64_t key = CellKey(level, x, y, z);
                    const uint32_t b = Bucket(key);
                    for (uint32_t s = bucketStart[b]; s < bucketStart[b + 1]; ++s)
                        if (items[s].cell == key) f(items[s].entry);
                }
    }

    // Calls f(j) for every other collider whose box may overlap collider i's: on each level, the
    // ones centred within that level's largest half extent of i's box; and every loose one.
    template <class F>
    void ForEachCandidate(uint32_t i, F&& f) {
        const Entry& e = entries[i];
        if (e.loose) {
            for (uint32_t j : activeList)
                if (j != i) f(j);
            return;
        }
        for (size_t k = 0; k < levels.size(); ++k) {
            const Level& l = levels[k];
            if (l.members.empty()) continue;
            int32_t lo[3], hi[3];
            int64_t cells = 1;
            for (int a = 0; a < 3; ++a) {
                lo[a] = std::max(l.lo[a], int32_t(std::floor((e.boundsMin[a] - l.extent) / l.cell)));
                hi[a] = std::min(l.hi[a], int32_t(std::floor((e.boundsMax[a] + l.extent) / l.cell)));
                cells *= std::max<int64_t>(0, int64_t(hi[a]) - lo[a] + 1);
            }
            if (cells == 0) continue;
            if (cells > int64_t(l.members.size())) {
                for (uint32_t j : l.members)
                    if (j != i) f(j);
            } else {
                ForEachInCells(int(k), lo, hi, [&](uint32_t j) {
                    if (j != i) f(j);
                });
            }
        }
        for (uint32_t j : looseList)
            if (j != i) f(j);
    }

    // --- trigger contacts ---

    void TestPair(uint32_t i, uint32_t j) {
        const Entry& ea = entries[i];
        const Entry& eb = entries[j];
        if (!ea.trigger && !eb.trigger) return;
        for (int k = 0; k < 3; ++k)
            if (ea.boundsMax[k] < eb.boundsMin[k] || eb.boundsMax[k] < ea.boundsMin[k]) return;
        Vector3 d = ea.center - eb.center;
        float r = ea.radius + eb.radius;
        if (glm::dot(d, d) >= r * r) return;
        Transform* ta = ea.t;
        Transform* tb = eb.t;
        // An object and its own children never trigger each other.
        if (ta == tb || ta->IsChildOf(tb) || tb->IsChildOf(ta)) return;
        if (ea.box && eb.box && !ea.box->OverlapsCurrent(*eb.box)) return;
        newPairs.push_back(Key(i, j));
    }

    // Whether the pair's overlap can have changed this step: pairs inside one moved tree whose
    // poses relative to it stayed keep their state.
    bool NeedsTest(const Entry& a, const Entry& b) const {
        return a.relChanged || b.relChanged || (a.root != b.root && (a.worldChanged || b.worldChanged));
    }

    // Tests i against candidate j unless the pair keeps its state or j tests it itself.
    void Consider(uint32_t i, uint32_t j) {
        const Entry& b = entries[j];
        if (!b.active || !NeedsTest(entries[i], b)) return;
        if (b.scan && j < i) return;
        TestPair(i, j);
    }

    void FindPairs() {
        newPairs.clear();
        // A pair needs a trigger: a scene of solid colliders only (the shape editor's blocks)
        // has none to look for.
        bool anyTrigger = false;
        for (uint32_t i : activeList)
            if (entries[i].trigger) {
                anyTrigger = true;
                break;
            }
        if (!anyTrigger) return;
        // Pairs whose overlap cannot have changed.
        for (uint64_t key : pairs) {
            const Entry& a = entries[uint32_t(key >> 32)];
            const Entry& b = entries[uint32_t(key)];
            if (!a.active || !b.active || NeedsTest(a, b)) continue;
            newPairs.push_back(key);
        }
        // The colliders that look for new overlaps: the changed ones, and the ones that moved
        // with their tree when another tree holds colliders.
        scanList.clear();
        for (uint32_t i : relList)
            if (entries[i].active) scanList.push_back(i);
        if (!movedList.empty()) {
            bool severalTrees = false;
            for (uint32_t i : activeList) severalTrees |= entries[i].root != entries[activeList[0]].root;
            if (severalTrees) scanList.insert(scanList.end(), movedList.begin(), movedList.end());
        }
        for (uint32_t i : scanList) entries[i].scan = true;

        // A few changed colliders test against all; beyond that, the grid finds the candidates.
        const size_t n = activeList.size();
        if (scanList.size() * n <= 16 * n + 1024) {
            for (uint32_t i : scanList)
                for (uint32_t j : activeList)
                    if (j != i) Consider(i, j);
        } else {
            BuildGrid(activeList);
            for (uint32_t i : scanList) ForEachCandidate(i, [&](uint32_t j) { Consider(i, j); });
        }
        for (uint32_t i : scanList) entries[i].scan = false;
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
        // Nothing that decides a contact changed since the last pass: it would find every
        // collider unchanged and the pairs as they are.
        if (PhysicsChanges::serial == detectSerial && pendingFree.empty()) return;
        detectSerial = PhysicsChanges::serial;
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
                e.c->UpdateWorldShape();
                // The shape's own version, not UpdateWorldShape's answer: a ray cast between
                // steps may have brought the shape up to date already.
                const uint64_t stamp = StampOf(e.c);
                shapeChanged = stamp != e.stamp;
                e.stamp = stamp;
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
            // A collider turned into a trigger (or back) looks for its overlaps afresh.
            const bool triggerChanged = act && e.active && bool(e.c->isTrigger) != e.trigger;
            if (act && (shapeChanged || e.t == nullptr)) ReadShape(e);
            if (act) e.trigger = e.c->isTrigger;
            e.relChanged = act != e.active || (act && (root != e.root || sig != e.sig || triggerChanged));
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
            FindPairs();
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

    // --- ray casts ---

    bool Castable(const Collider* c, int layerMask, bool hitTriggers) const {
        if (!c || !Active(c) || (!hitTriggers && c->isTrigger)) return false;
        return (uint32_t(layerMask) & (1u << uint32_t(c->layer()))) != 0;
    }

    // Calls visit(entry) for every collider whose box the ray may meet within [0, maxDistance],
    // each once: the loose ones, then level by level the colliders centred next to the cells
    // the ray passes, from the origin on. visit returns the distance beyond which nothing more
    // is wanted. False when the grid does not suit the ray (a walk through too many empty
    // cells); then nothing was visited.
    template <class F>
    bool WalkRay(const Vector3& origin, const Vector3& dir, float maxDistance, F&& visit) {
        EnsureGrid();
        ++rayMark;
        int64_t walk = 0;
        for (const Level& l : levels) {
            if (l.members.empty()) continue;
            int64_t span = 0;
            for (int a = 0; a < 3; ++a) span += int64_t(l.hi[a]) - l.lo[a] + 3;
            walk += span * 27;
        }
        // A step of the walk looks up 27 cells, about the work of testing four colliders.
        if (walk > 16 * int64_t(items.size()) + 4096) return false;

        float limit = maxDistance;
        for (uint32_t j : looseList) {
            entries[j].rayMark = rayMark;
            limit = std::min(limit, visit(j));
        }
        for (size_t k = 0; k < levels.size(); ++k) {
            const Level& l = levels[k];
            if (l.members.empty()) continue;
            // A collider of this level reaches at most one cell beyond the one holding its
            // centre, so the walk covers the level's cells and one more all round.
            const int32_t reach = int32_t(std::ceil(l.extent / l.cell));
            int32_t lo[3], hi[3];
            float t0 = 0, t1 = limit;
            for (int a = 0; a < 3; ++a) {
                lo[a] = l.lo[a] - reach;
                hi[a] = l.hi[a] + reach;
                const float wlo = float(lo[a]) * l.cell, whi = float(hi[a] + 1) * l.cell;
                if (std::fabs(dir[a]) < 1e-12f) {
                    if (origin[a] < wlo || origin[a] > whi) t1 = -1;
                    continue;
                }
                float ta = (wlo - origin[a]) / dir[a], tb = (whi - origin[a]) / dir[a];
                if (ta > tb) std::swap(ta, tb);
                t0 = std::max(t0, ta);
                t1 = std::min(t1, tb);
            }
            if (!(t0 <= t1)) continue;
            int32_t cell[3], step[3];
            float tMax[3], tDelta[3];
            const Vector3 start = origin + dir * t0;
            for (int a = 0; a < 3; ++a) {
                cell[a] = std::clamp(int32_t(std::floor(start[a] / l.cell)), lo[a], hi[a]);
                if (std::fabs(dir[a]) < 1e-12f) {
                    step[a] = 0;
                    tMax[a] = tDelta[a] = std::numeric_limits<float>::infinity();
                    continue;
                }
                step[a] = dir[a] > 0 ? 1 : -1;
                const float boundary = float(cell[a] + (step[a] > 0 ? 1 : 0)) * l.cell;
                tMax[a] = (boundary - origin[a]) / dir[a];
                tDelta[a] = l.cell / std::fabs(dir[a]);
            }
            for (;;) {
                int32_t nlo[3], nhi[3];
                for (int a = 0; a < 3; ++a) nlo[a] = cell[a] - reach, nhi[a] = cell[a] + reach;
                ForEachInCells(int(k), nlo, nhi, [&](uint32_t j) {
                    Entry& e = entries[j];
                    if (e.rayMark == rayMark) return;
                    e.rayMark = rayMark;
                    limit = std::min(limit, visit(j));
                });
                const int a = tMax[0] < tMax[1] ? (tMax[0] < tMax[2] ? 0 : 2) : (tMax[1] < tMax[2] ? 1 : 2);
                // Every hit nearer than the cell's far side lies next to a cell walked so far.
                if (tMax[a] > limit || tMax[a] > t1) break;
                cell[a] += step[a];
                if (cell[a] < lo[a] || cell[a] > hi[a]) break;
                tMax[a] += tDelta[a];
            }
        }
        return true;
    }

    bool Raycast(const Ray& ray, float maxDistance, int layerMask, RaycastHit& hit, bool hitTriggers) {
        bool found = false;
        float best = maxDistance;
        uint32_t bestEntry = 0;
        RaycastHit tmp;
        // Nearest first; of equal distances the earliest registered collider wins.
        auto visit = [&](uint32_t j) {
            Collider* c = entries[j].c;
            if (Castable(c, layerMask, hitTriggers) && c->Raycast(ray, best, tmp) &&
                (!found || tmp.distance < best || (tmp.distance == best && j < bestEntry))) {
                best = tmp.distance;
                bestEntry = j;
                hit = tmp;
                found = true;
            }
            return found ? best : maxDistance;
        };
        const Vector3 dir = math::Normalized(ray.direction);
        if (dir == Vector3(0.f)) return false;
        if (!WalkRay(ray.origin, dir, maxDistance, visit))
            for (uint32_t j = 0; j < entries.size(); ++j) visit(j);
        return found;
    }

    std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, int layerMask, bool hitTriggers) {
        std::vector<std::pair<uint32_t, RaycastHit>> found;
        RaycastHit tmp;
        auto visit = [&](uint32_t j) {
            Collider* c = entries[j].c;
            if (Castable(c, layerMask, hitTriggers) && c->Raycast(ray, maxDistance, tmp))
                found.emplace_back(j, tmp);
            return maxDistance;
        };
        const Vector3 dir = math::Normalized(ray.direction);
        if (dir == Vector3(0.f)) return {};
        if (!WalkRay(ray.origin, dir, maxDistance, visit))
            for (uint32_t j = 0; j < entries.size(); ++j) visit(j);
        std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
            return a.second.distance != b.second.distance ? a.second.distance < b.second.distance
                                                          : a.first < b.first;
        });
        std::vector<RaycastHit> out;
        out.reserve(found.size());
        for (auto& f : found) out.push_back(f.second);
        return out;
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
    impl_->entries[idx].box = dynamic_cast<BoxCollider*>(c);
    c->physicsIndex_ = int32_t(idx);
    impl_->gridValid = false;
    ++c->transform()->colliders_;
    PhysicsChanges::Note();
}

void PhysicsScene::RemoveCollider(Collider* c) {
    if (c->physicsIndex_ < 0 || size_t(c->physicsIndex_) >= impl_->entries.size()) return;
    auto& e = impl_->entries[size_t(c->physicsIndex_)];
    if (e.c != c) return;
    e.c = nullptr;
    e.box = nullptr;
    // The slot is reused only after the next detection has dropped its pairs.
    impl_->pendingFree.push_back(uint32_t(c->physicsIndex_));
    c->physicsIndex_ = -1;
    impl_->gridValid = false;
    if (Transform* t = c->transform(); t && t->colliders_ > 0) --t->colliders_;
    PhysicsChanges::Note();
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
    return impl_->Raycast(ray, maxDistance, layerMask, hit, hitTriggers);
}

std::vector<RaycastHit> PhysicsScene::RaycastAll(const Ray& ray, float maxDistance, int layerMask,
                                                 bool hitTriggers) {
    return impl_->RaycastAll(ray, maxDistance, layerMask, hitTriggers);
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
