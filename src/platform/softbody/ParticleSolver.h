#pragma once

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/softbody/BodyId.h"
#include "platform/softbody/BodyMaterial.h"
#include "platform/softbody/ColliderShape.h"
#include "platform/softbody/Float4.h"
#include "platform/softbody/Mat3.h"
#include "platform/softbody/ParticlePairGrid.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace jf {

// Settings of a whole solver. Changes take effect through ParticleSolver::setParameters.
struct SolverParameters {
    Vec3 gravity{0.0f, -9.81f, 0.0f};   // world units per second squared
    int substeps = 3;                   // solver passes per step; more is stiffer and slower
    float collisionMargin = 0.02f;      // extra speculative contact distance, world units
    float particleFriction = 0.1f;      // Coulomb coefficient between particles of different bodies
    float sleepSpeed = 0.03f;           // a body whose root-mean-square particle speed stays below (units/s) ...
    float sleepTime = 0.5f;             // ... for this long (seconds) falls asleep
    float maxSpeed = 60.0f;             // hard cap on particle speed, units/s, a guard against blow-ups
    float damping = 0.0f;               // fraction of velocity removed per second
    float maxDepenetrationSpeed = 1.0f; // units/s a collider may push an overlapping particle out with
};

// What a new body is made of: its material (defaults in BodyMaterial) and its particles. Rest positions
// are in the body's own space; `position` and `rotation` place that space in the solver's (world) space.
struct BodyDescription : BodyMaterial {
    std::vector<Vec3> restPositions;
    Vec3 position;
    Quat rotation;
    int phase = 1; // collision phase of every particle
};

// One particle-against-collider contact of a step.
struct SolverContact {
    int particle = -1;  // solver index
    int collider = -1;  // the collider's index
    float distance = 0; // gap between particle surface and collider surface (incl. thickness); < 0 overlaps
    Vec3 normal;        // from the collider towards the particle
    float impulse = 0;  // normal impulse the collider gave the particle over the step, mass units * units/s
    Vec3 point;         // world point where the particle meets the collider
};

// Extended position-based dynamics for soft bodies made of particles, with no engine dependency.
// Each step: speculative contacts are gathered once with a margin for the step's motion, then every
// substep predicts positions, pulls each cluster back towards its rigidly rotated rest shape (with a
// pressure term against loss of volume), resolves particle pairs of different bodies and finally the
// colliders (Coulomb friction), and derives velocities from the motion. Bodies that stay still fall
// asleep. Everything runs in a fixed order, so the same input gives the same bits.
class ParticleSolver {
public:
    explicit ParticleSolver(SolverParameters parameters = {});

    const SolverParameters& parameters() const { return parameters_; }
    // Wakes every body, so that e.g. restored gravity acts at once.
    void setParameters(const SolverParameters& parameters);

    // Adds a body; its particles take one contiguous run of solver indices.
    BodyId addBody(const BodyDescription& description);
    // Removing a body that is already gone does nothing.
    void removeBody(BodyId body);
    // False for the default handle and for a removed body, also once its slot holds another body.
    bool hasBody(BodyId body) const {
        return body.index >= 0 && body.index < static_cast<int>(bodies_.size()) && bodies_[body.index].alive &&
               generations_[body.index] == body.generation;
    }
    // The body accessors below throw std::logic_error for a handle that names no body (see hasBody).
    int firstParticle(BodyId body) const { return checked(body, "firstParticle").first; }
    int particleCount(BodyId body) const { return checked(body, "particleCount").count; }
    float bodyMass(BodyId body) const { return checked(body, "bodyMass").mass; }
    int bodyPhase(BodyId body) const { return checked(body, "bodyPhase").phase; }
    void setBodyPhase(BodyId body, int phase);
    // The body's BodyMaterial::acrossGravityDamping from the next step on, 1/s (below 0 counts as 0).
    void setBodyAcrossGravityDamping(BodyId body, float perSecond);
    // Changes every particle's velocity by `deltaV` at the start of the next step.
    void addBodyVelocityChange(BodyId body, Vec3 deltaV);
    bool bodyAsleep(BodyId body) const { return checked(body, "bodyAsleep").asleep; }
    void wakeBody(BodyId body) { wake(checked(body, "wakeBody")); }
    // Centre of mass and rotation (best fit to the rest shape), updated every step.
    Vec3 bodyCenter(BodyId body) const { return checked(body, "bodyCenter").center; }
    Quat bodyRotation(BodyId body) const { return checked(body, "bodyRotation").rotation; }
    // Volume now over volume at rest, from the spread of the particles (planar bodies: area).
    float bodyVolumeRatio(BodyId body) const;
    // Determinant of the best linear fit from rest to current shape: <= 0 means turned inside out.
    float bodyDeformationDeterminant(BodyId body) const;

