/*
 * Runs the particle soft-body solver and its ball and disc layouts through gtest cases, by
 * stepping small scenes and then reading positions, velocities, contacts and body handles back.
 * Most tests follow one path: describe bodies and colliders, add them to a ParticleSolver or take
 * a ready SolverScene, step at a fixed interval, then compare with values worked out from geometry
 * or elementary mechanics. Bodies are reached through BodyId handles, which lead to a contiguous
 * range of particle indices used with the position and velocity spans. Parameterized suites repeat
 * one test body over phases, speeds, gravities, game writes and good or bad handles. Each test
 * builds its own solver, so the tests do not depend on one another's order.
 */
#include "platform/softbody/ParticleSolver.h"

#include "platform/softbody/ParticleLayout.h"
#include "platform/softbody/TestScenes.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace jf {

// gtest finds this printer by argument-dependent lookup in the namespace of BodyId, so it has to
// stay in jf itself. Inside the unnamed namespace below it would not be found, and failures would
// print handles some other way.
void PrintTo(const BodyId& id, std::ostream* os) {
    *os << "{slot " << id.index << ", generation " << id.generation << "}";
}

namespace {

using scenes::SolverScene;

// Returns the end of the body's index range, one past its final particle, so loops compare with <
// and never <=. A body whose first particle is 8 and that has 8 particles gives 16. The handle
// must name a live body, because firstParticle and particleCount throw on any other.
int lastParticle(const ParticleSolver& s, BodyId body) {
    return s.firstParticle(body) + s.particleCount(body);
}

// A small cube of particles, handy where the reference ball would only slow a test down.
BodyDescription smallBlock(Vec3 position, int phase = 1) {
    BodyDescription d;
    // Gives 8 centres at -0.05 or +0.05 on each axis, so neighbours are 0.1 apart and particles of
    // radius 0.05 just touch. A block placed at height h has its lowest centres at h - 0.05 and
    // its underside at h - 0.1.
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                d.restPositions.push_back({(x - 0.5f) * 0.1f, (y - 0.5f) * 0.1f, (z - 0.5f) * 0.1f});
    d.particleRadius = 0.05f;
    d.position = position;
    d.phase = phase;
    return d;
}

// The top face lies at y = -0.5 + 0.5 = 0 and the bottom face at y = -1, so heights in the tests
// read directly as heights above the floor. A resting particle has its centre one radius above 0,
// and one found below -1 has gone right through.
SolverCollider floorBox(int phase = 0) {
    SolverCollider c;
    c.position = {0, -0.5f, 0};
    c.halfExtents = {5, 0.5f, 5};
    c.phase = phase;
    // An arbitrary number that contacts hand back in their collider field. It differs from the
    // box's place in the list, so a test that expects 7 shows that this index is reported and not
    // the position.
    c.index = 7;
    return c;
}

// Gives the height of a particle centre, not of its surface: a block of radius 0.05 resting on the
// floor yields about 0.05. A body without particles would yield the starting 1e9.
float lowestParticle(const ParticleSolver& s, BodyId body) {
    float y = 1e9f;
    for (int i = s.firstParticle(body); i < lastParticle(s, body); ++i)
        y = std::min(y, s.positions()[i].y);
    return y;
}

// Each particle must fit in the ball with its whole radius, not only its centre; the 1e-4 allows
// for rounding. No particle may sit exactly at the centre of the ball.
TEST(ParticleLayoutTest, BallWithCountHasExactlyThatManyParticlesInsideTheRadius) {
    const ParticleLayout layout = ballLayoutWithCount(0.5f, 250);
    ASSERT_EQ(layout.positions.size(), 250u);
    for (const Vec3& p : layout.positions) {
        EXPECT_LE(p.length() + layout.particleRadius, 0.5f + 1e-4f);
        EXPECT_NE(p, Vec3{});
    }
}

TEST(ParticleLayoutTest, DiscLayersAreSymmetricAboutTheOriginPlane) {
    const ParticleLayout layout = discLayout(0.5f, 0.05f, 2);
    ASSERT_FALSE(layout.positions.empty());
    // Relies on the layout listing one layer completely before the other: the first half must be
    // at z = -0.05 and the second at +0.05. The layers are thus 0.1 apart, twice the particle
    // radius, and centred on z = 0.
    const size_t half = layout.positions.size() / 2;
    for (size_t i = 0; i < half; ++i) {
        EXPECT_FLOAT_EQ(layout.positions[i].z, -0.05f);
        EXPECT_FLOAT_EQ(layout.positions[i + half].z, 0.05f);
    }
}

// The four cases are a particle radius of zero, a particle larger than the ball meant to hold it
// (0.5 in 0.01), a count of zero and a disc of zero layers. Each must throw and not return an
// empty layout.
TEST(ParticleLayoutTest, RejectsSizesThatCannotMakeABody) {
    EXPECT_THROW(ballLayout(0.5f, 0.0f), std::invalid_argument);
    EXPECT_THROW(ballLayout(0.01f, 0.5f), std::invalid_argument);
    EXPECT_THROW(ballLayoutWithCount(0.5f, 0), std::invalid_argument);
    EXPECT_THROW(discLayout(0.5f, 0.05f, 0), std::invalid_argument);
}

TEST(ParticleSolverTest, NoParticleCrossesAThinWallHitAtTwentyUnitsPerSecond) {
    SolverScene scene = scenes::wallScene();
    const SolverCollider& wall = scene.colliders[0];
    // The ball travels towards +x, so the far face is the one with the larger x. Centres are
    // compared with it after every step, since a particle that tunnelled and later came back would
    // go unnoticed at the end.
    const float farFace = wall.position.x + wall.halfExtents.x;
    const BodyId body = scene.bodies[0];
    for (int step = 0; step < 100; ++step) {
        scene.step();
        for (int i = scene.solver.firstParticle(body); i < lastParticle(scene.solver, body); ++i)
            ASSERT_LT(scene.solver.positions()[i].x, farFace) << "particle " << i << " at step " << step;
    }
    EXPECT_LT(scene.solver.bodyCenter(body).x, 0.0f) << "the ball bounces back";
}

// The determinant must stay positive in every step, including the impact itself, because a
// negative one means the body has been turned inside out. The volume may drop during the hit and
// is checked only once the recovery time has passed.
TEST(ParticleSolverTest, BallRecoversItsVolumeWithinHalfASecondOfAHardHitAndNeverInverts) {
    SolverScene scene = scenes::wallScene();
    const BodyId body = scene.bodies[0];
    int hitStep = -1;
    for (int step = 0; step < 80; ++step) {
        scene.step();
        EXPECT_GT(scene.solver.bodyDeformationDeterminant(body), 0.0f) << "inverted at step " << step;
        if (hitStep < 0 && !scene.solver.contacts().empty())
            hitStep = step;
        // Counts from the first step that reports a contact. If that is step 10, the volume is
        // checked from step 35 to step 79, so a ball that recovers and then collapses again also
        // fails.
        if (hitStep >= 0 && step >= hitStep + 25) { // 0.5 s at 50 Hz
            EXPECT_GE(scene.solver.bodyVolumeRatio(body), 0.95f) << "step " << step;
        }
    }
    // Without a recorded contact the volume check above would never run and the test would pass
    // having shown nothing.
    ASSERT_GE(hitStep, 0);
}

TEST(ParticleSolverTest, DroppedBallComesToRestOnTheBoxWithItsShapeKept) {
    SolverScene scene = scenes::dropScene();
    const BodyId body = scene.bodies[0];
    // The tolerances scale with the radius of the body's first particle, which stands for the
    // whole ball: 5% of it for both sinking in and resting height.
    const float radius = scene.solver.particleRadius(scene.solver.firstParticle(body));
    for (int step = 0; step < 2000; ++step) {
        scene.step();
        ASSERT_GT(scene.solver.bodyDeformationDeterminant(body), 0.0f) << "inverted at step " << step;
    }
    EXPECT_LE(scenes::deepestPenetration(scene, body), 0.05f * radius);
    EXPECT_GE(scene.solver.bodyVolumeRatio(body), 0.98f);
    // Either state counts as rest, so the test does not depend on how soon the solver decides to
    // put a slow body to sleep.
    EXPECT_TRUE(scene.solver.bodyAsleep(body) || scenes::meanSpeed(scene.solver, body) < 0.002f);
    EXPECT_NEAR(lowestParticle(scene.solver, body), radius, 0.05f * radius) << "rests on the top face";
}

TEST(ParticleSolverTest, ClusteredBallDeformsMoreThanAOneClusterBallAndStillRecovers) {
    // Returns the smallest volume ratio seen in the run and hands the ratio after the final step
    // back through restVolume. Each call builds a fresh scene, so the two cluster sizes start from
    // identical conditions and differ in clusterSize alone.
    auto minimumVolume = [](float clusterSize, float& restVolume) {
        SolverScene scene = scenes::wallScene();
        // Swaps the scene's own ball for one with the wanted cluster size. scene.bodies still
        // holds the handle of the removed ball, so everything after this must use the handle that
        // addBody returns.
        scene.solver.removeBody(scene.bodies[0]);
        BodyDescription ball = scenes::referenceBall({-1.0f, 0, 0});
        ball.clusterSize = clusterSize;
        const BodyId body = scene.solver.addBody(ball);
        for (int i = scene.solver.firstParticle(body); i < lastParticle(scene.solver, body); ++i)
            scene.solver.velocities()[i] = Float4(20.0f, 0, 0, 0);
        // Starts at the undeformed ratio, so a ball that only swells reports 1 and not a value
        // above it.
        float lowest = 1.0f;
        for (int step = 0; step < 60; ++step) {
            scene.step();
            lowest = std::min(lowest, scene.solver.bodyVolumeRatio(body));
            EXPECT_GT(scene.solver.bodyDeformationDeterminant(body), 0.0f);
        }
        restVolume = scene.solver.bodyVolumeRatio(body);
        return lowest;
    };
    float restOne = 0, restClustered = 0;
    const float one = minimumVolume(0.0f, restOne);
    const float clustered = minimumVolume(0.3f, restClustered);
    // A smaller minimum means a deeper squash. Size 0 serves as the one-cluster ball and 0.3 as
    // the clustered one; both must be back to at least 95% of their volume after 60 steps, so the
    // extra softness must not be permanent.
    EXPECT_LT(clustered, one);
    EXPECT_GE(restOne, 0.95f);
    EXPECT_GE(restClustered, 0.95f);
}

// The two solvers are stepped in turn inside one loop, so state that leaked from one instance to
// the other could also make them differ, besides any dependence on chance or memory addresses.
TEST(ParticleSolverTest, FunnelSceneRunsBitForBitTheSameTwice) {
    SolverScene first = scenes::funnelScene();
    SolverScene second = scenes::funnelScene();
    const unsigned long long start = scenes::positionHash(first.solver);
    for (int step = 0; step < 300; ++step) {
        first.step();
        second.step();
    }
    // Guards the comparison below: two scenes that never moved, or a hash that ignored positions,
    // would agree without proving anything.
    EXPECT_NE(scenes::positionHash(first.solver), start);
    EXPECT_EQ(scenes::positionHash(first.solver), scenes::positionHash(second.solver));
}

// Checks are made only after 1500 steps, when the balls should have settled, and for each body
// separately, so a failure names the slot of the ball concerned.
TEST(ParticleSolverTest, FunnelBallsAllLandOnTheFloorWithoutSinkingIntoAnything) {
    SolverScene scene = scenes::funnelScene();
    for (int step = 0; step < 1500; ++step)
        scene.step();
    for (BodyId body : scene.bodies) {
        const float radius = scene.solver.particleRadius(scene.solver.firstParticle(body));
        EXPECT_LE(scenes::deepestPenetration(scene, body), 0.05f * radius) << "body " << body.index;
        EXPECT_GE(scene.solver.bodyVolumeRatio(body), 0.98f) << "body " << body.index;
        EXPECT_GT(scene.solver.bodyDeformationDeterminant(body), 0.0f) << "body " << body.index;
    }
}

// One row of the phase table: the phase of the block, the phase of the floor and whether the floor
// must stop the block.
struct PhaseCase {
    int particlePhase;
    int colliderPhase;
    bool collides;
};

class ParticlePhaseTest : public ::testing::TestWithParam<PhaseCase> {};

TEST_P(ParticlePhaseTest, ParticlesPassThroughTheirOwnPhaseAndCollideWithAnyOther) {
    const PhaseCase c = GetParam();
    ParticleSolver solver;
    const SolverCollider floor = floorBox(c.colliderPhase);
    solver.setColliders(std::span(&floor, 1));
    // The lowest centres start at y = 0.25 and the run lasts 50 * 0.02 = 1 s. Free fall covers
    // about 4.9 units in that time, so a block that passes through ends far below the floor's
    // underside at -1, while one that collides has time to land.
    const BodyId body = solver.addBody(smallBlock({0, 0.3f, 0}, c.particlePhase));
    for (int step = 0; step < 50; ++step)
        solver.step(0.02f);
    if (c.collides) {
        // The resting height of the lowest centres is their radius, 0.05, so this allows 0.01 of
        // sinking.
        EXPECT_GT(lowestParticle(solver, body), 0.04f);
        EXPECT_FALSE(solver.contacts().empty());
    } else {
        EXPECT_LT(lowestParticle(solver, body), -1.0f);
        // Passing through must leave no trace in the contact list either; this is what sets equal
        // phases apart from a trigger, which reports contacts without stopping anything.
        EXPECT_TRUE(solver.contacts().empty());
    }
}

// The last row shows that phase 0 is not a wildcard: 0 against 0 passes through like any equal
// pair, while 1 or 2 against 0 collides.
INSTANTIATE_TEST_SUITE_P(Phases, ParticlePhaseTest,
                         ::testing::Values(PhaseCase{1, 1, false}, PhaseCase{2, 2, false}, PhaseCase{1, 2, true},
                                           PhaseCase{2, 1, true}, PhaseCase{1, 0, true}, PhaseCase{2, 0, true},
                                           PhaseCase{0, 0, false}));

TEST(ParticleSolverTest, TriggerReportsContactsButDoesNotStopParticles) {
    ParticleSolver solver;
    SolverCollider trigger = floorBox();
    trigger.trigger = true;
    solver.setColliders(std::span(&trigger, 1));
    const BodyId body = solver.addBody(smallBlock({0, 0.3f, 0}));
    // Collects over the whole run, since the block is inside the box for only part of its fall and
    // the contact list after the last step need not mention it. A negative distance shows that
    // particles really entered the trigger and were not merely near it.
    bool reported = false;
    for (int step = 0; step < 50; ++step) {
        solver.step(0.02f);
        for (const SolverContact& c : solver.contacts())
            reported = reported || (c.collider == 7 && c.distance < 0.0f);
    }
    EXPECT_TRUE(reported);
    EXPECT_LT(lowestParticle(solver, body), -1.0f);
}

TEST(ParticleSolverTest, RestingParticlesReportContactsCloserThanATenthOfAUnitEveryStep) {
    ParticleSolver solver;
    const SolverCollider floor = floorBox();
    solver.setColliders(std::span(&floor, 1));
    // The lowest centres start at 0.05, exactly one radius above the floor, so the block begins at
    // rest and not in a fall.
    const BodyId body = solver.addBody(smallBlock({0, 0.1f, 0}));
    for (int step = 0; step < 100; ++step) {
        solver.step(0.02f);
        // The first 30 steps, 0.6 s, are left for the block to settle. From then on each single
        // step must report the contacts, so a resting body may not drop out of the list now and
        // then.
        if (step < 30)
            continue;
        int touching = 0;
        for (const SolverContact& c : solver.contacts()) {
            EXPECT_EQ(c.collider, 7);
            EXPECT_EQ(solver.particleBody(c.particle), body);
            EXPECT_GT(c.normal.y, 0.99f);
            // The upper four particles have their surfaces about 0.1 above the floor and would
            // pass this filter too, so a count of 4 also requires that the solver does not report
            // them.
            if (c.distance < 0.2f)
                ++touching;
        }
        EXPECT_EQ(touching, 4) << "the four bottom particles, step " << step;
    }
}

TEST(ParticleSolverTest, RestingContactImpulsesCarryTheBodysWeight) {
    ParticleSolver solver;
    const SolverCollider floor = floorBox();
    solver.setColliders(std::span(&floor, 1));
    BodyDescription block = smallBlock({0, 0.05f, 0});
    block.mass = 2.0f;
    // The run lasts 2 s, so a sleep time of 100 s keeps the block awake and its contacts solved up
    // to the last step, whose impulses are the ones summed.
    solver.setParameters(SolverParameters{.sleepTime = 100.0f});
    solver.addBody(block);
    for (int step = 0; step < 100; ++step)
        solver.step(0.02f);
    float impulse = 0.0f;
    for (const SolverContact& c : solver.contacts())
        impulse += c.impulse;
    // Over one step the floor must cancel the momentum that gravity adds: 2 * 9.81 * 0.02 =
    // 0.3924, with 5% allowed. The expected value is for a whole step, so the impulse in a contact
    // must cover the step and not one substep.
    EXPECT_NEAR(impulse, 2.0f * 9.81f * 0.02f, 0.05f * 2.0f * 9.81f * 0.02f);
}

// Bodies of odd particle counts (so that blocks of four straddle bodies and end short) among colliders of
// every shape, side by side in the collider list (so that the contacts of one collider end where the next
// one's begin).
struct ContactScene {
    ParticleSolver solver;
    // Kept next to the solver so the test can compute distances from the same shapes. The
    // colliders are never moved after construction, so this list keeps matching what the solver
    // was given.
    std::vector<SolverCollider> colliders;

