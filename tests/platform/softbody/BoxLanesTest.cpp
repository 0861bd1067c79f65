#include "platform/softbody/BoxLanes.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <vector>

namespace jf {
namespace {

std::uint32_t bitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

struct Box {
    const char* what;
    Vec3 position;
    Vec3 halfExtents;
    Quat rotation;
};

void PrintTo(const Box& box, std::ostream* os) {
    *os << box.what;
}

SolverCollider colliderOf(const Box& box) {
    SolverCollider c;
    c.shape = ColliderShapeType::Box;
    c.position = box.position;
    c.rotation = box.rotation;
    c.halfExtents = box.halfExtents;
    c.radius = 7.0f; // ignored by a box
    return c;
}

// A grid in the box's frame through its faces, edges, corners and centre (exactly so for an unturned box),
// points just past its faces and far beyond, then points that are not finite or too far for the bound.
std::vector<Vec3> pointsAround(const SolverCollider& c) {
    const Vec3 h = colliderdetail::absVec(c.halfExtents);
    std::vector<Vec3> points;
    const float steps[] = {-2.0f, -1.0f, -0.5f, 0.0f, 0.3f, 0.5f, 1.0f, 1.0000001f, 1.5f, 1e6f};
    for (float ix : steps)
        for (float iy : steps)
            for (float iz : steps)
                points.push_back(c.position + c.rotation * Vec3{h.x * ix, h.y * iy, h.z * iz});
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (const Vec3 odd : {Vec3{nan, 2, 0}, Vec3{1, nan, 0}, Vec3{1, 2, nan}, Vec3{inf, 2, 0}, Vec3{1, -inf, 0},
                           Vec3{inf, -inf, inf}, Vec3{3e38f, 3e38f, -3e38f}, Vec3{1, 2, 1e30f}})
        points.push_back(odd);
    while (points.size() % 4 != 0)
        points.push_back(c.position);
    return points;
}

class BoxLanesTest : public ::testing::TestWithParam<Box> {};

// The candidate search decides with these distances which particles are near a box, so they must be
// distance4's to the bit: inside, outside, on faces, edges and corners (where the nearest face is a tie),
// and NaN exactly where distance4 gives NaN.
TEST_P(BoxLanesTest, GivesDistance4sDistancesBitForBit) {
    const SolverCollider c = colliderOf(GetParam());
    const PreparedCollider col(c);
    const BoxLanes lanes(col);
    const std::vector<Vec3> points = pointsAround(c);
    for (size_t first = 0; first < points.size(); first += 4) {
        simd::Lanes x, y, z;
        for (int k = 0; k < 4; ++k) {
            x[k] = points[first + k].x;
            y[k] = points[first + k].y;
            z[k] = points[first + k].z;
        }
        const simd::Lanes expected = col.distance4(x, y, z).distance;
        const simd::Lanes got = lanes.distance(x, y, z);
        for (int k = 0; k < 4; ++k) {
            const Vec3 p = points[first + k];
            if (std::isnan(expected[k]))
                EXPECT_TRUE(std::isnan(got[k])) << p.x << " " << p.y << " " << p.z << ": " << got[k];
            else
                EXPECT_EQ(bitsOf(got[k]), bitsOf(expected[k]))
                    << p.x << " " << p.y << " " << p.z << ": " << got[k] << " against " << expected[k];
        }
    }
}

// The search rules blocks out by the bound instead of the distance, so wherever the bound applies (a
// bounded frame, points within 1e30 of the centre along each axis) it must not exceed the distance, down to
// the last bit and for gaps so small that their squares underflow. It must also be close to the distance
// straight out from a face, or it would rule nothing out.
TEST_P(BoxLanesTest, DistanceBoundNeverExceedsTheDistanceAndMeetsItOffAFace) {
    const SolverCollider c = colliderOf(GetParam());
    const PreparedCollider col(c);
    const BoxLanes lanes(col);
    ASSERT_TRUE(lanes.bounded);
    const std::vector<Vec3> points = pointsAround(c);
    for (size_t first = 0; first < points.size(); first += 4) {
        simd::Lanes x, y, z;
        for (int k = 0; k < 4; ++k) {
            x[k] = points[first + k].x;
            y[k] = points[first + k].y;
            z[k] = points[first + k].z;
        }
        const simd::Lanes distance = col.distance4(x, y, z).distance;
        for (int axis = 0; axis < 3; ++axis) {
            const simd::Lanes bound = lanes.distanceBound(axis, x, y, z);
            for (int k = 0; k < 4; ++k) {
                const Vec3 d = points[first + k] - c.position;
                if (!(std::fabs(d.x) < 1e30f && std::fabs(d.y) < 1e30f && std::fabs(d.z) < 1e30f))
                    continue;
                const Vec3 p = points[first + k];
                ASSERT_FALSE(std::isnan(distance[k])) << p.x << " " << p.y << " " << p.z;
                EXPECT_LE(bound[k], distance[k]) << "axis " << axis << " at " << p.x << " " << p.y << " " << p.z << ": "
                                                 << bound[k] << " past " << distance[k];
            }
        }
    }
    const Vec3 h = colliderdetail::absVec(c.halfExtents);
    for (int axis = 0; axis < 3; ++axis) {
        Vec3 out;
        out[axis] = h[axis] + 0.25f;
        const Vec3 p = c.position + c.rotation * out;
        const simd::Lanes x = simd::splat(p.x), y = simd::splat(p.y), z = simd::splat(p.z);
        EXPECT_NEAR(lanes.distanceBound(axis, x, y, z)[0], col.distance4(x, y, z).distance[0], 1e-5f)
            << "axis " << axis;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxLanesTest,
    ::testing::Values(
        Box{"axis-aligned", {1, 2, -0.5f}, {1.5f, 0.05f, 0.5f}, Quat()},
        Box{"turned about every axis", {1, 2, -0.5f}, {0.8f, 0.3f, 1.2f}, Quat::euler(10.0f, -25.0f, 30.0f)},
        Box{"negative half sizes", {1, 2, -0.5f}, {-0.7f, 0.4f, -0.2f}, Quat::euler(0.0f, 0.0f, 35.0f)},
        Box{"a cube, so that faces tie", {1, 2, -0.5f}, {0.5f, 0.5f, 0.5f}, Quat::euler(0.0f, 45.0f, 0.0f)},
        Box{"flat, no thickness", {1, 2, -0.5f}, {1.0f, 0.0f, 1.0f}, Quat()},
        // Gaps of 1e-30 and less: their squares underflow to 0.
        Box{"a speck at the origin", {0, 0, 0}, {1e-30f, 2e-30f, 1e-30f}, Quat()}),
    [](const ::testing::TestParamInfo<Box>& box) { return std::to_string(box.index); });

// A rotation that is not a unit quaternion's can scale the local coordinates past what the bound allows.
TEST(BoxLanesBoundTest, IsRefusedForAFrameThatScales) {
    SolverCollider c = colliderOf(Box{"", {0, 0, 0}, {1, 1, 1}, Quat()});
    c.rotation = Quat{2.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_FALSE(BoxLanes(PreparedCollider(c)).bounded);
    c.rotation = Quat();
    c.halfExtents = {1, 1e31f, 1};
    EXPECT_FALSE(BoxLanes(PreparedCollider(c)).bounded);
    c.halfExtents = {1, 1, 1};
    EXPECT_TRUE(BoxLanes(PreparedCollider(c)).bounded);
}

} // namespace
} // namespace jf
