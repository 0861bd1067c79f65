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

} // namespace
} // namespace jf
