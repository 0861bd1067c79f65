/*
 * Checks that JSON templates become live physics components carrying the settings they name, and
 * that bad settings end in a ContentError. The fixture registers the component types, then each
 * test parses an inline template and hands it to instantiate, which builds the object in the
 * engine's active scene. One test reads the built components back, while the other two feed in a
 * wrong key and a wrong value type.
 */
#include "platform/physics/PhysicsComponents.h"

#include "platform/content/ContentError.h"
#include "platform/content/Resources.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"
#include "support/InlineTemplate.h"

#include <gtest/gtest.h>

namespace jf {
namespace {

class PhysicsComponentsTest : public ::testing::Test {
protected:
    // Registration has to come before instantiate, so that the type names used in the templates
    // are known.
    void SetUp() override { registerPhysicsComponents(); }
    Engine engine;
};

TEST_F(PhysicsComponentsTest, AHingedPlankIsReadFromATemplate) {
    Template t = test::inlineTemplate(R"({
        "name": "Plank",
        "components": [
            {"type": "BoxCollider", "size": [4, 0.5, 1], "center": [0, 0.25, 0]},
            {"type": "RigidBody", "mass": 3, "useGravity": false},
            {"type": "HingeJoint", "axis": [0, 0, 1], "anchor": [-2, 0, 0], "connectedBody": "Base",
             "useMotor": true, "motor": {"targetVelocity": 90, "force": 50},
             "useLimits": true, "limits": {"min": -10, "max": 25}}
        ],
        "children": [
            {"name": "Base", "components": [{"type": "RigidBody", "isKinematic": true},
                                            {"type": "SphereCollider", "radius": 0.2, "isTrigger": true}]}
        ]})");
    GameObject& g = instantiate(t);
    auto* box = g.getComponent<BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->size, (Vec3{4, 0.5f, 1}));
    EXPECT_EQ(box->center, (Vec3{0, 0.25f, 0}));
    EXPECT_FLOAT_EQ(g.getComponent<RigidBody>()->mass, 3.0f);
    EXPECT_FALSE(g.getComponent<RigidBody>()->useGravity);
    auto* hinge = g.getComponent<HingeJoint>();
    ASSERT_NE(hinge, nullptr);
    EXPECT_EQ(hinge->motor, (JointMotor{90, 50, false})); // the unnamed key keeps its default
    // The template names only min and max, so the third field must still hold its default of 0.
    EXPECT_EQ(hinge->limits, (JointLimits{-10, 25, 0}));
    EXPECT_TRUE(hinge->useLimits);
    ASSERT_NE(g.transform().find("Base"), nullptr);
    GameObject& base = g.transform().find("Base")->gameObject();
    // "Base" is a child listed after the plank's own components, so the reference can only be
    // settled once the child's body exists.
    EXPECT_EQ(hinge->connectedBody.get(), base.getComponent<RigidBody>());
    EXPECT_TRUE(base.getComponent<SphereCollider>()->isTrigger);
}

TEST_F(PhysicsComponentsTest, AnUnknownSettingIsAnErrorNamingIt) {
    Template t = test::inlineTemplate(R"({"name": "Plank", "components": [
        {"type": "RigidBody"}, {"type": "HingeJoint", "spring": {"stiffness": 3}}]})");
    try {
        instantiate(t);
        FAIL() << "expected a content error";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("unknown key \"stiffness\""), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("inline.json"), std::string::npos) << e.what();
    }
    // The RigidBody entry ahead of the faulty one is valid, yet a failed instantiate must leave no
    // root object in the scene.
    EXPECT_EQ(engine.activeScene().rootCount(), 0);
}

TEST_F(PhysicsComponentsTest, ASettingOfTheWrongTypeIsAnError) {
    Template t = test::inlineTemplate(R"({"name": "Plank", "components": [
        {"type": "RigidBody"}, {"type": "HingeJoint", "motor": {"freeSpin": 1}}]})");
    // The motor's freeSpin is a boolean, and the number 1 is not accepted in place of true.
    EXPECT_THROW(instantiate(t), ContentError);
}

} // namespace
} // namespace jf
