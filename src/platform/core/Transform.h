#pragma once

#include "platform/math/Mat4.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

#include <cstddef>
#include <iterator>
#include <memory>
#include <string_view>
#include <vector>

namespace jf {

class GameObject;
class Transform;

// The children of a transform in sibling order, read straight from the owning object's child list.
// A view, not a copy: like a vector's, its iterators do not survive a change of that list, so code
// that changes the tree while going through it iterates a copy (std::vector<Transform*>(c.begin(), c.end())).
class TransformChildren {
public:
    using List = std::vector<std::unique_ptr<GameObject>>;

    class iterator {
    public:
        using iterator_concept = std::forward_iterator_tag;
        using iterator_category = std::input_iterator_tag;
        using value_type = Transform*;
        using difference_type = std::ptrdiff_t;
        using reference = Transform*;

        iterator() = default;
        explicit iterator(List::const_iterator it) : it_(it) {}
        Transform* operator*() const;
        iterator& operator++() {
            ++it_;
            return *this;
        }
        iterator operator++(int) {
            iterator old = *this;
            ++it_;
            return old;
        }
        bool operator==(const iterator&) const = default;

    private:
        List::const_iterator it_{};
    };

    explicit TransformChildren(const List& list) : list_(&list) {}
    iterator begin() const { return iterator(list_->begin()); }
    iterator end() const { return iterator(list_->end()); }
    std::size_t size() const { return list_->size(); }
    bool empty() const { return list_->empty(); }

private:
    const List* list_;
};

// Position, rotation and scale of a GameObject and its place in the hierarchy. World values are
// derived lazily from the local ones behind a dirty flag.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Transform* parent() const { return parent_; }
    Transform* root();
    // Moves this object under `parent` (none: a root of its scene, placed last). With
    // `worldPositionStays` the world placement is kept, otherwise the local values are. A parent
    // inside this object's own subtree, an object no scene or parent owns, or a root asked of a tree
    // in no scene: std::logic_error, and nothing changes.
    void setParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const;
    // The child at `index` in sibling order, or none.
    Transform* child(int index) const;
    TransformChildren children() const;
    // Position among the parent's children, or among the scene's roots for a root.
    int siblingIndex() const;
    // Moves this object to `index` (clamped to the sibling range) among its siblings.
    void setSiblingIndex(int index);
    bool isChildOf(const Transform& other) const;
    // Descendant by a path of exact names ("Panel/Button"), or none.
    Transform* find(std::string_view path) const;

    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p);
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q);
    Vec3 localScale() const { return localScale_; }
    void setLocalScale(Vec3 s);
    Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
    void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::euler(degrees)); }

    Vec3 position() const;
    void setPosition(Vec3 p);
    Quat rotation() const;
    void setRotation(Quat q);
    Vec3 eulerAngles() const { return rotation().eulerAngles(); }
    void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
    Vec3 lossyScale() const;
    void setPositionAndRotation(Vec3 p, Quat q);

    Vec3 right() const { return rotation() * Vec3::right(); }
    Vec3 up() const { return rotation() * Vec3::up(); }
    Vec3 forward() const { return rotation() * Vec3::forward(); }

    const Mat4& localToWorldMatrix() const;
    Mat4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }
    Vec3 transformPoint(Vec3 p) const { return localToWorldMatrix().transformPoint(p); }
    Vec3 inverseTransformPoint(Vec3 p) const;
    Vec3 transformDirection(Vec3 d) const { return rotation() * d; }
    Vec3 inverseTransformDirection(Vec3 d) const { return rotation().inverse() * d; }
    Vec3 transformVector(Vec3 v) const { return localToWorldMatrix().transformVector(v); }

    void translate(Vec3 worldDelta) { setPosition(position() + worldDelta); }
    // Turns by Euler degrees about the object's own axes.
    void rotate(Vec3 degrees) { setLocalRotation(localRotation_ * Quat::euler(degrees)); }

    // Incremented every time this transform's world placement may have changed.
    unsigned version() const { return version_; }

private:
    friend class GameObject;
    friend class Engine;
    friend class Hierarchy;
    void markDirty();
    void updateWorld() const;

    GameObject* owner_;
    Transform* parent_ = nullptr; // written by Hierarchy only

    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};

    mutable bool dirty_ = true;
    mutable Mat4 world_{};
    mutable Quat worldRotation_{};
    unsigned version_ = 0;
};

} // namespace jf

// The child view's inline definitions live in GameObject.h, where GameObject is complete.
#include "platform/core/GameObject.h"
