#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/physics/HingeJoint.h"

namespace jf {

// A platform on a motorised hinge that always drives back towards level: every fixed step the motor
// turns at the same speed it was given in the template, towards a z angle of 0.
class BalanceHingeJoint : public Component {
public:
    static void describe(ComponentBuilder<BalanceHingeJoint>& b);

    Ref<HingeJoint> joint;                // the hinge on this object, found at start
    float targetVelocityMagnitude = 0.0f; // |motor target velocity| at start, degrees per second

    void start() override;
    void fixedUpdate() override;

private:
    // Signed difference angle2 - angle1 folded into (-180, 180], negated; degrees.
    static float getDegAngleDelta(float angle1, float angle2);
};

} // namespace jf
