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
                         ::testing::Values(ReplayCase{"Drop2000", scenes::dropScene, 2000, 0xc82e35a335003cbbull},
                                           ReplayCase{"Funnel300", scenes::funnelScene, 300, 0xf61350d868c2a8a2ull},
                                           ReplayCase{"Funnel2000", scenes::funnelScene, 2000, 0xe9ed4c6e095db969ull},
                                           ReplayCase{"Wall100", scenes::wallScene, 100, 0x886d20e99371734eull},
                                           ReplayCase{"Wall2000", scenes::wallScene, 2000, 0x3f7821743718401bull}),
                         [](const ::testing::TestParamInfo<ReplayCase>& param) {
                             return std::string(param.param.name);
                         });

} // namespace
} // namespace jf