    // Solver slots, including free ones (their body is the null handle).
    int capacity() const { return static_cast<int>(positions_.size()); }
    // Spans from the two writable accessors below are for writes before the next step: a write through
    // one taken before an earlier step may go unseen by the bounds of the next.
    std::span<Float4> positions() {
        positionsLent_ = true;
        return positions_;
    }
    std::span<const Float4> positions() const { return positions_; }
    // Per-particle velocity, read and written in place; a write wakes the body at the next step.
    std::span<Float4> velocities() {
        velocitiesLent_ = true;
        return velocities_;
    }
    std::span<const Float4> velocities() const { return velocities_; }
    // The body holding solver slot `index` (the null handle for a free slot), and the particle's index in
    // it (-1 for a free slot). Throw std::logic_error for an index outside the solver.
    BodyId particleBody(int index) const;
    int particleIndexInBody(int index) const;
    float particleRadius(int index) const { return radius_[index]; }
    float particleInverseMass(int index) const { return invMass_[index]; }
    // Moves a particle and its step history by the same offset: the jump adds no velocity.
    void teleportParticle(int index, Vec3 position);

    // The colliders of the coming steps (copied).
    void setColliders(std::span<const SolverCollider> colliders);
    void step(float dt);
    // Work of the last step, for benchmarks and tuning.
    struct StepStats {
        int colliderCandidates = 0;
        int particlePairs = 0;
        int clusterMembers = 0; // shape-matching visits per substep
    };
    StepStats lastStepStats() const;
    // Contacts of the last step, in a fixed order (by collider, then body, then particle).
    std::span<const SolverContact> contacts() const { return contacts_; }

private:
    struct Cluster {
        int firstMember = 0; // into Body::members / Body::restOffsets
        int memberCount = 0;
        Mat3 inverseRestCovariance;
        float restDeterminant = 1.0f; // the pressure measure of the rest shape, below 1 by the regularisation
        Quat rotation;
    };
    struct Body {
        bool alive = false;
        int first = 0;
        int count = 0;
        // Copied from the body's description by addBody.
        float mass;
        float radius;
        float stiffness;
        float pressure;
        float friction;
        float acrossGravityDamping;
        // What the damping slows the body towards: the mean surface velocity of the colliders that
        // pushed it in the last step, (0, 0, 0) in the air. Kept only for bodies with damping.
        Vec3 groundVelocity;
        int phase;
        bool asleep = false;
        float stillTime = 0.0f;
        bool justSlept = false;
        std::array<int, 8> supports{}; // collider indices a sleeping body rests on
        int supportCount = 0;
        float substepAlpha = 0.0f;
        // Sums of the particle positions and squared speeds, taken by the last substep's velocity pass
        // for the body frame of the same step.
        Vec3 frameSum;
        float frameSpeed2 = 0.0f;
        bool frameSumsReady = false;
        // What the next step's bounds need of the particles, taken by the same velocity pass: position
        // bounds (void once a position changes), velocity sum and largest squared speed (void once a
        // velocity changes).
        Vec3 passMin, passMax, passVelocitySum;
        float passMaxSpeed2 = 0.0f;
        bool passBoundsReady = false;
        bool passVelocitiesReady = false;
        Vec3 pendingDeltaV;
        bool pendingWake = false;
        float maxSpeed = 0.0f;
        float startSpeed2 = 0.0f; // largest squared particle speed at the start of this step
        Vec3 meanVelocity;        // of the particles, this step
        // Largest particle speed relative to meanVelocity; 0 for a body whose bounds overlap no other
        // body's (it is in no body pair) and for a sleeping one.
        float speedDeviation = 0.0f;
        Vec3 boundsMin, boundsMax;
        Vec3 sphereCenter; // bounding sphere of the particles (with their radius)
        float sphereRadius = 0.0f;
        Vec3 center;
        Quat rotation;
        std::vector<Vec3> rest;     // per particle, centred on the rest centre of mass
        Mat3 inverseRestCovariance; // whole body, for the deformation determinant
        float restSpread = 1.0f;    // determinant of the rest covariance (regularised)
        float spreadEpsilon = 0.0f;
        std::vector<Cluster> clusters;
        std::vector<int> members; // local particle indices
        std::vector<Vec3> restOffsets;
        // One-cluster bodies: each rest offset's components, each repeated across four lanes, so the
        // shape-matching loops multiply by them straight from memory.
        struct alignas(16) SplatRest {
            float x[4], y[4], z[4];
        };
        std::vector<SplatRest> splatRest;
        std::vector<float> clusterShare; // per particle: 1 / number of clusters holding it
    };
    struct ColliderCandidate {
        int particle;
        int collider; // into prepared_
        Vec3 startNormal;
        float startPlane; // dot(startNormal, surface point) at the start of the step
        bool startedOutside;
        float impulse;
    };
    // The particle pairs of one body pair that has any: pairGrid_'s pairs first..end-1 (i of body a, j of b).
    struct PairGroup {
        int first, end;
        int aBody, bBody;
        Vec3 bodyNormal; // unit, from b's body towards a's: the way the two bodies come apart
    };
    // Up to PAIR_LANES pairs that share no particle, solved one pair per lane, with their inverse masses
    // (0 for a sleeping side), each side's share of the correction and contact distance, fixed for a
    // step. A spare lane repeats the first lane's pair, so it writes the same values to the same particles.
    static constexpr int PAIR_LANES = 8;
    struct alignas(32) PairBatch {
        int a[PAIR_LANES], b[PAIR_LANES];
        float wa[PAIR_LANES], wb[PAIR_LANES];
        float shareA[PAIR_LANES], shareB[PAIR_LANES]; // wa / w and wb / w, with w = wa + wb
        float rr[PAIR_LANES];
        float normalX[PAIR_LANES], normalY[PAIR_LANES], normalZ[PAIR_LANES]; // the pair's bodyNormal
    };
    struct PairPlan {
        int level; // -1 for a pair that cannot move
        float wa, wb;
    };

