// Base of everything the World owns (game objects and components) and ObjectRef<T>, the safe
// weak reference that code keeps across frames. Every object takes a slot in a global table;
// a slot's generation changes when its object is freed, so a stale reference reads as null.
#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace quillow {

// Thrown when code calls through an ObjectRef whose object has been destroyed. The World
// catches it around every callback, logs it and carries on with the next one.
class MissingReferenceException : public std::runtime_error {
public:
    explicit MissingReferenceException(const std::string& what) : std::runtime_error(what) {}
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    uint32_t slotIndex() const { return slot_; }
    uint32_t slotGeneration() const { return generation_; }
    // True once Destroy was called (the object lives until the end of the frame).
    bool destroyPending() const { return destroyPending_; }

    // Looks up a live object by slot; nullptr when the slot was freed or reused.
    static Object* Resolve(uint32_t slot, uint32_t generation);

protected:
    bool destroyPending_ = false;
    friend class World;
    friend class GameObject;

private:
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;
};

// Weak reference to an Object (or subclass) that survives its target: get() answers nullptr
// once the object is freed, and -> / * throw MissingReferenceException instead of crashing.
template <class T>
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(std::nullptr_t) {}
    ObjectRef(T* obj) { Reset(obj); }  // implicit: a field can be assigned a raw pointer
    template <class U>
    ObjectRef(const ObjectRef<U>& other) {
        Reset(other.get());
    }

    ObjectRef& operator=(T* obj) {
        Reset(obj);
        return *this;
    }
    ObjectRef& operator=(std::nullptr_t) {
        Reset(nullptr);
        return *this;
    }

    void Reset(T* obj) {
        if (obj) {
            slot_ = obj->slotIndex();
            generation_ = obj->slotGeneration();
        } else {
            slot_ = 0;
            generation_ = 0;
        }
    }
    T* get() const {
        if (generation_ == 0) return nullptr;
        return static_cast<T*>(Object::Resolve(slot_, generation_));
    }
    // Alive, even if Destroy is pending for the end of this frame.
    explicit operator bool() const { return get() != nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    bool operator==(const ObjectRef& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    T* Checked() const {
        T* p = get();
        if (!p) {
            throw MissingReferenceException(
                generation_ == 0 ? "Null reference: the field was never assigned an object"
                                 : "Missing reference: the object has been destroyed but is still accessed");
        }
        return p;
    }
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;  // 0 never names a live object
};

}  // namespace quillow
