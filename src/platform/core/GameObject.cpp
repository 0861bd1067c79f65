/*
 * Delivers awake, onEnable and onDisable as components and objects become effectively active or
 * inactive, and forwards delayed calls and routines to the current engine's scheduler. Tree and
 * flag changes go through Hierarchy first and the callbacks follow, so a callback sees the new
 * state. An object counts as active when it and its ancestors are active and its root sits in a
 * scene. The flags awoken_ and enabledCalled_ record what a component has been told, which limits
 * awake to one call and pairs onEnable with onDisable.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Hierarchy.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"

#include <stdexcept>
#include <typeinfo>

namespace jf {

// With awake throwing "no key" in a Door component on object Gate, the log reads: Exception in
// awake of Door on 'Gate': no key.
void reportCallbackError(const Component& c, std::string_view callback, const char* what) {
    std::string msg = "Exception in ";
    msg += callback;
    msg += " of ";
    msg += c.typeName();
    msg += " on '";
    msg += c.gameObject().name();
    msg += "': ";
    msg += what;
    Log::error(msg);
}

Transform& Component::transform() const {
    return gameObject_->transform();
}

bool Component::isActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->activeInHierarchy();
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    // The flag is stored even on an inactive object; activateComponent reads it and calls onEnable
    // once the object becomes active.
    Hierarchy::setEnabled(*this, enabled);
    if (!gameObject_ || !gameObject_->activeInHierarchy())
        return;
    if (enabled && !enabledCalled_) {
        // Set before the callback, so an onEnable that disables its own component still gets the
        // matching onDisable.
        enabledCalled_ = true;
        safeCall(*this, "onEnable", [&] { onEnable(); });
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        safeCall(*this, "onDisable", [&] { onDisable(); });
    }
}

// type_ is filled in by GameObject::addComponent; without it the registry is searched by the
// dynamic type, which gives none for an unregistered class.
const ComponentType* Component::type() const {
    return type_ ? type_ : TypeRegistry::global().find(typeid(*this));
}

std::string Component::typeName() const {
    if (const ComponentType* t = type())
        return t->name;
    return typeid(*this).name();
}

void Component::invoke(std::string_view method, float delaySeconds) {
    Engine::current().scheduler().invoke(*this, method, delaySeconds);
}

void Component::cancelInvoke() {
    Engine::current().scheduler().cancel(*this, {});
}

void Component::cancelInvoke(std::string_view method) {
    Engine::current().scheduler().cancel(*this, method);
}

bool Component::isInvoking(std::string_view method) const {
    return Engine::current().scheduler().isInvoking(*this, method);
}

void Component::startRoutine(std::string_view name, float argument) {
    Engine::current().scheduler().startRoutine(*this, name, argument);
}

void Component::startRoutine(Routine routine) {
    Engine::current().scheduler().startRoutine(*this, std::move(routine));
}

void Component::stopAllRoutines() {
    Engine::current().scheduler().stopRoutines(*this);
}

GameObject::GameObject(std::string name) : transform_(*this) {
    name_ = std::move(name);
}

GameObject::~GameObject() {
    // Children go first so that a child never outlives the transform it points at.
    children_.clear();
    components_.clear();
}

Scene* GameObject::scene() const {
    const GameObject* g = this;
    // Only roots carry scene_, so the climb must reach the top; a detached tree yields null.
    while (g->transform_.parent_)
        g = &g->transform_.parent_->gameObject();
    return g->scene_;
}

GameObject* GameObject::parentObject() const {
    return transform_.parent_ ? &transform_.parent_->gameObject() : nullptr;
}

bool GameObject::activeInHierarchy() const {
    const GameObject* g = this;
    for (; g; g = g->parentObject()) {
        if (!g->active_)
            return false;
        // The top of a detached tree has no scene, so its objects count as inactive even with
        // every active_ flag set.
        if (!g->transform_.parent_)
            return g->scene_ != nullptr;
    }
    return false;
}

void GameObject::activateComponent(Component& c) {
    if (!c.awoken_) {
        c.awoken_ = true;
        safeCall(c, "awake", [&] { c.awake(); });
    }
    // Checked after awake because awake may have disabled the component, deactivated the object or
    // already triggered onEnable through setEnabled.
    if (c.enabled_ && !c.enabledCalled_ && c.gameObject_ && activeInHierarchy()) {
        c.enabledCalled_ = true;
        safeCall(c, "onEnable", [&] { c.onEnable(); });
    }
}

void GameObject::propagateActivation(bool nowActive) {
    if (nowActive) {
        // Index loops: an awake may add components or children.
        for (size_t i = 0; i < components_.size(); ++i)
            activateComponent(*components_[i]);
    } else {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component& c = *components_[i];
            if (c.enabledCalled_) {
                c.enabledCalled_ = false;
                safeCall(c, "onDisable", [&] { c.onDisable(); });
            }
        }
    }
    for (size_t i = 0; i < children_.size(); ++i) {
        GameObject& child = *children_[i];
        // A child switched off by its own flag was inactive before and stays so, hence its whole
        // subtree is skipped.
        if (child.active_)
            child.propagateActivation(nowActive);
    }
}

void GameObject::setActive(bool active) {
    if (active_ == active)
        return;
    // Under an inactive parent both readings are false, so only the flag changes and no callback
    // runs.
    bool was = activeInHierarchy();
    Hierarchy::setActive(*this, active);
    bool now = activeInHierarchy();
    if (was != now)
        propagateActivation(now);
}

Component& GameObject::addComponent(std::unique_ptr<Component> component) {
    if (!component)
        throw std::invalid_argument("no component to add to '" + name() + "'");
    const TypeRegistry& registry = TypeRegistry::global();
    Component& added = *component;
    // Looked up before the component is attached and awoken, so a componentCast made from awake
    // can already compare registered types.
    component->type_ = registry.find(typeid(added));
    if (component->type_)
        registry.checkBases(*component->type_, *component);
    Component& c = Hierarchy::addComponent(*this, std::move(component));
    if (activeInHierarchy())
        activateComponent(c);
    return c;
}

GameObject& GameObject::addChild(std::unique_ptr<GameObject> child) {
    GameObject& c = Hierarchy::insert(std::move(child), this, nullptr);
    c.transform_.markDirty();
    // No earlier state needs comparing: insert accepts only a detached object, and those are
    // inactive.
    if (c.activeInHierarchy())
        c.propagateActivation(true);
    return c;
}

// Transform::setParent lives here because it moves ownership between objects and scenes.

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_)
        return;
    // A cycle of parent links would make the climbs in scene and activeInHierarchy endless.
    if (newParent && newParent->isChildOf(*this))
        throw std::logic_error("cannot parent '" + owner_->name() + "' under its own descendant");
    if (!parent_ && !owner_->scene_)
        throw std::logic_error("setParent on an object that no scene or parent owns: '" + owner_->name() + "'");
    // Read before the move, since an object leaving its parent becomes a root of the scene it was
    // already in. With a new parent, Hierarchy ignores this value.
    Scene* targetScene = owner_->scene();
    if (!newParent && !targetScene)
        throw std::logic_error("cannot make '" + owner_->name() + "' a root: its tree is in no scene");
    // The world pose is captured while the old parent links still stand.
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    bool wasActive = owner_->activeInHierarchy();

    Hierarchy::move(*owner_, newParent ? newParent->owner_ : nullptr, targetScene);
    dirty_ = false;
    markDirty();
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        // Local scale is world scale divided by the parent's, per axis: world 6 under a parent of
        // 2 gives 3. A parent axis of 0 cannot be divided by, so the world value is used as it is.
        setLocalScale({ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z});
    }
    bool nowActive = owner_->activeInHierarchy();
    // Moving between two active parents changes no effective state, so the subtree gets no
    // callbacks.
    if (wasActive != nowActive)
        owner_->propagateActivation(nowActive);
}

} // namespace jf
