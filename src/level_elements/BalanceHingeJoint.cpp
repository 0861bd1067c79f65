/*
 * Steers a hinge motor by the sign of its speed alone. start() must find the hinge first, because
 * fixedUpdate() throws without it.
 */
#include "level_elements/BalanceHingeJoint.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"

#include <cmath>
#include <stdexcept>

namespace jf {

void BalanceHingeJoint::start() {
    joint = getComponent<HingeJoint>();
    if (!joint)
        throw std::runtime_error("BalanceHingeJoint: no HingeJoint on '" + gameObject().name() + "'");
    // Only the size is kept, since fixedUpdate() picks the sign anew on each step.
    targetVelocityMagnitude = std::fabs(joint->motor.targetVelocity);
}

void BalanceHingeJoint::fixedUpdate() {
    HingeJoint* hinge = joint.get();
    if (!hinge)
        throw std::runtime_error("BalanceHingeJoint: no HingeJoint on '" + gameObject().name() + "'");
    // Exactly level (as placed, before the hinge has moved): leave the motor as it is.
    Quat q = transform().rotation();
    if (q.x == 0.0f && q.y == 0.0f && q.z == 0.0f)
        return;
    // A z of 10 gives d = 10 and a negative speed; a z of 350 gives d = -10 and a positive one.
    float d = getDegAngleDelta(transform().localEulerAngles().z, 0.0f);
    JointMotor motor = hinge->motor;
    motor.targetVelocity = d < 0.0f ? targetVelocityMagnitude : -targetVelocityMagnitude;
    hinge->motor = motor;
}

float BalanceHingeJoint::getDegAngleDelta(float angle1, float angle2) {
    // fmod keeps the sign of its first argument, so -350 stays negative here and is lifted to 10
    // below.
    float e = std::fmod(angle2 - angle1, 360.0f);
    if (e < 0.0f)
        e += 360.0f;
    if (e > 180.0f)
        e -= 360.0f;
    return -e;
}

void BalanceHingeJoint::describe(ComponentBuilder<BalanceHingeJoint>& b) {
    b.name("BalanceHingeJoint");
}

} // namespace jf
