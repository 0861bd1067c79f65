#include "platform/softbody/SkinBinding.h"

#include <cmath>
#include <gtest/gtest.h>

namespace jf {
namespace {

TEST(SkinBindingTest, DiscVerticesFollowTheBodyAsItMovesAndTurns) {
    // Particles on a small grid, a disc rim of 8 vertices around them.
    std::vector<Vec3> rest;
    for (int y = -2; y <= 2; ++y)
        for (int x = -2; x <= 2; ++x)
            rest.push_back({0.1f * x, 0.1f * y, 0});
    std::vector<Vec3> rim;
    for (int k = 0; k < 8; ++k) {
        const float a = 0.785398f * static_cast<float>(k);
        rim.push_back({0.25f * std::cos(a), 0.25f * std::sin(a), 0});
    }
    SkinBinding binding;
    binding.bind(rest, rim);
    ASSERT_EQ(binding.vertexCount(), 8);

    // The body moved by (3, 1, 0) and turned 90 degrees about z.
    const Quat turn = Quat::euler(0, 0, 90);
    std::vector<Float4> positions;
    positions.push_back({}); // a slot of another body before this one
    for (const Vec3& p : rest)
        positions.push_back(Float4(Vec3{3, 1, 0} + turn * p));
    std::vector<Vec3> out;
    binding.deform(positions, 1, turn, out);
    for (int k = 0; k < 8; ++k) {
        const Vec3 expected = Vec3{3, 1, 0} + turn * rim[k];
        EXPECT_NEAR((out[k] - expected).length(), 0.0f, 1e-4f) << "vertex " << k;
    }

    // Squashed to half height: the rim squashes with the particles near it.
    for (size_t i = 0; i < rest.size(); ++i)
        positions[i + 1] = Float4(Vec3{rest[i].x, rest[i].y * 0.5f, 0});
    binding.deform(positions, 1, Quat{}, out);
    EXPECT_LT(out[2].y, 0.25f * 0.8f) << "top of the rim came down";
    EXPECT_NEAR(out[0].x, 0.25f, 0.02f) << "side of the rim stays";
}

} // namespace
} // namespace jf
