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
        SteeringRig reference;
        const DragResult want = reference.drag(d.share, d.seconds, everyFrame(50));
        ASSERT_GT(want.worldHalfSecondAfter, 0.2f) << d.name << ": the reference drag hardly moved the jelly";
        for (const Rate& r : rates) {
            SteeringRig rig;
            const DragResult got = rig.drag(d.share, d.seconds, r.times);
            EXPECT_NEAR(got.worldHalfSecondAfter, want.worldHalfSecondAfter, 0.08f * want.worldHalfSecondAfter)
                << d.name << " at " << r.name;
            EXPECT_NEAR(got.worldTwoSecondsAfter, want.worldTwoSecondsAfter, 0.08f * want.worldTwoSecondsAfter)
                << d.name << " at " << r.name;
        }
    }
}

} // namespace
} // namespace jf::actors_test
