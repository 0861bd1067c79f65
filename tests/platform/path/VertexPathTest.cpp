/*
 * Checks how a Bezier path is turned into vertices with tangents and cumulative lengths, and how
 * distances are read back from them. Straight lines and a semicircle test subdivision, where the
 * angle error adds points and the minimum spacing holds them apart. Distances past the ends are
 * looped, reflected or clamped, first on a path of length 10 and later directly as fractions of a
 * path. Corners, closed paths, empty paths and malformed point counts complete the set.
 */
#include "platform/path/VertexPath.h"

#include "platform/path/BezierPath.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>
#include <stdexcept>

namespace jf {
namespace {

void expectNear(Vec3 a, Vec3 b, float tol = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, tol);
    EXPECT_NEAR(a.y, b.y, tol);
    EXPECT_NEAR(a.z, b.z, tol);
}

// The straight path from (0, 0, 0) to (10, 0, 0), with its controls on the line or on the anchors.
const BezierPath STRAIGHT_THIRDS({{0, 0, 0}, {10.0f / 3, 0, 0}, {20.0f / 3, 0, 0}, {10, 0, 0}}, false);
// With both controls on their anchors the curve's derivative is zero at the ends, so the tangents
// there cannot come straight from it. The expected results are still the same as for evenly spaced
// controls.
const BezierPath STRAIGHT_ON_ANCHORS({{0, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 0}}, false);

class StraightPath : public ::testing::TestWithParam<BezierPath> {};

TEST_P(StraightPath, HasTwoPointsWithTheLineAsTangentAndItsLengthAtTheEnd) {
    // An angle error of 0.3 degrees is strict, yet a straight line never turns, so no vertex is
    // added between the two ends.
    VertexPath path(GetParam(), 0.3f, 0.01f);
    ASSERT_EQ(path.numPoints(), 2);
    expectNear(path.point(0), {0, 0, 0});
    expectNear(path.point(1), {10, 0, 0});
    expectNear(path.tangent(0), {1, 0, 0});
    expectNear(path.tangent(1), {1, 0, 0});
    EXPECT_FLOAT_EQ(path.cumulativeLength(0), 0.0f);
    EXPECT_NEAR(path.cumulativeLength(1), 10.0f, 1e-3f);
    EXPECT_NEAR(path.length(), 10.0f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Controls, StraightPath, ::testing::Values(STRAIGHT_THIRDS, STRAIGHT_ON_ANCHORS));

// One reading on the path of length 10: the distance asked for and the x where it should land.
struct DistanceCase {
    EndOfPathInstruction end;
    float distance;
    float expectedX;
};

class PointAtDistance : public ::testing::TestWithParam<DistanceCase> {};

TEST_P(PointAtDistance, ReadsDistancesBeyondTheEndsByTheEndOfPathBehaviour) {
    VertexPath path(STRAIGHT_THIRDS);
    const DistanceCase& c = GetParam();
    // The direction stays +x in the reflected cases too: Reverse folds the distance back but does
    // not flip the tangent.
    expectNear(path.pointAtDistance(c.distance, c.end), {c.expectedX, 0, 0}, 2e-3f);
    expectNear(path.directionAtDistance(c.distance, c.end), {1, 0, 0});
}

// Loop repeats every 10, so -2.5 becomes 7.5 and exactly 10 is already the start again. Reverse
// repeats every 20: 12.5 folds to 20 - 12.5 = 7.5, while 22.5 first drops to 2.5. Stop clamps to 0
// and 10.
INSTANTIATE_TEST_SUITE_P(Behaviours, PointAtDistance,
                         ::testing::Values(DistanceCase{EndOfPathInstruction::Loop, 2.5f, 2.5f},
                                           DistanceCase{EndOfPathInstruction::Loop, 12.5f, 2.5f},
                                           DistanceCase{EndOfPathInstruction::Loop, -2.5f, 7.5f},
                                           DistanceCase{EndOfPathInstruction::Loop, 10.0f, 0.0f},
                                           DistanceCase{EndOfPathInstruction::Reverse, 2.5f, 2.5f},
                                           DistanceCase{EndOfPathInstruction::Reverse, 12.5f, 7.5f},
                                           DistanceCase{EndOfPathInstruction::Reverse, 10.0f, 10.0f},
                                           DistanceCase{EndOfPathInstruction::Reverse, 22.5f, 2.5f},
                                           DistanceCase{EndOfPathInstruction::Reverse, -2.5f, 2.5f},
                                           DistanceCase{EndOfPathInstruction::Stop, 2.5f, 2.5f},
                                           DistanceCase{EndOfPathInstruction::Stop, 12.5f, 10.0f},
                                           DistanceCase{EndOfPathInstruction::Stop, -2.5f, 0.0f}));

// A semicircle of radius 5 from (-5, 0) over the top to (5, 0), drawn through anchors every 10 degrees.
BezierPath semicircle() {
    std::vector<Vec3> anchors;
    // Counting down from 180 to 0 gives 19 anchors and makes the path run left to right over the
    // top. Stepping in whole degrees makes sure the last anchor is exactly at 0.
    for (int deg = 180; deg >= 0; deg -= 10) {
        float a = static_cast<float>(deg) * std::numbers::pi_v<float> / 180.0f;
        anchors.push_back({5.0f * std::cos(a), 5.0f * std::sin(a), 0});
    }
    return BezierPath::smooth(anchors);
}

TEST(VertexPathTest, ACurveIsSubdividedByTheAngleErrorAndNeverCloserThanTheSpacing) {
    BezierPath arc = semicircle();
    VertexPath fine(arc, 2.0f, 0.01f);
    VertexPath coarse(arc, 20.0f, 0.01f);
    // Same angle error as the fine path, but the spacing of 3 now decides where vertices may go.
    VertexPath spaced(arc, 2.0f, 3.0f);
    EXPECT_GT(fine.numPoints(), coarse.numPoints());
    EXPECT_GT(coarse.numPoints(), 2);
    // 180 degrees of turn with at most about 2 degrees between points.
    EXPECT_GE(fine.numPoints(), 80);
    for (int i = 1; i < fine.numPoints(); ++i) {
        // Rounding can push the dot product of two unit tangents slightly above 1, where acos
        // returns NaN, so it is capped first.
        float turn = std::acos(std::min(1.0f, Vec3::dot(fine.tangent(i - 1), fine.tangent(i)))) * 180.0f /
                     std::numbers::pi_v<float>;
        EXPECT_LE(turn, 2.5f) << "between points " << i - 1 << " and " << i;
    }
    // The last gap is left out because the path must end on its final anchor, however close the
    // previous vertex is.
    for (int i = 1; i + 1 < spaced.numPoints(); ++i)
        EXPECT_GE(spaced.cumulativeLength(i) - spaced.cumulativeLength(i - 1), 3.0f - 1e-4f);
    for (const VertexPath* p : {&fine, &coarse, &spaced}) {
        // Half the circumference of radius 5 is about 15.708, and even the coarse subdivision must
        // report it within 0.02.
        EXPECT_NEAR(p->length(), 5.0f * std::numbers::pi_v<float>, 0.02f);
        expectNear(p->point(0), {-5, 0, 0});
        expectNear(p->point(p->numPoints() - 1), {5, 0, 0});
        // The open ends head along their first chord, 5 degrees off vertical.
        EXPECT_GT(p->tangent(0).y, 0.99f);
    }
    // Half-way along the arc is its top, heading right.
    expectNear(fine.pointAtDistance(fine.length() / 2), {0, 5, 0}, 0.02f);
    expectNear(fine.directionAtDistance(fine.length() / 2), {1, 0, 0}, 0.02f);
}

TEST(VertexPathTest, ACornerBetweenStraightSegmentsIsKeptAsAPoint) {
    // A polyline turns abruptly at its middle anchor, so that anchor must survive as a vertex or
    // the path would cut the corner.
    VertexPath path(BezierPath::polyline({{0, 0, 0}, {10, 0, 0}, {10, 10, 0}}), 0.3f, 0.01f);
    ASSERT_EQ(path.numPoints(), 3);
    expectNear(path.point(1), {10, 0, 0});
    EXPECT_NEAR(path.cumulativeLength(1), 10.0f, 1e-3f);
    EXPECT_NEAR(path.length(), 20.0f, 1e-3f);
    // The last tangent follows the second segment, straight up, and is not blended with the first.
    expectNear(path.tangent(2), {0, 1, 0});
}

TEST(VertexPathTest, AClosedPathEndsWhereItStartsSoLoopingIsSeamless) {
    // The sides are 4, 3 and a closing side of 5, which gives 12.
    VertexPath path(BezierPath::polyline({{0, 0, 0}, {4, 0, 0}, {4, 3, 0}}, true));
    EXPECT_NEAR(path.length(), 12.0f, 1e-3f);
    expectNear(path.point(path.numPoints() - 1), {0, 0, 0});
    // Distance 11 is 1 short of the start on the closing side, which runs back along (0.8, 0.6).
    // Distance 13 wraps to 1 on the first side, so the default behaviour here is to loop.
    expectNear(path.pointAtDistance(11.0f), {0.8f, 0.6f, 0}, 2e-3f);
    expectNear(path.pointAtDistance(13.0f), {1, 0, 0}, 2e-3f);
}

TEST(VertexPathTest, EmptyAndSinglePointPathsReadWithoutFailing) {
    // The braces matter: with empty parentheses this could be parsed as a function declaration.
    VertexPath empty(BezierPath{});
    EXPECT_EQ(empty.numPoints(), 0);
    EXPECT_EQ(empty.length(), 0.0f);
    // The total length is 0, so no fraction of the path can be formed; the reading falls back to
    // the zero vector.
    EXPECT_EQ(empty.pointAtDistance(3.0f), Vec3{});
    VertexPath one(BezierPath({{1, 2, 3}}, false));
    EXPECT_EQ(one.numPoints(), 1);
    // With a single point, any distance has to give that point, even under Reverse, which would
    // otherwise fold over a zero length.
    EXPECT_EQ(one.pointAtDistance(3.0f, EndOfPathInstruction::Reverse), (Vec3{1, 2, 3}));
}

TEST(VertexPathTest, ABrokenPointLayoutIsAClearError) {
    try {
        // An open path needs one anchor plus three points per segment, such as 4 or 7, so 3 is
        // incomplete. The try block is there to inspect the message as well as the type.
        VertexPath path(BezierPath({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, false));
        FAIL() << "expected an error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("got 3 points"), std::string::npos) << e.what();
    }
    // Four points are a complete open segment, but the same count is refused once the closed flag
    // is set.
    EXPECT_THROW(VertexPath(BezierPath({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}}, true)), std::invalid_argument);
}

// Times are fractions of the path. Loop keeps the fractional part upwards, so -0.25 becomes 0.75;
// Reverse has a period of 2, so 1.25 becomes 0.75 and 2.25 becomes 0.25.
TEST(VertexPathTest, WrapTimeFoldsLoopsAndClamps) {
    EXPECT_FLOAT_EQ(VertexPath::wrapTime(1.25f, EndOfPathInstruction::Loop), 0.25f);
    EXPECT_FLOAT_EQ(VertexPath::wrapTime(-0.25f, EndOfPathInstruction::Loop), 0.75f);
    EXPECT_FLOAT_EQ(VertexPath::wrapTime(1.25f, EndOfPathInstruction::Reverse), 0.75f);
    EXPECT_FLOAT_EQ(VertexPath::wrapTime(2.25f, EndOfPathInstruction::Reverse), 0.25f);
    EXPECT_FLOAT_EQ(VertexPath::wrapTime(-0.25f, EndOfPathInstruction::Reverse), 0.25f);
    EXPECT_FLOAT_EQ(VertexPath::wrapTime(1.25f, EndOfPathInstruction::Stop), 1.0f);
    // NaN fails ordinary comparisons and could slip through a plain clamp, so it has to come out
    // as the start.
    EXPECT_FLOAT_EQ(VertexPath::wrapTime(NAN, EndOfPathInstruction::Stop), 0.0f);
}

} // namespace
} // namespace jf
