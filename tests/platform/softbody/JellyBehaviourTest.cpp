#include "platform/softbody/ParticleSolver.h"
#include "platform/softbody/SoftBodyBlueprint.h"
#include "support/TestSupport.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace jf {
namespace {

// The player's jelly as the game makes it: the material and particles of its blueprint.
BodyDescription playerJelly(Vec3 position) {
    const SoftBodyBlueprint bp = SoftBodyBlueprint::fromText(
        test::readFile(test::assetsDir() / "Blueprints/PlayerJelly.json"), "Blueprints/PlayerJelly.json");
    BodyDescription d;
    static_cast<BodyMaterial&>(d) = bp;
    d.restPositions = bp.restPositions;
    d.position = position;
    return d;
}

constexpr float DT = 0.02f;        // the game's fixed step, s
constexpr float THICKNESS = 0.02f; // SoftBodyCollider thickness of every platform prefab, units
constexpr float PI = 3.14159265f;

// A box of the given size (units) turned `degrees` about z, with its top face through `top`.
SolverCollider platform(Vec3 top, Vec3 size, float degrees = 0.0f) {
    SolverCollider c;
    c.shape = ColliderShapeType::Box;
    c.rotation = Quat::euler(0, 0, degrees);
    const float a = degrees * PI / 180.0f;
    const Vec3 up{-std::sin(a), std::cos(a), 0};
    c.position = top - up * (0.5f * size.y);
    c.halfExtents = size * 0.5f;
    c.thickness = THICKNESS;
    c.index = 0;
    return c;
}

struct Jelly {
    ParticleSolver solver;
    std::vector<SolverCollider> colliders;
    BodyId body;
    float particleRadius = 0;

