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
//   awake          once, as soon as the component sits on an object that is active in a scene
//                  (added to one, or its object attached or activated), even while disabled;
//   onEnable       right after awake when enabled, and whenever it becomes enabled on an active
//                  object (setEnabled, the object or an ancestor activated, reparented under an
//                  active parent);
//   start          once, before its first fixedUpdate or update: in a start pass (one before the
//                  frame's fixed steps, one after them) for every enabled component on an active
//                  object not yet started and not being destroyed; components that a start adds or
//                  enables start in the same pass. One that becomes startable while the fixed
//                  steps run starts right before its next fixedUpdate (in the same step if its turn
//                  is still to come) or in the start pass after the steps. A component disabled at
//                  creation starts in the first pass after it is enabled;
//   fixedUpdate    every fixed step; update every frame; lateUpdate after updates, tweens, delayed
//                  calls and routines; all three only for started, enabled components on active objects;
//   onDisable      when disabled or its object deactivated (after an onEnable only), and before onDestroy;
//   onDestroy      at the end of the frame in which destroy was asked for (or its delay ran out),
//                  children before their parent, for components that were awoken;
//   onApplicationPause(true/false) when the application goes to the background and returns.
// Objects and components are visited depth-first: active scene roots in order, parent before
// children, siblings in order, each object's components in the order they were added; then the
// roots of the persistent scene.
// A change of structure during a walk does not disturb the walk in progress. Each walk (a round of
// a start pass, a fixed step, the updates, the late updates) goes over the components as they were
// when it began: objects and components added meanwhile are not visited by it, and a reordered,
// reparented or moved object is visited at its old place. Each component is checked when its turn
// comes, so one disabled or deactivated before its turn is skipped, and a started one enabled
// before its turn gets its call. Destruction waits for the end of the frame, so a component whose
// destruction was asked for still gets this frame's calls. The next walk sees the new structure.
// An exception from any of these stops that call only: the engine logs it with the component and
// object name and goes on.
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
    friend class Hierarchy;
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
