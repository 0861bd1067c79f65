/*
 * Runs rotating components in a small engine and compares the angle they reach with one worked out
 * by hand. Table-driven tests cover the two components with a rotationNormal, one advanced by
 * fixed steps and the other by frame time. The gear tests go through a kinematic rigid body, and
 * the quarter-turn fixture follows a repeating sequence of turns and rests. Orientations are
 * mostly compared as the angle between two quaternions, so equal rotations with different Euler
 * angles still match.
 */
#include "level_elements/ConstantTransformRotation.h"
#include "level_elements/GearRotation.h"
#include "level_elements/RotatingItem.h"
#include "level_elements/RotationPeriodic90DegreesPlatform.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"

#include <cmath>
#include <gtest/gtest.h>

namespace jf {
namespace {

float angleBetween(Quat a, Quat b) {
    return Quat::angle(a, b);
}

// One row serves both parameterized suites: the input normal and the turn it should give at 50
// degrees per second per unit, so a normal of 2 about x gives 100 degrees.
struct RateCase {
    const char* name;
    Vec3 rotationNormal;
    Vec3 expectedEulerAfterOneSecond; // about the object's own axes, from identity
};

// GoogleTest finds this overload by argument type and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const RateCase& c, std::ostream* os) {
    *os << c.name;
}

class ConstantRotationTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(ConstantRotationTest, TurnsFiftyDegreesPerSecondPerUnitInTheFixedStep) {
    const RateCase& c = GetParam();
    Engine engine;
    GameObject& g = engine.createObject("Cog");
    g.addComponent<ConstantTransformRotation>().rotationNormal = c.rotationNormal;
    for (int i = 0; i < 60; ++i)
        engine.frame(1.0f / 60.0f); // frame rate and fixed rate differ: the fixed steps count
    // Sixty frames need not hold a whole second of fixed steps, so the expected angle is scaled by
    // the fixed time really simulated. Scaling the Euler angles is valid because each case turns
    // about a single axis.
    float t = static_cast<float>(engine.time().fixedTime);
    Quat expected = Quat::euler(c.expectedEulerAfterOneSecond * t);
    EXPECT_NEAR(angleBetween(g.transform().rotation(), expected), 0.0f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(Rates, ConstantRotationTest,
                         ::testing::Values(RateCase{"AboutZ", {0, 0, 1}, {0, 0, 50}},
                                           RateCase{"TwiceAboutX", {2, 0, 0}, {100, 0, 0}},
                                           RateCase{"ZeroStaysStill", {0, 0, 0}, {0, 0, 0}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ConstantTransformRotationTest, TurnsAboutItsOwnAxes) {
    Engine engine;
    GameObject& g = engine.createObject("Cog");
    g.transform().setEulerAngles({0, 90, 0});
    g.addComponent<ConstantTransformRotation>().rotationNormal = {0, 0, 1};
    for (int i = 0; i < 50; ++i)
        engine.frame(0.02f);
    // The starting orientation stands on the left and the spin on the right, which makes it a turn
    // about the object's own z axis. The other order would describe a turn about the world's z
    // axis.
    EXPECT_NEAR(angleBetween(g.transform().rotation(), Quat::euler(0, 90, 0) * Quat::euler(0, 0, 50)), 0.0f, 0.05f);
}

class RotatingItemTest : public ::testing::TestWithParam<RateCase> {};

TEST_P(RotatingItemTest, TurnsFiftyDegreesPerSecondPerUnitEveryFrame) {
    const RateCase& c = GetParam();
    Engine engine;
    GameObject& g = engine.createObject("Diamond");
    g.addComponent<RotatingItem>().rotationNormal = c.rotationNormal;
    for (int i = 0; i < 60; ++i)
        engine.frame(1.0f / 60.0f);
    EXPECT_NEAR(angleBetween(g.transform().rotation(), Quat::euler(c.expectedEulerAfterOneSecond)), 0.0f, 0.05f);
}

// A zero normal does not mean standing still here, unlike in the suite above: it falls back to 50
// degrees per second about y.
INSTANTIATE_TEST_SUITE_P(Rates, RotatingItemTest,
                         ::testing::Values(RateCase{"ZeroMeansAboutY", {0, 0, 0}, {0, 50, 0}},
                                           RateCase{"TwiceAboutZ", {0, 0, 2}, {0, 0, 100}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(GearRotationTest, TurnsItsKinematicBodyThroughThePhysicsEngine) {
    Engine engine;
    GameObject& g = engine.createObject("Gear");
    g.addComponent<BoxCollider>();
    RigidBody& rb = g.addComponent<RigidBody>();
    rb.isKinematic = true;
    g.addComponent<GearRotation>().angleVelocity = {0, 0, 90};
    for (int i = 0; i < 50; ++i)
        engine.frame(0.02f);
    EXPECT_NEAR(angleBetween(g.transform().rotation(), Quat::euler(0, 0, 90)), 0.0f, 0.1f);
    // The body turns with a velocity, so it carries what rests on it.
    EXPECT_NEAR(rb.angularVelocity().z, 90.0f * mathf::DEG2RAD, 0.01f);
}

TEST(GearRotationTest, WithoutABodyEveryStepFails) {
    Engine engine;
    LogCapture log;
    engine.createObject("Gear").addComponent<GearRotation>().angleVelocity = {0, 0, 90};
    for (int i = 0; i < 3; ++i)
        engine.frame(0.02f);
    // Three frames give three errors: the component keeps running after a failure and reports
    // again at each step.
    EXPECT_EQ(log.errorCount(), 3);
}

class QuarterTurnTest : public ::testing::Test {
protected:
    Engine engine;
    GameObject* platform = nullptr;

    // The angle is set before the component is added and the first frame runs, so the sequence
    // starts from it. That first frame is not counted in framesRun, which keeps runTo() times
    // relative to the start of the sequence.
    void begin(Vec3 euler) {
        platform = &engine.createObject("Turner");
        platform->transform().setEulerAngles(euler);
        platform->addComponent<RotationPeriodic90DegreesPlatform>();
        engine.frame(0.02f); // start: the sequence plays from the next frame
    }
    int framesRun = 0;
    // Runs frames until `t` seconds of the sequence have passed.
    void runTo(float t) {
        // The target is an absolute frame count, so successive calls continue from where the last
        // one stopped. A time of 0.25 s is 12.5 frames and rounds up to 13, just past the end of
        // the turn.
        int target = static_cast<int>(std::lround(t / 0.02f));
        for (; framesRun < target; ++framesRun)
            engine.frame(0.02f);
    }
    float z() const { return platform->transform().eulerAngles().z; }
};

TEST_F(QuarterTurnTest, TurnsAQuarterThenRestsAndRepeatsEverySevenSeconds) {
    begin({0, 0, 0});
    struct Expect {
        float at;
        float z;
    };
    // Each step: 0.25 s turn, 1.5 s rest.
    const Expect timeline[] = {{0.25f, 90}, {1.7f, 90}, {2.0f, 180}, {3.75f, 270},
                               {5.75f, 0},  {7.0f, 0},  {7.25f, 90}, {9.0f, 180}};
    for (const Expect& e : timeline) {
        runTo(e.at);
        // deltaAngle compares across the wrap, so a reading of 359.99 still matches an expected 0.
        EXPECT_NEAR(mathf::deltaAngle(e.z, z()), 0.0f, 0.1f) << "at " << e.at << " s";
    }
}

TEST_F(QuarterTurnTest, FromAnotherAngleTheFirstTurnTakesTheShortestWayToNinety) {
    begin({0, 0, 200});
    // Going down from 200 to 90 is 110 degrees, going up would be 250. Six frames (0.12 s) land
    // inside the 0.25 s turn, where the two directions give clearly different angles.
    runTo(0.12f);
    EXPECT_GT(z(), 90.0f); // going down from 200, not up through 360
    EXPECT_LT(z(), 200.0f);
    runTo(0.26f);
    EXPECT_NEAR(z(), 90.0f, 0.1f);
}

} // namespace
} // namespace jf
