#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/math/Vec3.h"
#include "platform/physics/RigidBody.h"

namespace jf {

// Turns its rigid body about the body's own axes at a steady rate, through the physics engine, so the
// gear pushes what it touches.
class GearRotation : public Component {
public:
    static void describe(ComponentBuilder<GearRotation>& b);

    Ref<RigidBody> rigidBody;    // the body on this object, found at start
    Vec3 angleVelocity{0, 0, 0}; // degrees per second about the body's own x, y, z

    void start() override;
    void fixedUpdate() override;
};

} // namespace jf
