#include "platform/softbody/ParticleSolver.h"
#include "platform/softbody/TestScenes.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace jf {
namespace {

// One jelly of the game's make (250 particles, radius 0.5, stiffness 0.5) rests on a floor and a
// second one is dropped onto it. Their particle lattices meet face to face; particles of the falling
// jelly that slip into the gaps between the lower one's must still be worked back out.
struct JellyDrop {
    float height;  // units between the lower jelly's top and the falling jelly's bottom
    float xOffset; // units the falling jelly starts to the side of the lower one
    float particleFriction;
};

class JellyContactTest : public ::testing::TestWithParam<JellyDrop> {};

TEST_P(JellyContactTest, JellyDroppedOntoAnotherNeitherSinksIntoItNorStaysStuckToIt) {
    const JellyDrop& c = GetParam();
    SolverParameters parameters;
    parameters.particleFriction = c.particleFriction;
    ParticleSolver solver(parameters);
    SolverCollider floor;
    floor.shape = ColliderShapeType::Box;
    floor.position = {0, -5, 0};
    floor.halfExtents = {20, 5, 5};
    solver.setColliders(std::span<const SolverCollider>(&floor, 1));
    std::vector<BodyId> bodies;
    for (Vec3 at : {Vec3{0, 0.5f, 0}, Vec3{c.xOffset, 1.5f + c.height, 0}}) {
        BodyDescription d = scenes::referenceBall(at);
        d.stiffness = 0.5f;
        d.mass = 100.0f;
        bodies.push_back(solver.addBody(d));
    }
    auto centreDistance = [&] { return (solver.bodyCenter(bodies[1]) - solver.bodyCenter(bodies[0])).length(); };
    int mergedSteps = 0;
    for (int step = 0; step < 250; ++step) { // 5 s
        solver.step(0.02f);
        if (centreDistance() < 0.6f)
            ++mergedSteps;
    }
    // Landing squashes both into pancakes for a moment, their centres coming as close as half a
    // unit; merged jellies sit about 0.4 apart for good.
    EXPECT_LE(mergedSteps, 15) << "steps with the centres less than 0.6 apart";
    // A ball does not balance on a ball: the upper one rolls off and nothing holds it to the lower one.
    EXPECT_GT(centreDistance(), 1.2f);
    EXPECT_LT(solver.bodyCenter(bodies[1]).y, 0.7f);
}

INSTANTIATE_TEST_SUITE_P(Drops, JellyContactTest,
                         ::testing::Values(JellyDrop{1.0f, 0.2f, 0.1f}, JellyDrop{3.0f, 0.1f, 0.1f},
                                           JellyDrop{3.0f, 0.1f, 0.0f}, JellyDrop{6.0f, 0.3f, 0.1f}));

} // namespace
} // namespace jf
