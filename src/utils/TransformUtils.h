#pragma once

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/math/Bounds.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"

#include <stdexcept>
#include <string_view>
#include <vector>

namespace jf {

// Hierarchy searches for components, a few vector helpers and a fluent position / scale editor.
//
// Every search is depth-first pre-order (an object before its children, a child's whole subtree
// before its next sibling) and always tests the start object. "Depth" is how many levels below the
// start a search may enter: 0 is the start alone, 1 adds its children, and so on. On an object, the
// first component of type T (or derived from T) is the one that counts. Inactive objects are
// searched like any other. The searches keep no cache: use them at set-up and on events.
class TransformUtils {
public:
    static constexpr int DEFAULT_DEPTH = 5;

    TransformUtils() = default;

    // First T within `childrenDepth` levels below `transform`, or none; a none start gives none.
    template <class T> static T* find(const Transform* transform, int childrenDepth) {
        if (transform == nullptr)
            return nullptr;
        if (T* found = transform->gameObject().getComponent<T>())
            return found;
        if (childrenDepth <= 0)
            return nullptr;
        for (const Transform* child : transform->children())
            if (T* found = find<T>(child, childrenDepth - 1))
                return found;
        return nullptr;
    }
    template <class T> static T* find(const Transform* transform) { return find<T>(transform, DEFAULT_DEPTH); }

    // First T on an object named exactly `name` (case-sensitive), at any depth. Objects that carry
    // T under another name, and objects without T, are searched through. A null start throws
    // std::invalid_argument.
    template <class T> static T* find(const Transform* transform, std::string_view name) {
        requireStart(transform, "find by name");
        return findNamed<T>(*transform, name);
    }
    template <class T> static T* find(const Transform* transform, const char* name) {
        return find<T>(transform, std::string_view(name));
    }

    // Appends the first T of every object within `depth` levels, in pre-order; `outList` is never
    // cleared. A null start throws std::invalid_argument.
    template <class T> static void findAll(const Transform* transform, std::vector<T*>& outList, int depth) {
        requireStart(transform, "findAll");
        collect<T>(*transform, outList, depth);
    }
    template <class T> static void findAll(const Transform* transform, std::vector<T*>& outList) {
        findAll<T>(transform, outList, DEFAULT_DEPTH);
    }

    // First T from the roots of the active scene, in root order. The roots count as the first level:
    // depth 1 (or less) tests the roots only, depth 2 their children too.
    template <class T> static T* findInScene(int depth) {
        for (GameObject* root : Engine::current().activeScene().rootObjects())
            if (T* found = find<T>(&root->transform(), depth - 1))
                return found;
        return nullptr;
    }
    // Appends, for each root of the active scene in order, the first T within its subtree (at most
    // one per root, not every match); `outList` is not cleared.
    template <class T> static void findAllInScene(std::vector<T*>& outList, int depth) {
        for (GameObject* root : Engine::current().activeScene().rootObjects())
            if (T* found = find<T>(&root->transform(), depth - 1))
                outList.push_back(found);
    }

    // With a positive threshold: |a - b| <= threshold. Otherwise the engine's relative comparison
    // (difference below a millionth of the larger magnitude).
    static bool approximately(float a, float b, float threshold);

    // World box around every renderer on the object and its descendants (renderers on inactive
    // objects excluded, disabled ones included), always containing the object's own position: with
    // no renderers it is a zero-size box there.
    static Bounds getMaxBounds(const Transform& transform);

    static Vec3 toV3(Vec2 v) { return {v.x, v.y, 0.0f}; }
    static Vec2 toV2(Vec3 v) { return {v.x, v.y}; }
    // A quarter turn counter-clockwise: (-y, x).
    static Vec2 leftPerp(Vec2 v) { return {-v.y, v.x}; }
    // A quarter turn clockwise: (y, -x).
    static Vec2 rightPerp(Vec2 v) { return {v.y, -v.x}; }

    // Fluent editor over one shared instance: TransformUtils::set(t).x(1).addY(2).scale(3).
    // Position calls change the world position and keep the other coordinates; scale replaces the
    // local scale. A chain must finish before the next one starts. Calls on a transform whose object
    // has been destroyed throw std::logic_error instead of touching freed memory.
    static TransformUtils& set(Transform& transform);
    TransformUtils& x(float value);
    TransformUtils& y(float value);
    TransformUtils& addX(float value);
    TransformUtils& addY(float value);
    TransformUtils& add(Vec3 value);
    TransformUtils& scale(float value);

private:
    static TransformUtils& instance();
    static void requireStart(const Transform* transform, const char* what) {
        if (transform == nullptr)
            throw std::invalid_argument(std::string("TransformUtils::") + what + ": the start transform is none");
    }
    Transform& target() const;

    template <class T> static T* findNamed(const Transform& transform, std::string_view name) {
        if (T* found = transform.gameObject().getComponent<T>(); found && transform.gameObject().name() == name)
            return found;
        for (const Transform* child : transform.children())
            if (T* found = findNamed<T>(*child, name))
                return found;
        return nullptr;
    }
    template <class T> static void collect(const Transform& transform, std::vector<T*>& outList, int depth) {
        if (T* found = transform.gameObject().getComponent<T>())
            outList.push_back(found);
        if (depth <= 0)
            return;
        for (const Transform* child : transform.children())
            collect<T>(*child, outList, depth - 1);
    }

    // The object of the edited transform, held weakly so that a destroyed one is noticed.
    Ref<GameObject> target_;
};

} // namespace jf
