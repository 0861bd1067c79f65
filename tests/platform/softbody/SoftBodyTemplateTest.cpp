/*
 * Loads level templates from JSON, builds them with instantiate and checks the soft-body parts
 * that come out. The first two tests read fixture files and run one frame before looking at the
 * solver, the actor under the child Emoji and the collider under the child Glass. The two
 * parameterized suites write their own JSON into a temporary directory and expect a ContentError
 * that points at the faulty file and field. In each test the component types are registered and
 * the engine is built before anything is loaded.
 */
#include "platform/content/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/softbody/SoftBodyActor.h"
#include "platform/softbody/SoftBodyCollider.h"
#include "platform/softbody/SoftBodyComponents.h"
#include "platform/softbody/SoftBodySolver.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <string>

namespace jf {
namespace {

TEST(SoftBodyTemplateTest, LevelTemplateBuildsASolverWithItsActorAndCollider) {
    registerPhysicsComponents();
    registerSoftBodyComponents();
    // Resources::load takes just a relative name; the directory to search is given to the engine
    // here, so the engine has to exist first.
    Engine engine(EngineConfig{test::fixturesDir(), "."});
    const auto tmpl = Resources::load("softbody/Level");
    ASSERT_TRUE(tmpl);
    GameObject& root = instantiate(*tmpl);
    // One 0.02 s frame runs before the checks, so they see the components after the engine has had
    // a chance to start them.
    engine.frame(0.02f);

    const SoftBodySolver* solver = root.getComponent<SoftBodySolver>();
    ASSERT_NE(solver, nullptr);
    EXPECT_EQ(solver->substeps, 3);
    const SoftBodyActor* actor = root.transform().find("Emoji")->gameObject().getComponent<SoftBodyActor>();
    ASSERT_NE(actor, nullptr);
    EXPECT_TRUE(actor->isLoaded());
    EXPECT_EQ(actor->particleCount(), 3);
    EXPECT_EQ(actor->phase, 2);
    const SoftBodyCollider* glass = root.transform().find("Glass")->gameObject().getComponent<SoftBodyCollider>();
    ASSERT_NE(glass, nullptr);
    EXPECT_FLOAT_EQ(glass->thickness, 0.02f);
    EXPECT_EQ(glass->phase, 1);
    // The index held by the collider must lead back to the same object through the static lookup;
    // this compares pointers, not contents.
    EXPECT_EQ(SoftBodySolver::colliderByIndex(glass->colliderIndex()), glass);
}

// The editor fields start from the solver's own defaults: a template that leaves a field out gets what
// the solver would use without any component in between.
TEST(SoftBodyTemplateTest, ComponentsLeftWithoutTheirFieldsGetTheSolversDefaults) {
    registerPhysicsComponents();
    registerSoftBodyComponents();
    Engine engine(EngineConfig{test::fixturesDir(), "."});
    const auto tmpl = Resources::load("softbody/Bare");
    ASSERT_TRUE(tmpl);
    GameObject& root = instantiate(*tmpl);
    engine.frame(0.02f);

    const SoftBodySolver* solver = root.getComponent<SoftBodySolver>();
    ASSERT_NE(solver, nullptr);
    const SolverParameters& used = solver->core().parameters();
    // The comparison is with a default-constructed struct, not with literal numbers, so a changed
    // default needs no edit here. EXPECT_EQ is exact: even a rounding step between template and
    // solver would show.
    const SolverParameters defaults;
    EXPECT_EQ(used.gravity, defaults.gravity);
    EXPECT_EQ(used.substeps, defaults.substeps);
    EXPECT_EQ(used.collisionMargin, defaults.collisionMargin);
    EXPECT_EQ(used.particleFriction, defaults.particleFriction);
    EXPECT_EQ(used.sleepSpeed, defaults.sleepSpeed);
    EXPECT_EQ(used.sleepTime, defaults.sleepTime);
    EXPECT_EQ(used.maxSpeed, defaults.maxSpeed);
    EXPECT_EQ(used.damping, defaults.damping);
    EXPECT_EQ(used.maxDepenetrationSpeed, defaults.maxDepenetrationSpeed);

    const SoftBodyActor* actor = root.transform().find("Emoji")->gameObject().getComponent<SoftBodyActor>();
    ASSERT_NE(actor, nullptr);
    // An assertion, because body() is used below to look things up in the solver, which needs a
    // loaded actor.
    ASSERT_TRUE(actor->isLoaded());
    const ParticleSolver& core = solver->core();
    const BodyDescription description;
    EXPECT_EQ(core.bodyPhase(actor->body()), description.phase);
    EXPECT_EQ(core.bodyMass(actor->body()), description.mass);
    EXPECT_EQ(core.particleRadius(core.firstParticle(actor->body())), description.particleRadius);

    SoftBodyCollider* glass = root.transform().find("Glass")->gameObject().getComponent<SoftBodyCollider>();
    ASSERT_NE(glass, nullptr);
    SolverCollider described;
    // describe fills a struct that already starts with the very defaults it is compared to. Its
    // result must therefore be asserted: had it returned false and left the struct alone, the
    // three comparisons would still pass.
    ASSERT_TRUE(glass->describe(0.02f, described));
    const SolverCollider colliderDefaults;
    EXPECT_EQ(described.thickness, colliderDefaults.thickness);
    EXPECT_EQ(described.phase, colliderDefaults.phase);
    EXPECT_EQ(described.friction, colliderDefaults.friction);
}

// One blueprint reference and the error it must raise. file and words are searched for as
// substrings, while path must equal jsonPath() as a whole.
struct ActorCase {
    const char* blueprint; // the actor's "blueprint" field
    const char* file;      // the file the error names
    const char* path;      // and its JSON path
    const char* words;
};

class BrokenBlueprintTest : public ::testing::TestWithParam<ActorCase> {};

// An actor whose blueprint cannot make a body fails the level's load: nothing of the level is built.
TEST_P(BrokenBlueprintTest, FailsTheTemplateLoadNamingTheBlueprintsFileAndPath) {
    registerPhysicsComponents();
    registerSoftBodyComponents();
    test::TempDir assets;
    test::writeFile(assets / "Blueprints/Weightless.json", R"({ "shape": "ball", "count": 20, "mass": 0 })");
    // The radius is 199 times the particle radius. By volume that is about 199 cubed, or 7.9
    // million, far over the 20000 in the expected message.
    test::writeFile(assets / "Blueprints/Huge.json", R"({ "shape": "ball", "radius": 1.99, "particleRadius": 0.01 })");
    // The text stops after a comma, so parsing fails before a field can be blamed; the case
    // expects an empty JSON path.
    test::writeFile(assets / "Blueprints/Cut.json", R"({ "shape": "ball", )");
    // The blueprint name is spliced in between two raw strings. It lands in the first component of
    // the first child, hence the /children/0/components/0/blueprint in the checks.
    test::writeFile(assets / "Prefabs/Level.json", std::string(R"({ "components": [ { "type": "SoftBodySolver" } ],
                                     "children": [ { "name": "Emoji", "components": [
                                         { "type": "SoftBodyActor", "blueprint": ")") +
                                                       GetParam().blueprint + R"(" } ] } ] })");
    Engine engine{EngineConfig{assets.path(), assets.path()}};
    try {
        // Load and build share one expression, so the error may come from either. If nothing is
        // thrown, FAIL ends the test; an exception of another type slips past the catch and is
        // reported by the framework.
        instantiate(*Resources::load("Prefabs/Level"));
        FAIL() << "a level with the blueprint " << GetParam().blueprint << " was built";
    } catch (const ContentError& e) {
        const std::string what = e.what();
        EXPECT_NE(e.file().find(GetParam().file), std::string::npos) << what;
        EXPECT_EQ(e.jsonPath(), GetParam().path) << what;
        EXPECT_NE(what.find(GetParam().words), std::string::npos) << what;
        // The error has to lead back to the user of the blueprint too: even when file() names the
        // blueprint, the full text still holds the level file and the field that referred to it.
        EXPECT_NE(what.find("Level.json"), std::string::npos) << what;
        EXPECT_NE(what.find("/children/0/components/0/blueprint"), std::string::npos) << what;
    }
    // The root with its solver is valid by itself, so a count of 0 shows that the good part was
    // not left in the scene either.
    EXPECT_EQ(engine.activeScene().rootCount(), 0);
}

// The first three blueprints exist and are at fault themselves, so the error names their file. The
// last two give no usable file (one is missing, one climbs out with ".."), and the blame moves to
// the field in the level.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenBlueprintTest,
    ::testing::Values(ActorCase{"Blueprints/Weightless", "Blueprints/Weightless.json", "/mass", "must lie between"},
                      ActorCase{"Blueprints/Huge", "Blueprints/Huge.json", "/particleRadius", "at most 20000"},
                      ActorCase{"Blueprints/Cut", "Blueprints/Cut.json", "", "invalid JSON"},
                      ActorCase{"Blueprints/Gone", "Prefabs/Level.json", "/children/0/components/0/blueprint",
                                "missing blueprint \"Blueprints/Gone\""},
                      ActorCase{"../Outside", "Prefabs/Level.json", "/children/0/components/0/blueprint",
                                "not a resource path"}));

