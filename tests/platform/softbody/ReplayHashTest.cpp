#include "platform/softbody/TestScenes.h"

#include <gtest/gtest.h>
#include <string>

namespace jf {
namespace {

// Recorded level replays depend on the solver's exact numbers. These are the position hashes of the
// shared scenes after their runs, as recorded; a change to the solver that moves any particle by a
// single bit breaks them (and the replays), so speed-ups must leave every one of them as it is.
struct ReplayCase {
    const char* name;
    scenes::SolverScene (*build)(SolverParameters);
    int steps;
    unsigned long long hash;
};

class ReplayHashTest : public ::testing::TestWithParam<ReplayCase> {};

TEST_P(ReplayHashTest, SceneEndsWithTheRecordedPositionsBitForBit) {
    const ReplayCase& c = GetParam();
    scenes::SolverScene scene = c.build({});
    for (int step = 0; step < c.steps; ++step)
        scene.step();
    EXPECT_EQ(scenes::positionHash(scene.solver), c.hash) << std::hex << scenes::positionHash(scene.solver);
}

INSTANTIATE_TEST_SUITE_P(SharedScenes, ReplayHashTest,
                         ::testing::Values(ReplayCase{"Drop2000", scenes::dropScene, 2000, 0x6859f2ef516abe17ull},
                                           ReplayCase{"Funnel300", scenes::funnelScene, 300, 0x10bc87a162b7be33ull},
                                           ReplayCase{"Funnel2000", scenes::funnelScene, 2000, 0x2e5b30768c455423ull},
                                           ReplayCase{"Wall100", scenes::wallScene, 100, 0xc19c3fe4fee13e95ull},
                                           ReplayCase{"Wall2000", scenes::wallScene, 2000, 0xf21e1c432fee7e6eull}),
                         [](const ::testing::TestParamInfo<ReplayCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace jf
