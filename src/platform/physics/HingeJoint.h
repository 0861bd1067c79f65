#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vec3.h"
#include "platform/physics/JointSettings.h"

#include <memory>

class btGeneric6DofSpring2Constraint;

namespace jf {

class PhysicsWorld;
class RigidBody;

// A hinge between the RigidBody on this object and `connectedBody` (none: the world). The hinge
// turns about `axis` through `anchor`, both in this object's local space, and its angle is 0 in the
// pose the two bodies had when the hinge was made. The object needs a RigidBody; without one the
// hinge does nothing and the world logs an error once.
//
// Settings are plain values: read motor / spring / limits, change the copy, write it back. The world
// applies changes at its next step and wakes the bodies.
class HingeJoint : public Component {
public:
    static void describe(ComponentBuilder<HingeJoint>& b);

    Ref<RigidBody> connectedBody;
    Vec3 anchor{0, 0, 0};
    Vec3 axis{1, 0, 0};
    bool useMotor = false;
    JointMotor motor;
    bool useSpring = false;
    JointSpring spring;
    bool useLimits = false;
    JointLimits limits;

    ~HingeJoint() override;

    // Current angle of this body relative to the connected body (or the world) about the axis,
    // degrees in [-180, 180]; positive is a positive turn about the axis. 0 until the hinge exists.
    float angle() const;
    // Turning speed about the axis, degrees per second.
    float velocity() const;
    // True once the world has made the hinge (after the first fixed step with a body).
    bool isConnected() const { return constraint_ != nullptr; }

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    btGeneric6DofSpring2Constraint* constraint_ = nullptr; // owned by the world
    PhysicsWorld* world_ = nullptr;
    std::weak_ptr<int> worldAlive_;
};

} // namespace jf
