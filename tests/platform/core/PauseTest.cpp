/*
 * Drives an engine frame by frame while pause reasons are set and released, and checks which
 * clocks, callbacks and systems move on. A component that counts its callbacks stands in for game
 * logic; the fixture puts one in every test's scene, where it also serves as the ordinary object
 * that must stay still. The last test compares whole runs, since a small leak of paused time into
 * the simulation would show up in later steps.
 */
#include "platform/core/Engine.h"
#include "platform/core/Time.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace jf;

namespace {

// Counts its callbacks and keeps the clocks it saw.
class Counter : public Component {
public:
    void start() override { ++starts; }
    void fixedUpdate() override {
        ++fixedSteps;
        fixedTimes.push_back(Time::fixedTime());
        // Moves with the velocity from before this step's gravity. The state builds up over the
        // steps, so one extra or missing step changes the positions after it.
        position += velocity * Time::deltaTime();
        velocity -= 9.81f * Time::deltaTime();
    }
    void update() override {
        ++updates;
        // Both deltas are kept because a paused frame sets them apart: the scaled one is zero, the
        // unscaled one is the real frame length.
        deltas.push_back(Time::deltaTime());
        unscaled.push_back(Time::unscaledDeltaTime());
    }
    void lateUpdate() override { ++lateUpdates; }

