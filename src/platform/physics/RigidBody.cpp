/*
 * Routes velocities, pushes and pose requests to one of two places. While a Bullet body exists,
 * setters and pushes act on it at once and wake it; before that they gather in pending_, which
 * PhysicsWorld can reach as a friend class. Move requests go to pending_ in both cases, because
 * they belong to the next step. Once a body exists, velocity changes and pushes on a kinematic one
 * are dropped.
 */
#include "platform/physics/RigidBody.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/physics/BulletConvert.h"
#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <btBulletDynamicsCommon.h>

namespace jf {

using bt::fromBt;
using bt::toBt;

// world_ starts out null, and the weak token tells whether the world still exists, so a component
// that outlives its world does not follow a dangling pointer.
RigidBody::~RigidBody() {
    if (world_ && !worldAlive_.expired())
        world_->remove(*this);
}

void RigidBody::onEnable() {
    PhysicsWorld::current().add(*this);
}

void RigidBody::onDisable() {
    if (world_ && !worldAlive_.expired())
        world_->remove(*this);
}

Vec3 RigidBody::velocity() const {
    return body_ ? fromBt(body_->getLinearVelocity()) : pending_.velocity;
}

// Setting a velocity replaces what came before it, so without a body the queued linear impulse is
// cleared too. An impulse added after this call still counts on top; a queued continuous force is
// left alone.
void RigidBody::setVelocity(Vec3 v) {
    if (body_) {
        if (isKinematic)
            return;
        body_->setLinearVelocity(toBt(v));
        // Bullet does not move a sleeping body, so without this the new velocity would have no
        // effect until something else woke it.
        body_->activate(true);
    } else {
        pending_.velocity = v;
        pending_.impulse = {};
    }
}

Vec3 RigidBody::angularVelocity() const {
    return body_ ? fromBt(body_->getAngularVelocity()) : pending_.angularVelocity;
}

void RigidBody::setAngularVelocity(Vec3 w) {
    if (body_) {
        if (isKinematic)
            return;
        body_->setAngularVelocity(toBt(w));
        body_->activate(true);
    } else {
        pending_.angularVelocity = w;
        pending_.torqueImpulse = {};
    }
}

void RigidBody::addForce(Vec3 force, ForceMode mode) {
    // An acceleration is turned into a force because Bullet divides forces by the mass: 10 m/s² on
    // 2 kg becomes 20 N. The floor keeps the factor positive when the mass is zero or negative.
    float m = std::max(mass, 1e-6f);
    if (!body_) {
        switch (mode) {
        case ForceMode::Force:
            pending_.force += force;
            break;
        case ForceMode::Acceleration:
            pending_.force += force * m;
            break;
        case ForceMode::Impulse:
            pending_.impulse += force;
            break;
        case ForceMode::VelocityChange:
            pending_.velocity += force;
            break;
        }
        return;
    }
    if (isKinematic)
        return;
    switch (mode) {
    case ForceMode::Force:
        body_->applyCentralForce(toBt(force));
        break;
    case ForceMode::Acceleration:
        body_->applyCentralForce(toBt(force * m));
        break;
    case ForceMode::Impulse:
        body_->applyCentralImpulse(toBt(force));
        break;
    case ForceMode::VelocityChange:
        body_->setLinearVelocity(body_->getLinearVelocity() + toBt(force));
        break;
    }
    body_->activate(true);
}

void RigidBody::addTorque(Vec3 torque, ForceMode mode) {
    if (!body_) {
        switch (mode) {
        case ForceMode::Force:
            pending_.torque += torque;
            break;
        case ForceMode::Impulse:
            // Kept as an impulse, since turning it into an angular velocity needs the inertia.
            pending_.torqueImpulse += torque;
            break;
        // Without the body's inertia yet, an angular acceleration is taken over one fixed step.
        case ForceMode::Acceleration:
            pending_.angularVelocity += torque * Time::fixedDeltaTime();
            break;
        case ForceMode::VelocityChange:
            pending_.angularVelocity += torque;
            break;
        }
        return;
    }
    if (isKinematic)
        return;
    switch (mode) {
    case ForceMode::Force:
        body_->applyTorque(toBt(torque));
        break;
    case ForceMode::Impulse:
        body_->applyTorqueImpulse(toBt(torque));
        break;
    case ForceMode::Acceleration:
        // applyTorque would divide by the inertia, so the acceleration is integrated here instead:
        // 10 rad/s² with a step of 0.02 s adds 0.2 rad/s at once.
        body_->setAngularVelocity(body_->getAngularVelocity() + toBt(torque * Time::fixedDeltaTime()));
        break;
    case ForceMode::VelocityChange:
        body_->setAngularVelocity(body_->getAngularVelocity() + toBt(torque));
        break;
    }
    body_->activate(true);
}

void RigidBody::addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode) {
    Vec3 r = worldPoint - position();
    float m = std::max(mass, 1e-6f);
    // The mass-free modes are reduced to the two that Bullet can apply at a point. For 2 kg, a
    // VelocityChange of (0, 3, 0) at r = (1, 0, 0) becomes an impulse of (0, 6, 0) and a torque
    // impulse of (0, 0, 6).
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        force *= m;
        mode = mode == ForceMode::Acceleration ? ForceMode::Force : ForceMode::Impulse;
    }
    if (!body_) {
        if (mode == ForceMode::Force) {
            pending_.force += force;
            pending_.torque += Vec3::cross(r, force);
        } else {
            pending_.impulse += force;
            pending_.torqueImpulse += Vec3::cross(r, force);
        }
        return;
    }
    if (isKinematic)
        return;
    if (mode == ForceMode::Force)
        body_->applyForce(toBt(force), toBt(r));
    else
        body_->applyImpulse(toBt(force), toBt(r));
    body_->activate(true);
}

Vec3 RigidBody::getPointVelocity(Vec3 worldPoint) const {
    Vec3 r = worldPoint - position();
    // Despite its name, the Bullet call takes an offset from the centre of mass along world axes,
    // and computes the same sum as the line for the pending case.
    if (body_)
        return fromBt(body_->getVelocityInLocalPoint(toBt(r)));
    return pending_.velocity + Vec3::cross(pending_.angularVelocity, r);
}

Vec3 RigidBody::position() const {
    return body_ ? fromBt(body_->getWorldTransform().getOrigin()) : transform().position();
}

Quat RigidBody::rotation() const {
    return body_ ? fromBt(body_->getWorldTransform().getRotation()).normalized() : transform().rotation();
}

void RigidBody::movePosition(Vec3 p) {
    // The flag is needed because any position, the origin included, is a valid target. A second
    // call before the step replaces the first.
    pending_.hasMovePosition = true;
    pending_.movePosition = p;
}

void RigidBody::moveRotation(Quat q) {
    pending_.hasMoveRotation = true;
    pending_.moveRotation = q.normalized();
}

bool RigidBody::isSleeping() const {
    // An object without a Bullet body yet counts as awake.
    return body_ && !body_->isActive();
}

void RigidBody::wakeUp() {
    if (body_)
        body_->activate(true);
}

void RigidBody::describe(ComponentBuilder<RigidBody>& b) {
    b.name("RigidBody")
        .field("mass", &RigidBody::mass)
        .field("drag", &RigidBody::drag)
        .field("angularDrag", &RigidBody::angularDrag)
        .field("useGravity", &RigidBody::useGravity)
        .field("isKinematic", &RigidBody::isKinematic);
}

} // namespace jf
