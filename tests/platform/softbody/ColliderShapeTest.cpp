#include "platform/softbody/ColliderShape.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace jf
