/*
 * Builds a small level in code and checks what PhysicsOverlay gathers from it, whether it draws,
 * and what its panel says. The fixture registers the component types, creates the objects, runs a
 * zero-length frame, adds the ball to the solver core and attaches the overlay last. Tests then
 * push key events and run frames, or call the static collect directly. The expected counts follow
 * from the objects the fixture makes, so a new object there can change several tests.
 */
#include "dev_tools/PhysicsOverlay.h"

#include "actors/ActorComponents.h"
#include "dev_tools/DevToolsComponents.h"
#include "effects/EffectsComponents.h"
#include "level_elements/Checkpoint.h"
#include "level_elements/FinishCheckpoint.h"
#include "level_elements/LevelElementComponents.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/path/PathComponent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/RenderSystem.h"
#include "platform/softbody/SoftBodyCollider.h"
#include "platform/softbody/SoftBodyComponents.h"
#include "platform/softbody/SoftBodySolver.h"
#include "platform/softbody/TestScenes.h"
#include "platform/tween/TweenRegistration.h"
#include "platform/ui/UiComponents.h"
#include "utils/UtilsComponents.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace jf {
namespace {

using Kind = OverlayShapes::Kind;

// Called by the fixture's constructor, hence once per test: the register functions have to stand
// repeated calls within one process.
void registerOverlayTestComponents() {
    registerRenderComponents();
    registerUiComponents();
    registerTweenComponents();
    registerPathComponents();
    registerPhysicsComponents();
    registerSoftBodyComponents();
    registerUtilsComponents();
    registerEffectsComponents();
    registerActorComponents();
    registerLevelElementComponents();
    registerDevToolsComponents();
}

// A small level: a floor the solver collides with and a 250-particle ball resting on it, a free
// rigid box, a trigger sphere, a finish box, two checkpoints and a disabled collider that must not show.
class PhysicsOverlayTest : public ::testing::Test {
protected:
    static constexpr float STEP = 0.02f;

    PhysicsOverlayTest() {
        registerOverlayTestComponents();
        // Centre y = -0.5 and height 1 put the top face at y = 0, and width 10 puts the right side
        // at x = 5. This one object yields two outlines, a Static one from the box and a
        // SolverShape one grown by the thickness of 0.05.
        GameObject& floor = engine.createObject("Floor");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<BoxCollider>().size = {10, 1, 1};
        floor.addComponent<SoftBodyCollider>().thickness = 0.05f;

        // The RigidBody is what moves this box from the Static count to the RigidBody count.
        // Without gravity it does not fall while the tests run frames.
        GameObject& crate = engine.createObject("Crate");
        crate.transform().setPosition({20, 0, 0});
        crate.addComponent<RigidBody>().useGravity = false;
        crate.addComponent<BoxCollider>();

        GameObject& zone = engine.createObject("Zone");
        zone.transform().setPosition({-20, 0, 0});
        zone.addComponent<SphereCollider>().isTrigger = true;

        // This box is a trigger as well, but it is expected under Finish, and the Trigger count
        // stays at 1 for the sphere alone.
        GameObject& finish = engine.createObject("Finish");
        finish.transform().setPosition({0, -30, 0});
        finish.addComponent<BoxCollider>().isTrigger = true;
        finish.addComponent<FinishCheckpoint>();

        for (float x : {-8.0f, 8.0f}) {
            GameObject& checkpoint = engine.createObject("Checkpoint");
            checkpoint.transform().setPosition({x, 5, 0});
            checkpoint.addComponent<Checkpoint>();
        }

        GameObject& off = engine.createObject("Off");
        off.addComponent<BoxCollider>().setEnabled(false);

        GameObject& solverObject = engine.createObject("Solver");
        solver = &solverObject.addComponent<SoftBodySolver>();
        // Lets the solver go through a frame before its core is used, with no simulated time
        // passing.
        engine.frame(0.0f);
        solver->core().addBody(scenes::referenceBall({0, 0.5f, 0}));

        GameObject& tools = engine.createObject("DevTools");
        overlay = &tools.addComponent<PhysicsOverlay>();
    }

    void key(InputEvent::Kind kind, const char* name) { engine.input().push({kind, 0, {}, name}); }
    // A press takes two frames, one for the key going down and one for the release. Without the
    // release the next call would not be a new press.
    void pressP() {
        key(InputEvent::Kind::KeyDown, PhysicsOverlay::TOGGLE_KEY);
        engine.frame(STEP);
        key(InputEvent::Kind::KeyUp, PhysicsOverlay::TOGGLE_KEY);
        engine.frame(STEP);
    }

