/*
 * Runs two hinge-driven platform behaviours in a real physics engine: one flips a motor's
 * direction to bring a tilted plank back to level, the other moves a spring's target through a
 * timed, repeating list of angles. The fixture builds the plank, and each test sets up the motor
 * or spring and the behaviour's lists before the first frame, since start-up happens in that
 * frame. Results are read from the hinge settings, the plank's angle, the log and the tween count.
 */
#include "level_elements/BalanceHingeJoint.h"
#include "level_elements/HingeRotationPlatform.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/math/Mathf.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/tween/Tweens.h"

#include <cmath>
#include <gtest/gtest.h>

namespace jf {
namespace {

constexpr float STEP = 0.02f; // one frame is one fixed step

// A plank hinged to the world about z at its centre.
class HingedPlank : public ::testing::Test {
protected:
    Engine engine;
    GameObject* plank = nullptr;
    HingeJoint* hinge = nullptr;

    void SetUp() override {
        plank = &engine.createObject("Plank");
        plank->transform().setPosition({0, 2, 0});
        plank->addComponent<BoxCollider>().size = {4, 0.5f, 1};
        plank->addComponent<RigidBody>();
        hinge = &plank->addComponent<HingeJoint>();
        hinge->axis = {0, 0, 1};
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(STEP);
    }
    // Rounds to the nearest frame, so float error in a difference such as 2.1 - 1.9 cannot lose a
    // step.
    void seconds(float s) { frames(static_cast<int>(std::lround(s / STEP))); }
};

struct BalanceCase {
    const char* name;
    Vec3 euler;           // placement of the platform before its first step
    float initialTarget;  // motor target velocity in the template
    float expectedTarget; // after the first fixed step
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const BalanceCase& c, std::ostream* os) {
    *os << c.name;
}

class BalanceRuleTest : public HingedPlank, public ::testing::WithParamInterface<BalanceCase> {};

// The angle picks the sign and the template gives only the magnitude: at z = 30 a target of 50
// becomes -50, and at z = -30 both 50 and -50 end as 50.
TEST_P(BalanceRuleTest, TheMotorDrivesBackTowardsLevel) {
    const BalanceCase& c = GetParam();
    plank->transform().setEulerAngles(c.euler);
    hinge->useMotor = true;
    hinge->motor = {c.initialTarget, 10.0f, false};
    plank->addComponent<BalanceHingeJoint>();
    frames(1);
    EXPECT_FLOAT_EQ(hinge->motor.targetVelocity, c.expectedTarget);
    // Force and free spin must come through unchanged; the rule writes nothing but the velocity.
    EXPECT_FLOAT_EQ(hinge->motor.force, 10.0f);
    EXPECT_FALSE(hinge->motor.freeSpin);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, BalanceRuleTest,
    ::testing::Values(
        // Exactly level: the motor keeps its setting (the rule would otherwise pick the negative speed).
        BalanceCase{"ExactlyLevelLeavesTheMotor", {0, 0, 0}, 50.0f, 50.0f},
        BalanceCase{"TurnedUpRunsNegative", {0, 0, 30}, 50.0f, -50.0f},
        BalanceCase{"TurnedDownRunsPositive", {0, 0, -30}, 50.0f, 50.0f},
        BalanceCase{"MagnitudeIgnoresTheTemplateSign", {0, 0, -30}, -50.0f, 50.0f},
        BalanceCase{"HalfTurnRunsPositive", {0, 0, 180}, -50.0f, 50.0f},
        // Not level, yet a z angle of 0: the delta is 0, which counts as "not below zero".
        BalanceCase{"TiltedAboutXOnlyRunsNegative", {10, 0, 0}, 50.0f, -50.0f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(HingedPlank, ABalancePlatformSettlesNearLevel) {
    plank->transform().setEulerAngles({0, 0, 20});
    hinge->useMotor = true;
    hinge->motor = {30.0f, 200.0f, false};
    plank->addComponent<BalanceHingeJoint>();
    seconds(2);
    // Measures the wrapped difference, because a plank one degree below level may read as 359,
    // which a plain comparison would take for far off level.
    EXPECT_LT(std::fabs(mathf::deltaAngle(0.0f, plank->transform().eulerAngles().z)), 2.0f);
}

TEST(BalanceHingeJointTest, WithoutAHingeEveryStepFails) {
    Engine engine;
    LogCapture log;
    GameObject& g = engine.createObject("Loose");
    g.transform().setEulerAngles({0, 0, 10});
    g.addComponent<BalanceHingeJoint>();
    for (int i = 0; i < 3; ++i)
        engine.frame(STEP);
    // Three frames give four errors because the first one runs both start and a fixed step. A
    // failed start does not keep the component from being stepped.
    EXPECT_EQ(log.errorCount(), 4); // start, then each of the three fixed steps
}

class HingeSequenceTest : public HingedPlank {
protected:
    HingeRotationPlatform* platform = nullptr;
    void SetUp() override {
        // Must come first, as the base creates the hinge that the next lines configure.
        HingedPlank::SetUp();
        hinge->useSpring = true;
        // The target starts at 0, which differs from the angles used in the tests, so a changed
        // target shows that the sequence has run.
        hinge->spring = {100.0f, 10.0f, 0.0f};
    }
    void addPlatform(std::vector<float> angles, std::vector<float> delays) {
        platform = &plank->addComponent<HingeRotationPlatform>();
        platform->angles = std::move(angles);
        platform->delays = std::move(delays);
    }
};

TEST_F(HingeSequenceTest, StepsThroughTheAnglesAndHoldsEachForItsDelay) {
    addPlatform({30, -30}, {2, 2});
    frames(1); // start: the sequence is built and plays from the next frame
    struct Expect {
        float at; // seconds into the sequence
        float target;
    };
    // With two holds of 2 s the target switches at 2, 4 and 6 s, and the list starts over at 4 s.
    // Samples sit 0.1 s from a switch, so a frame of rounding cannot change the outcome.
    const Expect timeline[] = {{0.1f, 30}, {1.9f, 30}, {2.1f, -30}, {3.9f, -30}, {4.1f, 30}, {6.1f, -30}};
    float now = 0.0f;
    for (const Expect& e : timeline) {
        // Waits only for the time since the last sample: going from 0.1 to 1.9 takes 1.8 s, or 90
        // frames.
        seconds(e.at - now);
        now = e.at;
        EXPECT_FLOAT_EQ(hinge->spring.targetPosition, e.target) << "at " << e.at << " s";
        EXPECT_FLOAT_EQ(hinge->spring.spring, 100.0f);
        EXPECT_FLOAT_EQ(hinge->spring.damper, 10.0f);
        // Exact float equality is fine here because both sides come from the same literal and no
        // arithmetic touches the value.
        if (e.at == 1.9f) {
            EXPECT_NEAR(hinge->angle(), 30.0f, 2.0f); // the plank has followed its spring
        }
    }
}

TEST_F(HingeSequenceTest, ListsOfDifferentLengthsFailAtStartAndTheSpringNeverMoves) {
    LogCapture log;
    addPlatform({30, -30}, {2});
    // Longer than the 2 s delay in the list, so a sequence built in spite of the mismatch would
    // have had time to move the target.
    seconds(3);
    EXPECT_TRUE(log.contains("Angle deltas and delays lists must be same size"));
    // One error over the whole 3 s: the failure is reported at start and not again on later steps.
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_FLOAT_EQ(hinge->spring.targetPosition, 0.0f);
    EXPECT_NEAR(hinge->angle(), 0.0f, 0.5f);
}

TEST_F(HingeSequenceTest, EmptyListsNeverChangeTheSpring) {
    LogCapture log;
    addPlatform({}, {});
    // A value other than 0, so that even a write of the default target would be noticed.
    hinge->spring.targetPosition = 12.0f;
    seconds(2);
    EXPECT_EQ(log.errorCount(), 0);
    EXPECT_FLOAT_EQ(hinge->spring.targetPosition, 12.0f);
}

TEST_F(HingeSequenceTest, DestroyingThePlatformKillsItsSequence) {
    addPlatform({30, -30}, {0.5f, 0.5f});
    // Still inside the first 0.5 s hold, so the sequence is in the middle of playing when its
    // owner goes away.
    seconds(0.3f);
    ASSERT_TRUE(platform->sequence);
    // A weak pointer, so the test does not keep the sequence alive itself. It is taken before the
    // destroy because the platform pointer must not be used afterwards.
    std::weak_ptr<Sequence> sequence = platform->sequence;
    destroy(*plank);
    seconds(1.5f);
    auto s = sequence.lock();
    // Either outcome is accepted: the sequence has been freed, or something still holds it but it
    // no longer plays.
    EXPECT_TRUE(!s || !s->isActive());
    EXPECT_EQ(tween::playingCount(), 0);
}

} // namespace
} // namespace jf
