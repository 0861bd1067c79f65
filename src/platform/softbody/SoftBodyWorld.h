#pragma once

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/softbody/ColliderShape.h"

#include <map>
#include <vector>

namespace jf {

class SoftBodyCollider;
class SoftBodySolver;

// The engine-wide side of the soft bodies: it hands out collider indices (never reused), keeps the
// collider registry, and every fixed step (FixedStep order 100, before rigid bodies) reads every
// collider's shape once and steps each solver in the order the solvers woke up.
class SoftBodyWorld : public EngineService {
public:
    explicit SoftBodyWorld(Engine& engine);
    ~SoftBodyWorld() override;
    SoftBodyWorld(const SoftBodyWorld&) = delete;
    SoftBodyWorld& operator=(const SoftBodyWorld&) = delete;

    static SoftBodyWorld& current() { return Engine::current().service<SoftBodyWorld>(); }

    int registerCollider(SoftBodyCollider& collider);
    void unregisterCollider(int index);
    // The collider component with that index, or none when the index is unknown or its object is gone.
    SoftBodyCollider* collider(int index) const;

    void addSolver(SoftBodySolver& solver);
    void removeSolver(SoftBodySolver& solver);

    void step(float dt);

private:
    Engine& engine_;
    int systemId_ = 0;
    int nextIndex_ = 0;
    std::map<int, Ref<SoftBodyCollider>> colliders_;
    std::vector<Ref<SoftBodySolver>> solvers_;
    std::vector<SolverCollider> shapes_;
    std::vector<Ref<SoftBodySolver>> stepping_;
};

} // namespace jf