    // The collider indices 3, 5, 1, 8, 2, 9 are unique but deliberately not in list order.
    // Contacts sorted by index instead of by place in the list would therefore be caught.
    ContactScene() {
        SolverCollider floor = floorBox();
        floor.index = 3;
        floor.thickness = 0.01f;
        SolverCollider ball;
        ball.shape = ColliderShapeType::Sphere;
        ball.position = {-2, 0.5f, 0};
        ball.radius = 0.6f;
        ball.index = 5;
        SolverCollider peg;
        peg.shape = ColliderShapeType::Capsule;
        peg.position = {2, 0.4f, 0.2f};
        peg.rotation = Quat::euler(10, 30, 15);
        peg.radius = 0.25f;
        peg.halfHeight = 0.6f;
        peg.axis = 0;
        peg.thickness = 0.02f;
        peg.index = 1;
        SolverCollider ramp;
        ramp.position = {0, 0.8f, 2};
        ramp.rotation = Quat::euler(20, 5, -25);
        ramp.halfExtents = {0.8f, 0.1f, 0.6f};
        ramp.index = 8;
        SolverCollider sensor;
        sensor.shape = ColliderShapeType::Sphere;
        sensor.position = {0, 0.3f, 0};
        sensor.radius = 0.8f;
        sensor.trigger = true;
        sensor.index = 2;
        // Occupies the same space as the first floor, so a phase 1 body resting there touches two
        // colliders at once and must get a contact from each.
        SolverCollider ghost = floorBox(2); // bodies of phase 2 fall through the floor
        ghost.index = 9;
        colliders = {floor, ball, peg, ramp, sensor, ghost};
        solver.setColliders(colliders);
        const Vec3 spots[] = {{-2, 1.6f, 0.1f}, {2, 1.4f, 0.2f}, {0.1f, 1.8f, 2}, {0, 1.2f, 0}, {0.4f, 2.2f, 0}};
        const int counts[] = {37, 61, 250, 45, 18};
        for (int k = 0; k < 5; ++k) {
            const ParticleLayout layout = ballLayoutWithCount(0.35f, counts[k]);
            BodyDescription d;
            d.restPositions = layout.positions;
            d.particleRadius = layout.particleRadius;
            d.position = spots[k];
            // Only the fourth body, the one with 45 particles, has phase 2: it ignores the ghost
            // floor but is still held by the ordinary one.
            d.phase = k == 3 ? 2 : 1;
            solver.addBody(d);
        }
    }
    // Maps the index found in a contact back to its collider, or null for an index the scene never
    // used. The pointer refers into the colliders vector and holds only while that vector is left
    // unchanged.
    const SolverCollider* collider(int index) const {
        for (const SolverCollider& c : colliders)
            if (c.index == index)
                return &c;
        return nullptr;
    }
};

// Comparing bits is stricter than comparing floats: 0 and -0 count as different, and a NaN equals
// a NaN with the same bits. It is used to demand exactly the result of signedDistance, with no
// tolerance.
std::uint32_t bitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Every particle of another phase within the collision margin of a collider when a step starts is reported
// in that step, in collider order and then particle order, with the shape's own distance and normal at the
// particle where it is outside the shape (inside, the contact keeps the side the particle came from).
TEST(ParticleSolverTest, ContactsGiveEachNearParticleTheShapesDistanceAndNormalInOrder) {
    ContactScene scene;
    ParticleSolver& solver = scene.solver;
    const float margin = solver.parameters().collisionMargin;
    int checked = 0;
    for (int step = 0; step < 150; ++step) {
        // Collected before the step, because the solver's promise is about where particles are
        // when the step starts. The loops run over colliders first and particles second, the same
        // order the contacts must have.
        std::vector<std::pair<int, int>> near; // (position in the collider list, particle)
        for (int c = 0; c < static_cast<int>(scene.colliders.size()); ++c) {
            const SolverCollider& col = scene.colliders[c];
            for (int i = 0; i < solver.capacity(); ++i) {
                const BodyId body = solver.particleBody(i);
                // Skips particle slots that no live body owns, and particles that share the
                // collider's phase, for which no contact is expected.
                if (!solver.hasBody(body) || solver.bodyPhase(body) == col.phase)
                    continue;
                // The gap is measured between surfaces: the distance of the centre less the
                // particle radius and the collider's thickness. A centre 0.5 from a shape, with
                // radius 0.03 and thickness 0.02, has a gap of 0.45.
                const float d = signedDistance(col, solver.positions()[i].xyz()).distance;
                if (d - solver.particleRadius(i) - col.thickness < margin)
                    near.emplace_back(c, i);
            }
        }
        solver.step(0.02f);
        std::vector<std::pair<int, int>> reported;
        for (const SolverContact& contact : solver.contacts()) {
            const SolverCollider* col = scene.collider(contact.collider);
            ASSERT_NE(col, nullptr) << contact.collider;
            ASSERT_NE(solver.bodyPhase(solver.particleBody(contact.particle)), col->phase);
            // Subtracting the start of the vector turns the collider pointer back into its place
            // in the list, which makes these pairs comparable with those in near.
            reported.emplace_back(static_cast<int>(col - scene.colliders.data()), contact.particle);
            // The solver's arrays now hold the positions after the step, so the values compared
            // below must describe where the particle ended up, not where it was when the contact
            // was found.
            const Vec3 p = solver.positions()[contact.particle].xyz();
            const SurfaceDistance sd = signedDistance(*col, p);
            if (sd.distance < 0.0f)
                continue;
            const float r = solver.particleRadius(contact.particle);
            // The contact point lies on the particle's own surface, one radius from its centre
            // against the normal, and not on the collider.
            const Vec3 point = p - sd.normal * r;
            EXPECT_EQ(bitsOf(contact.distance), bitsOf(sd.distance - r - col->thickness)) << "step " << step;
            for (int k = 0; k < 3; ++k) {
                EXPECT_EQ(bitsOf(contact.normal[k]), bitsOf(sd.normal[k])) << "step " << step << ", axis " << k;
                EXPECT_EQ(bitsOf(contact.point[k]), bitsOf(point[k])) << "step " << step << ", axis " << k;
            }
            ++checked;
        }
        // Pairs compare by collider place first and particle second, so (0, 9) comes before (1,
        // 2). Together with the search for equal neighbours below, this makes the list strictly
        // increasing, which means no particle is reported twice for one collider.
        EXPECT_TRUE(std::is_sorted(reported.begin(), reported.end())) << "step " << step;
        EXPECT_EQ(std::adjacent_find(reported.begin(), reported.end()), reported.end()) << "step " << step;
        // Checked in one direction only: each near particle must be reported, but the solver may
        // report others as well, such as particles that came close during the step. The binary
        // search depends on the order verified just above.
        for (const auto& pair : near)
            EXPECT_TRUE(std::binary_search(reported.begin(), reported.end(), pair))
                << "step " << step << ": particle " << pair.second << " at collider " << pair.first;
    }
    // Particles inside a shape are skipped by the exact comparison, so this makes sure that enough
    // of them were outside and really compared.
    EXPECT_GT(checked, 1000);
}

TEST(ParticleSolverTest, TeleportedParticleKeepsItsVelocity) {
    ParticleSolver solver(SolverParameters{.gravity = {}});
    const BodyId body = solver.addBody(smallBlock({0, 0, 0}));
    solver.addBodyVelocityChange(body, {1, 0, 0});
    solver.step(0.02f);
    for (int i = solver.firstParticle(body); i < lastParticle(solver, body); ++i)
        solver.teleportParticle(i, solver.positions()[i].xyz() + Vec3{0, 10, 0});
    solver.step(0.02f);
    for (int i = solver.firstParticle(body); i < lastParticle(solver, body); ++i) {
        // Rounding at y = 10 leaves ~1e-4; the jump itself would read as 500 units/s.
        EXPECT_NEAR(solver.velocities()[i].x, 1.0f, 1e-3f);
        EXPECT_NEAR(solver.velocities()[i].y, 0.0f, 1e-3f);
        EXPECT_GT(solver.positions()[i].y, 9.0f);
    }
}

// Game code changes particles between steps in several ways; the solver reuses what its last velocity
// pass learnt of the particles (bounds, top speed) only while nothing changed them. A ball resting on
// box A, next to box B, is slammed down or moved over box B: the very next step must collide it with
// what it now falls onto, or it would sink in (a stale top speed) or see no contact with B (stale bounds).
struct GameWriteCase {
    // Serves both as the failure message and, stripped of spaces, as the name of the test
    // instance, so each text must be unique.
    const char* what;
    std::function<void(SolverScene&)> write;
    bool movedOverB;
};

class GameWriteTest : public ::testing::TestWithParam<GameWriteCase> {};

// The box tops are at y = 0. A spans x from -2 to 2 and B from 4 to 8, so a ball over one is well
// clear of the other and a contact with B can only come from having been moved there.
SolverScene twoBoxes() {
    SolverParameters awake;
    awake.sleepSpeed = 0.0f; // the ball stays awake, so each step ends with the velocity pass
    SolverScene s{ParticleSolver(awake), {}, {}};
    for (int k = 0; k < 2; ++k) {
        SolverCollider box;
        box.position = {6.0f * static_cast<float>(k), -1.0f, 0.0f};
        box.halfExtents = {2.0f, 1.0f, 2.0f};
        box.index = k;
        s.colliders.push_back(box);
    }
    s.solver.setColliders(s.colliders);
    s.bodies.push_back(s.solver.addBody(scenes::referenceBall({0.0f, 0.6f, 0.0f})));
    return s;
}

// Must equal the spacing of the two boxes in twoBoxes, so that the ball lands over the middle of B
// at the same height it had over A.
constexpr Vec3 A_TO_B{6.0f, 0.0f, 0.0f};

TEST_P(GameWriteTest, TheNextStepCollidesWithWhatTheBallNowMeets) {
    SolverScene s = twoBoxes();
    // Lets the ball drop and settle on A first, so that the solver holds bounds and a top speed
    // from a quiet ball when the write comes.
    for (int i = 0; i < 120; ++i)
        s.step();
    GetParam().write(s);
    s.step();
    if (GetParam().movedOverB) {
        const auto contacts = s.solver.contacts();
        EXPECT_TRUE(std::any_of(contacts.begin(), contacts.end(), [](const SolverContact& c) {
            return c.collider == 1;
        })) << GetParam().what;
    }
    // At 8 units/s and 50 steps a second the ball would travel 0.16 in the one step, eight times
    // the depth allowed here, so an unchecked fall cannot pass.
    EXPECT_LT(scenes::deepestPenetration(s, s.bodies[0]), 0.02f) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Writes, GameWriteTest,
                         ::testing::Values(GameWriteCase{"velocities slammed down through the span",
                                                         [](SolverScene& s) {
                                                             for (Float4& v : s.solver.velocities())
                                                                 v = Float4(v.x, -8.0f, v.z, 0.0f);
                                                         },
                                                         false},
                                           GameWriteCase{"a velocity change",
                                                         [](SolverScene& s) {
                                                             s.solver.addBodyVelocityChange(s.bodies[0], {0, -8, 0});
                                                         },
                                                         false},
                                           GameWriteCase{"positions moved through the span",
                                                         [](SolverScene& s) {
                                                             for (Float4& p : s.solver.positions())
                                                                 p = Float4(p.xyz() + A_TO_B, p.w);
                                                         },
                                                         true},
                                           GameWriteCase{"particles teleported",
                                                         [](SolverScene& s) {
                                                             // Through a const reference only const members can
                                                             // be called, so reading positions here does not go
                                                             // through the writable access, and teleportParticle
                                                             // is the only call made on the scene's non-const
                                                             // solver.
                                                             const ParticleSolver& solver = s.solver;
                                                             for (int i = solver.firstParticle(s.bodies[0]);
                                                                  i < lastParticle(solver, s.bodies[0]); ++i)
                                                                 s.solver.teleportParticle(
                                                                     i, solver.positions()[i].xyz() + A_TO_B);
                                                         },
                                                         true}),
                         [](const ::testing::TestParamInfo<GameWriteCase>& write) {
                             // gtest accepts only letters, digits and underscores in instance
                             // names, so the rest is dropped: "a velocity change" becomes
                             // "avelocitychange". The cast matters because isalnum is undefined
                             // for negative char values.
                             std::string name;
                             for (const char* c = write.param.what; *c; ++c)
                                 if (std::isalnum(static_cast<unsigned char>(*c)))
                                     name += *c;
                             return name;
                         });

// A block thrown in empty space moves at its speed, or at the solver's cap when faster, from the
// first substep of its first step on.
class SpeedCapTest : public ::testing::TestWithParam<float> {};

TEST_P(SpeedCapTest, AThrownBlockMovesAtMostAtTheCapEveryStep) {
    ParticleSolver solver(SolverParameters{.gravity = {}});
    const BodyId body = solver.addBody(smallBlock({0, 0, 0}));
    const float speed = GetParam(), dt = 0.02f;
    // Taken from the solver's own parameters, so the test follows the cap if its default changes.
    // Without gravity or contacts the distance is plain speed times time: 30 units/s, if below the
    // cap, gives 0.6 per step.
    const float expected = std::min(speed, solver.parameters().maxSpeed) * dt;
    for (int i = solver.firstParticle(body); i < lastParticle(solver, body); ++i)
        solver.velocities()[i] = Float4(speed, 0, 0, 0);
    for (int step = 0; step < 3; ++step) {
        const float before = solver.positions()[solver.firstParticle(body)].x;
        solver.step(dt);
        // One particle can stand for the block because all eight were given the same velocity, so
        // it neither turns nor deforms. The tolerance is relative, which keeps it equally strict
        // at each speed.
        EXPECT_NEAR(solver.positions()[solver.firstParticle(body)].x - before, expected, expected * 1e-4f)
            << speed << " units/s, step " << step;
    }
}

INSTANTIATE_TEST_SUITE_P(Speeds, SpeedCapTest, ::testing::Values(30.0f, 59.0f, 61.0f, 100.0f, 1000.0f));

// The argument is a change of velocity and not an impulse: with masses 0.5 and 50 both blocks must
// reach 2 units/s. They start 5 apart, so they cannot influence each other by touching.
TEST(ParticleSolverTest, VelocityChangeIsTheSameForLightAndHeavyBodies) {
    ParticleSolver solver(SolverParameters{.gravity = {}});
    BodyDescription light = smallBlock({0, 0, 0});
    light.mass = 0.5f;
    BodyDescription heavy = smallBlock({5, 0, 0});
    heavy.mass = 50.0f;
    const BodyId a = solver.addBody(light), b = solver.addBody(heavy);
    solver.addBodyVelocityChange(a, {0, 2, 0});
    solver.addBodyVelocityChange(b, {0, 2, 0});
    solver.step(0.02f);
    EXPECT_NEAR(solver.velocities()[solver.firstParticle(a)].y, 2.0f, 1e-4f);
    EXPECT_NEAR(solver.velocities()[solver.firstParticle(b)].y, 2.0f, 1e-4f);
}

// The unweighted mean over the particles, in which small movements of particles against one
// another largely cancel. The body must have at least one particle, since the sum is divided by
// the count.
Vec3 meanVelocity(const ParticleSolver& s, BodyId body) {
    Vec3 v;
    for (int i = s.firstParticle(body); i < lastParticle(s, body); ++i)
        v += s.velocities()[i].xyz();
    return v / static_cast<float>(s.particleCount(body));
}

// A body's damping across gravity: a block thrown through the air keeps the speed along gravity of an
// undamped twin, so falls are as fast as ever, while the rest of its velocity decays at the set rate
// (in every direction when there is no gravity).
struct AcrossGravityCase {
    const char* name;
    Vec3 gravity;
};

class AcrossGravityDampingTest : public ::testing::TestWithParam<AcrossGravityCase> {};

TEST_P(AcrossGravityDampingTest, AlongGravityIsLeftAloneAndTheRestDecays) {
    constexpr float RATE = 5.0f, SECONDS = 0.5f, DT = 0.02f;
    const Vec3 thrown{2, 3, -1};
    // Runs the same throw with a given damping and returns the velocity at the end. The two runs
    // differ in nothing else, so the undamped one supplies the expected values and no formula for
    // the fall is needed.
    auto run = [&](float damping) {
        ParticleSolver solver(SolverParameters{.gravity = GetParam().gravity});
        BodyDescription d = smallBlock({0, 0, 0});
        d.acrossGravityDamping = damping;
        const BodyId body = solver.addBody(d);
        solver.addBodyVelocityChange(body, thrown);
        for (int step = 0; step < static_cast<int>(SECONDS / DT); ++step)
            solver.step(DT);
        return meanVelocity(solver, body);
    };
    const Vec3 undamped = run(0.0f), damped = run(RATE);
    const float g = GetParam().gravity.length();
    // Without gravity there is no direction to spare: down is the zero vector, across() returns
    // its argument unchanged, and the whole velocity is expected to decay. The test on g also
    // avoids dividing by zero.
    const Vec3 down = g > 0.0f ? GetParam().gravity / g : Vec3();
    auto across = [&](Vec3 v) { return v - down * Vec3::dot(v, down); };
    EXPECT_NEAR(Vec3::dot(damped, down), Vec3::dot(undamped, down),
                1e-3f * (1.0f + std::fabs(Vec3::dot(undamped, down))));
    // Damped per substep: close to exp(-rate t), and far below the undamped speed.
    const float keep = std::exp(-RATE * SECONDS);
    // keep is exp(-2.5), about 0.082. With gravity down, the part of the throw across it is {2, 0,
    // -1}, of length 2.236, which should fall to about 0.18; the 10% leaves room for damping
    // applied in discrete substeps.
    EXPECT_NEAR(across(damped).length(), keep * across(undamped).length(), 0.1f * keep * across(undamped).length());
}

INSTANTIATE_TEST_SUITE_P(Gravities, AcrossGravityDampingTest,
                         ::testing::Values(AcrossGravityCase{"down", {0, -9.81f, 0}},
                                           AcrossGravityCase{"sideways", {9.81f, 0, 0}},
                                           AcrossGravityCase{"none", {0, 0, 0}}),
                         [](const auto& param) { return std::string(param.param.name); });

// The damping slows a body relative to what it stands on: a damped block on a moving belt is carried
// at the belt's speed, as an undamped one is, instead of being held back by the damping.
TEST(AcrossGravityDampingTest, ABlockOnAMovingBeltIsCarriedAtTheBeltsSpeed) {
    for (float damping : {0.0f, 5.0f}) {
        ParticleSolver solver;
        SolverCollider belt = floorBox();
        // Gives the contact surface a velocity while the test leaves the box where it is. In 2 s
        // the block is carried about 2 units, well within the 5 that the box extends from its
        // centre.
        belt.linearVelocity = {1, 0, 0};
        solver.setColliders(std::span<const SolverCollider>(&belt, 1));
        // Friction (0.4 against 0.4) alone could not hold a block against damping of the belt's speed.
        BodyDescription d = smallBlock({0, 0.1f, 0});
        d.acrossGravityDamping = damping;
        const BodyId body = solver.addBody(d);
        for (int step = 0; step < 100; ++step)
            solver.step(0.02f);
        // With a friction coefficient of 0.4 the belt can accelerate the block by at most 0.4 *
        // 9.81 = 3.9, while damping of 5 against a world at rest would take 5 at belt speed. The
        // block would then lag near 3.9 / 5 = 0.78, clearly outside the band around 1.
        EXPECT_NEAR(meanVelocity(solver, body).x, 1.0f, 0.05f) << "damping " << damping;
    }
}

TEST(ParticleSolverTest, PinnedBodyIgnoresVelocityChanges) {
    ParticleSolver solver(SolverParameters{.gravity = {}});
    BodyDescription pinned = smallBlock({0, 0, 0});
    // A mass of zero marks the body as immovable. The velocity is compared with exactly 0, so not
    // even a small part of the change may get through.
    pinned.mass = 0.0f;
    const BodyId body = solver.addBody(pinned);
    solver.addBodyVelocityChange(body, {0, 2, 0});
    solver.step(0.02f);
    EXPECT_EQ(solver.velocities()[solver.firstParticle(body)].y, 0.0f);
}

TEST(ParticleSolverTest, BodiesOfDifferentActorsCollideButABodyDoesNotCollideWithItself) {
    ParticleSolver solver(SolverParameters{.gravity = {}});
    const BodyId a = solver.addBody(smallBlock({0, 0, 0}));
    // Both blocks have phase 1, so equal phases do not keep two bodies apart as they do a particle
    // and a collider. The facing surfaces start 0.1 apart, and at 2 units/s the gap closes in the
    // third step.
    const BodyId b = solver.addBody(smallBlock({0.3f, 0, 0}));
    solver.addBodyVelocityChange(a, {2, 0, 0});
    for (int step = 0; step < 30; ++step)
        solver.step(0.02f);
    // a stops against b and pushes it; their particles never overlap.
    for (int i = solver.firstParticle(a); i < lastParticle(solver, a); ++i)
        for (int j = solver.firstParticle(b); j < lastParticle(solver, b); ++j)
            EXPECT_GE((solver.positions()[i].xyz() - solver.positions()[j].xyz()).length(), 0.1f * 0.95f);
    // The second block started at x = 0.3, so it must have been pushed by more than 0.05, not
    // merely have stopped the first one.
    EXPECT_GT(solver.bodyCenter(b).x, 0.35f);
    // Its own particles sit 0.1 apart with radius 0.05: touching, held by the shape alone.
    EXPECT_NEAR(solver.bodyVolumeRatio(a), 1.0f, 0.05f);
}

// Two cubes of 27 particles spawned on top of each other, the second shifted along x by `offset`: their
// particle pairs have no direction of their own (no length, or one too short to trust), and the bodies'
// parting direction falls back to up as their centres (nearly) coincide, so they part along y only.
struct SpawnedInsideCase {
    const char* name;
    // Added to 0.1 in float, 1e-10 rounds away, since neighbouring floats there are about 7e-9
    // apart; only particles near x = 0 can keep the shift. One spawn can thus hold pairs of zero
    // length next to pairs of tiny length.
    float offset;
};

class SpawnedInsideTest : public ::testing::TestWithParam<SpawnedInsideCase> {};

TEST_P(SpawnedInsideTest, CubesPartStraightUpAndDownWithFinitePositions) {
    BodyDescription cube;
    for (int z = -1; z <= 1; ++z)
        for (int y = -1; y <= 1; ++y)
            for (int x = -1; x <= 1; ++x)
                cube.restPositions.push_back({x * 0.1f, y * 0.1f, z * 0.1f});
    cube.particleRadius = 0.05f;
    ParticleSolver solver(SolverParameters{.gravity = {}});
    cube.phase = 1;
    const BodyId a = solver.addBody(cube);
    cube.phase = 2;
    cube.position = {GetParam().offset, 0, 0};
    const BodyId b = solver.addBody(cube);
    for (int step = 0; step < 10; ++step)
        solver.step(0.02f);
    // Nothing was removed, so the capacity holds just the 54 particles of the two cubes.
    // Normalizing a zero-length direction would give NaN, and asserting here stops the test before
    // NaN reaches the comparisons below.
    for (int i = 0; i < solver.capacity(); ++i) {
        const Float4 p = solver.positions()[i];
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "particle " << i;
    }
    const Vec3 apart = solver.bodyCenter(a) - solver.bodyCenter(b);
    // The absolute value is used because either cube may be the one that goes up.
    EXPECT_GT(std::fabs(apart.y), 0.1f);
    EXPECT_NEAR(apart.x, 0.0f, 1e-3f);
    EXPECT_NEAR(apart.z, 0.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Offsets, SpawnedInsideTest,
                         ::testing::Values(SpawnedInsideCase{"Exactly", 0.0f}, SpawnedInsideCase{"AHairApart", 1e-10f}),
                         [](const ::testing::TestParamInfo<SpawnedInsideCase>& param) {
                             return std::string(param.param.name);
                         });

TEST(ParticleSolverTest, SleepingBodyWakesWhenItsSupportDisappears) {
    ParticleSolver solver;
    SolverCollider floor = floorBox();
    solver.setColliders(std::span(&floor, 1));
    const BodyId body = solver.addBody(smallBlock({0, 0.05f, 0}));
    // Stops at the first step that finds the body asleep, with 4 s as the limit; the assertion
    // after the loop tells the two ways out apart.
    for (int step = 0; step < 200 && !solver.bodyAsleep(body); ++step)
        solver.step(0.02f);
    ASSERT_TRUE(solver.bodyAsleep(body));
    const float restY = lowestParticle(solver, body);
    solver.step(0.02f);
    // Exact equality is intended: a sleeping body must not be moved at all, not even by rounding.
    EXPECT_EQ(lowestParticle(solver, body), restY);
    solver.setColliders({});
    for (int step = 0; step < 10; ++step)
        solver.step(0.02f);
    EXPECT_FALSE(solver.bodyAsleep(body));
    // Ten steps are 0.2 s, in which free fall covers about 0.2 units, so a drop of 0.1 shows that
    // the body woke almost at once after its floor was taken away.
    EXPECT_LT(lowestParticle(solver, body), restY - 0.1f);
}

TEST(ParticleSolverTest, SleepingBodyWakesWhenGameCodeWritesAVelocity) {
    ParticleSolver solver;
    SolverCollider floor = floorBox();
    solver.setColliders(std::span(&floor, 1));
    const BodyId body = solver.addBody(smallBlock({0, 0.05f, 0}));
    for (int step = 0; step < 200 && !solver.bodyAsleep(body); ++step)
        solver.step(0.02f);
    ASSERT_TRUE(solver.bodyAsleep(body));
    // Writes straight through the span and does not call wakeBody, so the solver itself has to
    // notice that the sleeping body has been given a speed.
    for (int i = solver.firstParticle(body); i < lastParticle(solver, body); ++i)
        solver.velocities()[i] = Float4(1, 0, 0, 0);
    const float x = solver.bodyCenter(body).x;
    solver.step(0.02f);
    EXPECT_GT(solver.bodyCenter(body).x, x);
}

TEST(ParticleSolverTest, RemovedBodyFreesItsSlotsForTheNextBody) {
    ParticleSolver solver;
    const BodyId a = solver.addBody(smallBlock({0, 0, 0}));
    const BodyId b = solver.addBody(smallBlock({1, 0, 0}));
    // The first block holds slots 0 to 7 and the second 8 to 15. Removal leaves a hole and does
    // not shift the second block, so particle indices of other bodies stay valid.
    solver.removeBody(a);
    EXPECT_FALSE(solver.hasBody(a));
    EXPECT_EQ(solver.particleBody(0), BodyId{});
    EXPECT_EQ(solver.particleIndexInBody(0), -1);
    const BodyId c = solver.addBody(smallBlock({2, 0, 0}));
    EXPECT_EQ(solver.firstParticle(c), 0);
    // The new block fits the hole exactly, so the capacity stays at 16 and does not grow to 24.
    EXPECT_EQ(solver.capacity(), 16);
    EXPECT_EQ(solver.particleBody(8), b);
    EXPECT_EQ(solver.particleIndexInBody(9), 1);
}

TEST(ParticleSolverTest, ParticleQueriesOutsideTheSolverThrow) {
    ParticleSolver solver;
    solver.addBody(smallBlock({0, 0, 0}));
    // One below the range, the first index past it, and one far beyond. A free slot inside the
    // range is different: it gives the null handle and -1 instead of throwing.
    for (int index : {-1, 8, 1000}) {
        EXPECT_THROW(solver.particleBody(index), std::logic_error) << index;
        EXPECT_THROW(solver.particleIndexInBody(index), std::logic_error) << index;
    }
}

// Every call that takes a body handle, so that each one is tried with every kind of bad handle.
struct BodyCall {
    // Must be spelled exactly like the method, because the test looks for "ParticleSolver::"
    // followed by this text in the exception message.
    const char* name;
    std::function<void(ParticleSolver&, BodyId)> call;
};

// hasBody and removeBody are left out because they accept a bad handle without throwing; the test
// handles them separately. A new solver method that takes a handle has to be added here to be
// tested.
const std::vector<BodyCall>& bodyCalls() {
    static const std::vector<BodyCall> calls = {
        {"firstParticle", [](ParticleSolver& s, BodyId b) { s.firstParticle(b); }},
        {"particleCount", [](ParticleSolver& s, BodyId b) { s.particleCount(b); }},
        {"bodyMass", [](ParticleSolver& s, BodyId b) { s.bodyMass(b); }},
        {"bodyPhase", [](ParticleSolver& s, BodyId b) { s.bodyPhase(b); }},
        {"setBodyPhase", [](ParticleSolver& s, BodyId b) { s.setBodyPhase(b, 3); }},
        {"setBodyAcrossGravityDamping", [](ParticleSolver& s, BodyId b) { s.setBodyAcrossGravityDamping(b, 1); }},
        {"addBodyVelocityChange",
         [](ParticleSolver& s, BodyId b) {
             s.addBodyVelocityChange(b, {1, 0, 0});
         }},
        {"bodyAsleep", [](ParticleSolver& s, BodyId b) { s.bodyAsleep(b); }},
        {"wakeBody", [](ParticleSolver& s, BodyId b) { s.wakeBody(b); }},
        {"bodyCenter", [](ParticleSolver& s, BodyId b) { s.bodyCenter(b); }},
        {"bodyRotation", [](ParticleSolver& s, BodyId b) { s.bodyRotation(b); }},
        {"bodyVolumeRatio", [](ParticleSolver& s, BodyId b) { s.bodyVolumeRatio(b); }},
        {"bodyDeformationDeterminant", [](ParticleSolver& s, BodyId b) { s.bodyDeformationDeterminant(b); }},
    };
    return calls;
}

// Bodies added to and removed from a fresh solver; `make` returns the handle under test. Blocks are
// added at x = 1, 2, ... so a handle that names a body shows which one by its centre.
struct HandleCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table must not capture anything.
    BodyId (*make)(ParticleSolver&);
    bool namesABody;
    float centreX; // of the body it names
};

// Makes gtest show the case by name. Unlike the printer for BodyId it belongs in the unnamed
// namespace, because that is where its type lives and where lookup searches.
void PrintTo(const HandleCase& c, std::ostream* os) {
    *os << c.name;
}

BodyId addAt(ParticleSolver& s, float x) {
    return s.addBody(smallBlock({x, 0, 0}));
}

// Counts slots that belong to some body; a removed body's slots give the null handle and are not
// counted.
int liveParticles(const ParticleSolver& s) {
    int n = 0;
    for (int i = 0; i < s.capacity(); ++i)
        n += s.particleBody(i).isNull() ? 0 : 1;
    return n;
}

class BodyHandleTest : public ::testing::TestWithParam<HandleCase> {};

TEST_P(BodyHandleTest, NamesOnlyTheBodyItWasGivenForAndOtherwiseEveryCallThrows) {
    const HandleCase& c = GetParam();
    ParticleSolver solver;
    const BodyId handle = c.make(solver);
    ASSERT_EQ(solver.hasBody(handle), c.namesABody);
    if (c.namesABody) {
        EXPECT_EQ(solver.bodyCenter(handle).x, c.centreX);
        // The calls share one solver and some of them change it, by setting the phase or adding
        // velocity. The centre is therefore compared first, while the body is as it was added.
        for (const BodyCall& call : bodyCalls())
            EXPECT_NO_THROW(call.call(solver, handle)) << call.name;
        solver.removeBody(handle);
        EXPECT_FALSE(solver.hasBody(handle));
        return;
    }
    for (const BodyCall& call : bodyCalls()) {
        try {
            call.call(solver, handle);
            ADD_FAILURE() << call.name << " accepted the handle";
        } catch (const std::logic_error& e) {
            // The message must name the called method, so a bad handle caught deeper down, under
            // another method's name, fails. An exception that is not a logic_error is not caught
            // here and fails the test as well.
            EXPECT_NE(std::string(e.what()).find(std::string("ParticleSolver::") + call.name), std::string::npos)
                << e.what();
        }
    }
    const int live = liveParticles(solver);
    // Removal through a bad handle is allowed and must do nothing. For a stale handle whose slot
    // is in use again, the count of 8 would drop to 0 if only the slot number were compared.
    solver.removeBody(handle);
    EXPECT_EQ(liveParticles(solver), live) << "removing through a handle that names no body removed one";
}

INSTANTIATE_TEST_SUITE_P(Handles, BodyHandleTest,
                         ::testing::Values(HandleCase{"NewBody", [](ParticleSolver& s) { return addAt(s, 1); }, true,
                                                      1},
                                           HandleCase{"DefaultHandle",
                                                      [](ParticleSolver& s) {
                                                          // A live body is added so that slot 0 is occupied; a
                                                          // default handle must not happen to name it.
                                                          addAt(s, 1);
                                                          return BodyId{};
                                                      },
                                                      false, 0},
                                           HandleCase{"RemovedBody",
                                                      [](ParticleSolver& s) {
                                                          const BodyId a = addAt(s, 1);
                                                          addAt(s, 2);
                                                          s.removeBody(a);
                                                          return a;
                                                      },
                                                      false, 0},
                                           HandleCase{"RemovedBodyOnceItsSlotHoldsTheNextBody",
                                                      [](ParticleSolver& s) {
                                                          const BodyId a = addAt(s, 1);
                                                          s.removeBody(a);
                                                          addAt(s, 2);
                                                          // The old handle and the new body share a slot and
                                                          // differ only in generation, which is the one thing
                                                          // that can tell them apart.
                                                          return a;
                                                      },
                                                      false, 0},
                                           HandleCase{"NextBodyInTheSlotOfARemovedOne",
                                                      [](ParticleSolver& s) {
                                                          s.removeBody(addAt(s, 1));
                                                          return addAt(s, 2);
                                                      },
                                                      true, 2},
                                           HandleCase{"SlotPastTheLast",
                                                      [](ParticleSolver& s) {
                                                          const BodyId a = addAt(s, 1);
                                                          // Keeps a generation that is valid elsewhere, so
                                                          // only a check of the slot number against the range
                                                          // can reject the handle.
                                                          return BodyId{a.index + 1, a.generation};
                                                      },
                                                      false, 0},
                                           HandleCase{"NegativeSlot",
                                                      [](ParticleSolver& s) {
                                                          addAt(s, 1);
                                                          return BodyId{-3, 1};
                                                      },
                                                      false, 0},
                                           HandleCase{"GenerationNotHandedOutYet",
                                                      [](ParticleSolver& s) {
                                                          const BodyId a = addAt(s, 1);
                                                          // Rejecting only older generations would let this
                                                          // one through; the generation has to match exactly.
                                                          return BodyId{a.index, a.generation + 1};
                                                      },
                                                      false, 0},
                                           HandleCase{"GenerationZero",
                                                      [](ParticleSolver& s) {
                                                          const BodyId a = addAt(s, 1);
                                                          return BodyId{a.index, 0};
                                                      },
                                                      false, 0}),
                         [](const ::testing::TestParamInfo<HandleCase>& i) { return std::string(i.param.name); });

// Each round frees the slot and fills it again, so the index stays the same while the generation
// rises by one. The whole list of earlier handles is tried every round, four of them by the last,
// so a handle that became valid again later would be found.
TEST(BodyHandleTest, GenerationMovesOnEachTimeASlotIsReusedAndEveryEarlierHandleStaysStale) {
    ParticleSolver solver;
    std::vector<BodyId> earlier;
    BodyId current = addAt(solver, 1);
    for (int round = 2; round <= 5; ++round) {
        solver.removeBody(current);
        earlier.push_back(current);
        current = addAt(solver, static_cast<float>(round));
        EXPECT_EQ(current.index, earlier.back().index) << "round " << round;
        EXPECT_EQ(current.generation, earlier.back().generation + 1) << "round " << round;
        EXPECT_EQ(solver.bodyCenter(current).x, static_cast<float>(round));
        for (BodyId old : earlier)
            EXPECT_FALSE(solver.hasBody(old)) << "round " << round << ", generation " << old.generation;
    }
}

} // namespace
} // namespace jf
