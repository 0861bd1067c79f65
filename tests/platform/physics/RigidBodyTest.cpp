/*
 * Runs small scenes through whole engine frames and checks how rigid bodies move, sleep, collide
 * and stay in step with their transforms. makeBody builds a box-shaped body and steps advances the
 * engine by frames of 0.02 seconds, so expected values can be worked out per step. Control passes
 * both ways: physics writes a body's position to its transform, and a transform moved by hand is
 * taken up by the body at the next step. Body and collider counts are read after a step, when the
 * world has caught up with created and destroyed objects.
 */
#include "platform/physics/RigidBody.h"

#include "platform/core/Engine.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

namespace jf {
namespace {

constexpr float STEP = 0.02f;

class RigidBodyTest : public ::testing::Test {
protected:
    Engine engine;

    // The body sits on the same object as a BoxCollider and keeps its default mass of 1 unless a
    // test changes it. The returned reference is good only until the object is destroyed.
    RigidBody& makeBody(const char* name, Vec3 position, bool gravity = true) {
        GameObject& g = engine.createObject(name);
        g.transform().setPosition(position);
        g.addComponent<BoxCollider>();
        RigidBody& rb = g.addComponent<RigidBody>();
        rb.useGravity = gravity;
        return rb;
    }
    void steps(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(STEP);
    }
};

TEST_F(RigidBodyTest, FallsUnderGravityAndTheTransformFollows) {
    RigidBody& rb = makeBody("Ball", {0, 10, 0});
    steps(50); // one second
    EXPECT_NEAR(rb.velocity().y, -9.81f, 0.05f);
    // Semi-implicit Euler over 50 steps: 9.81 * 0.02^2 * (50 * 51 / 2).
    EXPECT_NEAR(rb.transform().position().y, 10.0f - 9.81f * STEP * STEP * 1275.0f, 0.02f);
    // The transform must show the body's own position after the step, not one that lags behind it.
    EXPECT_FLOAT_EQ(rb.transform().position().y, rb.position().y);
}

struct ForceCase {
    const char* name;
    ForceMode mode;
    // Force and Acceleration act over one step of 0.02 s, giving 10 / 2 * 0.02 = 0.1 and 10 * 0.02
    // = 0.2. Impulse and VelocityChange ignore the step length, giving 10 / 2 = 5 and 10.
    // Acceleration and VelocityChange leave the mass out.
    float expectedVelocity; // after a push of 10 on a 2 kg body and one step
};
// GoogleTest calls this to show a parameter in its messages, so a failing case is listed by name.
void PrintTo(const ForceCase& c, std::ostream* os) {
    *os << c.name;
}

class ForceModeTest : public RigidBodyTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, APushActsOnceAndThenTheBodyCoasts) {
    const ForceCase& c = GetParam();
    RigidBody& rb = makeBody("Crate", {0, 0, 0}, false);
    rb.mass = 2.0f;
    steps(1); // the body exists in the world from here on
    rb.addForce({10, 0, 0}, c.mode);
    steps(1);
    EXPECT_NEAR(rb.velocity().x, c.expectedVelocity, 1e-4f);
    float x = rb.transform().position().x;
    EXPECT_GT(x, 0.0f);
    steps(1);
    // The world clears continuous forces after each step: the body keeps its speed, no more.
    EXPECT_NEAR(rb.velocity().x, c.expectedVelocity, 1e-4f);
    // A coasting body covers speed times step length, for example 5 * 0.02 = 0.1 in the Impulse
    // case.
    EXPECT_NEAR(rb.transform().position().x - x, c.expectedVelocity * STEP, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, 10.0f / 2.0f * STEP},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, 10.0f * STEP},
                                           ForceCase{"Impulse", ForceMode::Impulse, 10.0f / 2.0f},
                                           ForceCase{"VelocityChange", ForceMode::VelocityChange, 10.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(RigidBodyTest, APushBeforeTheFirstStepIsNotLost) {
    RigidBody& rb = makeBody("New", {0, 0, 0}, false);
    // No step has run yet, so the push has to be held until the body exists in the world. It then
    // gives 4 / 1 * 0.02 = 0.08.
    rb.addForce({0, 0, 4}, ForceMode::Force); // mass 1, straight after creation
    steps(1);
    EXPECT_NEAR(rb.velocity().z, 4.0f * STEP, 1e-4f);
}

TEST_F(RigidBodyTest, ARestingBodyFallsAsleepAndAPushWakesIt) {
    GameObject& floor = engine.createObject("Floor");
    // Without a RigidBody the floor is a static collider. It is centred on the origin and 1 high,
    // so its top lies at 0.5 and a unit crate rests with its centre at 1.0.
    floor.addComponent<BoxCollider>().size = {10, 1, 10};
    RigidBody& rb = makeBody("Crate", {0, 1.0f, 0});
    steps(250);
    // Stops the test here if the body is still awake after five seconds, since the waking check
    // below would then prove nothing.
    ASSERT_TRUE(rb.isSleeping());
    EXPECT_NEAR(rb.transform().position().y, 1.0f, 0.03f); // resting on the floor's top at 0.5
    for (int i = 0; i < 10; ++i) {
        // The push is repeated before each step because continuous forces are cleared after every
        // step.
        rb.addForce({50, 0, 0});
        steps(1);
    }
    EXPECT_FALSE(rb.isSleeping());
    EXPECT_GT(rb.transform().position().x, 0.05f);
}

TEST_F(RigidBodyTest, AnImpulseOffTheCentreAlsoSpinsTheBody) {
    RigidBody& rb = makeBody("Plank", {0, 0, 0}, false);
    steps(1);
    rb.addForceAtPosition({0, 1, 0}, {0.5f, 0, 0}, ForceMode::Impulse);
    // No step runs between the push and this check, so an impulse must change the velocity at
    // once: 1 / mass 1 = 1.
    EXPECT_NEAR(rb.velocity().y, 1.0f, 1e-4f);
    // The turning effect is the offset crossed with the impulse, (0.5, 0, 0) x (0, 1, 0) = (0, 0,
    // 0.5), which points along positive z.
    EXPECT_GT(rb.angularVelocity().z, 0.1f); // pushing up on the right turns it anticlockwise about z
    Vec3 edge = rb.getPointVelocity({0.5f, 0, 0});
    Vec3 centre = rb.getPointVelocity({0, 0, 0});
    // A point's velocity is the body's velocity plus the spin crossed with its offset. At the edge
    // that adds half the z spin to y, and at the centre it adds nothing.
    EXPECT_GT(edge.y, centre.y);
    EXPECT_NEAR(centre.y, 1.0f, 1e-4f);
}

TEST_F(RigidBodyTest, MovingTheTransformPlacesTheBody) {
    RigidBody& rb = makeBody("Ball", {0, 0, 0}, false);
    steps(2);
    rb.transform().setPosition({3, 4, 0});
    // The step must take the new position into the world instead of writing the old one back over
    // it.
    steps(1);
    EXPECT_NEAR(rb.position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(rb.transform().position().y, 4.0f, 1e-4f);
}

TEST_F(RigidBodyTest, AKinematicBodyTurnsByMoveRotationAndCarriesItsVelocity) {
    RigidBody& rb = makeBody("Gear", {0, 0, 0});
    rb.isKinematic = true;
    steps(1);
    Quat q = Quat::euler(0, 0, 10);
    rb.moveRotation(q);
    steps(1);
    EXPECT_NEAR(Quat::angle(rb.transform().rotation(), q), 0.0f, 0.05f);
    // Ten degrees in one step of 0.02 s is 500 degrees per second, or about 8.73 radians per
    // second.
    EXPECT_NEAR(rb.angularVelocity().z, 10.0f * mathf::DEG2RAD / STEP, 0.05f);
    EXPECT_NEAR(rb.transform().position().y, 0.0f, 1e-6f); // gravity does not move it
    steps(1);
    EXPECT_NEAR(rb.angularVelocity().z, 0.0f, 1e-4f); // no move this step
}

TEST_F(RigidBodyTest, AKinematicBodyMovedThroughItsTransformPushesWithThatSpeed) {
    // Tween-driven platforms move their transform; a kinematic body on them must carry what it touches.
    RigidBody& platform = makeBody("Platform", {0, 0, 0});
    platform.isKinematic = true;
    GameObject& crateObject = engine.createObject("Crate");
    crateObject.transform().setPosition({0, 1.0f, 0});
    crateObject.addComponent<BoxCollider>();
    RigidBody& crate = crateObject.addComponent<RigidBody>();
    // The crate starts in contact with the platform's top at 0.5 and is given 0.4 seconds to
    // settle, so that friction has something to act on.
    steps(20);
    for (int i = 0; i < 25; ++i) {
        platform.transform().translate({0.02f, 0, 0}); // 1 unit per second
        steps(1);
    }
    // The speed comes from the change in the transform, 0.02 / 0.02 = 1, and 25 such moves add up
    // to 0.5.
    EXPECT_NEAR(platform.velocity().x, 1.0f, 1e-3f);
    EXPECT_NEAR(platform.transform().position().x, 0.5f, 1e-4f);
    EXPECT_GT(crate.transform().position().x, 0.2f); // friction took the crate along
}

TEST_F(RigidBodyTest, BodiesComeAndGoWhileTheWorldRuns) {
    RigidBody& a = makeBody("A", {0, 0, 0});
    steps(5);
    PhysicsWorld& world = PhysicsWorld::current();
    EXPECT_EQ(world.bodyCount(), 1);
    RigidBody& b = makeBody("B", {5, 0, 0});
    steps(1);
    EXPECT_EQ(world.bodyCount(), 2);
    // Read before the destroy, because a must not be used after its object is gone.
    float aY = a.transform().position().y;
    destroy(a.gameObject());
    steps(1);
    EXPECT_EQ(world.bodyCount(), 1);
    float bY = b.transform().position().y;
    steps(5);
    EXPECT_LT(b.transform().position().y, bY);
    EXPECT_LT(aY, 0.0f);
    destroy(b.gameObject());
    steps(1);
    EXPECT_EQ(world.bodyCount(), 0);
    // Colliders of destroyed bodies must leave with them and not stay behind as static ones.
    EXPECT_EQ(world.staticColliderCount(), 0);
}

TEST_F(RigidBodyTest, ACrateLandsOnAStaticBoxThatMovesAway) {
    GameObject& floor = engine.createObject("Floor");
    floor.addComponent<BoxCollider>().size = {4, 1, 4};
    RigidBody& rb = makeBody("Crate", {0, 2, 0});
    steps(100);
    EXPECT_NEAR(rb.transform().position().y, 1.0f, 0.03f);
    EXPECT_EQ(PhysicsWorld::current().staticColliderCount(), 1);
    // The static collider has to follow its transform, and the crate that was resting on it has to
    // start falling again.
    floor.transform().setPosition({0, -5, 0}); // the floor is moved by a tween or a script
    steps(50);
    // One second of free fall is about 5 units, which takes the crate from 1.0 to around -4, well
    // past this limit.
    EXPECT_LT(rb.transform().position().y, -1.0f);
}

TEST_F(RigidBodyTest, ChildCollidersJoinTheParentsBody) {
    RigidBody& rb = makeBody("Body", {0, 3, 0});
    GameObject& leg = engine.createObject("Leg", &rb.transform());
    leg.transform().setLocalPosition({0, -1.5f, 0});
    leg.addComponent<BoxCollider>().size = {0.2f, 2, 0.2f};
    GameObject& floor = engine.createObject("Floor");
    floor.addComponent<BoxCollider>().size = {10, 1, 10};
    steps(150);
    EXPECT_EQ(leg.getComponent<BoxCollider>()->attachedRigidbody(), &rb);
    // Only the floor counts as static, since the leg belongs to the parent's body.
    EXPECT_EQ(PhysicsWorld::current().staticColliderCount(), 1);
    // The leg reaches 2.5 below the body's origin and stands on the floor's top at 0.5.
    EXPECT_NEAR(rb.transform().position().y, 3.0f, 0.05f);
}

} // namespace
} // namespace jf
