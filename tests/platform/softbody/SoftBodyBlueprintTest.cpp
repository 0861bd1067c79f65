/*
 * Feeds blueprint text and files to SoftBodyBlueprint and checks both outcomes: a BlueprintError
 * that says where the trouble is, or a blueprint whose fields match the input. Two tables hold
 * input to be refused; one searches the full what() text, the other checks the error's file, JSON
 * path and message apart. fromText() works without an engine and uses its second argument as the
 * file name in errors. Tests that call load() construct an Engine first, because its config
 * carries the directory in which the names are looked up.
 */
#include "platform/softbody/SoftBodyBlueprint.h"

#include "platform/core/Engine.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace jf {
namespace {

struct BadBlueprint {
    const char* json;
    const char* mentions; // part of the error message
};

class BadBlueprintTest : public ::testing::TestWithParam<BadBlueprint> {};

// Accepting the text is the failure here. FAIL() records it and returns without throwing a
// BlueprintError, so the catch cannot swallow it, and an exception of another type leaves the test
// and fails it too.
TEST_P(BadBlueprintTest, IsRejectedWithAMessageNamingTheFileAndTheProblem) {
    try {
        SoftBodyBlueprint::fromText(GetParam().json, "Blueprints/Test.json");
        FAIL() << "accepted " << GetParam().json;
    } catch (const BlueprintError& e) {
        const std::string what = e.what();
        EXPECT_NE(what.find("Blueprints/Test.json"), std::string::npos) << what;
        EXPECT_NE(what.find(GetParam().mentions), std::string::npos) << what;
    }
}

// The text to find is either a phrase or the JSON path of the offending key. The two count cases
// miss the range from 1 to 20000 on opposite sides, and the two "too large" cases turn on how the
// particle radius compares with the shape.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadBlueprintTest,
    ::testing::Values(BadBlueprint{"{ \"shape\": ", "invalid JSON"}, BadBlueprint{"[1, 2]", "expected an object"},
                      BadBlueprint{"{ \"radius\": 0.5 }", "/shape"},
                      BadBlueprint{"{ \"shape\": \"cube\" }", "unknown shape \"cube\""},
                      BadBlueprint{"{ \"shape\": \"ball\", \"colour\": 1 }", "/colour: unknown key"},
                      BadBlueprint{"{ \"shape\": \"ball\", \"count\": -3 }", "/count"},
                      BadBlueprint{"{ \"shape\": \"ball\", \"count\": 1e9 }", "/count"},
                      BadBlueprint{"{ \"shape\": \"ball\", \"stiffness\": 2 }", "/stiffness"},
                      BadBlueprint{"{ \"shape\": \"ball\", \"mass\": \"heavy\" }", "/mass: expected a number"},
                      BadBlueprint{"{ \"shape\": \"ball\", \"radius\": 0.01, \"particleRadius\": 0.5 }",
                                   "too large for the ball"},
                      BadBlueprint{"{ \"shape\": \"disc\", \"layers\": 0 }", "/layers"},
                      BadBlueprint{"{ \"shape\": \"disc\", \"particleRadius\": 1 }", "too large for the disc"},
                      BadBlueprint{"{ \"positions\": [] }", "/positions"},
                      BadBlueprint{"{ \"positions\": [[0, 1]] }", "/positions/0"}));

// Gives a positions list of n particles, all at the origin. The comma goes before each entry but
// the first, so n = 2 gives [0, 0, 0], [0, 0, 0] with no trailing comma, which would be invalid
// JSON and fail for the wrong reason.
std::string manyPositions(int n) {
    std::string list;
    for (int i = 0; i < n; ++i)
        list += std::string(i ? ", " : "") + "[0, 0, 0]";
    return R"({ "positions": [)" + list + "] }";
}

// Owns its text, unlike BadBlueprint, because some cases are put together at run time and a
// pointer into such a temporary string would dangle by the time the test runs.
struct BoundsCase {
    std::string json;
    std::string path;
    std::string words;
};

class BlueprintBoundsTest : public ::testing::TestWithParam<BoundsCase> {};