    Jelly(std::vector<SolverCollider> cs, Vec3 position) : colliders(std::move(cs)) {
        solver.setColliders(colliders);
        const BodyDescription d = playerJelly(position);
        particleRadius = d.particleRadius;
        body = solver.addBody(d);
    }
    int first() const { return solver.firstParticle(body); }
    int end() const { return first() + solver.particleCount(body); }
    Vec3 centre() const { return solver.bodyCenter(body); }
    // Deepest overlap of any particle with any collider, units.
    float deepestPenetration() const {
        float deepest = 0.0f;
        for (const SolverCollider& c : colliders) {
            const PreparedCollider col(c);
            for (int i = first(); i < end(); ++i)
                deepest = std::max(deepest,
                                   particleRadius + c.thickness - col.distance(solver.positions()[i].xyz()).distance);
        }
        return deepest;
    }
    float fastestParticle() const {
        float fastest = 0.0f;
        for (int i = first(); i < end(); ++i)
            fastest = std::max(fastest, solver.velocities()[i].xyz().length());
        return fastest;
    }
    float height() const {
        float lo = 1e9f, hi = -1e9f;
        for (int i = first(); i < end(); ++i) {
            lo = std::min(lo, solver.positions()[i].y);
            hi = std::max(hi, solver.positions()[i].y);
        }
        return hi - lo;
    }
};

// Resting jellies may overlap a collider by at most this share of the particle radius.
constexpr float MAX_REST_OVERLAP = 0.05f;

// A jelly set down at rest on a long slope: it rolls off downhill within a second and is still going
// ten seconds later; on the flat it stays where it is.
struct Slope {
    float degrees;
};

class JellySlopeTest : public ::testing::TestWithParam<Slope> {};

TEST_P(JellySlopeTest, RestingJellyRollsDownhillAndKeepsGoingButDoesNotCreepOnTheFlat) {
    const float a = GetParam().degrees * PI / 180.0f;
    const Vec3 up{-std::sin(a), std::cos(a), 0}, downhill{-std::cos(a), -std::sin(a), 0};
    Jelly j({platform({}, {160, 1, 4}, GetParam().degrees)}, up * (0.5f + THICKNESS + 0.001f));
    const Vec3 start = j.centre();
    float afterOne = 0, beforeLast = 0, deepest = 0;
    for (int step = 1; step <= 500; ++step) { // 10 s
        j.solver.step(DT);
        if (step == 50)
            afterOne = Vec3::dot(j.centre() - start, downhill);
        if (step == 450)
            beforeLast = Vec3::dot(j.centre() - start, downhill);
        if (step > 25) // once the first contact has settled
            deepest = std::max(deepest, j.deepestPenetration());
    }
    const float total = Vec3::dot(j.centre() - start, downhill);
    EXPECT_LE(deepest, MAX_REST_OVERLAP * j.particleRadius);
    if (GetParam().degrees == 0.0f) {
        // Along x, the game's plane: z is the game's depth, which the emoji holds on its own.
        EXPECT_LT(std::fabs(j.centre().x - start.x), 0.1f * j.particleRadius) << "creeps on the flat";
        return;
    }
    EXPECT_GT(afterOne, j.particleRadius) << "units downhill after 1 s";
    EXPECT_GT(total - beforeLast, j.particleRadius) << "units downhill in the tenth second";
}

INSTANTIATE_TEST_SUITE_P(Angles, JellySlopeTest,
                         ::testing::Values(Slope{0}, Slope{5}, Slope{12}, Slope{20}, Slope{30}));

// A jelly set down with its centre beyond the right edge of a platform tips off it within a second
// rather than hanging on or sinking into the corner.
struct Edge {
    float offset; // units from the edge to the jelly's centre, outwards
};

class JellyEdgeTest : public ::testing::TestWithParam<Edge> {};

TEST_P(JellyEdgeTest, JellyWithItsCentreBeyondTheEdgeTipsOffWithinASecond) {
    // A Platform prefab (3 x 0.4 x 1), deeper in z so that only the right edge matters; its top at y = 0
    // and its right edge at x = 0.
    Jelly j({platform({-1.5f, 0, 0}, {3, 0.4f, 4})}, {GetParam().offset, 0.5f + THICKNESS + 0.001f, 0});
    float deepest = 0;
    for (int step = 1; step <= 50; ++step) {
        j.solver.step(DT);
        deepest = std::max(deepest, j.deepestPenetration());
    }
    EXPECT_LT(j.centre().y, -0.5f) << "the centre after 1 s is still level with the top";
    EXPECT_GT(j.centre().x, 0.5f) << "the centre after 1 s is not clear of the side";
    EXPECT_LE(deepest, MAX_REST_OVERLAP * j.particleRadius);
}

INSTANTIATE_TEST_SUITE_P(Offsets, JellyEdgeTest, ::testing::Values(Edge{0.02f}, Edge{0.05f}, Edge{0.1f}, Edge{0.2f}));

// A jelly falling onto a thin platform, from a height or already at a given speed, steered sideways the
// way a drag does it: no particle ever gets past the platform, none moves faster than the solver's cap,
// and the jelly ends up on top.
struct Fall {
    float height;    // units from the platform's top to the jelly's bottom
    float speed;     // units/s downwards at the start
    float thickness; // of the platform, units: 0.2 is the thinnest prefab (SpikeStrip)
    float steer;     // units/s of sideways velocity change per step, its sign turning every 5 steps
};

class JellyFallTest : public ::testing::TestWithParam<Fall> {};

TEST_P(JellyFallTest, NoParticlePassesThroughAThinPlatformAndNoneBeatsTheSpeedCap) {
    const Fall& f = GetParam();
    Jelly j({platform({}, {60, f.thickness, 4})}, {0, 0.5f + THICKNESS + 0.001f + f.height, 0});
    for (int i = j.first(); i < j.end(); ++i)
        j.solver.velocities()[i] = Float4(0, -f.speed, 0, 0);
    const float cap = j.solver.parameters().maxSpeed;
    const float g = -j.solver.parameters().gravity.y;
    // Free fall at the capped speed, then a second to land and settle.
    const float fallTime = std::sqrt(2.0f * f.height / g) + f.height / cap;
    const int steps = static_cast<int>(fallTime / DT) + 50;
    float fastest = 0;
    int below = 0;
    for (int step = 0; step < steps; ++step) {
        if (f.steer != 0.0f)
            j.solver.addBodyVelocityChange(j.body, {(step / 5) % 2 == 0 ? f.steer : -f.steer, 0, 0});
        j.solver.step(DT);
        fastest = std::max(fastest, j.fastestParticle());
        for (int i = j.first(); i < j.end(); ++i)
            if (j.solver.positions()[i].y < -0.5f * f.thickness)
                ++below;
    }
    EXPECT_EQ(below, 0) << "particle-steps past the platform's middle";
    EXPECT_LE(fastest, cap * 1.0001f);
    EXPECT_GT(j.centre().y, 0.2f) << "the jelly is not on top";
}

INSTANTIATE_TEST_SUITE_P(Heights, JellyFallTest,
                         ::testing::Values(Fall{2, 0, 0.2f, 0}, Fall{50, 0, 0.2f, 0}, Fall{500, 0, 0.2f, 0},
                                           Fall{500, 0, 0.2f, 0.5f}, Fall{500, 0, 0.05f, 0.5f},
                                           Fall{1.3f, 30, 0.05f, 0}, Fall{1.3f, 45, 0.1f, 0}, Fall{1.3f, 60, 0.05f, 0},
                                           Fall{1.3f, 60, 0.1f, 0.5f}, Fall{1.3f, 60, 0.2f, 0},
                                           Fall{1.3f, 60, 0.4f, 0.5f}));

// Two jellies stacked in a shaft just wide enough for one: the upper one rests on the lower one for
// good. Neither sinks into the other (merged jellies sit about 0.4 apart, see JellyContactTest) and
// both keep their volume under the load.
struct Stack {
    float gap; // units between the upper jelly's bottom and the lower jelly's top at the start
};

class JellyStackTest : public ::testing::TestWithParam<Stack> {};

TEST_P(JellyStackTest, JellyRestingOnAnotherNeverMergesWithItAndBothKeepTheirVolume) {
    const float half = 0.55f; // half the shaft's width and depth, units
    std::vector<SolverCollider> walls{platform({}, {20, 10, 10})};
    for (const Vec3 side : {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 0, -1}}) {
        SolverCollider w = platform({}, {2, 6, 2});
        w.position = side * (half + 1.0f) + Vec3{0, 3, 0};
        w.index = static_cast<int>(walls.size());
        walls.push_back(w);
    }
    Jelly lower(walls, {0, 0.5f + THICKNESS + 0.001f, 0});
    BodyDescription d = playerJelly({0, 1.5f + THICKNESS + 0.002f + GetParam().gap, 0});
    const BodyId upper = lower.solver.addBody(d);
    auto apart = [&] { return (lower.solver.bodyCenter(upper) - lower.centre()).length(); };
    float closest = 1e9f;
    for (int step = 1; step <= 500; ++step) { // 10 s
        lower.solver.step(DT);
        if (step > 250) // the last 5 s, once the landing and its bounces are over
            closest = std::min(closest, apart());
    }
    EXPECT_GT(closest, 0.6f) << "units between the centres";
    EXPECT_GT(lower.solver.bodyCenter(upper).y, lower.centre().y + 0.6f) << "the upper jelly left the shaft";
    EXPECT_GE(lower.solver.bodyVolumeRatio(lower.body), 0.98f) << "lower jelly";
    EXPECT_GE(lower.solver.bodyVolumeRatio(upper), 0.98f) << "upper jelly";
}

