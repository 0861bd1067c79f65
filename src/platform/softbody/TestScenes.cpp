/*
 * Builds ready-to-step solver scenes and measures their outcome. Each scene function fills a
 * collider list, hands it to the solver, then adds bodies made by referenceBall and keeps their
 * handles. The measuring functions take such a handle and walk the body's particles, which occupy
 * one unbroken run of solver slots, while the hash covers the solver's whole position array.
 */
#include "platform/softbody/TestScenes.h"

#include "platform/softbody/ParticleLayout.h"

#include <algorithm>
#include <cstring>

namespace jf::scenes {
namespace {

SolverCollider box(Vec3 position, Vec3 size, float zDegrees, int index) {
    SolverCollider c;
    c.shape = ColliderShapeType::Box;
    c.position = position;
    c.rotation = Quat::euler(0, 0, zDegrees);
    // Callers give full edge lengths, while the collider stores half of each.
    c.halfExtents = size * 0.5f;
    c.index = index;
    return c;
}

SolverCollider peg(Vec3 position, float radius, int index) {
    SolverCollider c;
    c.shape = ColliderShapeType::Capsule;
    c.position = position;
    c.radius = radius;
    c.halfHeight = 1.5f;
    c.axis = 2;
    c.index = index;
    return c;
}

} // namespace

BodyDescription referenceBall(Vec3 position) {
    const ParticleLayout layout = ballLayoutWithCount(0.5f, 250);
    BodyDescription d;
    d.restPositions = layout.positions;
    d.particleRadius = layout.particleRadius;
    d.position = position;
    d.mass = 1.0f;
    d.clusterSize = 0.0f; // one cluster: the stiff, quick reference jelly
    return d;
}

SolverScene dropScene(SolverParameters parameters) {
    SolverScene s{ParticleSolver(parameters), {}, {}};
    s.colliders.push_back(box({0, -5, 0}, {10, 10, 10}, 0, 0));
    s.solver.setColliders(s.colliders);
    s.bodies.push_back(s.solver.addBody(referenceBall({0, 1.5f, 0})));
    return s;
}

SolverScene funnelScene(SolverParameters parameters) {
    SolverScene s{ParticleSolver(parameters), {}, {}};
    // Counts up with each push, so a collider's index equals its place in s.colliders.
    int index = 0;
    s.colliders.push_back(box({0, -0.5f, 0}, {12, 1, 3}, 0, index++));           // floor
    // Half the length is 2.25, and 2.25 * cos 35° is about 1.84, so the inner ends lie near x =
    // -1.36 and 1.36. That leaves a gap of roughly 2.7 for balls of diameter 1.
    s.colliders.push_back(box({-3.2f, 4.0f, 0}, {4.5f, 0.3f, 3}, -35, index++)); // left funnel wall
    s.colliders.push_back(box({3.2f, 4.0f, 0}, {4.5f, 0.3f, 3}, 35, index++));   // right funnel wall
    s.colliders.push_back(box({-6.2f, 4, 0}, {0.4f, 9, 3}, 0, index++));         // side walls
    s.colliders.push_back(box({6.2f, 4, 0}, {0.4f, 9, 3}, 0, index++));
    // The inner faces lie at z = -0.8 and 0.8, which keeps the balls in a slot 1.6 deep.
    s.colliders.push_back(box({0, 6, -1.0f}, {12.8f, 14, 0.4f}, 0, index++)); // front and back panes
    s.colliders.push_back(box({0, 6, 1.0f}, {12.8f, 14, 0.4f}, 0, index++));
    // Rows hold 4, 3 and 4 pegs, staggered by half a spacing: even rows at x = -2.4, -0.8, 0.8,
    // 2.4 and the odd row at -1.6, 0, 1.6.
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4 - row % 2; ++col) {
            const float x = (static_cast<float>(col) - (row % 2 == 0 ? 1.5f : 1.0f)) * 1.6f;
            s.colliders.push_back(peg({x, 7.5f + static_cast<float>(row) * 1.3f, 0}, 0.12f, index++));
        }
    s.solver.setColliders(s.colliders);
    for (int k = 0; k < 6; ++k) {
        // Two layers of three: k = 0 to 2 gives x = -1.5, 0, 1.5 at y = 11.5, and k = 3 to 5 gives
        // x = -1.1, 0.4, 1.9 at y = 12.9. The 0.4 shift keeps the upper balls from sitting
        // straight above the lower ones.
        const float x = (static_cast<float>(k % 3) - 1.0f) * 1.5f + (k >= 3 ? 0.4f : 0.0f);
        const float y = 11.5f + static_cast<float>(k / 3) * 1.4f;
        s.bodies.push_back(s.solver.addBody(referenceBall({x, y, 0})));
    }
    return s;
}

SolverScene wallScene(SolverParameters parameters) {
    parameters.gravity = {};
    SolverScene s{ParticleSolver(parameters), {}, {}};
    BodyDescription ball = referenceBall({-1.0f, 0, 0});
    const float thickness = 2.0f * ball.particleRadius;
    s.colliders.push_back(box({0.5f * thickness, 0, 0}, {thickness, 6, 6}, 0, 0));
    s.solver.setColliders(s.colliders);
    const BodyId body = s.solver.addBody(ball);
    s.bodies.push_back(body);
    auto v = s.solver.velocities();
    // Velocities can be set only once addBody has given the body its slots. At 20 units/s and the
    // scene's 0.02 s step, the ball would travel 0.4 per step if nothing stopped it.
    for (int i = s.solver.firstParticle(body); i < s.solver.firstParticle(body) + s.solver.particleCount(body); ++i)
        v[i] = Float4(20.0f, 0, 0, 0);
    return s;
}

float deepestPenetration(const SolverScene& scene, BodyId body) {
    float deepest = 0.0f;
    const ParticleSolver& solver = scene.solver;
    for (const SolverCollider& c : scene.colliders) {
        // Triggers never push, so overlapping one is not penetration.
        if (c.trigger)
            continue;
        const PreparedCollider col(c);
        for (int i = solver.firstParticle(body); i < solver.firstParticle(body) + solver.particleCount(body); ++i) {
            // Negative when the particle's surface is inside the contact distance: a centre 0.03
            // from the shape with radius 0.05 and no thickness gives -0.02, a depth of 0.02. Since
            // deepest starts at 0, a body that touches nothing reports 0.
            const float gap =
                col.distance(solver.positions()[i].xyz()).distance - solver.particleRadius(i) - c.thickness;
            deepest = std::max(deepest, -gap);
        }
    }
    return deepest;
}

// Averages the lengths of the velocities, so particles moving in opposite directions don't cancel
// out. The body must have at least one particle, because the sum is divided by n.
float meanSpeed(const ParticleSolver& solver, BodyId body) {
    float sum = 0.0f;
    const int first = solver.firstParticle(body), n = solver.particleCount(body);
    for (int i = first; i < first + n; ++i)
        sum += solver.velocities()[i].xyz().length();
    return sum / static_cast<float>(n);
}

unsigned long long positionHash(const ParticleSolver& solver) {
    unsigned long long h = 1469598103934665603ull;
    for (const Float4& p : solver.positions()) {
        unsigned char bytes[sizeof(Float4)];
        // Copies the raw bits, w included, so even 0.0 and -0.0 hash differently and only
        // bit-identical runs can be expected to match.
        std::memcpy(bytes, &p, sizeof(Float4));
        for (unsigned char b : bytes) {
            h ^= b;
            h *= 1099511628211ull;
        }
    }
    return h;
}

} // namespace jf::scenes