TEST_P(BlueprintBoundsTest, CountsAndNumbersOutOfRangeNameTheFileAndJsonPath) {
    try {
        SoftBodyBlueprint::fromText(GetParam().json, "Blueprints/Test.json");
        // Cut to 200 characters because the nesting case alone is over 200000 characters long.
        FAIL() << "accepted " << GetParam().json.substr(0, 200);
    } catch (const BlueprintError& e) {
        EXPECT_EQ(e.file(), "Blueprints/Test.json");
        // The path must match in full, so an error reported on the parent or on a neighbouring
        // element fails, while the message only has to contain the given words.
        EXPECT_EQ(e.jsonPath(), GetParam().path) << e.what();
        EXPECT_NE(e.message().find(GetParam().words), std::string::npos) << e.what();
    }
}

// The estimates can be followed by hand. A ball of radius 1.99 - 0.01 = 1.98 has a volume of about
// 32.5, and cubes of side 0.02 take 0.000008 each, which gives the 4.06e+06 in the message. The
// same sum for radius 0.396 gives about 30100, over the limit of 20000 but under twice it. The
// list of 20001 positions and the count of 20001 are one past the limit.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlueprintBoundsTest,
    ::testing::Values(
        // About four million particles: refused before the lattice is built.
        BoundsCase{R"({ "shape": "ball", "radius": 1.99, "particleRadius": 0.01 })", "/particleRadius",
                   "makes about 4.06e+06 particles; a body has at most 20000"},
        // Under twice the limit by its volume, so it is built and then counted.
        BoundsCase{R"({ "shape": "ball", "radius": 0.396, "particleRadius": 0.01 })", "/particleRadius",
                   "particles; a body has at most 20000"},
        BoundsCase{R"({ "shape": "disc", "radius": 3.99, "particleRadius": 0.01, "layers": 64 })", "/particleRadius",
                   "a body has at most 20000"},
        BoundsCase{R"({ "shape": "disc", "layers": 65 })", "/layers", "from 1 to 64"},
        BoundsCase{R"({ "shape": "ball", "count": 20001 })", "/count", "from 1 to 20000"},
        BoundsCase{manyPositions(20001), "/positions", "lists 20001 particles"},
        BoundsCase{R"({ "shape": "ball", "mass": 0 })", "/mass", "must lie between 0.001 and 1e+06, not 0"},
        BoundsCase{R"({ "shape": "ball", "mass": 1e308 })", "/mass", "must lie between"},
        BoundsCase{R"({ "shape": "ball", "mass": 1e400 })", "/mass", "the number 1e400 is out of range"},
        BoundsCase{R"({ "shape": "ball", "radius": 1e39 })", "/radius", "must lie between"},
        BoundsCase{R"({ "shape": "ball", "particleRadius": 0 })", "/particleRadius", "must lie between"},
        BoundsCase{R"({ "positions": [[0, 0, 0]], "particleRadius": -0.05 })", "/particleRadius", "must lie between"},
        BoundsCase{R"({ "shape": "ball", "clusterSize": -1 })", "/clusterSize", "must lie between"},
        BoundsCase{R"({ "shape": "ball", "acrossGravityDamping": -1 })", "/acrossGravityDamping", "must lie between"},
        BoundsCase{R"({ "positions": [[0, 0, 0], [1e308, 0, 0]] })", "/positions/1/0", "must lie between"},
        BoundsCase{R"({ "positions": [[0, 0, 0], [0, 0, -1e39]] })", "/positions/1/2", "must lie between"},
        BoundsCase{R"({ "positions": )" + std::string(100000, '[') + std::string(100000, ']') + "}",
                   "/positions" +
                       [] {
                           // The outer object is level 1 and the positions array level 2, so the
                           // array reached by 127 further steps is level 129, the first one past
                           // the limit of 128.
                           std::string p;
                           for (int i = 0; i < 127; ++i)
                               p += "/0";
                           return p;
                       }(),
                   "nest deeper than 128 levels"}));

// The word "about" marks an estimated count, so its absence shows that this layout was really
// built and counted. The smaller ball, with an estimate near 17200 by the same sum, has to be
// accepted.
TEST(SoftBodyBlueprintTest, ALayoutOverTheLimitIsCountedExactly) {
    try {
        SoftBodyBlueprint::fromText(R"({ "shape": "ball", "radius": 0.396, "particleRadius": 0.01 })", "t");
        FAIL();
    } catch (const BlueprintError& e) {
        EXPECT_EQ(e.message().find("about"), std::string::npos) << e.what();
    }
    EXPECT_LE(SoftBodyBlueprint::fromText(R"({ "shape": "ball", "radius": 0.33, "particleRadius": 0.01 })", "t")
                  .particleCount(),
              SoftBodyBlueprint::MAX_PARTICLES);
}

