#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeRegistry.h"

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace jf {

class Scene;

// `c` as a T when it is one (or derives from T), else none. Registered types compare their ids; a
// component or a T the registry does not know falls back to the compiler's cast.
template <class T> T* componentCast(Component* c) {
    static_assert(std::is_base_of_v<Component, T>);
    if (!c)
        return nullptr;
    const ComponentType* want = RegisteredType<std::remove_const_t<T>>::entry;
    const ComponentType* have = c->type_;
    if (want && have)
        return have->isA(*want) ? static_cast<T*>(c) : nullptr;
    return dynamic_cast<T*>(c);
}
template <class T> const T* componentCast(const Component* c) {
    return componentCast<const T>(const_cast<Component*>(c));
}

// A scene object: a name, an active flag, a Transform and an ordered list of components.
// It owns its components and its child objects; its child list is the only record of its
// children (Transform::children reads it) and only Hierarchy changes it.
class GameObject : public Object {
public:
    explicit GameObject(std::string name = "GameObject");
    ~GameObject() override;

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene* scene() const;
    GameObject* parentObject() const;

    bool activeSelf() const { return active_; }
    bool activeInHierarchy() const;
    void setActive(bool active);

    std::string tag;
    bool persistent() const { return persistent_; }

    // Adds a component (none: std::invalid_argument); on an active object it is awoken (and enabled) at once.
    template <class T, class... Args> T& addComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        return static_cast<T&>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
    }
    Component& addComponent(std::unique_ptr<Component> component);

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Appends a detached child object; if this object is active in a scene, the child wakes up at once.
    // No child, or this object itself or one of its descendants: an exception, and nothing changes.
    GameObject& addChild(std::unique_ptr<GameObject> child);

    // First component of type T (or derived from T) on this object, or none.
    template <class T> T* getComponent() const {
        for (const auto& c : components_)
            if (T* t = componentCast<T>(c.get()))
                return t;
        return nullptr;
    }
    template <class T> void getComponents(std::vector<T*>& out) const {
        for (const auto& c : components_)
            if (T* t = componentCast<T>(c.get()))
                out.push_back(t);
    }
    // Searches this object then its descendants depth-first.
    template <class T> T* getComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy())
            return nullptr;
        if (auto* t = getComponent<T>())
            return t;
        for (Transform* c : transform_.children())
            if (auto* t = c->gameObject().getComponentInChildren<T>(includeInactive))
                return t;
        return nullptr;
    }
    template <class T> void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy())
            return;
        getComponents<T>(out);
        for (Transform* c : transform_.children())
            c->gameObject().getComponentsInChildren<T>(out, includeInactive);
    }
    // Searches this object then its ancestors.
    template <class T> T* getComponentInParent() const {
        for (const GameObject* g = this; g; g = g->parentObject())
            if (auto* t = g->getComponent<T>())
                return t;
        return nullptr;
    }

private:
    friend class Transform;
    friend class Engine;
    friend class Component;
    friend class Hierarchy;

    // Delivers awake / onEnable / onDisable as the object's effective activity changes.
    void propagateActivation(bool nowActive);
    void activateComponent(Component& c);

    Transform transform_;
    bool active_ = true;
    bool persistent_ = false;
    Scene* scene_ = nullptr; // set on roots; children ask their root
    std::vector<std::unique_ptr<Component>> components_;
    std::vector<std::unique_ptr<GameObject>> children_;
};

// Transform's child view reads the child list above, so it is defined where GameObject is complete.
inline Transform* TransformChildren::iterator::operator*() const {
    return &(*it_)->transform();
}
inline TransformChildren Transform::children() const {
    return TransformChildren(owner_->children_);
}
inline int Transform::childCount() const {
    return static_cast<int>(owner_->children_.size());
}

template <class T> T* Component::getComponent() const {
    return gameObject_->getComponent<T>();
}
template <class T> T* Component::getComponentInParent() const {
    return gameObject_->getComponentInParent<T>();
}

} // namespace jf
