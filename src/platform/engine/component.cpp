/*
 * Forwards a component's toggles and routine calls to the World of its object. Lookups without an
 * object give null, an empty name or false, while a toggle still changes the flag. The base frame
 * callbacks record that they ran, which marks them as not overridden.
 */
#include "platform/engine/component.h"

#include "platform/engine/coroutine_scheduler.h"
#include "platform/engine/log.h"
#include "platform/engine/physics.h"
#include "platform/engine/transform.h"
#include "platform/engine/world.h"

namespace quillow {

namespace {
// Separate bits, so they combine: a class overriding only Update ends at 2 | 4 = 6.
constexpr uint8_t kSkipUpdate = 1, kSkipFixedUpdate = 2, kSkipLateUpdate = 4;
}

Component::~Component() = default;

Transform* Component::transform() const {
    return gameObject_ ? gameObject_->transform() : nullptr;
}

const std::string& Component::name() const {
    // Static because the caller gets a reference, which must outlive this call.
    static const std::string empty;
    return gameObject_ ? gameObject_->name : empty;
}

bool Component::CompareTag(const std::string& tag) const {
    return gameObject_ && gameObject_->tag == tag;
}

void Component::SetEnabled(bool value) {
    if (isTransform_ || enabled_ == value) return;
    // Set before the refresh, so isActiveAndEnabled already answers with the new value there.
    enabled_ = value;
    PhysicsChanges::Note();  // the component may be a collider
    if (gameObject_ && gameObject_->world()) gameObject_->world()->RefreshComponent(this);
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && awakeCalled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::Update() {
    // An override that calls this base version sets the bit too.
    skipCallbacks_ |= kSkipUpdate;
}
void Component::FixedUpdate() {
    skipCallbacks_ |= kSkipFixedUpdate;
}
void Component::LateUpdate() {
    skipCallbacks_ |= kSkipLateUpdate;
}

CoroutineHandle Component::StartCoroutine(Coroutine routine) {
    if (!routine.valid()) return {};
    if (destroyPending_ || !gameObject_ || !gameObject_->activeInHierarchy() || !gameObject_->world()) {
        LogWarning("Coroutine couldn't be started because the game object '" + name() + "' is inactive");
        return {};
    }
    return gameObject_->world()->coroutines().Start(this, std::move(routine));
}

void Component::StopCoroutine(CoroutineHandle handle) {
    // Only a zero id fails valid(), so the handle of an ended routine still reaches Stop.
    if (!handle.valid() || !gameObject_ || !gameObject_->world()) return;
    gameObject_->world()->coroutines().Stop(handle.id());
}

void Component::StopAllCoroutines() {
    if (routineCount_ == 0 || !gameObject_ || !gameObject_->world()) return;
    gameObject_->world()->coroutines().StopOwnedBy(this);
}

}  // namespace quillow
