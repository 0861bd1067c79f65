#pragma once

#include <memory>
#include <vector>

namespace jf {

class Component;
class Engine;
class GameObject;
class Scene;

// The one place that changes the scene tree. An object sits in exactly one owning list: its
// parent's children or its scene's roots (the top of a detached tree sits in none). Transform's
// child view and Scene's roots read those lists; nothing keeps a copy. The links (parent, scene,
// the lists, a component's object) and the enabled and active flags are written here only, and
// every write is recorded in the owning engine (Engine::structureVersion). Callbacks
// (awake, onEnable, ...) are the callers' business: nothing here calls into a component.
class Hierarchy {
    friend class Component;
    friend class Engine;
    friend class GameObject;
    friend class Scene;
    friend class Transform;

    using List = std::vector<std::unique_ptr<GameObject>>;

    // Puts a detached object last under `parent`, or, without one, as a root of `scene`.
    static GameObject& insert(std::unique_ptr<GameObject> object, GameObject* parent, Scene* scene);
    // Takes an object out of its owning list; none for the top of a detached tree.
    static std::unique_ptr<GameObject> detach(GameObject& object);
    // Moves an object and its subtree to a new place, keeping it alive (reparent, move between scenes).
    static void move(GameObject& object, GameObject* parent, Scene* scene);
    // Places an object at `index` (clamped) among its siblings.
    static void reorder(GameObject& object, int index);
    // Position among siblings; 0 for the top of a detached tree.
    static int indexOf(const GameObject& object);

    static Component& addComponent(GameObject& object, std::unique_ptr<Component> component);
    // Frees the component.
    static void removeComponent(Component& component);
    static void setEnabled(Component& component, bool enabled);
    static void setActive(GameObject& object, bool active);

    // The list that owns `object`, or none.
    static List* owningList(const GameObject& object);
    // The engine that owns the object's scene, or none. A detached tree is recorded as it enters a scene.
    static Engine* engineOf(const GameObject& object);
    static void record(Engine* engine);
};

} // namespace jf