INSTANTIATE_TEST_SUITE_P(Gaps, JellyStackTest, ::testing::Values(Stack{0.0f}, Stack{0.5f}, Stack{2.0f}));

// Dropped from 2 units onto a floor, the jelly squashes visibly and is back to its resting height
// within half a second of touching down (it may bounce and squash again after that).
TEST(JellyWobbleTest, DroppedJellySquashesVisiblyAndRecoversWithinHalfASecond) {
    Jelly j({platform({}, {20, 10, 10})}, {0, 0.5f + THICKNESS + 0.001f + 2.0f, 0});
    const float restHeight = j.height();
    int touchdown = -1, recovered = -1;
    float lowest = restHeight;
    for (int step = 0; step < 150 && recovered < 0; ++step) {
        j.solver.step(DT);
        if (touchdown < 0 && !j.solver.contacts().empty())
            touchdown = step;
        if (touchdown < 0)
            continue;
        lowest = std::min(lowest, j.height());
        if (lowest < 0.85f * restHeight && std::fabs(j.height() - restHeight) < 0.03f * restHeight)
            recovered = step;
    }
    ASSERT_GE(touchdown, 0);
    EXPECT_LT(lowest, 0.85f * restHeight) << "squash too small to see";
    ASSERT_GE(recovered, 0) << "never back to its resting height";
    EXPECT_LE((recovered - touchdown) * DT, 0.5f) << "s from touchdown to the resting height";
    EXPECT_GE(j.solver.bodyVolumeRatio(j.body), 0.98f);
}

} // namespace
} // namespace jf
