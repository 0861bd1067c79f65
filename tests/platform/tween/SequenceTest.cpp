/*
 * Drives tween sequences frame by frame and checks when their steps run, what values they write
 * and how they end. A sequence comes from tween::sequence, is filled with tweens, intervals and
 * callbacks, and is then advanced by engine.frame without being handed to it. Times become frame
 * numbers through dt, and the first frame of a test counts as 1.
 */
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/tween/Tweens.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <utility>
#include <vector>

namespace jf {
namespace {

class SequenceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // These settings are not tied to the engine object, so they are set again for each test
        // instead of being inherited from whatever ran before.
        tween::init({.recycleTweens = false, .safeMode = true, .logLevel = TweenLogLevel::ErrorsOnly});
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(dt);
    }
    // Read by frames() at each step, so a test that needs another rate must set it before its
    // first call.
    float dt = 1.0f / 60.0f;
    Engine engine;
};

// At 60 fps the times fall on whole frames: 0.2 x 60 = 12, 0.25 x 60 = 15, 0.75 x 60 = 45. At 50
// fps, 0.25 s is 12.5 frames and 0.75 s is 37.5, which round up to 13 and 38.
struct CallbackTiming {
    int fps;
    std::vector<int> expectedFrames; // frames of the callbacks at 0.2 s, 0.25 s and 0.75 s
};

// TestWithParam would bring in a second ::testing::Test base; the bare parameter interface leaves
// the one from SequenceTest.
class SequenceCallbackTiming : public SequenceTest, public ::testing::WithParamInterface<CallbackTiming> {};

// Each callback runs exactly once, in the first frame whose time has reached the callback's time, also
// when float frame deltas add up to a hair less (50 x 0.02f per second).
TEST_P(SequenceCallbackTiming, CallbacksRunOnceInTheFrameTheirTimeIsReached) {
    dt = 1.0f / static_cast<float>(GetParam().fps);
    std::vector<int> at;
    auto mark = [&] { at.push_back(Time::frameCount()); };
    auto s = tween::sequence();
    s->appendInterval(0.2f).appendCallback(mark).appendInterval(0.05f).appendCallback(mark);
    s->appendInterval(0.5f).appendCallback(mark);
    // Two seconds, well past the last callback at 0.75 s, so a repeated callback would add an
    // entry to the list.
    frames(GetParam().fps * 2);
    EXPECT_EQ(at, GetParam().expectedFrames);
    EXPECT_TRUE(s->isComplete());
}

INSTANTIATE_TEST_SUITE_P(FrameRates, SequenceCallbackTiming,
                         ::testing::Values(CallbackTiming{60, {12, 15, 45}}, CallbackTiming{50, {10, 13, 38}}),
                         [](const auto& p) { return std::to_string(p.param.fps) + "fps"; });

TEST_F(SequenceTest, StepsPlayOneAfterAnotherAndTheNextTweenStartsFromWhereThePreviousEnded) {
    GameObject& g = engine.createObject("Platform");
    auto s = tween::sequence();
    // setEase returns a reference and append takes a shared pointer, hence shared_from_this. Both
    // tweens are made while x is 0: had the second read its start here, it would run from 0 to 0
    // and x would not be 2 at frame 90.
    s->append(tween::moveX(g.transform(), 4.0f, 1.0f)->setEase(Ease::InOutSine).shared_from_this());
    s->append(tween::moveX(g.transform(), 0.0f, 1.0f)->setEase(Ease::InOutSine).shared_from_this());
    frames(30);
    EXPECT_NEAR(g.transform().position().x, 2.0f, 1e-3f);
    frames(30);
    EXPECT_EQ(g.transform().position().x, 4.0f);
    frames(30);
    EXPECT_NEAR(g.transform().position().x, 2.0f, 1e-3f);
    frames(30);
    EXPECT_EQ(g.transform().position().x, 0.0f);
    EXPECT_TRUE(s->isComplete());
}

TEST_F(SequenceTest, AnEndlessLoopRestartsFromItsFirstStepForever) {
    GameObject& g = engine.createObject("Platform");
    auto s = tween::sequence();
    s->append(tween::moveX(g.transform(), 4.0f, 1.0f)->setEase(Ease::Linear).shared_from_this());
    s->append(tween::moveX(g.transform(), 0.0f, 1.0f)->setEase(Ease::Linear).shared_from_this());
    // One pass lasts 2 s, or 120 frames: x is 2 at frame 30, 4 at 60 and 0 at 120. Five passes are
    // 600 frames.
    s->setLoops(-1);
    for (int cycle = 0; cycle < 5; ++cycle) {
        frames(30);
        EXPECT_NEAR(g.transform().position().x, 2.0f, 1e-3f) << "cycle " << cycle;
        frames(30);
        EXPECT_NEAR(g.transform().position().x, 4.0f, 1e-3f) << "cycle " << cycle;
        frames(60);
        EXPECT_NEAR(g.transform().position().x, 0.0f, 1e-3f) << "cycle " << cycle;
    }
    EXPECT_TRUE(s->isActive());
    EXPECT_EQ(s->completedLoops(), 5);
}

