// GameObject: a named node of the scene with a tag, a layer, an active flag, a Transform and a
// list of components. Owned by its World (create with GameObject::Create or Instantiate, free
// with Destroy); its components are owned by it.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/engine/object.h"

namespace quillow {

class Component;
class Transform;
class World;

// A component class may name a registry type (`using RegistryType = Renderer;`); subclasses
// inherit it, so World::ForEachActive<Renderer> also sees every subclass.
template <class T>
concept HasRegistryType = requires {
    typename T::RegistryType;
};

class GameObject final : public Object {
public:
    // Creates an active object under parent (nullptr: a root) in the current World.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    // First object active in the hierarchy with this name, or nullptr.
    static GameObject* Find(std::string_view name);

    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    bool CompareTag(std::string_view t) const { return tag == t; }

    int layer() const { return layer_; }
    void SetLayer(int layer);  // 0..31; outside values are refused with a logged error

    Transform* transform() const { return transform_; }
    World* world() const { return world_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    // Deactivating calls OnDisable on the object's and its children's enabled components and
    // stops their routines; activating calls Awake (first time) and OnEnable.
    void SetActive(bool value);

    // Adds a component. Outside a BuildScope its Awake and OnEnable run at once when the
    // object is active; inside one they run when the outermost scope closes.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component");
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = owned.get();
        std::type_index extra = typeid(void);
        if constexpr (HasRegistryType<T>) extra = typeid(typename T::RegistryType);
        AttachComponent(std::move(owned), typeid(T), extra);
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    // Depth first, this object first; inactive objects are skipped unless includeInactive.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        GetComponentsInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const;
    // This object first, then its ancestors.
    template <class T>
    T* GetComponentInParent() const;

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class World;
    friend class Transform;
    friend class Component;
    GameObject() = default;
    void AttachComponent(std::unique_ptr<Component> c, std::type_index exact, std::type_index extra);
    int ChildCount() const;
    GameObject* ChildObject(int i) const;
    GameObject* ParentObject() const;

    World* world_ = nullptr;
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    int32_t worldIndex_ = -1;
    bool freeing_ = false;
};

}  // namespace quillow

namespace quillow {

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (int i = 0, n = ChildCount(); i < n; ++i)
        if (T* t = ChildObject(i)->template GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
void GameObject::GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (int i = 0, n = ChildCount(); i < n; ++i)
        ChildObject(i)->GetComponentsInChildren(out, includeInactive);
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const GameObject* g = this; g; g = g->ParentObject())
        if (T* c = g->template GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace quillow

// Most users of GameObject also reach its components and Transform.
#include "platform/engine/component.h"
#include "platform/engine/transform.h"
