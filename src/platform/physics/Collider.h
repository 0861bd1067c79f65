#pragma once

#include "platform/core/Component.h"
#include "platform/math/Bounds.h"
#include "platform/math/Vec3.h"

namespace jf {

// Base of the collider shapes. A collider without a RigidBody on its object (or a parent) is static.
// The soft-body solver reads these same shapes every step through SoftBodyCollider.
class Collider : public Component {
public:
    Vec3 center{0, 0, 0}; // local offset of the shape from the object's origin
    bool isTrigger = false;

    // World-space bounds of the shape.
    virtual Bounds bounds() const = 0;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1, 1, 1}; // local size, scaled by the object's scale
    Bounds bounds() const override;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f; // local radius, scaled by the largest axis of the object's scale
    Bounds bounds() const override;
};

class CapsuleCollider : public Collider {
public:
    float radius = 0.5f;
    float height = 2.0f; // end to end, including both caps
    int direction = 1;   // axis of the capsule: 0 = x, 1 = y, 2 = z
    Bounds bounds() const override;
};

} // namespace jf