    int starts = 0, fixedSteps = 0, updates = 0, lateUpdates = 0;
    float position = 0.0f, velocity = 3.0f;
    std::vector<float> fixedTimes, deltas, unscaled;
};

class PauseTest : public ::testing::Test {
protected:
    Engine engine;
    // The initializer uses the engine, so this member must stay declared after it. The engine's
    // scene owns the component.
    Counter& counter = engine.createObject("Game").addComponent<Counter>();
};

TEST_F(PauseTest, APausedFrameRunsNoStepNorUpdateAndHoldsTheClockAndTheScheduler) {
    engine.frame(0.03f); // one step, 0.01 s left in the accumulator
    int calls = 0;
    // Due after 0.01 s, so the first paused frame of 0.05 s would already fire it if the
    // scheduler's clock ran.
    engine.scheduler().invoke(
        nullptr, [&] { ++calls; }, 0.01f, "later");
    // Compared exactly later on: a held clock keeps the same value, not a close one.
    const double time = engine.time().time, accumulator = engine.time().accumulator;
    const int steps = counter.fixedSteps, updates = counter.updates;

    engine.setPaused(PauseReason::Player, true);
    for (int i = 0; i < 10; ++i)
        engine.frame(0.05f);

    EXPECT_EQ(counter.fixedSteps, steps);
    EXPECT_EQ(counter.updates, updates);
    EXPECT_EQ(counter.lateUpdates, updates);
    EXPECT_EQ(engine.time().time, time);
    EXPECT_EQ(engine.time().accumulator, accumulator);
    EXPECT_EQ(calls, 0);
    // Frames and unscaled time count through the pause: 1 + 10 frames, and 0.03 + 0.5 = 0.53 s.
    EXPECT_EQ(engine.time().frameCount, 11);
    EXPECT_NEAR(engine.time().unscaledTime, 0.03 + 10 * 0.05, 1e-6);

    engine.setPaused(PauseReason::Player, false);
    engine.frame(0.02f);
    EXPECT_EQ(calls, 1);
    // The 0.01 s left over plus 0.02 s gives one step. Had the 0.5 s of paused frames leaked in,
    // many more would run here.
    EXPECT_EQ(counter.fixedSteps, steps + 1);
    EXPECT_EQ(counter.updates, updates + 1);
}

TEST_F(PauseTest, AComponentCreatedDuringThePauseStartsOnlyOnceThePauseEnds) {
    engine.setPaused(PauseReason::Player, true);
    Counter& late = engine.createObject("Spawned").addComponent<Counter>();
    engine.frame(0.02f);
    EXPECT_EQ(late.starts, 0);
    engine.setPaused(PauseReason::Player, false);
    engine.frame(0.02f);
    EXPECT_EQ(late.starts, 1);
}

TEST_F(PauseTest, TreesKeptRunningWhilePausedStartAndUpdateOnUnscaledTime) {
    GameObject& menu = engine.createObject("Menu");
    Counter& own = menu.addComponent<Counter>();
    Counter& child = engine.createObject("Button", &menu.transform()).addComponent<Counter>();
    // Called on the root after the button was attached below it; the child is covered without a
    // call of its own.
    engine.keepRunningWhilePaused(menu);
    engine.setPaused(PauseReason::Player, true);
    engine.frame(0.25f);
    engine.frame(0.5f);

    for (Counter* c : {&own, &child}) {
        EXPECT_EQ(c->starts, 1);
        EXPECT_EQ(c->updates, 2);
        EXPECT_EQ(c->lateUpdates, 2);
        EXPECT_EQ(c->fixedSteps, 0);
        // Scaled time stands still even for trees that keep running, so anything that moves in a
        // menu has to read the unscaled delta.
        EXPECT_EQ(c->deltas, (std::vector<float>{0.0f, 0.0f}));
        EXPECT_EQ(c->unscaled, (std::vector<float>{0.25f, 0.5f}));
    }
    // The fixture's component is outside the kept tree, and as the pause came before the first
    // frame it hasn't even started.
    EXPECT_EQ(counter.starts, 0);

    // A destroyed part of the tree drops out of the paused frames; the rest goes on.
    engine.destroy(child.gameObject());
    engine.frame(0.1f);
    engine.frame(0.1f);
    // Two updates from before the destruction and two after it.
    EXPECT_EQ(own.updates, 4);
    EXPECT_EQ(counter.updates, 0);
}

TEST_F(PauseTest, OnlySystemsAddedToRunWhilePausedAndRenderSystemsRunInAPausedFrame) {
    std::vector<std::string> ran;
    engine.addSystem(
        Phase::FixedStep, 0, [&](float) { ran.push_back("step"); }, true);
    // Without the last argument a system sits out paused frames. The Render system below is also
    // added without it, yet runs.
    engine.addSystem(Phase::AfterUpdate, 0, [&](float) { ran.push_back("tweens"); });
    engine.addSystem(
        Phase::AfterUpdate, 1, [&](float) { ran.push_back("ui"); }, true);
    engine.addSystem(Phase::Late, 0, [&](float) { ran.push_back("cameras"); });
    engine.addSystem(
        Phase::Late, 1, [&](float) { ran.push_back("layout"); }, true);
    engine.addSystem(Phase::Render, 0, [&](float) { ran.push_back("draw"); });
    engine.setPaused(PauseReason::Player, true);
    engine.frame(0.02f);
    // No fixed step happens at all, whatever a FixedStep system asks for.
    EXPECT_EQ(ran, (std::vector<std::string>{"ui", "layout", "draw"}));
}

TEST_F(PauseTest, TheSimulationRunsOnlyOnceEveryReasonIsReleased) {
    struct Case {
        const char* what;
        std::vector<std::pair<PauseReason, bool>> changes;
        bool paused;
    };
    const std::vector<Case> cases = {
        {"player pause", {{PauseReason::Player, true}}, true},
        {"background", {{PauseReason::Background, true}}, true},
        {"back from the background with the menu open",
         {{PauseReason::Background, true}, {PauseReason::Player, true}, {PauseReason::Background, false}},
         true},
        {"menu resumed in the background",
         {{PauseReason::Player, true}, {PauseReason::Background, true}, {PauseReason::Player, false}},
         true},
        {"both released",
         {{PauseReason::Player, true},
          {PauseReason::Background, true},
          {PauseReason::Background, false},
          {PauseReason::Player, false}},
         false},
        {"released twice",
         {{PauseReason::Player, true}, {PauseReason::Player, false}, {PauseReason::Player, false}},
         false},
    };
    // A reason is either held or not, with no count kept: releasing Player twice is the same as
    // once, and releasing Background leaves a held Player in force. A new engine per case keeps
    // reasons from carrying over.
    for (const Case& c : cases) {
        Engine e;
        for (auto [reason, on] : c.changes)
            e.setPaused(reason, on);
        EXPECT_EQ(e.paused(), c.paused) << c.what;
    }
}

// A pause in the middle of a run changes nothing of the simulation: the run after it is the run
// without it, shifted by the paused frames, bit for bit (frame times that leave a remainder in the
// accumulator included).
TEST(PauseResumeTest, ARunWithAPauseMatchesOneWithoutShiftedByThePausedFrames) {
    auto run = [](int pauseAt, int pausedFrames) {
        Engine engine;
        Counter& c = engine.createObject("Body").addComponent<Counter>();
        std::vector<float> positions;
        // Counts simulated frames apart from all frames, so both runs yield 200 positions however
        // long the pause is.
        for (int frame = 0, simulated = 0; simulated < 200; ++frame) {
            const bool paused = frame >= pauseAt && frame < pauseAt + pausedFrames;
            engine.setPaused(PauseReason::Player, paused);
            // Taken from the simulated count, not the frame number, so the paused run gets the
            // same sequence of frame times once it resumes.
            const float dt = 1.0f / 60.0f + 0.001f * static_cast<float>(simulated % 7);
            // Paused frames are much longer than running ones, so any of their time reaching the
            // simulation would add steps.
            engine.frame(paused ? 0.2f : dt);
            if (!paused) {
                positions.push_back(c.position);
                ++simulated;
            }
        }
        return std::make_pair(positions, c.fixedTimes);
    };
    // The pause would begin at a frame the loop doesn't reach. The other run pauses for frames 77
    // to 121 and ends after 245 frames in all.
    const auto straight = run(1 << 30, 0);
    const auto paused = run(77, 45);
    EXPECT_EQ(paused.first, straight.first);
    EXPECT_EQ(paused.second, straight.second);
}

} // namespace
