#pragma once

#include "platform/softbody/ColliderShape.h"
#include "platform/softbody/ParticleSolver.h"

#include <vector>

namespace jf::scenes {

// The solver scenes that the soft-body tests and benchmarks share. Each holds a solver, its
// colliders (set on the solver already) and the handles of its bodies.
struct SolverScene {
    ParticleSolver solver;
    std::vector<SolverCollider> colliders;
    std::vector<BodyId> bodies;
    float dt = 0.02f; // 50 Hz

    void step() { solver.step(dt); }
};

// The reference jelly: 250 particles, radius 0.5, mass 1.
BodyDescription referenceBall(Vec3 position);

// (a) One ball dropped from a height of 1.5 onto a static 10-unit box whose top is at y = 0.
SolverScene dropScene(SolverParameters parameters = {});
// (b) Six balls tumbling through a funnel of pegs onto a floor (top at y = 0).
SolverScene funnelScene(SolverParameters parameters = {});
// (c) One ball driven at 20 units/s along +x into a wall twice the particle radius thick,
// its near face at x = 0; no gravity.
SolverScene wallScene(SolverParameters parameters = {});

// Largest depth by which any particle of `body` overlaps a non-trigger collider of the scene.
float deepestPenetration(const SolverScene& scene, BodyId body);
// Mean particle speed of a body, units/s.
float meanSpeed(const ParticleSolver& solver, BodyId body);
// FNV-1a hash of the bits of every particle position.
unsigned long long positionHash(const ParticleSolver& solver);

} // namespace jf::scenes
