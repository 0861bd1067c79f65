/*
 * Edits the ownership lists and the links of the scene tree together, and raises the engine's
 * structure version after a change. Arguments are checked before anything is written, so a
 * rejected call leaves the tree as it was. A move is a detach followed by an insert, with the
 * subtree held by a unique_ptr in between. Trees outside any scene have no engine, so their
 * changes go uncounted until they are inserted into one.
 */
#include "platform/core/Hierarchy.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

#include <algorithm>
#include <stdexcept>

namespace jf {
namespace {

// Where `object` sits in `list`; a miss means the links and the lists disagree, which no public
// operation can bring about, so it is reported rather than followed.
std::vector<std::unique_ptr<GameObject>>::iterator positionIn(std::vector<std::unique_ptr<GameObject>>& list,
                                                              const GameObject& object) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &object; });
    if (it == list.end()) {
        std::string owner = object.parentObject() ? "the children of '" + object.parentObject()->name() + "'"
                                                  : "the roots of its scene";
        throw std::logic_error("'" + object.name() + "' is missing from " + owner);
    }
    return it;
}

} // namespace

// The parent link is tested first because scene_ is set on roots only. Null means nothing in the
// tree owns the object, which insert requires and move refuses.
Hierarchy::List* Hierarchy::owningList(const GameObject& object) {
    if (Transform* parent = object.transform_.parent_)
        return &parent->owner_->children_;
    if (object.scene_)
        return &object.scene_->roots_;
    return nullptr;
}

Engine* Hierarchy::engineOf(const GameObject& object) {
    Scene* scene = object.scene();
    return scene ? scene->engine_ : nullptr;
}

void Hierarchy::record(Engine* engine) {
    if (engine)
        ++engine->structureVersion_;
}

GameObject& Hierarchy::insert(std::unique_ptr<GameObject> object, GameObject* parent, Scene* scene) {
    if (!object)
        throw std::invalid_argument("no object to put in the scene tree");
    GameObject& g = *object;
    // A second list holding the same object would free it twice.
    if (owningList(g))
        throw std::logic_error("'" + g.name() + "' already has a place in the scene tree");
    if (parent) {
        if (parent->transform_.isChildOf(g.transform_))
            throw std::logic_error("cannot put '" + g.name() + "' under itself or its own descendant");
        parent->children_.push_back(std::move(object));
        g.transform_.parent_ = &parent->transform_;
        // Clearing scene_ keeps it a property of roots; a child finds its scene by climbing.
        g.scene_ = nullptr;
    } else {
        if (!scene)
            throw std::logic_error("'" + g.name() + "' needs a parent or a scene");
        scene->roots_.push_back(std::move(object));
        g.transform_.parent_ = nullptr;
        g.scene_ = scene;
    }
    // The links are already in place here, so the engine found is the destination's.
    record(engineOf(g));
    return g;
}

std::unique_ptr<GameObject> Hierarchy::detach(GameObject& object) {
    List* list = owningList(object);
    if (!list)
        return nullptr;
    // Must precede clearing the links, after which the object no longer leads to a scene.
    Engine* engine = engineOf(object);
    auto it = positionIn(*list, object);
    // Ownership is taken out of the slot first; erasing a filled slot would destroy the object and
    // its subtree.
    std::unique_ptr<GameObject> owned = std::move(*it);
    list->erase(it);
    object.transform_.parent_ = nullptr;
    object.scene_ = nullptr;
    record(engine);
    return owned;
}

// These checks come before detach because a throw from insert would destroy the detached subtree.
// Within one engine a move raises the version by 2, once for leaving and once for arriving.
void Hierarchy::move(GameObject& object, GameObject* parent, Scene* scene) {
    if (!owningList(object))
        throw std::logic_error("cannot move '" + object.name() + "': no scene or parent owns it");
    if (!parent && !scene)
        throw std::logic_error("cannot move '" + object.name() + "': it needs a parent or a scene");
    if (parent && parent->transform_.isChildOf(object.transform_))
        throw std::logic_error("cannot put '" + object.name() + "' under itself or its own descendant");
    insert(detach(object), parent, scene);
}

void Hierarchy::reorder(GameObject& object, int index) {
    List* list = owningList(object);
    if (!list)
        return;
    auto it = positionIn(*list, object);
    const int from = static_cast<int>(it - list->begin());
    // The list holds at least the object itself, so the upper bound is never negative. Among 4
    // siblings, index 9 becomes 3 and -1 becomes 0.
    const int to = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
    if (from == to)
        return;
    std::unique_ptr<GameObject> owned = std::move(*it);
    list->erase(it);
    // The index counts positions after the removal: moving A to 2 in A B C D leaves B C D, then
    // gives B C A D.
    list->insert(list->begin() + to, std::move(owned));
    record(engineOf(object));
}

int Hierarchy::indexOf(const GameObject& object) {
    List* list = owningList(object);
    if (!list)
        return 0;
    return static_cast<int>(positionIn(*list, object) - list->begin());
}

Component& Hierarchy::addComponent(GameObject& object, std::unique_ptr<Component> component) {
    if (!component)
        throw std::invalid_argument("no component to add to '" + object.name() + "'");
    Component& c = *component;
    // The back link is set before the engine is told and before the caller runs awake, which may
    // ask for its object.
    c.gameObject_ = &object;
    object.components_.push_back(std::move(component));
    record(engineOf(object));
    return c;
}

void Hierarchy::removeComponent(Component& component) {
    GameObject& g = *component.gameObject_;
    // Object and engine are fetched up front, since the erase destroys the component and the
    // reference to it dangles afterwards.
    Engine* engine = engineOf(g);
    std::erase_if(g.components_, [&](const std::unique_ptr<Component>& p) { return p.get() == &component; });
    record(engine);
}

void Hierarchy::setEnabled(Component& component, bool enabled) {
    component.enabled_ = enabled;
    // A component not yet added to an object just stores the flag, as there is no tree to report a
    // change in.
    if (component.gameObject_)
        record(engineOf(*component.gameObject_));
}

// Changes this object's own flag only; GameObject::setActive compares the effective state around
// this call and notifies the subtree.
void Hierarchy::setActive(GameObject& object, bool active) {
    object.active_ = active;
    record(engineOf(object));
}

} // namespace jf
