#pragma once

#include "platform/core/Component.h"
#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/physics/RigidBody.h"
#include "platform/softbody/BodyId.h"
#include "platform/softbody/ParticleSolver.h"
#include "platform/softbody/SoftBodyBlueprint.h"

#include <memory>
#include <string>
#include <vector>

namespace jf {

class SoftBodySolver;

// A soft body made from a blueprint, simulated by the SoftBodySolver on this object or a parent.
// It is loaded (its particles are in the solver) while enabled, placed by its transform at load;
// after every solver step its transform's position follows the body's centre.
class SoftBodyActor : public Component {
public:
    static void describe(ComponentBuilder<SoftBodyActor>& b);

    std::string blueprint;               // resource path of the blueprint JSON ("Blueprints/Emoji")
    int phase = BodyDescription{}.phase; // collision phase of every particle

    // Uses this blueprint instead of the one named by `blueprint`.
    void setBlueprint(std::shared_ptr<const SoftBodyBlueprint> data);
    // The particle template; none until a blueprint has been read.
    const SoftBodyBlueprint* particleTemplate() const { return data_.get(); }

    bool isLoaded() const { return !body_.isNull(); }
    SoftBodySolver* solver() const;
    // The actor's body in its solver's core(); the null handle while not loaded.
    BodyId body() const { return body_; }
    int particleCount() const;
    // Solver index of each particle, by index in the actor (empty while not loaded).
    const std::vector<int>& solverIndices() const { return solverIndices_; }
    // Current position (world space) of the particle at `solverIndex`; (0, 0, 0) while not loaded.
    Vec3 particlePosition(int solverIndex) const;
    // Moves one particle (by index in the actor) to a solver-space position without adding velocity.
    void teleportParticle(int indexInActor, Vec3 position);
    // Pushes every particle: VelocityChange adds `v`; Impulse adds v / mass; Force and Acceleration act
    // over one fixed step the same ways. Nothing happens while not loaded or when the mass is infinite.
    void addForce(Vec3 v, ForceMode mode);
    void setPhase(int newPhase);
    // Replaces the blueprint's acrossGravityDamping (1/s) of the loaded body, until it is loaded again.
    void setAcrossGravityDamping(float perSecond);
    float mass() const;
    // Centre and best-fit rotation of the body (the transform's placement while not loaded).
    Vec3 bodyCenter() const;
    Quat bodyRotation() const;

    void onEnable() override;
    void start() override;
    void onDisable() override;
    void onDestroy() override;

    // Called by the solver after each of its steps.
    void followBody();

private:
    void tryLoad(bool reportMissing);
    void unload();

    std::shared_ptr<const SoftBodyBlueprint> data_;
    std::string loadedPath_;
    Ref<SoftBodySolver> solver_;
    BodyId body_;
    std::vector<int> solverIndices_;
};

} // namespace jf