    Engine engine;
    SoftBodySolver* solver = nullptr;
    PhysicsOverlay* overlay = nullptr;
};

TEST_F(PhysicsOverlayTest, PTogglesTheOverlayUnlessATextFieldHoldsTheKeyboard) {
    EXPECT_FALSE(overlay->shown());
    pressP();
    EXPECT_TRUE(overlay->shown());
    EXPECT_NE(overlay->sharedMaterial, nullptr) << "drawn while shown";

    // Only the address of this variable matters: it identifies who holds the keyboard, so take and
    // release must be given the same one.
    const int field = 0;
    engine.input().takeKeyboard(&field);
    pressP();
    EXPECT_TRUE(overlay->shown()) << "a P typed into a field leaves the overlay alone";
    engine.input().releaseKeyboard(&field);

    // With the keyboard released the same key works again, which shows that the earlier press was
    // ignored and not merely delayed.
    pressP();
    EXPECT_FALSE(overlay->shown());
    EXPECT_EQ(overlay->sharedMaterial, nullptr) << "nothing drawn while hidden";
    EXPECT_TRUE(overlay->shapes().outlines.empty());
}

TEST_F(PhysicsOverlayTest, CollectsEveryEnabledShapeParticleContactAndCheckpoint) {
    pressP();
    engine.frame(STEP);
    // A reference into the overlay, compared below with the solver's current contacts. No frame
    // may run in between, or the two could describe different steps.
    const OverlayShapes& shapes = overlay->shapes();

    struct Expect {
        Kind kind;
        int count;
    };
    // One outline of each of the five kinds makes five; the total checked afterwards catches a
    // surplus outline of whatever kind.
    for (const Expect e : {Expect{Kind::Static, 1}, Expect{Kind::RigidBody, 1}, Expect{Kind::Trigger, 1},
                           Expect{Kind::Finish, 1}, Expect{Kind::SolverShape, 1}})
        EXPECT_EQ(shapes.count(e.kind), e.count) << "kind " << static_cast<int>(e.kind);
    EXPECT_EQ(shapes.outlines.size(), 5u) << "the disabled collider is left out";
    EXPECT_EQ(shapes.particles.size(), 250u);
    EXPECT_EQ(shapes.checkpoints.size(), 2u);
    EXPECT_EQ(shapes.contacts.size(), solver->core().contacts().size());
    EXPECT_GT(shapes.contacts.size(), 0u) << "the ball rests on the floor";
    for (const auto& c : shapes.contacts)
        EXPECT_GT(c.normal.y, 0.9f) << "the floor pushes up";
}

TEST_F(PhysicsOverlayTest, OutlinesFollowTheShapesTheSolverSees) {
    // Collects with no key press, so the shapes can be had while the overlay is hidden.
    const OverlayShapes shapes = PhysicsOverlay::collect(engine);
    for (const auto& o : shapes.outlines) {
        if (o.kind != Kind::Static && o.kind != Kind::SolverShape)
            continue;
        ASSERT_EQ(o.points.size(), 4u);
        const float grow = o.kind == Kind::SolverShape ? 0.05f : 0.0f;
        // Starts far below the level's coordinates so that the first corner replaces it. Taking
        // the extremes makes the test independent of the order of the corners: 0 and 5 for the
        // Static outline, 0.05 and 5.05 for the SolverShape one.
        float top = -1e9f, right = -1e9f;
        for (Vec3 p : o.points) {
            top = std::max(top, p.y);
            right = std::max(right, p.x);
        }
        EXPECT_NEAR(top, grow, 1e-5f) << "floor top at y = 0, grown by the contact thickness";
        EXPECT_NEAR(right, 5.0f + grow, 1e-5f);
    }
}

TEST_F(PhysicsOverlayTest, PanelShowsTheTimesAndTheCounts) {
    pressP();
    engine.frame(STEP);
    // The lines are joined so that a part may stand on whichever line. Times differ from run to
    // run, so just their labels are looked for, while the particle and checkpoint counts must
    // match.
    std::string text;
    for (const std::string& line : overlay->panelLines())
        text += line + "\n";
    for (const char* part : {"frame ", "step ", "draw", " ms", "particles 250", "checkpoints 2"})
        EXPECT_NE(text.find(part), std::string::npos) << part << " in:\n" << text;
}

} // namespace
} // namespace jf
