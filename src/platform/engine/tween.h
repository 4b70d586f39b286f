// Tweens: animate a transform's position, rotation or scale, or any float, to a value over a
// time with an easing, an optional delay and a completion call. The World advances them each
// frame after the routines. The start value is taken when the tween starts (after its delay).
// A tween whose target object is destroyed stops silently (no completion call).
//
//   Tween::LocalMove(transform(), {-800, 0, 0}, 0.2f).OnComplete([this] { Hide(); });
#pragma once
#include <cstdint>
#include <functional>

#include "platform/engine/math.h"

namespace quillow {

class Object;
class Transform;

enum class Ease {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    OutBounce,
    OutElastic,
};
constexpr Ease kDefaultEase = Ease::OutExpo;
// Eased progress for t in [0, 1]; 0 at 0 and 1 at 1 (back and elastic overshoot between).
float EaseValue(Ease ease, float t);

// Handle to a running tween. Its setters chain; on a finished tween they do nothing.
class Tween {
public:
    Tween() = default;

    Tween& SetEase(Ease ease);
    Tween& SetDelay(float seconds);
    Tween& OnComplete(std::function<void()> fn);
    // Runs on unscaled time (keeps going while timeScale is 0).
    Tween& SetUnscaled(bool unscaled = true);
    // Stops it; with complete, jumps to the end value and runs the completion call.
    void Kill(bool complete = false);
    bool IsActive() const;

    // World position.
    static Tween Move(Transform* target, const Vector3& endValue, float duration);
    static Tween LocalMove(Transform* target, const Vector3& endValue, float duration);
    // World / local rotation to Euler angles (degrees) or a quaternion, along the shortest arc.
    static Tween Rotate(Transform* target, const Vector3& endEuler, float duration);
    static Tween LocalRotate(Transform* target, const Vector3& endEuler, float duration);
    static Tween RotateQuaternion(Transform* target, const Quaternion& endValue, float duration);
    static Tween LocalRotateQuaternion(Transform* target, const Quaternion& endValue, float duration);
    static Tween Scale(Transform* target, const Vector3& endValue, float duration);
    static Tween Scale(Transform* target, float endValue, float duration);
    // A float from a start to an end value, fed to setter every frame. owner (a GameObject or
    // a component; nullptr for none) ties it to an object for Kill(owner) and destruction.
    static Tween To(Object* owner, float from, float to, float duration, std::function<void(float)> setter);
    // A float read from getter when the tween starts.
    static Tween To(Object* owner, std::function<float()> getter, std::function<void(float)> setter, float to,
                    float duration);

    // Stops every tween whose target is obj's GameObject (obj may be the object, its
    // transform or one of its components). Returns how many were stopped.
    static int Kill(Object* obj, bool complete = false);
    static bool IsTweening(Object* obj);
    static int ActiveCount();

    uint64_t id() const { return id_; }

    // Internal: the handle of a tween record.
    static Tween FromRecord(uint64_t id);

private:
    friend class TweenManager;
    explicit Tween(uint64_t id) : id_(id) {}
    uint64_t id_ = 0;
};

}  // namespace quillow
