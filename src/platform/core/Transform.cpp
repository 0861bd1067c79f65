/*
 * Keeps local placement and derives world position and rotation from it on demand. Local setters
 * store a value and mark the node and its descendants dirty; updateWorld brings the parents up to
 * date before the node itself. Marking relies on the resulting rule that a dirty node has no clean
 * descendant. World setters convert into the parent's space and end in the local setters.
 */
#include "platform/core/Transform.h"

#include "platform/core/GameObject.h"
#include "platform/core/Hierarchy.h"

namespace jf {

Transform* Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return t;
}

Transform* Transform::child(int index) const {
    if (index < 0 || index >= childCount())
        return nullptr;
    return &owner_->children_[static_cast<size_t>(index)]->transform_;
}

int Transform::siblingIndex() const {
    return Hierarchy::indexOf(*owner_);
}

void Transform::setSiblingIndex(int index) {
    Hierarchy::reorder(*owner_, index);
}

// Also true for the transform itself, since the walk starts at this.
bool Transform::isChildOf(const Transform& other) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &other)
            return true;
    return false;
}

// Follows one name per step and takes the first child that matches, without going back: if two
// children are named "A" and only the second holds "B", "A/B" finds nothing. An empty path gives
// this transform, and "A/" gives the same as "A".
Transform* Transform::find(std::string_view path) const {
    const Transform* cur = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : cur->children())
            if (c->owner_->name() == part) {
                next = c;
                break;
            }
        if (!next)
            return nullptr;
        cur = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Transform*>(cur);
}

void Transform::markDirty() {
    ++version_;
    if (dirty_)
        return; // children are already dirty too
    dirty_ = true;
    for (Transform* c : children())
        c->markDirty();
}

void Transform::updateWorld() const {
    if (!dirty_)
        return;
    Mat4 local = Mat4::trs(localPosition_, localRotation_, localScale_);
    if (parent_) {
        world_ = parent_->localToWorldMatrix() * local;
        worldRotation_ = (parent_->rotation() * localRotation_).normalized();
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

const Mat4& Transform::localToWorldMatrix() const {
    updateWorld();
    return world_;
}

// markDirty stops at a node whose flag is already set, so the flag is dropped first. The
// children's versions then move even on a second change made before any world value was read.
void Transform::setLocalPosition(Vec3 p) {
    localPosition_ = p;
    dirty_ = false; // force propagation even if already clean
    markDirty();
}

void Transform::setLocalRotation(Quat q) {
    localRotation_ = q.normalized();
    dirty_ = false;
    markDirty();
}

void Transform::setLocalScale(Vec3 s) {
    localScale_ = s;
    dirty_ = false;
    markDirty();
}

Vec3 Transform::position() const {
    const Mat4& m = localToWorldMatrix();
    return {m.m[3][0], m.m[3][1], m.m[3][2]};
}

void Transform::setPosition(Vec3 p) {
    if (parent_)
        setLocalPosition(parent_->inverseTransformPoint(p));
    else
        setLocalPosition(p);
}

Quat Transform::rotation() const {
    updateWorld();
    return worldRotation_;
}

void Transform::setRotation(Quat q) {
    // World rotation is parent times local, so the parent's inverse on the left leaves the local
    // part.
    if (parent_)
        setLocalRotation(parent_->rotation().inverse() * q);
    else
        setLocalRotation(q);
}

void Transform::setPositionAndRotation(Vec3 p, Quat q) {
    setPosition(p);
    setRotation(q);
}

Vec3 Transform::lossyScale() const {
    Vec3 s = localScale_;
    for (const Transform* t = parent_; t; t = t->parent_)
        s = Vec3::scale(s, t->localScale_);
    return s;
}

Vec3 Transform::inverseTransformPoint(Vec3 p) const {
    // Undo translation, rotation, then scale, which stays exact for non-uniform scale without shear.
    if (!parent_) {
        Vec3 d = localRotation_.inverse() * (p - localPosition_);
        // For a root at (1,0,0), unrotated, with scale (2,1,1), the point (5,0,0) gives d.x = 4
        // and a local x of 2. An axis with zero scale yields 0 instead of a division by zero.
        return {localScale_.x != 0 ? d.x / localScale_.x : 0, localScale_.y != 0 ? d.y / localScale_.y : 0,
                localScale_.z != 0 ? d.z / localScale_.z : 0};
    }
    return worldToLocalMatrix().transformPoint(p);
}

} // namespace jf
