// TweenManager: the World's running tweens, advanced once per frame after the routines.
// Engine-internal: game code uses the Tween factories and handles.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/engine/game_object.h"
#include "platform/engine/math.h"
#include "platform/engine/object.h"
#include "platform/engine/tween.h"

namespace quillow {

// Owns the records and finds them by id for the handles. Killing a tween only marks its record;
// the memory goes in Update's sweep or in Clear.
class TweenManager {
public:
    enum class Kind { Move, LocalMove, Rotate, LocalRotate, Scale, Float };

    struct Record {
        uint64_t id = 0;
        Kind kind = Kind::Float;
        ObjectRef<GameObject> target;
        ObjectRef<Transform> transform;
        bool hasTarget = false;
        Vector3 from{0.f}, to{0.f};
        // w comes first in this constructor, so both start as the identity rotation.
        Quaternion qFrom{1.f, 0.f, 0.f, 0.f}, qTo{1.f, 0.f, 0.f, 0.f};
        float fFrom = 0, fTo = 0;
        // Tells Begin to replace fFrom with the getter's result.
        bool fromGetter = false;
        std::function<float()> getter;
        std::function<void(float)> setter;
        std::function<void()> onComplete;
        // In seconds; delay runs down to 0 before elapsed starts to grow.
        float duration = 0, delay = 0, elapsed = 0;
        Ease ease = kDefaultEase;
        bool unscaled = false;
        bool started = false;
        bool dead = false;
        int createdFrame = 0;
    };

    Record* Create(Kind kind, Object* owner, Transform* transform, float duration);
    Record* Find(uint64_t id);
    void Kill(Record* r, bool complete);
    int KillTarget(GameObject* go, bool complete);
    bool IsTweening(GameObject* go) const;
    int activeCount() const { return int(byId_.size()); }
    void Update(float dt, float unscaledDt);
    void Clear();

private:
    void Begin(Record& r);
    void Apply(Record& r, float eased);
    void Complete(Record& r);
    std::vector<std::unique_ptr<Record>> records_;
    // Holds live tweens, those in their delay included, so activeCount reads its size; records_
    // may still contain dead ones.
    std::unordered_map<uint64_t, Record*> byId_;
    // Starts at 1 because 0 marks an empty handle.
    uint64_t nextId_ = 1;
    // Lets Update skip the sweep when nothing has ended.
    bool anyDead_ = false;
};

}  // namespace quillow
