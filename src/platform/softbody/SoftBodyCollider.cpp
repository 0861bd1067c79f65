/*
 * Describes a scene collider to the solver as a box, sphere or capsule with world-space size,
 * placement and motion. Enabling registers it with the SoftBodyWorld and keeps the index that
 * describe() passes on; disabling gives the index back. describe() also remembers the last pose,
 * from which it derives velocity when no active RigidBody supplies one, so dt has to be the time
 * since the previous call.
 */
#include "platform/softbody/SoftBodyCollider.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/softbody/SoftBodyWorld.h"

#include <algorithm>
#include <cmath>

namespace jf {
namespace {

Vec3 absVec(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// Angular velocity (radians per second) that turns `from` into `to` over dt.
Vec3 angularVelocityBetween(Quat from, Quat to, float dt) {
    Quat d = to * from.inverse();
    // A quaternion and its negative are the same rotation; w >= 0 picks the shorter way, so a turn
    // of 350 degrees counts as 10 degrees backwards.
    if (d.w < 0.0f)
        d = {-d.x, -d.y, -d.z, -d.w};
    const float s = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // With almost no turn there is no axis to divide out.
    if (s < 1e-7f)
        return {};
    // s and w are the sine and cosine of half the angle: 90 degrees over 0.02 s gives 1.571 /
    // 0.02, about 78.5 rad/s.
    const float angle = 2.0f * std::atan2(s, d.w);
    return Vec3{d.x, d.y, d.z} * (angle / (s * dt));
}

} // namespace

void SoftBodyCollider::onEnable() {
    if (index_ < 0)
        index_ = SoftBodyWorld::current().registerCollider(*this);
    // Forgets the old pose, so a move made while disabled does not show up as a burst of speed.
    hasPrevious_ = false;
}

void SoftBodyCollider::onDisable() {
    if (index_ >= 0) {
        // The engine or the world may already be gone at shutdown, so both are looked up without
        // being required.
        if (Engine* engine = Engine::tryCurrent())
            if (SoftBodyWorld* world = engine->findService<SoftBodyWorld>())
                world->unregisterCollider(index_);
    }
    index_ = -1;
}

bool SoftBodyCollider::describe(float dt, SolverCollider& out) {
    const Collider* shape = shape_.get(*this);
    if (!shape)
        return false;
    const Transform& t = transform();
    const Vec3 scale = absVec(t.lossyScale());
    out = SolverCollider{};
    out.position = t.transformPoint(shape->center);
    out.rotation = t.rotation();
    out.thickness = std::max(0.0f, thickness);
    out.phase = phase;
    out.trigger = shape->isTrigger;
    out.friction = friction;
    out.index = index_;
    if (const auto* box = componentCast<BoxCollider>(shape)) {
        out.shape = ColliderShapeType::Box;
        out.halfExtents = Vec3::scale(absVec(box->size), scale) * 0.5f;
    } else if (const auto* sphere = componentCast<SphereCollider>(shape)) {
        out.shape = ColliderShapeType::Sphere;
        out.radius = std::fabs(sphere->radius) * std::max({scale.x, scale.y, scale.z});
    } else if (const auto* capsule = componentCast<CapsuleCollider>(shape)) {
        out.shape = ColliderShapeType::Capsule;
        out.axis = std::clamp(capsule->direction, 0, 2);
        const float along = scale[out.axis];
        const float across = std::max(scale[(out.axis + 1) % 3], scale[(out.axis + 2) % 3]);
        out.radius = std::fabs(capsule->radius) * across;
        // The height includes both caps. Direction 1, scale (2, 3, 1), radius 0.5 and height 2
        // give radius 1 and half height 3 - 1 = 2; a capsule too short for its caps becomes a
        // sphere.
        out.halfHeight = std::max(0.0f, 0.5f * std::fabs(capsule->height) * along - out.radius);
    } else {
        return false;
    }

    // Motion of the shape, for friction (a moving platform carries what rests on it) and waking.
    if (const RigidBody* body = body_.get(*this); body && body->isActiveAndEnabled()) {
        const Vec3 w = body->angularVelocity();
        out.angularVelocity = w;
        // The shape's centre may sit away from the body's position, so the spin adds to its linear
        // velocity.
        out.linearVelocity = body->velocity() + Vec3::cross(w, out.position - body->position());
    } else if (hasPrevious_ && dt > 0.0f) {
        out.linearVelocity = (out.position - previousPosition_) / dt;
        out.angularVelocity = angularVelocityBetween(previousRotation_, out.rotation, dt);
    }
    // Stored even when a RigidBody gave the velocity, so that if it is disabled the next
    // difference spans a single call.
    previousPosition_ = out.position;
    previousRotation_ = out.rotation;
    hasPrevious_ = true;
    return true;
}

void SoftBodyCollider::describe(ComponentBuilder<SoftBodyCollider>& b) {
    b.name("SoftBodyCollider")
        .field("thickness", &SoftBodyCollider::thickness)
        .range(0, 100)
        .field("phase", &SoftBodyCollider::phase)
        .field("friction", &SoftBodyCollider::friction)
        .range(0, 10);
}

} // namespace jf
