#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace jf {

class Object;

// Shared between an object and every weak reference to it; `object` is cleared when the object dies.
struct ObjectLife {
    Object* object = nullptr;
};

// Base of scene objects and components: a name, a unique id and a life token for weak references.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    std::uint64_t instanceId() const { return id_; }

    // True once destruction was requested; the object still exists until the end of the frame.
    bool destroyRequested() const { return destroyRequested_; }

    const std::shared_ptr<ObjectLife>& life() const { return life_; }

protected:
    friend class Engine;
    std::string name_;
    bool destroyRequested_ = false;

private:
    std::uint64_t id_;
    std::shared_ptr<ObjectLife> life_;
};

// A weak reference that reads as none once its object has been destroyed.
template <class T> class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : ptr_(object) {
        if (object)
            life_ = static_cast<const Object*>(object)->life();
    }
    Ref(T& object) : Ref(&object) {}
    template <class U> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return (life_ && life_->object) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool alive() const { return get() != nullptr; }
    // True when the reference was set at some point (even if the object is gone now).
    bool wasSet() const { return static_cast<bool>(life_); }
    void reset() {
        life_.reset();
        ptr_ = nullptr;
    }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* o) const { return get() == o; }

private:
    std::shared_ptr<ObjectLife> life_;
    T* ptr_ = nullptr;
};

} // namespace jf
