/*
 * Builds small scenes from inline JSON templates and checks that the platform components come out
 * with the values written there. The fixture registers the component types first, then each test
 * parses a template, instantiates it and looks objects up by name under the root. The checks cover
 * plain numbers, enum names, defaults for fields left out and a reference from one object to
 * another. A second test checks that a bad name stops the load and leaves the scene empty.
 */
#include "level_elements/MovingPlatformComponents.h"

#include "level_elements/HingeRotationPlatform.h"
#include "level_elements/PathMovingPlatform.h"
#include "level_elements/ScalingPlatform.h"
#include "platform/content/ContentError.h"
#include "platform/content/Resources.h"
#include "platform/core/Engine.h"
#include "platform/path/PathComponent.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/tween/TweenRegistration.h"
#include "support/InlineTemplate.h"

#include <gtest/gtest.h>

namespace jf {
namespace {

class MovingPlatformComponentsTest : public ::testing::Test {
protected:
    // A template names its components by type string, so all four groups must be registered before
    // a test calls instantiate().
    void SetUp() override {
        registerPhysicsComponents();
        registerTweenComponents();
        registerPathComponents();
        registerMovingPlatformComponents();
    }
    Engine engine;
};

TEST_F(MovingPlatformComponentsTest, PlatformsAreReadFromATemplateWithTheirEditorFields) {
    Template t = test::inlineTemplate(R"({
        "name": "Pieces",
        "children": [
            {"name": "Swing", "components": [
                {"type": "BoxCollider"}, {"type": "RigidBody"}, {"type": "HingeJoint", "axis": [0, 0, 1]},
                {"type": "HingeRotationPlatform", "angles": [30, -30], "delays": [2, 2]}]},
            {"name": "Stretch", "components": [
                {"type": "ScalingPlatform", "length": 3, "delay": 0.5, "easeBackward": "Linear"}]},
            {"name": "Track", "components": [{"type": "PathComponent", "anchors": [[0, 0, 0], [4, 0, 0]]}]},
            {"name": "Cart", "components": [
                {"type": "PathMovingPlatform", "pathSource": "Track", "endOfPathInstruction": "Reverse",
                 "ease": "OutSine", "duration": 3}]}
        ]})");
    GameObject& root = instantiate(t);
    // The ASSERT after each lookup ends the test on a null component, so the field checks below it
    // never dereference null.
    auto* swing = root.transform().find("Swing")->gameObject().getComponent<HingeRotationPlatform>();
    ASSERT_NE(swing, nullptr);
    EXPECT_EQ(swing->angles, (std::vector<float>{30, -30}));
    EXPECT_EQ(swing->delays, (std::vector<float>{2, 2}));
    auto* stretch = root.transform().find("Stretch")->gameObject().getComponent<ScalingPlatform>();
    ASSERT_NE(stretch, nullptr);
    EXPECT_FLOAT_EQ(stretch->length, 3.0f);
    EXPECT_FLOAT_EQ(stretch->delay, 0.5f);
    EXPECT_EQ(stretch->easeForward, Ease::InOutSine); // left at its default
    EXPECT_EQ(stretch->easeBackward, Ease::Linear);
    auto* cart = root.transform().find("Cart")->gameObject().getComponent<PathMovingPlatform>();
    ASSERT_NE(cart, nullptr);
    // The template gives only the object name "Track"; loading has to turn it into a pointer to
    // the PathComponent on that object.
    EXPECT_EQ(cart->pathSource.get(), root.transform().find("Track")->gameObject().getComponent<PathComponent>());
    EXPECT_EQ(cart->endOfPathInstruction, EndOfPathInstruction::Reverse);
    EXPECT_EQ(cart->ease, Ease::OutSine);
    EXPECT_FLOAT_EQ(cart->duration, 3.0f);
}

TEST_F(MovingPlatformComponentsTest, AnUnknownEaseNameIsAContentError) {
    Template t = test::inlineTemplate(R"({"name": "Stretch", "components": [
        {"type": "ScalingPlatform", "easeForward": "Wobbly"}]})");
    EXPECT_THROW(instantiate(t), ContentError);
    // The failed load must not leave a half-built object behind, so the root count is still zero
    // after the throw.
    EXPECT_EQ(engine.activeScene().rootCount(), 0);
}

} // namespace
} // namespace jf
