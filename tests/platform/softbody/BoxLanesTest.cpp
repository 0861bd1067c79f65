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
    Vec3 halfExtents;
    Quat rotation;
};

void PrintTo(const Box& box, std::ostream* os) {
    *os << box.what;
}

class BoxLanesTest : public ::testing::TestWithParam<Box> {};

// The candidate search decides with these distances which particles are near a box, so they must be
// distance4's to the bit: inside, outside, on faces, edges and corners (where the nearest face is a tie),
// and NaN exactly where distance4 gives NaN.
TEST_P(BoxLanesTest, GivesDistance4sDistancesBitForBit) {
    SolverCollider c;
    c.shape = ColliderShapeType::Box;
    c.position = {1, 2, -0.5f};
    c.rotation = GetParam().rotation;
    c.halfExtents = GetParam().halfExtents;
    c.radius = 7.0f; // ignored by a box
    const PreparedCollider col(c);
    const BoxLanes lanes(col);
    const Vec3 h = colliderdetail::absVec(c.halfExtents);
    std::vector<Vec3> points;
    // A grid in the box's frame through its faces, edges, corners and centre (exactly so for an unturned
    // box), and points beyond.
    const float steps[] = {-2.0f, -1.0f, -0.5f, 0.0f, 0.3f, 0.5f, 1.0f, 1.5f};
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

INSTANTIATE_TEST_SUITE_P(
    Boxes, BoxLanesTest,
    ::testing::Values(Box{"axis-aligned", {1.5f, 0.05f, 0.5f}, Quat()},
                      Box{"turned about every axis", {0.8f, 0.3f, 1.2f}, Quat::euler(10.0f, -25.0f, 30.0f)},
                      Box{"negative half sizes", {-0.7f, 0.4f, -0.2f}, Quat::euler(0.0f, 0.0f, 35.0f)},
                      Box{"a cube, so that faces tie", {0.5f, 0.5f, 0.5f}, Quat::euler(0.0f, 45.0f, 0.0f)},
                      Box{"flat, no thickness", {1.0f, 0.0f, 1.0f}, Quat()}),
    [](const ::testing::TestParamInfo<Box>& box) { return std::to_string(box.index); });

} // namespace
} // namespace jf
