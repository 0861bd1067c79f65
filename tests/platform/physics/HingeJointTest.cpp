/*
 * Runs the whole engine frame by frame to check a hinge joint's behaviour over simulated time. A
 * fixture builds a plank with a collider, a body and a hinge to the world; the tests then set
 * motor, limits, spring, anchor or connected body, let time pass and read the hinge's angle and
 * velocity. Later tests destroy bodies during the run and try a hinge with no body. Since results
 * come from simulation, they are compared within tolerances.
 */
#include "platform/physics/HingeJoint.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <gtest/gtest.h>

namespace jf {
namespace {

// Frame time in seconds, giving 50 frames per simulated second.
constexpr float STEP = 0.02f;

// A 4 x 0.5 x 1 plank hinged to the world at its centre about z, the way level platforms turn.
class HingeJointTest : public ::testing::Test {
protected:
    Engine engine;
    GameObject* plank = nullptr;
    RigidBody* rb = nullptr;
    HingeJoint* hinge = nullptr;

    // The anchor and connected body keep their defaults here; tests that need others set them
    // before running their first frame.
    void SetUp() override {
        plank = &engine.createObject("Plank");
        plank->transform().setPosition({2, 3, 0});
        plank->addComponent<BoxCollider>().size = {4, 0.5f, 1};
        rb = &plank->addComponent<RigidBody>();
        hinge = &plank->addComponent<HingeJoint>();
        hinge->axis = {0, 0, 1};
    }
    void seconds(float s) {
        // Adding 0.5 rounds to the nearest count. Without it a quotient just under 25, for 0.5 s,
        // would be cut down to 24 frames.
        int n = static_cast<int>(s / STEP + 0.5f);
        for (int i = 0; i < n; ++i)
            engine.frame(STEP);
    }
    // Euler angles may be reported as 330 instead of -30; the signed difference from 0 makes them
    // comparable with the hinge angle.
    float zAngle() const { return mathf::deltaAngle(0.0f, plank->transform().eulerAngles().z); }
};

TEST_F(HingeJointTest, HoldsTheBodyAtItsAnchorAgainstGravity) {
    seconds(2);
    EXPECT_TRUE(hinge->isConnected());
    Vec3 p = plank->transform().position();
    EXPECT_NEAR(p.x, 2.0f, 0.01f);
    EXPECT_NEAR(p.y, 3.0f, 0.01f);
    // The hinge passes through the plank's centre, so gravity has no lever arm and should not turn
    // it.
    EXPECT_NEAR(hinge->angle(), 0.0f, 0.5f);
}

struct MotorCase {
    const char* name;
    float targetVelocity;
};
void PrintTo(const MotorCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes only the parameter interface, because TestWithParam would bring in a second
// ::testing::Test base beside the one from HingeJointTest.
class HingeMotorTest : public HingeJointTest, public ::testing::WithParamInterface<MotorCase> {};

TEST_P(HingeMotorTest, AMotorTurnsTheBodyAtItsTargetVelocity) {
    float target = GetParam().targetVelocity;
    hinge->useMotor = true;
    // Copying the motor, changing it and assigning it back keeps the fields not mentioned here at
    // their current values.
    JointMotor m = hinge->motor;
    m.targetVelocity = target;
    m.force = 500.0f;
    hinge->motor = m;
    seconds(0.5f);
    EXPECT_NEAR(hinge->velocity(), target, std::fabs(target) * 0.05f);
    // The first half second lets the motor get up to speed. Measuring from here, a target of 60
    // should turn about 30 degrees in the next half second, give or take 3.
    float before = hinge->angle();
    seconds(0.5f);
    float turned = hinge->angle() - before;
    EXPECT_NEAR(turned, target * 0.5f, std::fabs(target) * 0.05f);
    // The hinge angle and the object's own rotation agree in sign and size.
    EXPECT_NEAR(zAngle(), hinge->angle(), 0.5f);
}

INSTANTIATE_TEST_SUITE_P(Directions, HingeMotorTest,
                         ::testing::Values(MotorCase{"Forward", 60.0f}, MotorCase{"Backward", -60.0f}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(HingeJointTest, LimitsHoldAgainstTheMotor) {
    hinge->useMotor = true;
    hinge->motor = {120.0f, 500.0f, false};
    hinge->useLimits = true;
    hinge->limits = {-20.0f, 30.0f, 0.0f};
    // Unhindered, 120 degrees per second would turn 240 degrees in this time, so a reading near 30
    // shows the limit holding.
    seconds(2);
    EXPECT_NEAR(hinge->angle(), 30.0f, 1.5f);
    hinge->motor = {-120.0f, 500.0f, false};
    seconds(2);
    EXPECT_NEAR(hinge->angle(), -20.0f, 1.5f);
    // Switching the limits off lets the motor carry on past them.
    hinge->useLimits = false;
    seconds(0.5f);
    // At -120 degrees per second the hinge could reach about -80 from the limit at -20; -40 is
    // clearly past it and leaves room for acceleration.
    EXPECT_LT(hinge->angle(), -40.0f);
}

TEST_F(HingeJointTest, ASpringSettlesAtItsTarget) {
    hinge->useSpring = true;
    // The last value is the target angle, the same field that is changed to -30 below.
    hinge->spring = {200.0f, 20.0f, 40.0f};
    seconds(4);
    EXPECT_NEAR(hinge->angle(), 40.0f, 1.0f);
    EXPECT_NEAR(hinge->velocity(), 0.0f, 1.0f);
    JointSpring s = hinge->spring;
    s.targetPosition = -30.0f;
    hinge->spring = s; // a body asleep at the old target wakes for the new one
    seconds(4);
    EXPECT_NEAR(hinge->angle(), -30.0f, 1.0f);
    EXPECT_NEAR(zAngle(), -30.0f, 1.0f);
}

TEST_F(HingeJointTest, AFreeSpinningMotorDoesNotBrakeAFasterHinge) {
    hinge->useMotor = true;
    hinge->motor = {30.0f, 500.0f, true};
    seconds(0.1f);
    // The body takes radians per second while the hinge reports degrees, so this sets 180, six
    // times the motor's target.
    rb->setAngularVelocity({0, 0, 180.0f * mathf::DEG2RAD});
    seconds(0.2f);
    EXPECT_GT(hinge->velocity(), 150.0f);
    JointMotor braking = hinge->motor;
    // With free spin off the same motor must brake as well as drive, pulling the hinge back to 30.
    braking.freeSpin = false;
    hinge->motor = braking;
    seconds(0.3f);
    EXPECT_NEAR(hinge->velocity(), 30.0f, 2.0f);
}

TEST_F(HingeJointTest, TheAnchorIsThePivot) {
    // Hinged at its left end, the plank swings down under gravity about that end.
    hinge->anchor = {-2, 0, 0};
    seconds(3);
    Vec3 pivot{0, 3, 0};
    float reach = Vec3::distance(plank->transform().position(), pivot);
    EXPECT_NEAR(reach, 2.0f, 0.05f);
    EXPECT_LT(plank->transform().position().y, 2.0f);
}

TEST_F(HingeJointTest, AHingeToAConnectedBodyTurnsRelativeToIt) {
    GameObject& base = engine.createObject("Base");
    base.transform().setPosition({2, 3, 0});
    RigidBody& baseBody = base.addComponent<RigidBody>();
    // A kinematic base is not pushed back by the motor or pulled down by gravity, so only the
    // plank turns and the relative angle is easy to predict.
    baseBody.isKinematic = true;
    hinge->connectedBody = &baseBody;
    hinge->useMotor = true;
    hinge->motor = {45.0f, 500.0f, false};
    seconds(1);
    EXPECT_NEAR(hinge->velocity(), 45.0f, 3.0f);
    EXPECT_GT(hinge->angle(), 30.0f);
    // The connected body goes away mid-run: the hinge holds on to the world instead.
    destroy(base);
    seconds(0.5f);
    // Still being connected and at height 3 shows that the plank did not fall when its partner was
    // removed.
    EXPECT_TRUE(hinge->isConnected());
    EXPECT_NEAR(plank->transform().position().y, 3.0f, 0.02f);
}

TEST_F(HingeJointTest, DestroyingTheHingedBodyMidRunRemovesTheHinge) {
    seconds(0.5f);
    PhysicsWorld& world = PhysicsWorld::current();
    EXPECT_EQ(world.hingeCount(), 1);
    destroy(*plank);
    // The counts are read after more frames have run, which also shows that stepping goes on
    // without the destroyed body and hinge.
    seconds(0.5f);
    EXPECT_EQ(world.hingeCount(), 0);
    EXPECT_EQ(world.bodyCount(), 0);
}

// Uses a plain test because the fixture would add a RigidBody. Five frames give a repeated warning
// the chance to show up, yet only one is expected.
TEST(HingeJointWithoutBodyTest, LogsOnceAndDoesNothing) {
    Engine engine;
    LogCapture log;
    GameObject& g = engine.createObject("Lonely");
    HingeJoint& h = g.addComponent<HingeJoint>();
    for (int i = 0; i < 5; ++i)
        engine.frame(STEP);
    EXPECT_FALSE(h.isConnected());
    EXPECT_EQ(log.count("HingeJoint on 'Lonely' needs a RigidBody on the same object"), 1);
}

} // namespace
} // namespace jf