    // The body a handle names; throws std::logic_error naming `caller` when it names none.
    const Body& checked(BodyId body, const char* caller) const {
        if (!hasBody(body)) [[unlikely]]
            throwNoBody(body, caller);
        return bodies_[body.index];
    }
    Body& checked(BodyId body, const char* caller) {
        return const_cast<Body&>(static_cast<const ParticleSolver*>(this)->checked(body, caller));
    }
    [[noreturn]] void throwNoBody(BodyId body, const char* caller) const;
    void wake(Body& body);
    int allocate(int count);
    void release(int first, int count);
    void buildClusters(Body& body, float clusterSize);
    void gatherBounds(float dt);
    float velocitySpread(const Body& b) const; // largest particle speed relative to b.meanVelocity
    void gatherColliderCandidates(float dt);
    void gatherParticlePairs(float dt);
    void updateSleepBeforeStep();
    // Shape-matching sums of a one-cluster body (centre sum and the columns of sum p q^T), lane-wise.
    struct ShapeSums {
        Float4 sum, col0, col1, col2;
    };
    void predict(Body& body, float h, bool fromMotion, ShapeSums* sums);
    void matchShape(Body& body, float alpha, const ShapeSums* sums);
    void buildPairBatches();
    void solvePairs(float h);
    // The candidates solveColliders moves in this step, with what stays the same over its substeps.
    void prepareColliderSolve(float h);
    void solveColliders(float h);
    void finishSubstep(Body& body, float h);
    void reportContacts();
    void updateBodyFrames(float dt);
    void updateGroundVelocities();
    void rememberSupports(); // of the bodies that fell asleep in this step: the colliders they rest on
    bool bodyActive(int body) const { return bodies_[body].alive && !bodies_[body].asleep; }

    SolverParameters parameters_;
    std::vector<Body> bodies_;
    std::vector<std::uint32_t> generations_; // by slot: the generation of the slot's latest body
    std::vector<int> freeBodies_;
    struct Range {
        int first;
        int count;
    };
    std::vector<Range> freeRanges_;

    std::vector<Float4> positions_;
    std::vector<Float4> velocities_;
    std::vector<Float4> previous_; // positions at the start of the substep
    std::vector<Vec3> delta_;
    std::vector<float> radius_;
    std::vector<float> invMass_;
    std::vector<float> groundWeights_; // by body slot, scratch of updateGroundVelocities
    std::vector<int> phase_;
    std::vector<int> particleBody_;

    // Whether a writable positions or velocities span was handed out since the last step.
    bool positionsLent_ = false;
    bool velocitiesLent_ = false;

    std::vector<PreparedCollider> prepared_;
    std::vector<ColliderCandidate> candidates_;
    // Up to four candidates of one collider that solveColliders moves in this step, one per lane, with
    // what stays the same over its substeps. They are of four different particles, so the lanes are
    // independent; a spare lane repeats the first lane's candidate and writes nothing.
    struct alignas(16) ColliderBatch {
        const PreparedCollider* collider;
        int count; // lanes in use, 1 to 4
        int particle[4];
        ColliderCandidate* candidate[4];
        float startNormalX[4], startNormalY[4], startNormalZ[4], startPlane[4];
        std::int32_t startedOutside[4]; // lane masks: all bits set for a candidate that started outside
        float reach[4];                 // particle radius + collider thickness
        float mu[4];                    // Coulomb coefficient of the body and the collider
        float inverseMassTimesH[4];     // of the particle, times the substep
    };
    std::vector<ColliderBatch> colliderBatches_; // in candidate order
    std::vector<PairGroup> pairGroups_;          // in the order of the body pairs
    // The pairs that can move, batched in an order that keeps each particle's pairs in pair order.
    std::vector<PairBatch> pairBatches_;
    // Scratch of the batching: by particle, the last level holding it (0 between steps); by pair, its
    // level; by level, its pair count, then its next free slot.
    std::vector<int> pairLevel_;
    std::vector<PairPlan> pairPlans_;
    std::vector<int> levelSlots_;
    std::vector<SolverContact> contacts_;

    // Scratch of the particle-pair search, kept between steps so a step allocates nothing.
    // A body as the sweep over the lower x bounds reads it.
    struct SweepBody {
        Vec3 boundsMin, boundsMax;
        int slot;
        bool asleep;
        bool massless;
    };
    std::vector<SweepBody> sweepOrder_;
    std::vector<std::uint64_t> bodyPairs_; // lower slot << 32 | higher slot, of bodies whose bounds overlap
    std::vector<BodyPairQuery> pairQueries_;
    ParticlePairGrid pairGrid_;
};

} // namespace jf
