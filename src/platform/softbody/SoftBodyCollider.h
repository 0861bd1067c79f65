#pragma once

#include "platform/core/CachedComponent.h"
#include "platform/core/Component.h"
#include "platform/math/Quat.h"
#include "platform/softbody/ColliderShape.h"

namespace jf {

class Collider;
class RigidBody;

// Makes the box, sphere or capsule collider of its object solid for soft-body particles. The shape and
// its transform are read every fixed step. Particles whose phase equals `phase` pass through; a
// trigger shape (Collider::isTrigger) reports contacts and never pushes. The editor values start at
// the solver's collider defaults.
class SoftBodyCollider : public Component {
public:
    static void describe(ComponentBuilder<SoftBodyCollider>& b);

    float thickness = SolverCollider{}.thickness; // contact distance added around the shape, world units
    int phase = SolverCollider{}.phase;
    float friction = SolverCollider{}.friction; // Coulomb coefficient, combined with the body's

    // The index that contacts report; -1 while disabled.
    int colliderIndex() const { return index_; }

    // The shape as the solver sees it this step; false when the object carries no collider shape.
    bool describe(float dt, SolverCollider& out);

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override { onDisable(); }

private:
    // Read every step, looked up again when the hierarchy changes.
    CachedComponent<Collider> shape_;
    CachedComponent<RigidBody, Search::Parents> body_;
    int index_ = -1;
    bool hasPrevious_ = false;
    Vec3 previousPosition_;
    Quat previousRotation_;
};

} // namespace jf
