#include "platform/softbody/ParticlePairGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace jf {
namespace {

// A random scene of bodies (clouds of particles) and the query of every pair of them, with bounding
// spheres worked out as the solver does.
struct PairScene {
    std::vector<Float4> positions;
    std::vector<Float4> velocities;
    std::vector<BodyPairQuery> queries;
    float margin = 0.02f;
    float dt = 0.02f;
};

struct SceneCase {
    const char* name;
    unsigned seed;
    int bodies;
    int particlesPerBody;
    float spread;       // side of the cube each body's particles lie in, world units
    float bodySpacing;  // distance between neighbouring body centres along x, world units
    Vec3 stretch;       // scales each body's cube per axis (a long body has a large x)
    float farOffset;    // the last body is moved this far along y (0: not moved)
    int brokenParticle; // -1, or a particle given a non-finite position
    bool nearestFirst;  // each body's particles by distance from its centre, as ball layouts come
};

void PrintTo(const SceneCase& c, std::ostream* os) {
    *os << c.name;
}

PairScene makeScene(const SceneCase& c) {
    std::mt19937 rng(c.seed);
    std::uniform_real_distribution<float> unit(-0.5f, 0.5f);
    std::uniform_real_distribution<float> speed(-2.0f, 2.0f);
    PairScene s;
    struct Body {
        int first, count;
        Vec3 sphereCenter;
        float sphereRadius;
    };
    std::vector<Body> bodies;
    const float particleRadius = 0.05f;
    for (int b = 0; b < c.bodies; ++b) {
        Vec3 centre{static_cast<float>(b) * c.bodySpacing, unit(rng) * 0.2f, unit(rng) * 0.2f};
        if (b == c.bodies - 1)
            centre.y += c.farOffset;
        const int first = static_cast<int>(s.positions.size());
        Vec3 mn{1e30f, 1e30f, 1e30f}, mx{-1e30f, -1e30f, -1e30f};
        for (int k = 0; k < c.particlesPerBody; ++k) {
            const Vec3 p =
                centre + Vec3{unit(rng) * c.stretch.x, unit(rng) * c.stretch.y, unit(rng) * c.stretch.z} * c.spread;
            s.positions.emplace_back(p);
            s.velocities.emplace_back(speed(rng), speed(rng), speed(rng));
            mn = Vec3::min(mn, p);
            mx = Vec3::max(mx, p);
        }
        if (c.nearestFirst)
            std::sort(s.positions.begin() + first, s.positions.end(), [&](const Float4& p, const Float4& q) {
                return (p.xyz() - centre).sqrLength() < (q.xyz() - centre).sqrLength();
            });
        bodies.push_back({first, c.particlesPerBody, (mn + mx) * 0.5f, (mx - mn).length() * 0.5f + particleRadius});
    }
    if (c.brokenParticle >= 0) {
        s.positions[c.brokenParticle] = Float4(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f);
        s.positions[c.brokenParticle + 1] = Float4(std::numeric_limits<float>::infinity(), 0.0f, 0.0f);
    }
    std::uniform_real_distribution<float> extra(0.0f, 2.0f * particleRadius);
    for (int a = 0; a < c.bodies; ++a)
        for (int b = a + 1; b < c.bodies; ++b) {
            const float rr = 2.0f * particleRadius;
            const Body& ba = bodies[a];
            const Body& bb = bodies[b];
            s.queries.push_back({a, ba.first, ba.count, ba.sphereCenter, ba.sphereRadius, b, bb.first, bb.count,
                                 bb.sphereCenter, bb.sphereRadius, rr, rr + s.margin + extra(rng)});
        }
    return s;
}

// Every pair of particles of the two bodies, tested one by one.
std::vector<std::pair<int, int>> bruteForce(const PairScene& s, const BodyPairQuery& q) {
    std::vector<std::pair<int, int>> found;
    for (int j = q.bFirst; j < q.bFirst + q.bCount; ++j)
        for (int i = q.aFirst; i < q.aFirst + q.aCount; ++i) {
            const Vec3 d = s.positions[i].xyz() - s.positions[j].xyz();
            const float d2 = d.sqrLength();
            const float reach =
                q.rr + s.margin + std::min((s.velocities[i].xyz() - s.velocities[j].xyz()).length() * s.dt, q.rr);
            if (d2 < q.range * q.range && d2 < reach * reach)
                found.emplace_back(i, j);
        }
    return found;
}

class ParticlePairGridTest : public ::testing::TestWithParam<SceneCase> {};

TEST_P(ParticlePairGridTest, FindsExactlyThePairsOfAnAllPairsSearchGroupedByTheSecondParticle) {
    const PairScene scene = makeScene(GetParam());
    ParticlePairGrid grid;
    // Twice on the same grid object, so that scratch left from one search cannot leak into the next.
    for (int round = 0; round < 2; ++round) {
        grid.find(scene.positions, scene.velocities, scene.queries, scene.margin, scene.dt);
        size_t total = 0;
        for (int q = 0; q < static_cast<int>(scene.queries.size()); ++q) {
            std::vector<std::pair<int, int>> got;
            for (const ParticleIndexPair& p : grid.pairs(q))
                got.emplace_back(p.i, p.j);
            for (size_t k = 1; k < got.size(); ++k)
                ASSERT_LE(got[k - 1].second, got[k].second) << "query " << q << ": pairs not in the order of j";
            std::vector<std::pair<int, int>> expected = bruteForce(scene, scene.queries[q]);
            std::sort(got.begin(), got.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(got, expected) << "query " << q << " (bodies " << scene.queries[q].aBody << " and "
                                     << scene.queries[q].bBody << ")";
            total += expected.size();
        }
        // The scenes are made to touch: a search that finds nothing would pass the comparison above.
        EXPECT_GT(total, 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(
    RandomScenes, ParticlePairGridTest,
    ::testing::Values(
        //        name          seed bodies per  spread spacing stretch        far    broken nearest first
        SceneCase{"TwoTouching", 1, 2, 200, 0.8f, 0.7f, {1, 1, 1}, 0.0f, -1, false},
        SceneCase{"RowOfSix", 7, 6, 150, 0.9f, 0.6f, {1, 1, 1}, 0.0f, -1, false},
        SceneCase{"Overlapping", 11, 4, 120, 0.6f, 0.1f, {1, 1, 1}, 0.0f, -1, false},
        SceneCase{"DenseClouds", 23, 3, 400, 0.5f, 0.4f, {1, 1, 1}, 0.0f, -1, false},
        // Longer along x than the 64-cell rows of the occupancy bits.
        SceneCase{"LongBodies", 5, 3, 300, 1.0f, 0.3f, {12, 0.3f, 0.3f}, 0.0f, -1, false},
        // One body very far away: the shared grid must grow coarser rather than huge.
        SceneCase{"OneFarAway", 3, 4, 100, 0.8f, 0.6f, {1, 1, 1}, 1e6f, -1, false},
        // Broken positions (NaN and infinity) take part in no pair and break nothing else.
        SceneCase{"BrokenPositions", 9, 3, 150, 0.8f, 0.6f, {1, 1, 1}, 0.0f, 10, false},
        // Particles nearest the centre first: the search skips the inner ones of the
        // second body without losing a pair, touching lightly or deeply.
        SceneCase{"NearestFirstTouching", 13, 3, 250, 0.8f, 0.75f, {1, 1, 1}, 0.0f, -1, true},
        SceneCase{"NearestFirstPressed", 17, 4, 250, 0.8f, 0.55f, {1, 1, 1}, 0.0f, -1, true},
        SceneCase{"NearestFirstBroken", 19, 3, 200, 0.8f, 0.7f, {1, 1, 1}, 0.0f, 12, true}),
    [](const ::testing::TestParamInfo<SceneCase>& param) { return std::string(param.param.name); });

} // namespace
} // namespace jf
