/*
 * Turns elapsed time into eased progress and writes it to transforms or float setters. The
 * factories ask the current World's TweenManager for a record and return a handle that holds just
 * its id, so a handle looks its record up again on each use and finds nothing once the tween has
 * ended. Update waits out the delay, lets Begin capture the start value, then calls Apply until
 * the duration is reached. Ended records leave the id map at once but stay in memory until the
 * sweep after Update's loop, so callbacks can kill tweens during the walk.
 */
#include "platform/engine/tween.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/tween_manager.h"
#include "platform/engine/world.h"

namespace quillow {

// Clamps t first, so input outside 0 to 1 gives the value at the nearer end. The InOut curves use
// one formula below 0.5 and its mirror above: InOutQuad gives 0.125 at 0.25 and 0.875 at 0.75.
float EaseValue(Ease ease, float t) {
    using std::pow;
    constexpr float c1 = 1.70158f, c2 = c1 * 1.525f, c3 = c1 + 1.f;
    constexpr float pi = math::kPi;
    t = math::Clamp01(t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1.f - (1.f - t) * (1.f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.f * t * t : 1.f - pow(-2.f * t + 2.f, 2.f) / 2.f;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic:
            return 1.f - pow(1.f - t, 3.f);
        case Ease::InOutCubic:
            return t < 0.5f ? 4.f * t * t * t : 1.f - pow(-2.f * t + 2.f, 3.f) / 2.f;
        case Ease::InSine:
            return 1.f - std::cos(t * pi / 2.f);
        case Ease::OutSine:
            return std::sin(t * pi / 2.f);
        case Ease::InOutSine:
            return -(std::cos(pi * t) - 1.f) / 2.f;
        case Ease::InExpo:
            // 2^-10 is about 0.001, not 0, so t = 0 needs its own case; OutExpo has the same gap
            // at t = 1.
            return t == 0.f ? 0.f : pow(2.f, 10.f * t - 10.f);
        case Ease::OutExpo:
            return t == 1.f ? 1.f : 1.f - pow(2.f, -10.f * t);
        case Ease::InOutExpo:
            if (t == 0.f || t == 1.f) return t;
            return t < 0.5f ? pow(2.f, 20.f * t - 10.f) / 2.f : (2.f - pow(2.f, -20.f * t + 10.f)) / 2.f;
        case Ease::InBack:
            // Dips below 0 before it rises: at t = 0.2 it is 2.70158 * 0.008 - 1.70158 * 0.04,
            // about -0.046. It ends on 1 because c3 - c1 is 1.
            return c3 * t * t * t - c1 * t * t;
        case Ease::OutBack:
            return 1.f + c3 * pow(t - 1.f, 3.f) + c1 * pow(t - 1.f, 2.f);
        case Ease::InOutBack:
            return t < 0.5f ? (pow(2.f * t, 2.f) * ((c2 + 1.f) * 2.f * t - c2)) / 2.f
                            : (pow(2.f * t - 2.f, 2.f) * ((c2 + 1.f) * (t * 2.f - 2.f) + c2) + 2.f) / 2.f;
        case Ease::OutBounce: {
            // n1 is d1 squared (2.75 * 2.75 = 7.5625), so the first arc reaches 1 at t = 1 / 2.75.
            // Changing one without the other breaks the joins.
            constexpr float n1 = 7.5625f, d1 = 2.75f;
            if (t < 1.f / d1) return n1 * t * t;
            if (t < 2.f / d1) {
                // Moves t to the middle of this arc. Its edges are then 0.5 / 2.75 away and give
                // 0.25 + 0.75 = 1, so the arcs meet at 1. The next two do the same with 0.0625 +
                // 0.9375 and 0.015625 + 0.984375.
                t -= 1.5f / d1;
                return n1 * t * t + 0.75f;
            }
            if (t < 2.5f / d1) {
                t -= 2.25f / d1;
                return n1 * t * t + 0.9375f;
            }
            t -= 2.625f / d1;
            return n1 * t * t + 0.984375f;
        }
        case Ease::OutElastic: {
            constexpr float c4 = 2.f * pi / 3.f;
            // At t = 1 the formula would give about 1.0005, so both ends are returned as they are.
            if (t == 0.f || t == 1.f) return t;
            // The sine repeats every 0.3 of t while the power of two fades it out. At t = 0.15 the
            // sine is 1 and the result 1 + 2^-1.5, about 1.35.
            return pow(2.f, -10.f * t) * std::sin((t * 10.f - 0.75f) * c4) + 1.f;
        }
    }
    return t;
}

// --- manager ---

static GameObject* OwnerObject(Object* o) {
    // A component stands for its GameObject, so a tween made with a component as owner is also
    // found through the object itself.
    if (!o) return nullptr;
    if (auto* g = dynamic_cast<GameObject*>(o)) return g;
    if (auto* c = dynamic_cast<Component*>(o)) return c->gameObject();
    return nullptr;
}

// Registers the record before the caller fills in the end value, which works because Update passes
// over records made in the current frame. The pointer stays good when the vector grows, but not
// past the sweep or Clear that frees the record.
TweenManager::Record* TweenManager::Create(Kind kind, Object* owner, Transform* transform, float duration) {
    auto r = std::make_unique<Record>();
    r->id = nextId_++;
    r->kind = kind;
    if (GameObject* g = OwnerObject(owner)) {
        r->target = g;
        // Once the object is destroyed its reference reads null; this flag still tells a tween
        // that lost its target from one that never had one.
        r->hasTarget = true;
    }
    r->transform = transform;
    r->duration = duration;
    r->createdFrame = Time::frameCount();
    Record* raw = r.get();
    records_.push_back(std::move(r));
    byId_[raw->id] = raw;
    return raw;
}

TweenManager::Record* TweenManager::Find(uint64_t id) {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

// Reads the start value now rather than at creation, so a delayed tween goes on from wherever the
// object is when the delay ends. The transform kinds need a transform that still exists.
void TweenManager::Begin(Record& r) {
    r.started = true;
    Transform* t = r.transform.get();
    switch (r.kind) {
        case Kind::Move:
            r.from = t->position();
            break;
        case Kind::LocalMove:
            r.from = t->localPosition();
            break;
        case Kind::Rotate:
            r.qFrom = t->rotation();
            break;
        case Kind::LocalRotate:
            r.qFrom = t->localRotation();
            break;
        case Kind::Scale:
            r.from = t->localScale();
            break;
        case Kind::Float:
            if (r.fromGetter && r.getter) r.fFrom = r.getter();
            break;
    }
}

// e may lie outside 0 to 1: OutBack gives about 1.088 at t = 0.5, so the value passes its goal
// before it settles.
void TweenManager::Apply(Record& r, float e) {
    Transform* t = r.transform.get();
    switch (r.kind) {
        case Kind::Move:
            t->SetPosition(math::LerpUnclamped(r.from, r.to, e));
            break;
        case Kind::LocalMove:
            t->SetLocalPosition(math::LerpUnclamped(r.from, r.to, e));
            break;
        case Kind::Rotate:
            t->SetRotation(glm::slerp(r.qFrom, r.qTo, e));
            break;
        case Kind::LocalRotate:
            t->SetLocalRotation(glm::slerp(r.qFrom, r.qTo, e));
            break;
        case Kind::Scale:
            t->SetLocalScale(math::LerpUnclamped(r.from, r.to, e));
            break;
        case Kind::Float:
            if (r.setter) r.setter(math::LerpUnclamped(r.fFrom, r.fTo, e));
            break;
    }
}

// Takes the record out of the map before the completion call, so code inside that call finds the
// tween inactive and cannot end it a second time.
void TweenManager::Complete(Record& r) {
    r.dead = true;
    anyDead_ = true;
    byId_.erase(r.id);
    if (r.onComplete) {
        auto fn = std::move(r.onComplete);
        r.onComplete = nullptr;
        try {
            fn();
        } catch (const std::exception& e) {
            LogError(std::string("Tween completion call failed: ") + e.what());
        }
    }
}

// Without complete the value stays where it is and the completion call is dropped. With complete
// the call runs even if the target is gone or applying the end value failed. Null or dead records
// are ignored.
void TweenManager::Kill(Record* r, bool complete) {
    if (!r || r->dead) return;
    if (complete) {
        bool targetAlive = (!r->hasTarget || r->target) && (r->kind == Kind::Float || r->transform);
        if (targetAlive) {
            try {
                // A tween killed during its delay has not captured a start value yet.
                if (!r->started) Begin(*r);
                Apply(*r, 1.f);
            } catch (const std::exception& e) {
                LogError(std::string("Tween failed: ") + e.what());
            }
        }
        Complete(*r);
        return;
    }
    r->dead = true;
    anyDead_ = true;
    byId_.erase(r->id);
}

int TweenManager::KillTarget(GameObject* go, bool complete) {
    if (!go) return 0;
    int n = 0;
    // Goes by index because a completion call can create tweens, and the growing vector would
    // invalidate an iterator.
    for (size_t i = 0; i < records_.size(); ++i) {
        Record* r = records_[i].get();
        if (!r->dead && r->hasTarget && r->target.get() == go) {
            Kill(r, complete);
            ++n;
        }
    }
    return n;
}

bool TweenManager::IsTweening(GameObject* go) const {
    for (auto& r : records_)
        if (!r->dead && r->hasTarget && r->target.get() == go) return true;
    return false;
}

void TweenManager::Update(float dt, float unscaledDt) {
    const int frame = Time::frameCount();
    for (size_t i = 0; i < records_.size(); ++i) {
        Record* r = records_[i].get();
        // The loop also reaches records that callbacks add during this walk; the frame check
        // leaves them for the next frame.
        if (r->dead || r->createdFrame == frame) continue;
        // The target is gone, or goes at the end of this frame: stop without a word and
        // without the completion call.
        GameObject* target = r->target.get();
        if ((r->hasTarget && (!target || target->destroyPending())) ||
            (r->kind != Kind::Float && !r->transform)) {
            Kill(r, false);
            continue;
        }
        float step = r->unscaled ? unscaledDt : dt;
        try {
            if (!r->started) {
                r->delay -= step;
                if (r->delay > 0) continue;
                // Time beyond the delay counts toward the tween. With a delay of 0.1 s and steps
                // of 0.06 s, 0.04 s is left after the first step, and the second starts the tween
                // with 0.02 s elapsed.
                step = -r->delay;
                r->delay = 0;
                Begin(*r);
            }
            r->elapsed += step;
            // A duration of 0 or less ends in the first step and is never divided by.
            float t = r->duration <= 0 ? 1.f : std::min(1.f, r->elapsed / r->duration);
            // The last frame passes exactly 1 instead of the curve's result, so rounding cannot
            // leave the value off its end.
            Apply(*r, t >= 1.f ? 1.f : EaseValue(r->ease, t));
            if (t >= 1.f) Complete(*r);
        } catch (const std::exception& e) {
            LogError(std::string("Tween failed: ") + e.what());
            Kill(r, false);
        }
    }
    if (anyDead_) {
        anyDead_ = false;
        records_.erase(
            std::remove_if(records_.begin(), records_.end(), [](const auto& r) { return r->dead; }),
            records_.end());
    }
}

// Runs no completion calls. nextId_ keeps counting, so an old handle cannot match a tween this
// manager makes later.
void TweenManager::Clear() {
    records_.clear();
    byId_.clear();
}

// --- handles and factories ---

static TweenManager* Manager() {
    World* w = World::Current();
    return w ? &w->tweens() : nullptr;
}

// Gives nullptr for id 0 and when no World exists, which lets setters chained onto a failed
// factory call do nothing.
static TweenManager::Record* FindRecord(uint64_t id) {
    TweenManager* m = Manager();
    return m && id ? m->Find(id) : nullptr;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* r = FindRecord(id_)) r->ease = ease;
    return *this;
}
Tween& Tween::SetDelay(float seconds) {
    // Has an effect only before the tween starts, as Update does not read the delay afterwards.
    if (auto* r = FindRecord(id_)) r->delay = std::max(0.f, seconds);
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
    if (auto* r = FindRecord(id_)) r->onComplete = std::move(fn);
    return *this;
}
Tween& Tween::SetUnscaled(bool unscaled) {
    if (auto* r = FindRecord(id_)) r->unscaled = unscaled;
    return *this;
}
void Tween::Kill(bool complete) {
    if (auto* r = FindRecord(id_)) Manager()->Kill(r, complete);
}
bool Tween::IsActive() const {
    return FindRecord(id_) != nullptr;
}

// Ties the tween to the transform's GameObject, so it ends with that object. On failure the handle
// is empty and the factories skip setting the end value.
static Tween MakeTransformTween(TweenManager::Kind kind, Transform* target, float duration,
                                const char* what) {
    TweenManager* m = Manager();
    if (!m || !target) {
        LogError(std::string("Tween::") + what + ": no target transform");
        return Tween();
    }
    return Tween::FromRecord(m->Create(kind, target->gameObject(), target, duration)->id);
}

Tween Tween::FromRecord(uint64_t id) {
    return Tween(id);
}

Tween Tween::Move(Transform* target, const Vector3& endValue, float duration) {
    Tween t = MakeTransformTween(TweenManager::Kind::Move, target, duration, "Move");
    if (auto* r = FindRecord(t.id_)) r->to = endValue;
    return t;
}
Tween Tween::LocalMove(Transform* target, const Vector3& endValue, float duration) {
    Tween t = MakeTransformTween(TweenManager::Kind::LocalMove, target, duration, "LocalMove");
    if (auto* r = FindRecord(t.id_)) r->to = endValue;
    return t;
}
Tween Tween::Rotate(Transform* target, const Vector3& endEuler, float duration) {
    return RotateQuaternion(target, math::Euler(endEuler), duration);
}
Tween Tween::LocalRotate(Transform* target, const Vector3& endEuler, float duration) {
    return LocalRotateQuaternion(target, math::Euler(endEuler), duration);
}
Tween Tween::RotateQuaternion(Transform* target, const Quaternion& endValue, float duration) {
    Tween t = MakeTransformTween(TweenManager::Kind::Rotate, target, duration, "Rotate");
    // slerp needs unit quaternions, so the caller's value is brought to length 1 first.
    if (auto* r = FindRecord(t.id_)) r->qTo = glm::normalize(endValue);
    return t;
}
Tween Tween::LocalRotateQuaternion(Transform* target, const Quaternion& endValue, float duration) {
    Tween t = MakeTransformTween(TweenManager::Kind::LocalRotate, target, duration, "LocalRotate");
    if (auto* r = FindRecord(t.id_)) r->qTo = glm::normalize(endValue);
    return t;
}
Tween Tween::Scale(Transform* target, const Vector3& endValue, float duration) {
    Tween t = MakeTransformTween(TweenManager::Kind::Scale, target, duration, "Scale");
    if (auto* r = FindRecord(t.id_)) r->to = endValue;
    return t;
}
Tween Tween::Scale(Transform* target, float endValue, float duration) {
    return Scale(target, Vector3(endValue), duration);
}

Tween Tween::To(Object* owner, float from, float to, float duration, std::function<void(float)> setter) {
    TweenManager* m = Manager();
    if (!m) {
        LogError("Tween::To: no World exists");
        return Tween();
    }
    auto* r = m->Create(TweenManager::Kind::Float, owner, nullptr, duration);
    r->fFrom = from;
    r->fTo = to;
    r->setter = std::move(setter);
    return Tween(r->id);
}

Tween Tween::To(Object* owner, std::function<float()> getter, std::function<void(float)> setter, float to,
                float duration) {
    // The 0 is a placeholder that Begin replaces with the getter's value, read once.
    Tween t = To(owner, 0.f, to, duration, std::move(setter));
    if (auto* r = FindRecord(t.id_)) {
        r->fromGetter = true;
        r->getter = std::move(getter);
    }
    return t;
}

int Tween::Kill(Object* obj, bool complete) {
    TweenManager* m = Manager();
    return m ? m->KillTarget(OwnerObject(obj), complete) : 0;
}

bool Tween::IsTweening(Object* obj) {
    TweenManager* m = Manager();
    return m && m->IsTweening(OwnerObject(obj));
}

int Tween::ActiveCount() {
    TweenManager* m = Manager();
    return m ? m->activeCount() : 0;
}

}  // namespace quillow
