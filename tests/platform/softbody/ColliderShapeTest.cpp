#include "platform/softbody/ColliderShape.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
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
    bool enters;
};

SolverCollider shapeOf(ColliderShapeType type) {
    SolverCollider c;
    c.shape = type;
    c.position = {1, 2, 0};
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

std::uint32_t bitsOf(float f) {
    std::uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// The solver's vector queries must give the scalar queries' bits exactly (replays depend on it), for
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
                const SurfaceDistance scalar = col.distance(p);
                const SurfaceLanes lanes = col.distanceLanes(simd::Lanes{p.x, p.y, p.z, 0.0f});
                const Vec3 v = col.velocityAt(p);
                const simd::Lanes vl = col.velocityAtLanes(simd::Lanes{p.x, p.y, p.z, 0.0f});
                ASSERT_EQ(bitsOf(lanes.distance), bitsOf(scalar.distance)) << p.x << " " << p.y << " " << p.z;
                for (int k = 0; k < 3; ++k) {
                    ASSERT_EQ(bitsOf(lanes.normal[k]), bitsOf(scalar.normal[k])) << "normal " << k;
                    ASSERT_EQ(bitsOf(vl[k]), bitsOf(v[k])) << "velocity " << k;
                }
            }
    // Four points at a time, neighbours in the grid, so that one query mixes points inside and outside.
    for (size_t first = 0; first + 4 <= points.size(); first += 4) {
        simd::Lanes x, y, z;
        for (int k = 0; k < 4; ++k) {
            x[k] = points[first + k].x;
            y[k] = points[first + k].y;
            z[k] = points[first + k].z;
        }
        const SurfaceLanes4 four = col.distance4(x, y, z);
        for (int k = 0; k < 4; ++k) {
            const Vec3 p = points[first + k];
            const SurfaceDistance scalar = col.distance(p);
            ASSERT_EQ(bitsOf(four.distance[k]), bitsOf(scalar.distance)) << p.x << " " << p.y << " " << p.z;
            ASSERT_EQ(bitsOf(four.normalX[k]), bitsOf(scalar.normal.x)) << p.x << " " << p.y << " " << p.z;
            ASSERT_EQ(bitsOf(four.normalY[k]), bitsOf(scalar.normal.y)) << p.x << " " << p.y << " " << p.z;
            ASSERT_EQ(bitsOf(four.normalZ[k]), bitsOf(scalar.normal.z)) << p.x << " " << p.y << " " << p.z;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, LaneQueryTest,
                         ::testing::Values(ColliderShapeType::Box, ColliderShapeType::Sphere,
                                           ColliderShapeType::Capsule),
                         [](const ::testing::TestParamInfo<ColliderShapeType>& shape) {
                             return std::string(shape.param == ColliderShapeType::Box      ? "Box"
                                                : shape.param == ColliderShapeType::Sphere ? "Sphere"
                                                                                           : "Capsule");
                         });

} // namespace
} // namespace jf
