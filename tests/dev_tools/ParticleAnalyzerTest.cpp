/*
 * Feeds fixed rest positions to a ParticleAnalyzer and compares the text it logs, in order, with
 * an expected list. Each table row builds a solver object, a child with a SoftBodyActor whose
 * blueprint carries the positions, and then the analyzer, and runs one frame. Log capture begins
 * after the actor has its blueprint, so messages from the setup before it stay out of the
 * comparison. A separate test covers an object that has no actor.
 */
#include "dev_tools/ParticleAnalyzer.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/softbody/SoftBodyActor.h"
#include "platform/softbody/SoftBodySolver.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace jf {
namespace {

// One row of the table: rest positions in, Info texts out in exact order. limitError tells whether
// one error must follow those texts; when false, no error at all is accepted.
struct AnalyzerCase {
    const char* name;
    std::vector<Vec3> rest;
    std::vector<std::string> lines;
    bool limitError;
};

// x starts at 0.1 so that no point is the all-zero vector, which ends a scan. Layers come out in
// the order of zs: {0.5f, -0.5f} puts the higher layer first, so the rising order in the log has
// to come from the analyzer.
std::vector<Vec3> layers(int perLayer, std::vector<float> zs) {
    std::vector<Vec3> out;
    for (float z : zs)
        for (int i = 0; i < perLayer; ++i)
            out.push_back({0.1f * static_cast<float>(i + 1), 0, z});
    return out;
}

// The same point over and over, so all of them fall into one group; x = 1 keeps it apart from the
// zero vector.
std::vector<Vec3> manyAt(int count, float z) {
    return std::vector<Vec3>(static_cast<size_t>(count), Vec3{1, 0, z});
}

// Inserts a zero vector before position index, which must lie in 0 to 4. With index 2, two points
// stand before it, and the expected count is 2 although four points have z = 0.5.
std::vector<Vec3> withOriginAt(int index) {
    std::vector<Vec3> v = layers(4, {0.5f});
    v.insert(v.begin() + index, Vec3{});
    return v;
}

class ParticleAnalyzerTest : public ::testing::TestWithParam<AnalyzerCase> {};

TEST_P(ParticleAnalyzerTest, LogsOneLinePerRestLayerInRisingZ) {
    const AnalyzerCase& c = GetParam();
    Engine engine;
    GameObject& solverObject = engine.createObject("Solver");
    solverObject.addComponent<SoftBodySolver>();
    GameObject& emoji = engine.createObject("Emoji", &solverObject.transform());
    auto bp = std::make_shared<SoftBodyBlueprint>();
    bp->restPositions = c.rest;
    emoji.addComponent<SoftBodyActor>().setBlueprint(bp);
    LogCapture log;
    emoji.addComponent<ParticleAnalyzer>();
    engine.frame(0.02f);

    EXPECT_EQ(log.texts(LogLevel::Info), c.lines);
    const std::vector<std::string> errors = log.texts(LogLevel::Error);
    if (c.limitError) {
        // An ASSERT, because the next line reads errors[0] and must not run on an empty vector.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Particle scanning stopped due to excessive particle count"), std::string::npos);
        // The error comes after the group lines.
        EXPECT_EQ(log.lines().back().level, LogLevel::Error);
    } else {
        EXPECT_TRUE(errors.empty());
    }
}

// The limit rows pin the boundary: 1999 points give no error, 2000 give a count of 2000 and the
// error, and 2500 log the same as 2000. LastBitApart has z values one float step apart: both print
// as 0.1 yet must stay two groups, so grouping goes by the value and not by its text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParticleAnalyzerTest,
    ::testing::Values(
        AnalyzerCase{"TwoLayers",
                     layers(4, {0.5f, -0.5f}),
                     {"Particle group detected at -0.5with count 4", "Particle group detected at 0.5with count 4"},
                     false},
        AnalyzerCase{"OriginEndsTheScan", withOriginAt(2), {"Particle group detected at 0.5with count 2"}, false},
        AnalyzerCase{"OriginFirstLogsNothing", withOriginAt(0), {}, false},
        AnalyzerCase{"ExactlyTheLimit", manyAt(2000, 0.25f), {"Particle group detected at 0.25with count 2000"}, true},
        AnalyzerCase{"PastTheLimit", manyAt(2500, 0.25f), {"Particle group detected at 0.25with count 2000"}, true},
        AnalyzerCase{
            "JustBelowTheLimit", manyAt(1999, 0.25f), {"Particle group detected at 0.25with count 1999"}, false},
        AnalyzerCase{"LastBitApart",
                     {Vec3{1, 0, 0.1f}, Vec3{1, 0, std::nextafter(0.1f, 1.0f)}},
                     {"Particle group detected at 0.1with count 1", "Particle group detected at 0.1with count 1"},
                     false},
        AnalyzerCase{"SmallAndLargeKeys",
                     {Vec3{1, 0, 1e-5f}, Vec3{1, 0, 12345678.0f}, Vec3{1, 0, 1.25f}},
                     {"Particle group detected at 1E-05with count 1", "Particle group detected at 1.25with count 1",
                      "Particle group detected at 1.234568E+07with count 1"},
                     false}),
    [](const ::testing::TestParamInfo<AnalyzerCase>& p) { return std::string(p.param.name); });

TEST(ParticleAnalyzerFailureTest, WithoutASoftBodyActorFailsBeforeAnyLine) {
    Engine engine;
    LogCapture log;
    engine.createObject("Lonely").addComponent<ParticleAnalyzer>();
    // The frame has to return normally, leaving one error and no Info line behind.
    engine.frame(0.02f);
    EXPECT_TRUE(log.texts(LogLevel::Info).empty());
    EXPECT_EQ(log.errorCount(), 1);
}

} // namespace
} // namespace jf
