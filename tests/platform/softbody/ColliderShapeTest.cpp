#include "platform/softbody/ColliderShape.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

namespace jf {
namespace {

// Whether a particle's straight path of one substep went through a shape: the swept test that stops
// fast particles at thin platforms and pegs.
struct Path {
    const char* what;
    ColliderShapeType shape;
    Vec3 from, to;
    // Expected for both directions of travel.
    bool enters;
};

SolverCollider shapeOf(ColliderShapeType type) {
    SolverCollider c;
    c.shape = type;
    c.position = {1, 2, 0};
    // A quarter turn about z lays the capsule's y axis along world x. Its core then runs from x =
    // 0 to x = 2 at y = 2, and the caps reach 0.12 further, to x = 2.12; hence 2.05 hits and 2.2
    // misses below.
    c.rotation = Quat::euler(0, 0, type == ColliderShapeType::Box ? 30.0f : 90.0f);
    c.halfExtents = {1.5f, 0.05f, 0.5f}; // a 0.1 thick platform, turned 30 degrees
    c.radius = 0.12f;
    c.halfHeight = 1.0f; // the capsule's core along its y, turned onto world x
    return c;
}

class SegmentEntersTest : public ::testing::TestWithParam<Path> {};

TEST_P(SegmentEntersTest, TellsAPathThroughTheShapeFromOneThatMissesIt) {
    const Path& p = GetParam();
    const PreparedCollider col(shapeOf(p.shape));
    EXPECT_EQ(col.segmentEnters(p.from, p.to), p.enters) << p.what;
    // Reversed, the path that ends inside the box becomes one that starts inside, which must count
    // as entering too.
    EXPECT_EQ(col.segmentEnters(p.to, p.from), p.enters) << p.what << ", backwards";
}

const Vec3 BOX_UP{-0.5f, 0.8660254f, 0}; // the turned box's top normal
const Vec3 BOX_ALONG{0.8660254f, 0.5f, 0};

INSTANTIATE_TEST_SUITE_P(
    Paths, SegmentEntersTest,
    ::testing::Values(
        Path{"straight down through the box's middle", ColliderShapeType::Box, Vec3{1, 2, 0} + BOX_UP * 0.2f,
             Vec3{1, 2, 0} - BOX_UP * 0.2f, true},
        Path{"ending inside the box", ColliderShapeType::Box, Vec3{1, 2, 0} + BOX_UP * 0.2f, Vec3{1, 2, 0}, true},
        Path{"stopping short of the box", ColliderShapeType::Box, Vec3{1, 2, 0} + BOX_UP * 0.4f,
             Vec3{1, 2, 0} + BOX_UP * 0.06f, false},
        Path{"down past the box's end", ColliderShapeType::Box, Vec3{1, 2, 0} + BOX_ALONG * 1.6f + BOX_UP * 0.2f,
             Vec3{1, 2, 0} + BOX_ALONG * 1.6f - BOX_UP * 0.2f, false},
        Path{"in front of the box (z)", ColliderShapeType::Box, Vec3{1, 2, 0.6f} + BOX_UP * 0.2f,
             Vec3{1, 2, 0.6f} - BOX_UP * 0.2f, false},
        Path{"along the top face, just above it", ColliderShapeType::Box, Vec3{1, 2, 0} + BOX_UP * 0.06f,
             Vec3{1, 2, 0} + BOX_UP * 0.06f + BOX_ALONG, false},
        Path{"down through the sphere", ColliderShapeType::Sphere, {1, 2.5f, 0}, {1, 1.5f, 0}, true},
        Path{"down beside the sphere", ColliderShapeType::Sphere, {1.15f, 2.5f, 0}, {1.15f, 1.5f, 0}, false},
        Path{"down through the capsule's core", ColliderShapeType::Capsule, {1.8f, 2.5f, 0}, {1.8f, 1.5f, 0}, true},
        Path{"down through the capsule's cap", ColliderShapeType::Capsule, {2.05f, 2.5f, 0}, {2.05f, 1.5f, 0}, true},
        Path{"down past the capsule's end", ColliderShapeType::Capsule, {2.2f, 2.5f, 0}, {2.2f, 1.5f, 0}, false},
        Path{"a point outside", ColliderShapeType::Capsule, {1, 2.5f, 0}, {1, 2.5f, 0}, false},
        Path{"a point inside", ColliderShapeType::Capsule, {1, 2.05f, 0}, {1, 2.05f, 0}, true}));

// Comparing bits is stricter than ==: it tells -0 from +0, and it accepts a NaN only if its
// pattern matches. memcpy reads them without breaking the aliasing rules.
std::uint32_t bitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// Points first..first+3 of a list, point k in lane k.
struct PointLanes {
    simd::Lanes x, y, z;
};
PointLanes lanesOf(const std::vector<Vec3>& points, size_t first) {
    PointLanes l;
    for (int k = 0; k < 4; ++k) {
        l.x[k] = points[first + k].x;
        l.y[k] = points[first + k].y;
        l.z[k] = points[first + k].z;
    }
    return l;
}

// The four-point query of every four points of the list (a last group of fewer is left out) against the scalar query
// of each: the same bits, and NaN exactly where the scalar query gives NaN.
void expectFourPointQueriesGiveScalarBits(const PreparedCollider& col, const std::vector<Vec3>& points) {
    for (size_t first = 0; first + 4 <= points.size(); first += 4) {
        const PointLanes l = lanesOf(points, first);
        const SurfaceLanes4 four = col.distance4(l.x, l.y, l.z);
        for (int k = 0; k < 4; ++k) {
            const Vec3 p = points[first + k];
            const SurfaceDistance scalar = col.distance(p);
            const float expected[4] = {scalar.distance, scalar.normal.x, scalar.normal.y, scalar.normal.z};
            const float got[4] = {four.distance[k], four.normalX[k], four.normalY[k], four.normalZ[k]};
            for (int part = 0; part < 4; ++part) {
                if (std::isnan(expected[part]))
                    EXPECT_TRUE(std::isnan(got[part])) << part << " at " << p.x << " " << p.y << " " << p.z;
                else
                    ASSERT_EQ(bitsOf(got[part]), bitsOf(expected[part]))
                        << part << " at " << p.x << " " << p.y << " " << p.z << ": " << got[part] << " against "
                        << expected[part];
            }
        }
    }
}

// The solver's four-point queries must give the scalar queries' bits exactly (replays depend on it), for
// points inside, outside, on the surface and at the centre of every shape.
class LaneQueryTest : public ::testing::TestWithParam<ColliderShapeType> {};

TEST_P(LaneQueryTest, GivesTheScalarQueriesBitsEverywhere) {
    SolverCollider c = shapeOf(GetParam());
    c.rotation = Quat::euler(10.0f, -25.0f, 30.0f);
    c.linearVelocity = {0.3f, -1.2f, 0.05f};
    c.angularVelocity = {0.7f, -0.2f, 1.9f};
    const PreparedCollider col(c);
    std::vector<Vec3> points;
    for (int ix = -12; ix <= 12; ++ix)
        for (int iy = -12; iy <= 12; ++iy)
            for (int iz = -6; iz <= 6; ++iz) {
                const Vec3 p = c.position + Vec3{0.17f * ix, 0.013f * iy * iy * (iy < 0 ? -1 : 1), 0.11f * iz};
                points.push_back(p);
            }
    // Four points at a time, neighbours in the grid, so that one query mixes points inside and outside.
    expectFourPointQueriesGiveScalarBits(col, points);
    for (size_t first = 0; first + 4 <= points.size(); first += 4) {
        const auto [x, y, z] = lanesOf(points, first);
        const PreparedCollider::Velocity4 four = col.velocityAt4(x, y, z);
        for (int k = 0; k < 4; ++k) {
            const Vec3 v = col.velocityAt(points[first + k]);
            ASSERT_EQ(bitsOf(four.x[k]), bitsOf(v.x)) << "velocity x at point " << first + k;
            ASSERT_EQ(bitsOf(four.y[k]), bitsOf(v.y)) << "velocity y at point " << first + k;
            ASSERT_EQ(bitsOf(four.z[k]), bitsOf(v.z)) << "velocity z at point " << first + k;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, LaneQueryTest,
                         ::testing::Values(ColliderShapeType::Box, ColliderShapeType::Sphere,
                                           ColliderShapeType::Capsule),
                         [](const ::testing::TestParamInfo<ColliderShapeType>& shape) {
                             // Names the cases by shape; gtest would otherwise number them.
                             return std::string(shape.param == ColliderShapeType::Box      ? "Box"
                                                : shape.param == ColliderShapeType::Sphere ? "Sphere"
                                                                                           : "Capsule");
                         });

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

class BoxQueryTest : public ::testing::TestWithParam<Box> {};

// The candidate search and the contact solve take these distances and normals for the scalar query's,
// so they must be its bits: inside, outside, on faces, edges and corners (where the nearest face is a
// tie), and NaN exactly where it gives NaN.
TEST_P(BoxQueryTest, FourPointsGiveTheScalarQuerysBitsAtFacesEdgesCornersAndOddPoints) {
    const SolverCollider c = colliderOf(GetParam());
    const PreparedCollider col(c);
    expectFourPointQueriesGiveScalarBits(col, pointsAround(c));
}

// The search rules blocks out by the bound instead of the distance, so wherever the bound applies (a
// bounded frame, points within 1e30 of the centre along each axis) it must not exceed the distance, down to
// the last bit and for gaps so small that their squares underflow. It must also be close to the distance
// straight out from a face, or it would rule nothing out.
TEST_P(BoxQueryTest, GapBoundNeverExceedsTheDistanceAndMeetsItOffAFace) {
    const SolverCollider c = colliderOf(GetParam());
    const PreparedCollider col(c);
    ASSERT_TRUE(col.gapBoundHolds);
    const std::vector<Vec3> points = pointsAround(c);
    for (size_t first = 0; first < points.size(); first += 4) {
        const auto [x, y, z] = lanesOf(points, first);
        const simd::Lanes distance = col.distance4(x, y, z).distance;
        for (int axis = 0; axis < 3; ++axis) {
            const simd::Lanes bound = col.boxGapBound4(axis, x, y, z);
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
        EXPECT_NEAR(col.boxGapBound4(axis, x, y, z)[0], col.distance4(x, y, z).distance[0], 1e-5f) << "axis " << axis;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxQueryTest,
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
TEST(BoxGapBoundTest, IsRefusedForAFrameThatScales) {
    SolverCollider c = colliderOf(Box{"", {0, 0, 0}, {1, 1, 1}, Quat()});
    c.rotation = Quat{2.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_FALSE(PreparedCollider(c).gapBoundHolds);
    c.rotation = Quat();
    c.halfExtents = {1, 1e31f, 1};
    EXPECT_FALSE(PreparedCollider(c).gapBoundHolds);
    c.halfExtents = {1, 1, 1};
    EXPECT_TRUE(PreparedCollider(c).gapBoundHolds);
}

} // namespace
} // namespace jf
