/*
 * Checks the matrix type against arithmetic done independently with vectors and quaternions. A
 * table of placements runs through two parameterised tests, one for the order of scale, rotation
 * and translation and one for inversion. Single tests then cover a matrix with no inverse and the
 * depth, edge and w results of the perspective projection.
 */
#include "platform/math/Mat4.h"

#include <gtest/gtest.h>

using namespace jf;

namespace {

void expectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct Placement {
    const char* name;
    Vec3 t;
    Vec3 eulerDegrees;
    Vec3 s;
};

class Mat4PlacementTest : public ::testing::TestWithParam<Placement> {};

// Scale first, then rotation, then translation, as a transform places its children.
TEST_P(Mat4PlacementTest, TrsScalesThenRotatesThenMoves) {
    const Placement& c = GetParam();
    const Quat q = Quat::euler(c.eulerDegrees);
    const Mat4 m = Mat4::trs(c.t, q, c.s);
    const Vec3 p{0.5f, -2.0f, 3.0f};
    const Vec3 scaled{p.x * c.s.x, p.y * c.s.y, p.z * c.s.z};
    expectNear(m.transformPoint(p), c.t + q * scaled);
    // A vector takes scale and rotation but not the translation, unlike the point above.
    expectNear(m.transformVector(p), q * scaled);
    // The rightmost factor acts first, so this product scales, rotates, then moves; reversing it
    // would give another placement.
    expectNear((Mat4::translation(c.t) * Mat4::rotation(q) * Mat4::scaling(c.s)).transformPoint(p),
               m.transformPoint(p));
}

TEST_P(Mat4PlacementTest, InverseUndoesThePlacement) {
    const Placement& c = GetParam();
    const Mat4 m = Mat4::trs(c.t, Quat::euler(c.eulerDegrees), c.s);
    const Mat4 inv = m.inverse();
    for (Vec3 p : {Vec3{0, 0, 0}, Vec3{1, 2, 3}, Vec3{-4, 0.25f, 7}}) {
        expectNear(inv.transformPoint(m.transformPoint(p)), p);
        expectNear((m * inv).transformPoint(p), p);
    }
}

INSTANTIATE_TEST_SUITE_P(Placements, Mat4PlacementTest,
                         ::testing::Values(Placement{"Identity", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}},
                                           Placement{"MovedOnly", {3, -1, 2}, {0, 0, 0}, {1, 1, 1}},
                                           Placement{"TiltedPlatform", {0, 4, 0}, {0, 0, 45}, {2, 0.2f, 1}},
                                           Placement{"EveryAxis", {-1, 2, 5}, {30, 60, 90}, {0.5f, 3, 1.5f}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(Mat4Test, SingularMatrixInvertsToIdentityInsteadOfInfinities) {
    // A zero y scale flattens space and makes the determinant 0, so dividing by it would fill the
    // inverse with infinities.
    const Mat4 flat = Mat4::scaling({1, 0, 1});
    const Mat4 inv = flat.inverse();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_EQ(inv.m[c][r], c == r ? 1.0f : 0.0f) << "column " << c << " row " << r;
}

// Depth runs 0 at the near plane to 1 at the far plane; the edge of the field of view lands on y = 1.
TEST(Mat4Test, PerspectiveMapsNearAndFarToZeroAndOne) {
    const float nearZ = 0.3f, farZ = 100.0f;
    const Mat4 p = Mat4::perspective(90.0f, 2.0f, nearZ, farZ);
    EXPECT_NEAR(p.transformPoint({0, 0, nearZ}).z, 0.0f, 1e-5f);
    EXPECT_NEAR(p.transformPoint({0, 0, farZ}).z, 1.0f, 1e-5f);
    // At 90 degrees the half height equals the depth (tan 45 = 1), so y = 10 at z = 10 lands on 1.
    expectNear(p.transformPoint({0, 10, 10}), {0, 1, p.transformPoint({0, 0, 10}).z});
    // Twice as wide as high: x = z reaches only halfway to the edge.
    EXPECT_NEAR(p.transformPoint({10, 0, 10}).x, 0.5f, 1e-5f);
    float w = 0.0f;
    // The w handed back is the depth in front of the camera, 7 here; x and y add nothing to it.
    p.transformPointW({1, 2, 7}, w);
    EXPECT_FLOAT_EQ(w, 7.0f);
}

} // namespace