class BlueprintDefaultsTest : public ::testing::TestWithParam<const char*> {};

// Compares with a default BodyMaterial instead of literal numbers, so changing a default needs no
// edit here. Equality is exact because a value left out should arrive unchanged, not recalculated.
TEST_P(BlueprintDefaultsTest, FileLeavingOutTheMaterialGetsTheSharedDefaults) {
    const SoftBodyBlueprint bp = SoftBodyBlueprint::fromText(GetParam(), "t");
    const BodyMaterial defaults;
    EXPECT_EQ(bp.particleRadius, defaults.particleRadius);
    EXPECT_EQ(bp.mass, defaults.mass);
    EXPECT_EQ(bp.clusterSize, defaults.clusterSize);
    EXPECT_EQ(bp.stiffness, defaults.stiffness);
    EXPECT_EQ(bp.pressure, defaults.pressure);
    EXPECT_EQ(bp.friction, defaults.friction);
    EXPECT_EQ(bp.acrossGravityDamping, defaults.acrossGravityDamping);
}

INSTANTIATE_TEST_SUITE_P(Shapes, BlueprintDefaultsTest,
                         ::testing::Values(R"({ "positions": [[0, 0, 0], [0.1, 0, 0]] })", R"({ "shape": "ball" })",
                                           R"({ "shape": "disc" })"));

TEST(SoftBodyBlueprintTest, BallWithACountHasThatManyParticles) {
    const SoftBodyBlueprint bp =
        SoftBodyBlueprint::fromText(R"({ "shape": "ball", "radius": 0.5, "count": 250, "mass": 2 })", "t");
    EXPECT_EQ(bp.particleCount(), 250);
    EXPECT_FLOAT_EQ(bp.mass, 2.0f);
    EXPECT_GT(bp.particleRadius, 0.04f);
    EXPECT_LT(bp.particleRadius, 0.07f);
}

TEST(SoftBodyBlueprintTest, RestPositionsAnswerByIndexAndReadZeroPastTheCount) {
    Engine engine(EngineConfig{test::fixturesDir(), "."});
    const auto bp = SoftBodyBlueprint::load("softbody/Triangle");
    ASSERT_EQ(bp->particleCount(), 3);
    EXPECT_EQ(bp->restPosition(1), (Vec3{0.1f, -0.1f, 0.5f}));
    // Index 3 is the first one past the end of three particles. Both it and -1 must give a zero
    // vector instead of throwing.
    EXPECT_EQ(bp->restPosition(3), Vec3{});
    EXPECT_EQ(bp->restPosition(-1), Vec3{});
    EXPECT_FLOAT_EQ(bp->particleRadius, 0.04f);
    EXPECT_FLOAT_EQ(bp->mass, 3.0f);
}

TEST(SoftBodyBlueprintTest, MissingAndDamagedFilesAreClearErrors) {
    Engine engine(EngineConfig{test::fixturesDir(), "."});
    EXPECT_THROW(SoftBodyBlueprint::load("softbody/Nothing"), BlueprintError);
    EXPECT_THROW(SoftBodyBlueprint::load("softbody/Broken"), BlueprintError);
    // Triangle loads by its plain name in the test above, but a name that starts by going up a
    // directory throws the same error type as a missing or damaged file.
    EXPECT_THROW(SoftBodyBlueprint::load("../softbody/Triangle"), BlueprintError);
}

// Uses the game's own assets, so editing them can fail this test. The Ball count is exact and has
// to change together with its blueprint.
TEST(SoftBodyBlueprintTest, TheGamesBlueprintsLoad) {
    Engine engine(EngineConfig{test::assetsDir(), "."});
    EXPECT_GT(SoftBodyBlueprint::load("Blueprints/Emoji")->particleCount(), 100);
    EXPECT_EQ(SoftBodyBlueprint::load("Blueprints/Ball")->particleCount(), 250);
}

} // namespace
} // namespace jf
