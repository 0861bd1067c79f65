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

namespace jf {
namespace {

TEST(SoftBodyTemplateTest, LevelTemplateBuildsASolverWithItsActorAndCollider) {
    registerPhysicsComponents();
    registerSoftBodyComponents();
    Engine engine(EngineConfig{test::fixturesDir(), "."});
    const auto tmpl = Resources::load("softbody/Level");
    ASSERT_TRUE(tmpl);
    GameObject& root = instantiate(*tmpl);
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
    ASSERT_TRUE(actor->isLoaded());
    const ParticleSolver& core = solver->core();
    const BodyDescription description;
    EXPECT_EQ(core.bodyPhase(actor->body()), description.phase);
    EXPECT_EQ(core.bodyMass(actor->body()), description.mass);
    EXPECT_EQ(core.particleRadius(core.firstParticle(actor->body())), description.particleRadius);

    SoftBodyCollider* glass = root.transform().find("Glass")->gameObject().getComponent<SoftBodyCollider>();
    ASSERT_NE(glass, nullptr);
    SolverCollider described;
    ASSERT_TRUE(glass->describe(0.02f, described));
    const SolverCollider colliderDefaults;
    EXPECT_EQ(described.thickness, colliderDefaults.thickness);
    EXPECT_EQ(described.phase, colliderDefaults.phase);
    EXPECT_EQ(described.friction, colliderDefaults.friction);
}

} // namespace
} // namespace jf