TEST_F(SequenceTest, EachLoopPassReadsItsStartValuesAgain) {
    float v = 0.0f;
    auto step = [&](float end) {
        return tween::to([&] { return v; }, [&](float x) { v = x; }, end, 1.0f)
            ->setEase(Ease::Linear)
            .shared_from_this();
    };
    auto s = tween::sequence();
    s->append(step(1.0f)).append(step(2.0f)).setLoops(-1);
    // 150 frames are 2.5 s: the first pass takes v from 0 to 1 to 2, and the last 30 frames belong
    // to the second. With the first pass's start value kept, v would be 0.5 here.
    frames(150);
    // Second pass, half-way through its first step: from 2 (where the first pass ended) towards 1.
    EXPECT_NEAR(v, 1.5f, 1e-3f);
}

TEST_F(SequenceTest, ACallbackLoopHoldsEachValueForItsDelayAndRepeats) {
    dt = 0.02f;
    std::vector<std::pair<int, float>> set;
    auto s = tween::sequence();
    // angle is captured by value because the loop variable is gone when the callback runs; set
    // outlives the frames and is captured by reference.
    for (float angle : {30.0f, -30.0f})
        s->appendCallback([&set, angle] { set.emplace_back(Time::frameCount(), angle); }).appendInterval(2.0f);
    s->setLoops(-1);
    frames(450);
    // Each 2 s interval is 100 frames of 0.02 s. The callback at time 0 runs in frame 1; the later
    // ones land on multiples of 100, and the one due at 500 lies beyond the 450 frames.
    std::vector<std::pair<int, float>> expected{{1, 30.0f}, {100, -30.0f}, {200, 30.0f}, {300, -30.0f}, {400, 30.0f}};
    EXPECT_EQ(set, expected);
}

TEST_F(SequenceTest, KillWithoutCompletingRunsNothingMore) {
    int calls = 0;
    int completed = 0;
    auto s = tween::sequence();
    s->appendInterval(0.5f).appendCallback([&] { ++calls; }).onComplete([&] { ++completed; });
    // Ten frames are about 0.17 s, before the callback at 0.5 s; the 60 after the kill would have
    // carried the sequence past it.
    frames(10);
    s->kill();
    frames(60);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(completed, 0);
}

TEST_F(SequenceTest, KillWithCompletingRunsThePendingCallbacksOnceWritesEndValuesAndCompletes) {
    int calls = 0;
    int completed = 0;
    float v = 0.0f;
    auto s = tween::sequence();
    s->appendCallback([&] { ++calls; });
    s->append(tween::to([&] { return v; }, [&](float x) { v = x; }, 3.0f, 1.0f));
    s->appendCallback([&] { ++calls; }).onComplete([&] { ++completed; });
    frames(10);
    EXPECT_EQ(calls, 1);
    // Completing has to carry on from the current point: v jumps to 3 and the second callback
    // runs, but not the first again, so calls goes from 1 to 2 and not to 3.
    s->kill(true);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(v, 3.0f);
    EXPECT_EQ(completed, 1);
    frames(60);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(completed, 1);
}

TEST_F(SequenceTest, ACallbackThatKillsItsOwnSequenceStopsTheRemainingSteps) {
    int later = 0;
    SequencePtr s = tween::sequence();
    // Both callbacks sit at time 0 and are due in the same frame, so the kill has to take effect
    // between them. The lambda holds s by reference: the sequence does not own itself, and s must
    // outlive the frames.
    s->appendCallback([&] { s->kill(); }).appendCallback([&] { ++later; });
    frames(3);
    EXPECT_EQ(later, 0);
    s.reset();
}

TEST_F(SequenceTest, AnExceptionInACallbackIsLoggedAndTheSequenceGoesOn) {
    LogCapture log;
    int after = 0;
    auto s = tween::sequence();
    s->appendCallback([] { throw std::runtime_error("bad callback"); }).appendInterval(0.1f).appendCallback([&] {
        ++after;
    });
    // The second callback is due at 0.1 s, which is frame 6 of these 10.
    frames(10);
    EXPECT_EQ(after, 1);
    EXPECT_EQ(log.errorCount(), 1);
}

TEST_F(SequenceTest, ASequenceWithATargetIsDroppedWhenThatObjectIsDestroyed) {
    GameObject& owner = engine.createObject("Hinge");
    int calls = 0;
    auto s = tween::sequence(owner);
    s->appendCallback([&] { ++calls; }).appendInterval(0.5f).setLoops(-1);
    // The callback runs in frame 1 and again when the second pass begins at 0.5 s, around frame
    // 30; the 31st frame leaves some slack.
    frames(31);
    EXPECT_EQ(calls, 2);
    destroy(owner);
    frames(120);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(tween::playingCount(), 0);
}

TEST_F(SequenceTest, AnEmptyEndlessSequenceDoesNothingAndDoesNotHang) {
    auto s = tween::sequence();
    // Without steps a pass takes no time, so a loop that kept starting passes until the frame's
    // time was used up would not end.
    s->setLoops(-1);
    frames(5);
    EXPECT_TRUE(s->isActive());
}

} // namespace
} // namespace jf
