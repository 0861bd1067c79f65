#pragma once

namespace jf {

// Motor of a hinge: drives the hinge's turning speed towards targetVelocity with at most `force`.
struct JointMotor {
    float targetVelocity = 0.0f; // degrees per second about the hinge axis
    float force = 0.0f;          // largest torque the motor may use, newton metres
    bool freeSpin = false;       // true: the motor only speeds the hinge up, it never brakes it
    bool operator==(const JointMotor&) const = default;
};

// Spring of a hinge: pulls the hinge angle towards targetPosition.
struct JointSpring {
    float spring = 0.0f;         // newton metres per radian away from the target
    float damper = 0.0f;         // newton metres per radian per second of turning speed
    float targetPosition = 0.0f; // degrees
    bool operator==(const JointSpring&) const = default;
};

// Angle range of a hinge, in degrees within [-180, 180].
struct JointLimits {
    float min = 0.0f;
    float max = 0.0f;
    float bounciness = 0.0f; // 0..1, how much speed is kept when hitting a limit
    bool operator==(const JointLimits&) const = default;
};

} // namespace jf
