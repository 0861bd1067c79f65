/*
 * Builds a box of balls ready to be stepped, together with solver parameters under which none of
 * them falls asleep. The floor and four walls are handed to the solver before any ball is added,
 * and the scene keeps its own list of them. Body ids are stored layer by layer from the bottom,
 * and no step is run here.
 */
#include "PileScene.h"

namespace jf::bench {
namespace {

SolverCollider box(Vec3 position, Vec3 size, int index) {
    SolverCollider c;
    c.shape = ColliderShapeType::Box;
    c.position = position;
    c.halfExtents = size * 0.5f;
    c.index = index;
    return c;
}

constexpr float SPACING = 1.1f; // between ball centres at the start, world units (balls are 1 across)

} // namespace

scenes::SolverScene pileScene(int footprint, int layers, SolverParameters parameters) {
    scenes::SolverScene s{ParticleSolver(parameters), {}, {}};
    // For footprint 4 this is 4.7, so the walls' inner faces lie at 2.35 while the outermost ball
    // surface reaches 1.65 + 0.1375 + 0.5 = 2.2875: balls start clear of the walls.
    const float inner = static_cast<float>(footprint) * SPACING + 0.3f;
    const float half = inner * 0.5f;
    const float height = static_cast<float>(layers) * SPACING + 2.0f;
    s.colliders.push_back(box({0, -0.5f, 0}, {inner + 2, 1, inner + 2}, 0));
    s.colliders.push_back(box({-half - 0.5f, height * 0.5f, 0}, {1, height, inner + 2}, 1));
    s.colliders.push_back(box({half + 0.5f, height * 0.5f, 0}, {1, height, inner + 2}, 2));
    s.colliders.push_back(box({0, height * 0.5f, -half - 0.5f}, {inner, height, 1}, 3));
    s.colliders.push_back(box({0, height * 0.5f, half + 0.5f}, {inner, height, 1}, 4));
    s.solver.setColliders(s.colliders);
    for (int layer = 0; layer < layers; ++layer) {
        const float shift = (layer % 2 == 0 ? -0.125f : 0.125f) * SPACING;
        for (int row = 0; row < footprint; ++row)
            for (int col = 0; col < footprint; ++col) {
                const float x = (static_cast<float>(col) - 0.5f * static_cast<float>(footprint - 1)) * SPACING + shift;
                const float z = (static_cast<float>(row) - 0.5f * static_cast<float>(footprint - 1)) * SPACING - shift;
                // The lowest balls, of radius 0.5, start 0.1 above the floor.
                const float y = 0.6f + static_cast<float>(layer) * SPACING;
                s.bodies.push_back(s.solver.addBody(scenes::referenceBall({x, y, z})));
            }
    }
    return s;
}

SolverParameters awakeParameters() {
    SolverParameters p;
    p.sleepTime = 1e30f;
    return p;
}

} // namespace jf::bench
