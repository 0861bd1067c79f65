#pragma once

#include "platform/core/Object.h"

#include <string>
#include <string_view>

namespace jf {

class GameObject;
class Transform;
struct ComponentType;
class Routine;
// Each component class describes its editor fields with one (platform/content/ComponentRegistry.h).
template <class T> class ComponentBuilder;

// A behaviour attached to a GameObject. The engine calls, in this order:
//   awake          once, when the object is created (or first becomes active), even while disabled;
//   onEnable       whenever the component becomes enabled on an active object;
//   start          once, before the first fixedUpdate or update, in the first frame in which the
//                  component is enabled (a component disabled at creation starts when enabled);
//   fixedUpdate    every fixed step, update every frame, lateUpdate after updates and tweens;
//   onDisable      when disabled or its object deactivated; onDestroy when destroyed;
//   onApplicationPause(true/false) when the application goes to the background and returns.
// Objects and components are visited depth-first, parent before children, siblings in order,
// components in the order they were added. An exception from any of these stops that call only:
// the engine logs it with the component and object name and goes on.
class Component : public Object {
public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool hasStarted() const { return started_; }

    template <class T> T* getComponent() const;
    template <class T> T* getComponentInParent() const;

    // Registered type name ("GameManager"), or a compiler name for unregistered types.
    std::string typeName() const;
    // The registered type, known from the moment the component is added to an object; none for an
    // unregistered type.
    const ComponentType* type() const;

    // Calls the operation registered under `method` after `delaySeconds` of game time; dropped if the
    // object is destroyed first. An unknown name is logged as an error.
    void invoke(std::string_view method, float delaySeconds);
    void cancelInvoke();
    void cancelInvoke(std::string_view method);
    bool isInvoking(std::string_view method) const;

    // Starts the waiting routine registered under `name` with one float argument.
    void startRoutine(std::string_view name, float argument);
    void startRoutine(Routine routine);
    void stopAllRoutines();

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onApplicationPause(bool paused) { (void)paused; }

private:
    friend class GameObject;
    friend class Engine;
    template <class T> friend T* componentCast(Component* c);
    GameObject* gameObject_ = nullptr;
    const ComponentType* type_ = nullptr; // set by GameObject::addComponent
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool enabledCalled_ = false; // onEnable delivered and not yet matched by onDisable
};

} // namespace jf

// The templates above are defined with GameObject; every user of Component gets them.
#include "platform/core/GameObject.h"
