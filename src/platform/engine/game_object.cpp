/*
 * Ties an object's own state to the World that holds it. Creation and lookup go through
 * World::Current(), while layer, active flag and component list are changed here first and the
 * world, if one is set, is then told so that it can act on the new state.
 */
#include "platform/engine/game_object.h"

#include "platform/engine/log.h"
#include "platform/engine/world.h"

namespace quillow {

GameObject* GameObject::Create(std::string name, Transform* parent) {
    World* w = World::Current();
    if (!w) {
        LogError("GameObject::Create(\"" + name + "\"): no World exists");
        return nullptr;
    }
    return w->CreateGameObject(std::move(name), parent);
}

GameObject* GameObject::Find(std::string_view name) {
    World* w = World::Current();
    if (!w) return nullptr;
    // Children are pushed last to first, so the first child is popped first and matches come in
    // hierarchy order. An inactive or dying object is dropped before its children are pushed,
    // which skips its whole subtree.
    for (GameObject* root : w->RootObjects()) {
        // Depth first over active objects only.
        std::vector<GameObject*> stack{root};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            if (!g->activeInHierarchy_ || g->destroyPending()) continue;
            if (g->name == name) return g;
            for (int i = g->ChildCount() - 1; i >= 0; --i) stack.push_back(g->ChildObject(i));
        }
    }
    return nullptr;
}

// std::vector promises no destruction order for its elements, hence the explicit pops.
GameObject::~GameObject() {
    // Components go first, newest first; the Transform (entry 0) last.
    while (!components_.empty()) components_.pop_back();
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        LogError("GameObject '" + name + "': layer " + std::to_string(layer) + " is outside 0..31");
        return;
    }
    layer_ = layer;
}

void GameObject::SetActive(bool value) {
    // Compares the object's own flag, not activeInHierarchy_, which stays untouched here.
    if (activeSelf_ == value) return;
    activeSelf_ = value;
    if (world_) world_->PropagateActive(this);
}

void GameObject::AttachComponent(std::unique_ptr<Component> c, std::type_index exact, std::type_index extra) {
    Component* raw = c.get();
    // The back pointer and list entry must exist before the world hears of the component.
    raw->gameObject_ = this;
    components_.push_back(std::move(c));
    if (world_) world_->OnComponentAdded(raw, exact, extra);
}

int GameObject::ChildCount() const {
    return transform_->childCount();
}
GameObject* GameObject::ChildObject(int i) const {
    return transform_->GetChild(i)->gameObject();
}
GameObject* GameObject::ParentObject() const {
    Transform* p = transform_->parent();
    return p ? p->gameObject() : nullptr;
}

}  // namespace quillow
