/*
 * Checks what describe() hands to the solver after the collider's object gets a new parent, loses
 * the rigid body above it or swaps its shape. The fixture keeps the platform with the body and the
 * piece with the colliders apart, and the tests rearrange them between reads.
 */
#include "platform/softbody/SoftBodyCollider.h"

#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/RigidBody.h"
#include "platform/softbody/SoftBodyComponents.h"

#include <gtest/gtest.h>

namespace jf {
namespace {

// The collider keeps its shape and its parent body between steps; these check that it sees the
// hierarchy as it is after a change.
class SoftBodyColliderLookupTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerPhysicsComponents();
        registerSoftBodyComponents();
    }
    SolverCollider read() {
        SolverCollider out;
        EXPECT_TRUE(collider.describe(0.02f, out));
        return out;
    }

    // Must stay the first member: the references below are initialised from it in order.
    Engine engine;
    GameObject& platform = engine.createObject("Platform");
    RigidBody& body = platform.addComponent<RigidBody>();
    GameObject& piece = engine.createObject("Piece");
    BoxCollider& box = piece.addComponent<BoxCollider>();
    SoftBodyCollider& collider = piece.addComponent<SoftBodyCollider>();
};

TEST_F(SoftBodyColliderLookupTest, MovesWithTheBodyItIsPutUnderAndStopsWhenTheBodyGoes) {
    body.useGravity = false;
    body.setVelocity({3, 0, 0});
    EXPECT_EQ(read().linearVelocity, Vec3());

    piece.transform().setParent(&platform.transform());
    EXPECT_EQ(read().linearVelocity, Vec3(3, 0, 0));

    // The frame after destroy() lets the removal go through, and its zero length keeps time from
    // moving on.
    engine.destroy(body);
    engine.frame(0.0f);
    EXPECT_EQ(read().linearVelocity, Vec3());
}

TEST_F(SoftBodyColliderLookupTest, ReadsTheShapeThatReplacesARemovedOne) {
    box.size = {2, 2, 2};
    EXPECT_EQ(read().shape, ColliderShapeType::Box);
    engine.destroy(box);
    engine.frame(0.0f);
    SolverCollider none;
    // Without a shape describe() returns false, so this calls it directly; read() would record a
    // failure.
    EXPECT_FALSE(collider.describe(0.02f, none));
    piece.addComponent<SphereCollider>().radius = 0.25f;
    const SolverCollider sphere = read();
    EXPECT_EQ(sphere.shape, ColliderShapeType::Sphere);
    EXPECT_FLOAT_EQ(sphere.radius, 0.25f);
}

} // namespace
} // namespace jf
