#pragma once

#include "platform/core/Component.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

#include <memory>

class btRigidBody;

namespace jf {

class PhysicsWorld;

// How a push is applied to a rigid body.
enum class ForceMode {
    Force,          // newtons, spread over the next fixed step (uses the mass)
    Acceleration,   // metres per second squared over the next fixed step (ignores the mass)
    Impulse,        // newton seconds, applied at once (uses the mass)
    VelocityChange, // metres per second, applied at once (ignores the mass)
};

// A body simulated by the rigid-body world. Its shape is made of the colliders on its object and
// on child objects that have no RigidBody of their own. The centre of mass is the object's origin.
// The body follows its transform when something else moves the transform, and the transform follows
// the body after every fixed step.
//
// Pushes (addForce, addTorque, addForceAtPosition) wake a sleeping body. Continuous forces act over
// the next fixed step only: the world clears them after each step, so a steady push is repeated
// every fixed step. Impulses and velocity changes take effect at once, also before the body's first
// step. Angular quantities are in radians per second, world space.
class RigidBody : public Component {
public:
    static void describe(ComponentBuilder<RigidBody>& b);

    float mass = 1.0f;         // kilograms
    float drag = 0.0f;         // 1/s: each step the velocity is divided by (1 + drag * dt)
    float angularDrag = 0.05f; // 1/s, the same for the angular velocity
    bool useGravity = true;
    bool isKinematic = false; // moved only by its transform, movePosition and moveRotation

    ~RigidBody() override;

    Vec3 velocity() const;
    void setVelocity(Vec3 v);
    Vec3 angularVelocity() const;
    void setAngularVelocity(Vec3 w);

    void addForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void addTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    // A push at a world point: the part off the centre of mass also turns the body. This is the
    // entry point for two-way coupling with other solvers (contacts push back with an impulse).
    void addForceAtPosition(Vec3 force, Vec3 worldPoint, ForceMode mode = ForceMode::Force);
    // Velocity of the body's material at a world point (linear plus angular contribution).
    Vec3 getPointVelocity(Vec3 worldPoint) const;

    // Pose of the body as of the last step (the transform until the body's first step).
    Vec3 position() const;
    Quat rotation() const;
    Vec3 worldCenterOfMass() const { return position(); }
    // Moves the body to a pose during the next fixed step. A kinematic body gets the velocity that
    // takes it there, so it pushes what it touches; a dynamic body is placed there.
    void movePosition(Vec3 position);
    void moveRotation(Quat rotation);

    bool isSleeping() const;
    void wakeUp();

    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    struct Pending {
        Vec3 velocity{}, angularVelocity{};
        Vec3 force{}, torque{};
        Vec3 impulse{}, torqueImpulse{};
        bool hasMovePosition = false, hasMoveRotation = false;
        Vec3 movePosition{};
        Quat moveRotation{};
    };
    btRigidBody* body_ = nullptr; // owned by the world; none until the world's next step
    Pending pending_;
    PhysicsWorld* world_ = nullptr;
    std::weak_ptr<int> worldAlive_;
};

} // namespace jf
