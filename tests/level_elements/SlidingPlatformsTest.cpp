/*
 * Steps platforms that slide, stretch or follow a path through fixed-length frames and compares
 * their state with values computed from the easing curves. A shared fixture turns a time in
 * seconds into a frame count, and the tests walk a timeline of moments in rising order. Sliding
 * and scaling platforms need one start frame before the clock begins, while the path platform
 * moves from its first frame on and skips it. The path tests add a track and a cart on top of that
 * fixture and vary what happens at the end of the path.
 */
#include "level_elements/MovingPlatform.h"
#include "level_elements/PathMovingPlatform.h"
#include "level_elements/ScalingPlatform.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/path/PathComponent.h"
#include "platform/tween/Ease.h"

#include <cmath>
#include <gtest/gtest.h>

namespace jf {
namespace {

constexpr float STEP = 0.02f;

// Timing is counted in whole frames rather than summed seconds, so rounding errors do not build up
// in the test's own clock.
class FrameFixture : public ::testing::Test {
protected:
    Engine engine;
    int framesRun = 0;
    // Runs frames until `t` seconds have passed since the first frame after start.
    void runTo(float t) {
        int target = static_cast<int>(std::lround(t / STEP));
        for (; framesRun < target; ++framesRun)
            engine.frame(STEP);
    }
    // This frame is left out of framesRun, so runTo(1.0f) after it means 50 more frames.
    void begin() { engine.frame(STEP); } // start: sequences play from the next frame
};

struct MoveCase {
    const char* name;
    bool horizontal;
};

void PrintTo(const MoveCase& c, std::ostream* os) {
    *os << c.name;
}

// The fixture base supplies the engine and the parameter interface supplies GetParam(), so plain
// TEST_F tests can use the same FrameFixture.
class MovingPlatformTest : public FrameFixture, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MovingPlatformTest, WithDefaultsGoesFourUnitsInOneSecondAndBackForever) {
    bool horizontal = GetParam().horizontal;
    GameObject& g = engine.createObject("Slider");
    g.transform().setPosition({1, 2, 3});
    g.addComponent<MovingPlatform>().isHorizontal = horizontal;
    begin();
    // The expected curve is worked out here independently of the engine's easing. At 0.24 s it
    // gives about 0.1355, an offset of about 0.542 of the 4 units.
    auto inOutSine = [](float t) { return (1.0f - std::cos(t * 3.14159265f)) / 2.0f; };
    struct Expect {
        float at;
        float offset;
    };
    // One round trip takes 2 s, so 3.0 s is the far end of the second trip and 4.5 s is half way
    // out on the third.
    const Expect timeline[] = {
        {0.24f, 4 * inOutSine(0.24f)}, {0.5f, 2}, {1.0f, 4}, {1.5f, 2}, {2.0f, 0}, {3.0f, 4}, {4.5f, 2}, {6.0f, 0}};
    for (const Expect& e : timeline) {
        runTo(e.at);
        Vec3 p = g.transform().position();
        // The start position has a different value on each axis, so the offset is taken from 1 for
        // x or 2 for y. The two checks below show that the other axes do not move.
        EXPECT_NEAR(horizontal ? p.x - 1 : p.y - 2, e.offset, 1e-3f) << "at " << e.at << " s";
        EXPECT_FLOAT_EQ(horizontal ? p.y : p.x, horizontal ? 2.0f : 1.0f);
        EXPECT_FLOAT_EQ(p.z, 3.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(Axes, MovingPlatformTest,
                         ::testing::Values(MoveCase{"Horizontal", true}, MoveCase{"Vertical", false}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(FrameFixture, AScalingPlatformGrowsWithInOutSineAndDropsWithABounce) {
    GameObject& g = engine.createObject("Stretcher");
    // Unequal starting scales make it visible if the platform writes to y or z as well as x.
    g.transform().setLocalScale({1, 0.5f, 2});
    g.addComponent<ScalingPlatform>();
    begin();
    struct Expect {
        float at;
        float x;
    };
    // Out-bounce at one half is 7.5625 * (0.5 - 1.5 / 2.75)^2 + 0.75 = 0.765625.
    const Expect timeline[] = {{0.5f, 3.0f}, {1.0f, 5.0f}, {1.5f, 5.0f - 4.0f * 0.765625f}, {2.0f, 1.0f}, {2.5f, 3.0f}};
    for (const Expect& e : timeline) {
        runTo(e.at);
        EXPECT_NEAR(g.transform().localScale().x, e.x, 1e-3f) << "at " << e.at << " s";
        EXPECT_FLOAT_EQ(g.transform().localScale().y, 0.5f);
        EXPECT_FLOAT_EQ(g.transform().localScale().z, 2.0f);
    }
}

TEST_F(FrameFixture, AScalingPlatformHoldsForItsDelay) {
    GameObject& g = engine.createObject("Stretcher");
    ScalingPlatform& s = g.addComponent<ScalingPlatform>();
    // The fields are set before begin(), so the sequence is started with them in place.
    s.delay = 0.5f;
    s.easeForward = Ease::Linear;
    s.easeBackward = Ease::Linear;
    begin();
    // Growing ends at 1.0 s and the hold lasts until 1.5 s, so at 1.24 s the scale is still at its
    // full 5. The return then runs from 1.5 to 2.5 s.
    runTo(1.24f);
    EXPECT_NEAR(g.transform().localScale().x, 5.0f, 1e-3f);
    runTo(2.0f); // half way back
    EXPECT_NEAR(g.transform().localScale().x, 3.0f, 1e-3f);
    runTo(3.0f); // the next cycle starts right after the return, at 2.5 s
    EXPECT_NEAR(g.transform().localScale().x, 3.0f, 1e-3f);
}

struct PathCase {
    const char* name;
    EndOfPathInstruction end;
    float at;        // seconds since start
    float expectedX; // on a straight path from x = 0 to x = 10, 2 s legs, linear ease
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name;
}

// The cart starts well off the track, so a correct x and y can only come from the path, while its
// z of -2 must survive. The path and the easing are assigned before any frame runs, because the
// mover already needs its path at start.
class PathFixture : public FrameFixture {
protected:
    PathComponent* path = nullptr;
    GameObject* platform = nullptr;
    PathMovingPlatform* mover = nullptr;

    void SetUp() override {
        GameObject& p = engine.createObject("Track");
        p.transform().setPosition({0, 3, 0});
        path = &p.addComponent<PathComponent>();
        // Anchors are relative to the track object: its height of 3 is what the cart's y must
        // show, although both anchors have y = 0.
        path->anchors = {{0, 0, 0}, {10, 0, 5}}; // the path's own z is ignored
        platform = &engine.createObject("Cart");
        platform->transform().setPosition({7, 7, -2});
        mover = &platform->addComponent<PathMovingPlatform>();
        mover->pathSource = path;
        mover->ease = Ease::Linear;
    }
};

class PathMovingPlatformTest : public PathFixture, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PathMovingPlatformTest, LegsReadTheDistanceWithTheEndOfPathBehaviour) {
    const PathCase& c = GetParam();
    mover->endOfPathInstruction = c.end;
    // Only x and y come from the path: the track's length is that of its full 3D line.
    runTo(c.at); // the platform moves from its first frame on
    // The length includes the z part of the line, about 11.18 rather than 10. Progress is a share
    // of that length, so x still runs evenly from 0 to 10.
    float len = std::sqrt(100.0f + 25.0f);
    EXPECT_NEAR(mover->length, len, 1e-2f);
    Vec3 p = platform->transform().position();
    EXPECT_NEAR(p.x, c.expectedX, 0.02f);
    EXPECT_NEAR(p.y, 3.0f, 1e-4f);
    EXPECT_FLOAT_EQ(p.z, -2.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Legs, PathMovingPlatformTest,
    ::testing::Values(PathCase{"FirstLegAnyBehaviour", EndOfPathInstruction::Loop, 0.5f, 2.5f},
                      PathCase{"FirstLegNearTheEnd", EndOfPathInstruction::Reverse, 1.5f, 7.5f},
                      PathCase{"ReverseGoesBack", EndOfPathInstruction::Reverse, 2.5f, 7.5f},
                      PathCase{"ReverseReachesTheStart", EndOfPathInstruction::Reverse, 3.5f, 2.5f},
                      PathCase{"ReverseThenForwardAgain", EndOfPathInstruction::Reverse, 4.5f, 2.5f},
                      PathCase{"LoopStartsOver", EndOfPathInstruction::Loop, 2.5f, 2.5f},
                      PathCase{"LoopSecondLegRunsForward", EndOfPathInstruction::Loop, 3.5f, 7.5f},
                      PathCase{"StopWaitsAtTheEnd", EndOfPathInstruction::Stop, 2.5f, 10.0f},
                      PathCase{"StopStillWaiting", EndOfPathInstruction::Stop, 3.9f, 10.0f},
                      PathCase{"StopJumpsBackForTheNextLeg", EndOfPathInstruction::Stop, 4.5f, 2.5f}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(PathFixture, TheLegsAlternateAndTheTimeWraps) {
    runTo(1.0f);
    // currentTime is a fraction of the current leg, not seconds: one second of a 2 s leg reads
    // 0.5.
    EXPECT_NEAR(mover->currentTime, 0.5f, 1e-3f);
    EXPECT_FALSE(mover->isReversing);
    runTo(2.5f);
    EXPECT_NEAR(mover->currentTime, 0.25f, 1e-3f);
    EXPECT_TRUE(mover->isReversing);
    // On the reversing leg the distance goes on past one length, here 1 + 0.25, and the
    // end-of-path behaviour decides which point that is.
    EXPECT_NEAR(mover->distanceTravelled, mover->length * 1.25f, 1e-2f);
    runTo(4.5f);
    EXPECT_FALSE(mover->isReversing);
}

TEST(PathMovingPlatformErrorTest, WithoutAPathEveryFrameFails) {
    Engine engine;
    LogCapture log;
    engine.createObject("Cart").addComponent<PathMovingPlatform>();
    for (int i = 0; i < 3; ++i)
        engine.frame(STEP);
    // The first frame logs twice, once for start and once for its update, and the other two log
    // once each. A failed start does not stop the later updates.
    EXPECT_EQ(log.errorCount(), 4); // start, then each update
}

} // namespace
} // namespace jf
