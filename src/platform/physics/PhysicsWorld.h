#pragma once

#include "platform/core/Engine.h"
#include "platform/math/Vec3.h"

#include <memory>

namespace jf {

class Collider;
class HingeJoint;
class RigidBody;

// The rigid-body world of an engine (on Bullet). It steps once per engine fixed step, after the
// components' fixedUpdate and the soft-body solvers, with the fixed delta. Bodies, colliders and
// hinges register themselves while enabled; their Bullet counterparts are made, changed and removed
// at the start of the next step, so objects may come and go at any time.
class PhysicsWorld : public EngineService {
public:
    static constexpr int SYSTEM_ORDER = 200;

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the running engine (created on first use).
    static PhysicsWorld& current();

    Vec3 gravity() const { return gravity_; }
    void setGravity(Vec3 g);

    // One simulation step of `dt` seconds: sync from components and transforms, simulate, write back.
    void step(float dt);

    // Counts of live Bullet objects, for diagnostics.
    int bodyCount() const;
    int staticColliderCount() const;
    int hingeCount() const;

    // Called by the components as they are enabled and disabled.
    void add(RigidBody& body);
    void remove(RigidBody& body);
    void add(Collider& collider);
    void remove(Collider& collider);
    void add(HingeJoint& hinge);
    void remove(HingeJoint& hinge);

    struct Impl;

private:
    Engine& engine_;
    int systemId_ = 0;
    Vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::shared_ptr<int> alive_;
    std::unique_ptr<Impl> impl_;
};

} // namespace jf
