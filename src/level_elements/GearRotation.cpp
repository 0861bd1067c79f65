/*
 * Turns a rigid body by a small rotation in each fixed step.
 */
#include "level_elements/GearRotation.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

#include <stdexcept>

namespace jf {

void GearRotation::start() {
    rigidBody = getComponent<RigidBody>();
}

void GearRotation::fixedUpdate() {
    RigidBody* rb = rigidBody.get();
    if (!rb)
        throw std::runtime_error("GearRotation: no RigidBody on '" + gameObject().name() + "'");
    // At 90 degrees per second, a step of 0.02 s turns the gear 1.8 degrees.
    Quat q = Quat::euler(angleVelocity * Time::deltaTime());
    // Multiplying on the right applies the turn about the body's axes; on the left it would be
    // about the world's.
    rb->moveRotation(rb->rotation() * q);
}

void GearRotation::describe(ComponentBuilder<GearRotation>& b) {
    b.name("GearRotation").field("angleVelocity", &GearRotation::angleVelocity);
}

} // namespace jf
