#include "actors/SteeringRig.h"

#include <cmath>

namespace jf::actors_test {
namespace {

// The same finger path in time moves the game's jelly the same however the frames come: regular
// rates that run no, one or two fixed steps a frame, and irregular frame times. The reference runs
// exactly one fixed step (0.02 s) a frame.
TEST(SteeringFeelTest, OneDragMovesTheJellyTheSameAtEveryFrameRate) {
    struct Drag {
        const char* name;
        float share, seconds;
    };
    struct Rate {
        const char* name;
        FrameTimes times;
    };
    const std::vector<Rate> rates = {
        {"30 fps", everyFrame(30)},
        {"60 fps", everyFrame(60)},
        {"90 fps", everyFrame(90)},
        {"120 fps", everyFrame(120)},
        {"144 fps", everyFrame(144)},
        {"irregular", cycling({0.007f, 0.031f, 0.016f, 0.045f, 0.012f, 0.019f})},
        {"stalls", cycling({1.0f / 60, 1.0f / 60, 1.0f / 60, 0.1f, 1.0f / 60, 0.004f})},
    };
    for (Drag d :
         {Drag{"a 150 px drag in 0.3 s", 150.0f / 540, 0.3f}, Drag{"a 300 px flick in 0.1 s", 300.0f / 540, 0.1f},
          Drag{"a 50 px drag in 1 s", 50.0f / 540, 1.0f}}) {
        // One engine at a time: input and the main camera are the running engine's.
        const DragResult want = SteeringRig().drag(d.share, d.seconds, everyFrame(50));
        ASSERT_GT(want.worldHalfSecondAfter, 0.2f) << d.name << ": the reference drag hardly moved the jelly";
        for (const Rate& r : rates) {
            const DragResult got = SteeringRig().drag(d.share, d.seconds, r.times);
            EXPECT_NEAR(got.worldHalfSecondAfter, want.worldHalfSecondAfter, 0.08f * want.worldHalfSecondAfter)
                << d.name << " at " << r.name;
            EXPECT_NEAR(got.worldTwoSecondsAfter, want.worldTwoSecondsAfter, 0.08f * want.worldTwoSecondsAfter)
                << d.name << " at " << r.name;
        }
    }
}

// The prefab's steering data on a 540-wide screen at 60 frames a second: by 0.5 s after the finger
// lifts the jelly has gone within 30% of the drag's length on the screen, quick or slow, and it has
// stopped: at most 15% further by 2 s (a jelly left rolling overshoots long drags by half again).
TEST(SteeringFeelTest, TheGamesJellyGoesAboutAsFarAsTheFingerQuickOrSlowAndStops) {
    struct Row {
        float pixels, seconds;
    };
    std::vector<float> moved;
    for (Row r : {Row{50, 0.1f}, Row{50, 0.3f}, Row{50, 1.0f}, Row{150, 0.1f}, Row{150, 0.3f}, Row{150, 1.0f},
                  Row{300, 0.1f}, Row{300, 0.3f}, Row{300, 1.0f}}) {
        // One engine at a time: input and the main camera are the running engine's.
        const DragResult got = SteeringRig().drag(r.pixels / 540, r.seconds, everyFrame(60));
        EXPECT_GE(got.halfSecondAfter, 0.7f * r.pixels) << r.pixels << " px in " << r.seconds << " s";
        EXPECT_LE(got.halfSecondAfter, 1.3f * r.pixels) << r.pixels << " px in " << r.seconds << " s";
        EXPECT_LE(got.twoSecondsAfter - got.halfSecondAfter, 0.15f * got.halfSecondAfter)
            << r.pixels << " px in " << r.seconds << " s: still going";
        EXPECT_GE(got.twoSecondsAfter, 0.7f * r.pixels) << r.pixels << " px in " << r.seconds << " s: rolled back";
        moved.push_back(got.twoSecondsAfter);
    }
    // A flick goes about as far as a slow drag of the same length (a flick's drag beyond the per-step
    // cap is used in the following steps, not dropped).
    EXPECT_GE(moved[6], 0.8f * moved[8]);
}

// Once the finger has been off for longer than the prefab's hold, the jelly is free again: a push
// then carries it much further than the same push while the finger is down (the steering damping),
// so it still rolls down slopes and flies from a breaking peg on its own.
TEST(SteeringFeelTest, TheSteeringDampingActsOnlyWhileTheFingerSteersAndShortlyAfter) {
    auto pushed = [](bool fingerDown) {
        SteeringRig rig;
        const Vec2 at{100, 480};
        rig.push(InputEvent::Kind::TouchDown, at);
        rig.frames(everyFrame(60), 2);
        if (!fingerDown) {
            rig.push(InputEvent::Kind::TouchUp, at);
            rig.runFor(everyFrame(60), rig.player().steeringHoldSeconds + 0.1f);
        }
        const float start = rig.centre().x;
        ActorHarness::actorOf(rig.player()).addForce({3, 0, 0}, ForceMode::VelocityChange);
        rig.runFor(everyFrame(60), 0.5f);
        return rig.centre().x - start;
    };
    const float held = pushed(true), released = pushed(false);
    EXPECT_GT(held, 0.2f) << "units with the finger down";
    EXPECT_GT(released, 1.5f * held) << "units " << released << " with the finger off against " << held;
}

// Dragging a little back and holding the finger is how a player stops the jelly: the brake takes it
// to a stop within a few pixels, without flinging it back the other way.
TEST(SteeringFeelTest, ASmallDragBackCatchesTheGamesJelly) {
    struct Row {
        float pixels, seconds;
    };
    for (Row r : {Row{150, 0.3f}, Row{300, 0.3f}, Row{300, 1.0f}}) {
        const DragResult goesOn = SteeringRig().dragAndCatch(r.pixels / 540, r.seconds, 20.0f / 540, everyFrame(60));
        EXPECT_LT(goesOn.twoSecondsAfter, 25.0f) << r.pixels << " px in " << r.seconds << " s";
        EXPECT_GT(goesOn.twoSecondsAfter, -25.0f) << r.pixels << " px in " << r.seconds << " s";
    }
}

} // namespace
} // namespace jf::actors_test
