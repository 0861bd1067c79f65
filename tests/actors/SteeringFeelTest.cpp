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

// The prefab's steering data on a 540-wide screen at 60 frames a second: how far the jelly has gone
// on the screen 2 s after the finger lifts, and a flick goes about as far as a slow drag of the same
// length (a flick's drag beyond the per-step cap is used in the following steps, not dropped).
TEST(SteeringFeelTest, TheGamesJellyGoesAboutAsFarAsTheFingerQuickOrSlow) {
    struct Row {
        float pixels, seconds;
        float low, high; // screen pixels moved by 2 s after the lift
    };
    // One engine at a time: input and the main camera are the running engine's.
    auto moved = [](float pixels, float seconds) {
        return SteeringRig().drag(pixels / 540, seconds, everyFrame(60)).twoSecondsAfter;
    };
    for (Row r : {Row{150, 0.3f, 100, 200}, Row{150, 1.0f, 100, 200}, Row{300, 0.1f, 250, 550},
                  Row{300, 0.3f, 250, 550}, Row{300, 1.0f, 250, 450}}) {
        const float got = moved(r.pixels, r.seconds);
        EXPECT_GE(got, r.low) << r.pixels << " px in " << r.seconds << " s";
        EXPECT_LE(got, r.high) << r.pixels << " px in " << r.seconds << " s";
    }
    EXPECT_GE(moved(300, 0.1f), 0.8f * moved(300, 1.0f));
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
