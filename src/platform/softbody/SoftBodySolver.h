#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/softbody/ParticleSolver.h"

#include <functional>
#include <map>
#include <span>
#include <vector>

namespace jf {

class SoftBodyActor;
class SoftBodyCollider;

// Which actor owns a solver slot, and the particle's index in that actor.
struct ParticleOwner {
    SoftBodyActor* actor = nullptr;
    int indexInActor = -1;
};

// Simulates the soft-body actors below its object. Solver space is world space (level templates
// keep solver objects at the origin, unrotated and unscaled). The editor values take effect when
// the solver wakes and after each call of updateParameters(); they start at the solver's defaults.
class SoftBodySolver : public Component {
public:
    static void describe(ComponentBuilder<SoftBodySolver>& b);

    Vec3 gravity = SolverParameters{}.gravity; // world units per second squared
    int substeps = SolverParameters{}.substeps;
    float collisionMargin = SolverParameters{}.collisionMargin;   // world units
    float particleFriction = SolverParameters{}.particleFriction; // between particles of different actors
    float sleepThreshold = SolverParameters{}.sleepSpeed;         // units/s
    float damping = SolverParameters{}.damping;                   // 1/s

    // Makes changed editor values (gravity, substeps, ...) take effect.
    void updateParameters();

    // Called once per solver step, on the main thread, with that step's particle-against-collider
    // contacts (also when there are none). Returns an id for removeCollisionHandler.
    using CollisionHandler = std::function<void(SoftBodySolver&, std::span<const SolverContact>)>;
    int addCollisionHandler(CollisionHandler handler);
    void removeCollisionHandler(int id);

    ParticleOwner particleToActor(int solverIndex) const;
    // Per-particle velocities (x, y, z in units/s; w unused), read and written in place.
    std::span<Float4> velocities() { return core_.velocities(); }
    std::span<const Float4> positions() const { return core_.positions(); }
    // The collider registry: the collider component with that index, or none.
    static SoftBodyCollider* colliderByIndex(int index);

    ParticleSolver& core() { return core_; }
    const ParticleSolver& core() const { return core_; }
    int stepCount() const { return stepCount_; }

    // Used by SoftBodyActor. Unloading a body that is already gone does nothing.
    BodyId loadBody(SoftBodyActor& actor, const BodyDescription& description);
    void unloadBody(BodyId body);
    // Used by SoftBodyWorld.
    void stepSolver(float dt, std::span<const SolverCollider> colliders);

    void awake() override;
    void onDestroy() override;

private:
    void pushImpulsesToRigidBodies();

    ParticleSolver core_;
    std::vector<Ref<SoftBodyActor>> bodyActors_; // by body slot
    std::map<int, CollisionHandler> handlers_;
    std::vector<int> handlerIds_; // scratch of one step
    int nextHandler_ = 1;
    int stepCount_ = 0;
};

} // namespace jf
