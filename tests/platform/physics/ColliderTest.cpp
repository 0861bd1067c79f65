/*
 * Checks the world-space bounding boxes that box, sphere and capsule colliders derive from their
 * own dimensions and the object's transform. The box cases vary scale and rotation through a
 * table, while the sphere and capsule tests look at an offset centre and a chosen axis. Bounds are
 * asked for right after the fields are set, without running a frame.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"

#include <gtest/gtest.h>

namespace jf {
namespace {

struct BoundsCase {
    const char* name;
    Vec3 scale;
    Vec3 euler;
    Vec3 expectedExtents;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BoundsCase; failures then show the case name.
void PrintTo(const BoundsCase& c, std::ostream* os) {
    *os << c.name;
}

class ColliderBoundsTest : public ::testing::TestWithParam<BoundsCase> {
protected:
    Engine engine;
};

TEST_P(ColliderBoundsTest, BoxBoundsFollowScaleAndRotation) {
    const BoundsCase& c = GetParam();
    GameObject& g = engine.createObject("Box");
    g.transform().setPosition({1, 2, 3});
    g.transform().setLocalScale(c.scale);
    g.transform().setEulerAngles(c.euler);
    BoxCollider& box = g.addComponent<BoxCollider>();
    // Size is the full edge length, while extents are half of it: (1, 0.5, 2) before scale and
    // rotation.
    box.size = {2, 1, 4};
    Bounds b = box.bounds();
    EXPECT_NEAR(b.center.x, 1.0f, 1e-4f);
    EXPECT_NEAR(b.center.y, 2.0f, 1e-4f);
    EXPECT_NEAR(b.extents.x, c.expectedExtents.x, 1e-4f);
    EXPECT_NEAR(b.extents.y, c.expectedExtents.y, 1e-4f);
    EXPECT_NEAR(b.extents.z, c.expectedExtents.z, 1e-4f);
}

// A negative scale must still give positive extents, and a quarter turn swaps x and y. At 45
// degrees both become (1 + 0.5) * 0.7071 = 1.06066, the box around the turned box.
INSTANTIATE_TEST_SUITE_P(Boxes, ColliderBoundsTest,
                         ::testing::Values(BoundsCase{"Plain", {1, 1, 1}, {0, 0, 0}, {1, 0.5f, 2}},
                                           BoundsCase{"Scaled", {3, 2, 1}, {0, 0, 0}, {3, 1, 2}},
                                           BoundsCase{"NegativeScale", {-1, 1, 1}, {0, 0, 0}, {1, 0.5f, 2}},
                                           BoundsCase{"QuarterTurnAboutZ", {1, 1, 1}, {0, 0, 90}, {0.5f, 1, 2}},
                                           BoundsCase{
                                               "EighthTurnAboutZ", {1, 1, 1}, {0, 0, 45}, {1.06066f, 1.06066f, 2}}),
                         [](const auto& p) { return std::string(p.param.name); });

// The local centre (1,0,0) is doubled to (2,0,0) and then turned to (0,2,0). The radius doubles
// too, from 0.5 to 1.
TEST(ColliderTest, CentreOffsetsAreScaledAndTurnedWithTheObject) {
    Engine engine;
    GameObject& g = engine.createObject("Pin");
    g.transform().setLocalScale({2, 2, 2});
    g.transform().setEulerAngles({0, 0, 90});
    SphereCollider& s = g.addComponent<SphereCollider>();
    s.center = {1, 0, 0};
    s.radius = 0.5f;
    Bounds b = s.bounds();
    EXPECT_NEAR(b.center.x, 0.0f, 1e-4f);
    EXPECT_NEAR(b.center.y, 2.0f, 1e-4f);
    EXPECT_NEAR(b.extents.x, 1.0f, 1e-4f);
}

TEST(ColliderTest, CapsuleBoundsSpanItsAxis) {
    Engine engine;
    GameObject& g = engine.createObject("Capsule");
    CapsuleCollider& c = g.addComponent<CapsuleCollider>();
    c.radius = 0.5f;
    c.height = 3.0f;
    // Direction 0 lays the capsule along x. Height includes the caps, so 3 gives an extent of 1.5
    // there and the radius remains across it.
    c.direction = 0;
    Bounds b = c.bounds();
    EXPECT_NEAR(b.extents.x, 1.5f, 1e-4f);
    EXPECT_NEAR(b.extents.y, 0.5f, 1e-4f);
    c.height = 0.5f; // shorter than its caps: a sphere
    EXPECT_NEAR(c.bounds().extents.x, 0.5f, 1e-4f);
}

} // namespace
} // namespace jf
