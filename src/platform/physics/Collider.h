#pragma once

#include "platform/core/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Vec3.h"

#include <memory>

namespace jf {

class RigidBody;
class PhysicsWorld;

// Base of the collider shapes. A collider without a RigidBody on its object (or a parent) is static.
// The soft-body solver reads these same shapes every step through SoftBodyCollider.
// Fields may be changed at any time; the rigid-body world picks changes up at its next step.
class Collider : public Component {
public:
    static void describe(ComponentBuilder<Collider>& b);

    Vec3 center{0, 0, 0}; // local offset of the shape from the object's origin
    bool isTrigger = false;

    ~Collider() override;

    // World-space bounds of the shape.
    virtual Bounds bounds() const = 0;

    // The nearest enabled RigidBody on this object or a parent that this collider moves with, or none
    // for a static collider.
    RigidBody* attachedRigidbody() const;

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
    std::weak_ptr<int> worldAlive_;
};

class BoxCollider : public Collider {
public:
    static void describe(ComponentBuilder<BoxCollider>& b);

    Vec3 size{1, 1, 1}; // local size, scaled by the object's scale
    Bounds bounds() const override;
};

class SphereCollider : public Collider {
public:
    static void describe(ComponentBuilder<SphereCollider>& b);

    float radius = 0.5f; // local radius, scaled by the largest axis of the object's scale
    Bounds bounds() const override;
};

class CapsuleCollider : public Collider {
public:
    static void describe(ComponentBuilder<CapsuleCollider>& b);

    float radius = 0.5f; // scaled by the larger of the two axes across the capsule
    float height = 2.0f; // end to end, including both caps; scaled by the capsule's own axis
    int direction = 1;   // axis of the capsule: 0 = x, 1 = y, 2 = z
    Bounds bounds() const override;
};

} // namespace jf
