/*
 * Ties a hinge to the physics world and reads its angle and speed from the Bullet constraint. The
 * world owns that constraint, so both readings give 0 while there is none. Both refresh the
 * constraint's transforms first and return degrees with the same sign, B relative to A.
 */
#include "platform/physics/HingeJoint.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/math/Mathf.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <btBulletDynamicsCommon.h>

namespace jf {

HingeJoint::~HingeJoint() {
    // The world may be destroyed before the hinge, so the weak handle is checked before the
    // pointer is used.
    if (world_ && !worldAlive_.expired())
        world_->remove(*this);
}

void HingeJoint::onEnable() {
    PhysicsWorld::current().add(*this);
}

void HingeJoint::onDisable() {
    if (world_ && !worldAlive_.expired())
        world_->remove(*this);
}

float HingeJoint::angle() const {
    if (!constraint_)
        return 0.0f;
    // getAngle() returns a stored value, which this call updates from the bodies' current poses.
    constraint_->calculateTransforms();
    // The constraint reports A's turn relative to B; the hinge reports B's relative to A.
    return -constraint_->getAngle(0) * mathf::RAD2DEG;
}

float HingeJoint::velocity() const {
    if (!constraint_)
        return 0.0f;
    constraint_->calculateTransforms();
    // Column 0 is the x axis of the constraint frame in world space, the same axis that angle()
    // reads as index 0.
    btVector3 axisWorld = constraint_->getCalculatedTransformB().getBasis().getColumn(0);
    btVector3 rel =
        constraint_->getRigidBodyB().getAngularVelocity() - constraint_->getRigidBodyA().getAngularVelocity();
    // The dot product drops turning about other axes: B at 3 and A at 1 radian per second about
    // the axis give 2, about 114.6 degrees per second.
    return rel.dot(axisWorld) * mathf::RAD2DEG;
}

void HingeJoint::describe(ComponentBuilder<HingeJoint>& b) {
    b.name("HingeJoint")
        .field("connectedBody", &HingeJoint::connectedBody)
        .field("anchor", &HingeJoint::anchor)
        .field("axis", &HingeJoint::axis)
        .field("useMotor", &HingeJoint::useMotor)
        .field("motor", &HingeJoint::motor)
        .field("useSpring", &HingeJoint::useSpring)
        .field("spring", &HingeJoint::spring)
        .field("useLimits", &HingeJoint::useLimits)
        .field("limits", &HingeJoint::limits);
}

} // namespace jf