struct SolverFieldCase {
    // Spliced into a components array, so it may hold several objects separated by commas; the
    // index in path counts within that array.
    const char* component;
    const char* path;
    const char* words;
};

class SoftBodyFieldRangeTest : public ::testing::TestWithParam<SolverFieldCase> {};

TEST_P(SoftBodyFieldRangeTest, ValuesOutsideAFieldsRangeFailTheLoad) {
    registerPhysicsComponents();
    registerSoftBodyComponents();
    test::TempDir assets;
    test::writeFile(assets / "Prefabs/Solver.json",
                    std::string(R"({ "components": [ )") + GetParam().component + " ] }");
    Engine engine{EngineConfig{assets.path(), assets.path()}};
    try {
        instantiate(*Resources::load("Prefabs/Solver"));
        FAIL() << "accepted " << GetParam().component;
    } catch (const ContentError& e) {
        EXPECT_NE(e.file().find("Solver.json"), std::string::npos) << e.what();
        EXPECT_EQ(e.jsonPath(), GetParam().path) << e.what();
        EXPECT_NE(e.message().find(GetParam().words), std::string::npos) << e.what();
    }
}

// substeps is tried beyond both ends, with 0 and 100000. 1e308 and 1e39 are valid JSON and fit a
// double, but exceed the largest float, about 3.4e38. The gravity path ends in /1 because its
// second element is at fault. The collider cases put a BoxCollider first, which moves the
// soft-body component to index 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, SoftBodyFieldRangeTest,
    ::testing::Values(
        SolverFieldCase{R"({ "type": "SoftBodySolver", "substeps": 0 })", "/components/0/substeps", "between 1 and 64"},
        SolverFieldCase{R"({ "type": "SoftBodySolver", "substeps": 100000 })", "/components/0/substeps", "between"},
        SolverFieldCase{R"({ "type": "SoftBodySolver", "gravity": [0, 1e308, 0] })", "/components/0/gravity/1",
                        "between -1000 and 1000"},
        SolverFieldCase{R"({ "type": "SoftBodySolver", "damping": -1 })", "/components/0/damping", "between"},
        SolverFieldCase{R"({ "type": "SoftBodySolver", "collisionMargin": -0.1 })", "/components/0/collisionMargin",
                        "between"},
        SolverFieldCase{R"({ "type": "BoxCollider" }, { "type": "SoftBodyCollider", "friction": -1 })",
                        "/components/1/friction", "between 0 and 10"},
        SolverFieldCase{R"({ "type": "BoxCollider" }, { "type": "SoftBodyCollider", "thickness": 1e39 })",
                        "/components/1/thickness", "between"},
        SolverFieldCase{R"({ "type": "SoftBodySkin", "faceUpright": 2 })", "/components/0/faceUpright",
                        "between 0 and 1"}));

} // namespace
} // namespace jf
