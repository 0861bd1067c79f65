#include "platform/core/GameObject.h"

#include "platform/core/Engine.h"
#include "platform/core/Lifecycle.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"

#include <algorithm>
#include <typeinfo>

namespace jf {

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
    enabled_ = enabled;
    if (!gameObject_ || !gameObject_->activeInHierarchy())
        return;
    if (enabled && !enabledCalled_) {
        enabledCalled_ = true;
        safeCall(*this, "onEnable", [&] { onEnable(); });
    } else if (!enabled && enabledCalled_) {
        enabledCalled_ = false;
        safeCall(*this, "onDisable", [&] { onDisable(); });
    }
}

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
        if (child.active_)
            child.propagateActivation(nowActive);
    }
}

void GameObject::setActive(bool active) {
    if (active_ == active)
        return;
    bool was = activeInHierarchy();
    active_ = active;
    bool now = activeInHierarchy();
    if (was != now)
        propagateActivation(now);
}

Component& GameObject::addComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    const TypeRegistry& registry = TypeRegistry::global();
    c.type_ = registry.find(typeid(c));
    if (c.type_)
        registry.checkBases(*c.type_, c);
    c.gameObject_ = this;
    components_.push_back(std::move(component));
    if (activeInHierarchy())
        activateComponent(c);
    Engine::structureChanged();
    return c;
}

std::unique_ptr<GameObject> GameObject::releaseChild(GameObject& child) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& p) { return p.get() == &child; });
    std::unique_ptr<GameObject> owned = std::move(*it);
    children_.erase(it);
    auto& list = transform_.children_;
    list.erase(std::find(list.begin(), list.end(), &child.transform_));
    child.transform_.parent_ = nullptr;
    return owned;
}

void GameObject::adoptChild(std::unique_ptr<GameObject> child, int index) {
    GameObject& c = *child;
    int n = static_cast<int>(children_.size());
    if (index < 0 || index > n)
        index = n;
    children_.insert(children_.begin() + index, std::move(child));
    transform_.children_.insert(transform_.children_.begin() + index, &c.transform_);
    c.transform_.parent_ = &transform_;
    c.scene_ = nullptr;
}

GameObject& GameObject::addChild(std::unique_ptr<GameObject> child) {
    GameObject& c = *child;
    adoptChild(std::move(child));
    c.transform_.markDirty();
    Engine::structureChanged();
    if (c.activeInHierarchy())
        c.propagateActivation(true);
    return c;
}

void GameObject::moveChildOwnership(GameObject& child, int index) {
    auto it = std::find_if(children_.begin(), children_.end(), [&](const auto& p) { return p.get() == &child; });
    std::unique_ptr<GameObject> owned = std::move(*it);
    children_.erase(it);
    children_.insert(children_.begin() + index, std::move(owned));
}

// Transform::setParent lives here because it moves ownership between objects and scenes.

void Transform::setParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parent_)
        return;
    if (newParent && newParent->isChildOf(*this))
        throw std::logic_error("cannot parent '" + owner_->name() + "' under its own descendant");
    Vec3 wp = position();
    Quat wr = rotation();
    Vec3 ws = lossyScale();
    bool wasActive = owner_->activeInHierarchy();

    std::unique_ptr<GameObject> owned;
    Scene* targetScene = nullptr;
    if (parent_) {
        targetScene = owner_->scene();
        owned = parent_->owner_->releaseChild(*owner_);
    } else if (owner_->scene_) {
        targetScene = owner_->scene_;
        owned = owner_->scene_->releaseRoot(*owner_);
    }
    if (!owned)
        throw std::logic_error("setParent on an object that no scene or parent owns: '" + owner_->name() + "'");

    if (newParent) {
        newParent->owner_->adoptChild(std::move(owned));
    } else {
        targetScene->addRoot(std::move(owned));
    }
    dirty_ = false;
    markDirty();
    if (worldPositionStays) {
        setPosition(wp);
        setRotation(wr);
        Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::one();
        setLocalScale({ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z});
    }
    bool nowActive = owner_->activeInHierarchy();
    if (wasActive != nowActive)
        owner_->propagateActivation(nowActive);
    Engine::structureChanged();
}

} // namespace jf
