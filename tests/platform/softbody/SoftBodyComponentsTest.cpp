/*
 * Runs soft bodies inside a whole engine: actors sit as children of one solver object, colliders
 * stand beside them, and frames of 0.02 s move everything on. Tests push a body through its actor
 * or by writing the solver's arrays, then read the result from either side. An actor numbers its
 * particles from 0, and solverIndices() turns such a number into the slot used by the solver's
 * arrays, contacts and particlePosition(). Changes to the solver's gravity count only after
 * updateParameters(), so the tests without gravity call it before they add an actor.
 */
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Mesh.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/softbody/ParticleLayout.h"
#include "platform/softbody/SoftBodyActor.h"
#include "platform/softbody/SoftBodyCollider.h"
#include "platform/softbody/SoftBodySkin.h"
#include "platform/softbody/SoftBodySolver.h"
#include "support/TestSupport.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace jf {
namespace {

// Eight particles on the corners of a cube centred on the origin: (0 - 0.5) * 0.1 = -0.05 and (1 -
// 0.5) * 0.1 = 0.05. The side of 0.1 is twice the particle radius, so neighbours just touch, and
// the centre of the body starts at the actor's position.
std::shared_ptr<const SoftBodyBlueprint> blockBlueprint(float mass = 2.0f) {
    auto bp = std::make_shared<SoftBodyBlueprint>();
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                bp->restPositions.push_back({(x - 0.5f) * 0.1f, (y - 0.5f) * 0.1f, (z - 0.5f) * 0.1f});
    bp->particleRadius = 0.05f;
    bp->mass = mass;
    return bp;
}

std::shared_ptr<const SoftBodyBlueprint> ballBlueprint() {
    auto bp = std::make_shared<SoftBodyBlueprint>();
    const ParticleLayout layout = ballLayout(0.3f, 0.05f);
    bp->restPositions = layout.positions;
    // Taken from the layout, so that the radius belongs to the positions it came with.
    bp->particleRadius = layout.particleRadius;
    bp->mass = 1.0f;
    return bp;
}

// A solver object at the origin with one actor child, and a helper to add static boxes.
struct SoftBodyFixture : ::testing::Test {
    Engine engine;
    GameObject& solverObject = engine.createObject("Solver");
    SoftBodySolver& solver = solverObject.addComponent<SoftBodySolver>();

    // The position is set before the blueprint, because the particles are placed from the
    // transform when the body loads. Loading needs no frame: callers use the solver indices as
    // soon as this returns. The default argument is evaluated anew for each call, so actors do not
    // share a blueprint unless a test passes the same one.
    SoftBodyActor& addActor(Vec3 position, std::shared_ptr<const SoftBodyBlueprint> bp = blockBlueprint(),
                            const char* name = "Emoji") {
        GameObject& o = engine.createObject(name, &solverObject.transform());
        o.transform().setPosition(position);
        SoftBodyActor& a = o.addComponent<SoftBodyActor>();
        a.setBlueprint(std::move(bp));
        return a;
    }
    // The object gets no RigidBody, which makes the box static. It is registered on return, so its
    // collider index can be read without a frame.
    SoftBodyCollider& addBox(Vec3 position, Vec3 size, const char* name = "Box") {
        GameObject& o = engine.createObject(name);
        o.transform().setPosition(position);
        o.addComponent<BoxCollider>().size = size;
        return o.addComponent<SoftBodyCollider>();
    }
    // Advances by engine frames. Tests that count handler calls compare them with stepCount()
    // instead of assuming one solver step for each frame.
    void step(int n = 1) {
        for (int i = 0; i < n; ++i)
            engine.frame(0.02f);
    }
};

TEST_F(SoftBodyFixture, LoadedActorMapsEveryParticleBetweenActorAndSolver) {
    SoftBodyActor& actor = addActor({1, 2, 0});
    ASSERT_TRUE(actor.isLoaded());
    EXPECT_EQ(actor.solver(), &solver);
    ASSERT_EQ(actor.particleCount(), 8);
    ASSERT_EQ(actor.solverIndices().size(), 8u);
    for (int k = 0; k < actor.particleCount(); ++k) {
        const int s = actor.solverIndices()[k];
        // Goes back from the slot to the actor, so the two directions of the mapping are checked
        // against each other.
        const ParticleOwner owner = solver.particleToActor(s);
        EXPECT_EQ(owner.actor, &actor);
        EXPECT_EQ(owner.indexInActor, k);
        // The solver sits at the origin without a turn, so the expected place is just the actor's
        // position plus the rest position.
        EXPECT_NEAR((actor.particlePosition(s) - (Vec3{1, 2, 0} + actor.particleTemplate()->restPosition(k))).length(),
                    0.0f, 1e-5f);
    }
    // A slot below the range or past the loaded particles gives an owner with a null actor.
    EXPECT_EQ(solver.particleToActor(-1).actor, nullptr);
    EXPECT_EQ(solver.particleToActor(1000).actor, nullptr);
}

TEST_F(SoftBodyFixture, DisabledActorIsNotLoadedAndReadsAtTheOrigin) {
    SoftBodyActor& actor = addActor({1, 2, 0});
    const int s = actor.solverIndices()[0];
    actor.setEnabled(false);
    EXPECT_FALSE(actor.isLoaded());
    EXPECT_EQ(actor.particlePosition(s), Vec3{});
    actor.addForce({0, 100, 0}, ForceMode::VelocityChange); // ignored
    actor.teleportParticle(0, {5, 5, 5});                   // ignored
    actor.setEnabled(true);
    ASSERT_TRUE(actor.isLoaded());
    // The indices are read again because reloading may hand out other slots. No frame has run, so
    // a speed here could only be the ignored push of 100, kept while the actor was off and applied
    // on loading.
    EXPECT_EQ(solver.velocities()[static_cast<size_t>(actor.solverIndices()[0])].y, 0.0f);
}

TEST_F(SoftBodyFixture, DestroyedActorLeavesTheSolver) {
    SoftBodyActor& doomed = addActor({0, 0, 0}, blockBlueprint(), "Doomed");
    const int s = doomed.solverIndices()[0];
    destroy(doomed.gameObject());
    // The destroyed object is gone from the solver after the next frame, which must run before its
    // slot is looked up.
    step();
    EXPECT_EQ(solver.particleToActor(s).actor, nullptr);
    SoftBodyActor& next = addActor({3, 0, 0});
    EXPECT_EQ(next.solverIndices()[0], s) << "the freed slots are reused";
}

// A body handle is more than a slot index. Both handles here have the same index, yet the old one
// must not reach the new body: unloading through it does nothing, and asking the core for its
// centre throws.
TEST_F(SoftBodyFixture, HandleOfAnUnloadedActorLeavesTheNextBodyInItsSlotAlone) {
    SoftBodyActor& first = addActor({0, 0, 0}, blockBlueprint(), "First");
    const BodyId stale = first.body();
    first.setEnabled(false);
    EXPECT_TRUE(first.body().isNull());
    SoftBodyActor& second = addActor({3, 0, 0}, blockBlueprint(), "Second");
    ASSERT_EQ(second.body().index, stale.index) << "the slot is reused";
    solver.unloadBody(stale);
    EXPECT_TRUE(solver.core().hasBody(second.body()));
    EXPECT_EQ(solver.particleToActor(second.solverIndices()[0]).actor, &second);
    EXPECT_THROW(solver.core().bodyCenter(stale), std::logic_error);
    EXPECT_NEAR(second.bodyCenter().x, 3.0f, 1e-5f);
}

TEST_F(SoftBodyFixture, TeleportMovesAParticleWithoutAddingVelocity) {
    solver.gravity = {};
    solver.updateParameters();
    SoftBodyActor& actor = addActor({0, 0, 0});
    for (int k = 0; k < actor.particleCount(); ++k)
        actor.teleportParticle(k, actor.particleTemplate()->restPosition(k) + Vec3{0, 5, 0});
    actor.teleportParticle(99, {9, 9, 9}); // outside the actor: ignored
    step();
    for (int s : actor.solverIndices()) {
        // The tolerance of 0.06 leaves room for the block's half height of 0.05: its particles end
        // at 4.95 and 5.05. Had the jump counted as motion, 5 units in 0.02 s would show up as a
        // speed of 250.
        EXPECT_NEAR(actor.particlePosition(s).y, 5.0f, 0.06f);
        EXPECT_NEAR(solver.velocities()[static_cast<size_t>(s)].xyz().length(), 0.0f, 1e-3f);
    }
}

struct ForceCase {
    ForceMode mode;
    float mass;
    float expectedDeltaVy;
};

class SoftBodyForceTest : public SoftBodyFixture, public ::testing::WithParamInterface<ForceCase> {};

// With gravity off and the body at rest, the speed after one step is exactly what the push of 4
// added.
TEST_P(SoftBodyForceTest, ImpulseDividesByTheBodysMassAndVelocityChangeDoesNot) {
    const ForceCase c = GetParam();
    solver.gravity = {};
    solver.updateParameters();
    SoftBodyActor& actor = addActor({0, 0, 0}, blockBlueprint(c.mass));
    actor.addForce({0, 4, 0}, c.mode);
    step();
    for (int s : actor.solverIndices())
        EXPECT_NEAR(solver.velocities()[static_cast<size_t>(s)].y, c.expectedDeltaVy, 1e-4f);
}

// An impulse of 4 gives 4 / 2 = 2 and 4 / 8 = 0.5, while a velocity change gives 4 for either
// mass. A mass of zero must leave the body still instead of dividing by zero.
INSTANTIATE_TEST_SUITE_P(Modes, SoftBodyForceTest,
                         ::testing::Values(ForceCase{ForceMode::VelocityChange, 2.0f, 4.0f},
                                           ForceCase{ForceMode::VelocityChange, 8.0f, 4.0f},
                                           ForceCase{ForceMode::Impulse, 2.0f, 2.0f},
                                           ForceCase{ForceMode::Impulse, 8.0f, 0.5f},
                                           ForceCase{ForceMode::Impulse, 0.0f, 0.0f}));

TEST_F(SoftBodyFixture, VelocitiesAreWrittenInPlace) {
    solver.gravity = {};
    solver.updateParameters();
    SoftBodyActor& actor = addActor({0, 0, 0});
    // velocities() gives access to the solver's own storage, so these writes need no call to hand
    // them back.
    for (int s : actor.solverIndices())
        solver.velocities()[static_cast<size_t>(s)] = Float4(1, 0, 0, 0);
    step(5);
    // Five frames of 0.02 s at 1 unit per second make 0.1.
    EXPECT_NEAR(actor.bodyCenter().x, 0.1f, 1e-3f);
    EXPECT_NEAR(actor.transform().position().x, 0.1f, 1e-3f) << "the transform follows the body";
}

TEST_F(SoftBodyFixture, GravityChangesTakeEffectOnlyWithAParameterUpdate) {
    SoftBodyActor& actor = addActor({0, 0, 0});
    solver.gravity = {};
    step(5);
    EXPECT_LT(actor.bodyCenter().y, -0.05f) << "still falling with the old gravity";
    solver.updateParameters();
    const float y = actor.bodyCenter().y;
    // The body keeps the speed it gained while falling, even with gravity gone, so it has to be
    // stopped before standing still can be checked.
    for (int s : actor.solverIndices())
        solver.velocities()[static_cast<size_t>(s)] = {};
    step(5);
    EXPECT_NEAR(actor.bodyCenter().y, y, 1e-4f);
}

TEST_F(SoftBodyFixture, CollisionEventReportsEachStepsContactsWithRegisteredColliders) {
    SoftBodyCollider& floor = addBox({0, -0.5f, 0}, {4, 1, 4}, "Floor");
    // The floor's top is at -0.5 + 0.5 = 0 and the lower particles are at 0.1 - 0.05 = 0.05,
    // exactly one particle radius above it.
    SoftBodyActor& actor = addActor({0, 0.1f, 0}); // bottom particles resting on the top face
    int calls = 0, touching = 0;
    solver.addCollisionHandler([&](SoftBodySolver& s, std::span<const SolverContact> contacts) {
        EXPECT_EQ(&s, &solver);
        ++calls;
        for (const SolverContact& c : contacts) {
            // The lookup is static: collider indices belong to a registry outside any one solver,
            // while particle indices are resolved by the solver that reports them.
            EXPECT_EQ(SoftBodySolver::colliderByIndex(c.collider), &floor);
            EXPECT_EQ(s.particleToActor(c.particle).actor, &actor);
            if (c.distance < 0.2f)
                ++touching;
        }
    });
    // Read after the handler is added, so the difference covers just the steps the handler could
    // see.
    const int before = solver.stepCount();
    step(10);
    EXPECT_EQ(calls, solver.stepCount() - before);
    EXPECT_EQ(touching, 4 * calls) << "the bottom four particles on every step";
}

TEST_F(SoftBodyFixture, CollisionHandlerMayRemoveItselfWhileItRuns) {
    int calls = 0, otherCalls = 0;
    // Declared before the handler and captured by reference, because the id is known only once
    // addCollisionHandler() returns. A copy would still hold 0 when the handler runs.
    int id = 0;
    id = solver.addCollisionHandler([&](SoftBodySolver& s, std::span<const SolverContact>) {
        ++calls;
        s.removeCollisionHandler(id);
    });
    // Comes after the handler that removes itself, so if the removal disturbed the pass that is
    // under way, this count would fall one short. The scene has no colliders, which shows that
    // handlers run on steps without contacts too.
    solver.addCollisionHandler([&](SoftBodySolver&, std::span<const SolverContact>) { ++otherCalls; });
    const int before = solver.stepCount();
    step(3);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(otherCalls, solver.stepCount() - before);
}

TEST_F(SoftBodyFixture, ColliderRegistryForgetsDisabledAndDestroyedColliders) {
    SoftBodyCollider& a = addBox({0, -10, 0}, {1, 1, 1}, "A");
    SoftBodyCollider& b = addBox({0, -20, 0}, {1, 1, 1}, "B");
    const int ia = a.colliderIndex(), ib = b.colliderIndex();
    EXPECT_NE(ia, ib);
    EXPECT_EQ(SoftBodySolver::colliderByIndex(ia), &a);
    EXPECT_EQ(SoftBodySolver::colliderByIndex(ib), &b);
    EXPECT_EQ(SoftBodySolver::colliderByIndex(12345), nullptr);
    // Disabling takes the collider out of the registry at once, whereas the destroyed one below is
    // checked only after a frame.
    a.setEnabled(false);
    EXPECT_EQ(SoftBodySolver::colliderByIndex(ia), nullptr);
    destroy(b.gameObject());
    step();
    EXPECT_EQ(SoftBodySolver::colliderByIndex(ib), nullptr);
}

TEST_F(SoftBodyFixture, SetPhaseLetsTheWholeBodyPassThroughAColliderOfThatPhase) {
    SoftBodyCollider& floor = addBox({0, -0.5f, 0}, {4, 1, 4});
    floor.phase = 2;
    // The actor starts with its default phase, so the first 20 frames show that the floor does
    // hold it. Without that check, falling through later would prove nothing about the phase.
    SoftBodyActor& actor = addActor({0, 0.2f, 0});
    step(20);
    EXPECT_GT(actor.bodyCenter().y, 0.0f);
    actor.setPhase(2);
    step(30);
    // The floor reaches from 0 down to -1, so a centre below -1 has passed through its full
    // thickness.
    EXPECT_LT(actor.bodyCenter().y, -1.0f);
}

TEST_F(SoftBodyFixture, TriggerColliderReportsButDoesNotHold) {
    GameObject& o = engine.createObject("Trigger");
    o.transform().setPosition({0, -0.5f, 0});
    BoxCollider& box = o.addComponent<BoxCollider>();
    box.size = {4, 1, 4};
    box.isTrigger = true;
    SoftBodyCollider& trigger = o.addComponent<SoftBodyCollider>();
    SoftBodyActor& actor = addActor({0, 0.2f, 0});
    bool reported = false;
    solver.addCollisionHandler([&](SoftBodySolver&, std::span<const SolverContact> contacts) {
        // Keeps the result once it is true, since the falling block touches the trigger during
        // only some of the 40 frames.
        for (const SolverContact& c : contacts)
            reported = reported || c.collider == trigger.colliderIndex();
    });
    step(40);
    EXPECT_TRUE(reported);
    EXPECT_LT(actor.bodyCenter().y, -1.0f);
}

TEST_F(SoftBodyFixture, ActorWithoutABlueprintLogsAClearError) {
    LogCapture log;
    GameObject& o = engine.createObject("Broken", &solverObject.transform());
    SoftBodyActor& actor = o.addComponent<SoftBodyActor>();
    // The name is set after the component is added and is loaded during the next frame. One failed
    // load must log a single error, not one from each place that notices it.
    actor.blueprint = "Blueprints/DoesNotExist";
    step();
    EXPECT_FALSE(actor.isLoaded());
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_TRUE(log.lines().back().text.find("no such blueprint") != std::string::npos);
}

TEST_F(SoftBodyFixture, BallLandingOnOneEndOfAHingedPlankTurnsIt) {
    GameObject& plank = engine.createObject("Plank");
    plank.transform().setPosition({0, 0, 0});
    RigidBody& rb = plank.addComponent<RigidBody>();
    rb.mass = 0.5f;
    plank.addComponent<BoxCollider>().size = {3, 0.2f, 1};
    plank.addComponent<SoftBodyCollider>();
    HingeJoint& hinge = plank.addComponent<HingeJoint>();
    hinge.axis = {0, 0, 1};
    // The plank reaches from -1.5 to 1.5, so a ball of radius 0.3 at x = 1.2 comes down just
    // inside its end, where it has the longest lever.
    addActor({1.2f, 1.0f, 0}, ballBlueprint());
    float firstTurn = 0.0f;
    for (int i = 0; i < 40; ++i) {
        step();
        // Keeps the first angle beyond 10 degrees, with 0 meaning none yet. The direction of that
        // first turn is what counts, as the plank may swing elsewhere before the 40 frames are
        // over.
        if (firstTurn == 0.0f && std::fabs(hinge.angle()) > 10.0f)
            firstTurn = hinge.angle();
    }
    ASSERT_TRUE(hinge.isConnected());
    // The ball's weight on the +x end turns the plank that end down: negative about +z.
    EXPECT_LT(firstTurn, -10.0f);
}

TEST_F(SoftBodyFixture, SkinOfADiscEmojiFollowsItsBodyEveryFrame) {
    solver.gravity = {};
    solver.updateParameters();
    auto disc = std::make_shared<SoftBodyBlueprint>();
    disc->restPositions = discLayout(0.5f, 0.05f, 2).positions;
    disc->particleRadius = 0.05f;
    SoftBodyActor& actor = addActor({2, 3, 0}, disc);
    SkinnedMeshRenderer& skin = actor.gameObject().addComponent<SkinnedMeshRenderer>();
    skin.sharedMesh = Mesh::builtin("disc");
    actor.gameObject().addComponent<SoftBodySkin>();
    for (int s : actor.solverIndices())
        solver.velocities()[static_cast<size_t>(s)] = Float4(1, 0, 0, 0);
    step(10); // 0.2 s at 1 unit/s
    const std::vector<Vec3> world = skin.worldVertices();
    ASSERT_EQ(world.size(), static_cast<size_t>(skin.sharedMesh->vertexCount()));
    for (size_t v = 0; v < world.size(); ++v) {
        // The body slides from x = 2 to 2.2 without turning or changing shape, so each vertex
        // should be its rest position plus the same shift.
        const Vec3 expected = Vec3{2.2f, 3, 0} + skin.sharedMesh->vertices()[v];
        EXPECT_NEAR((world[v] - expected).length(), 0.0f, 0.01f) << "vertex " << v;
    }
}

// Spins a disc emoji half a turn about the view axis and reports, for the vertex that ends up on top,
// how far its picture coordinates are from those of the vertex that was on top at rest.
struct SpinResult {
    float topUvDistance;
    float faceAngle;
};

// A free function shared by two tests, so it works on the fixture passed in. The share given as
// faceUpright decides how far the picture resists the body's turn.
SpinResult spinHalfATurn(SoftBodyFixture& f, float faceUpright) {
    f.solver.gravity = {};
    f.solver.updateParameters();
    auto disc = std::make_shared<SoftBodyBlueprint>();
    disc->restPositions = discLayout(0.5f, 0.05f, 2).positions;
    disc->particleRadius = 0.05f;
    SoftBodyActor& actor = f.addActor({0, 0, 0}, disc);
    SkinnedMeshRenderer& skin = actor.gameObject().addComponent<SkinnedMeshRenderer>();
    skin.sharedMesh = Mesh::builtin("disc");
    // Copied before the skin component is added, because holding the face upright changes the
    // picture coordinates that the mesh gives later. Reading them afterwards would compare the new
    // values with themselves.
    const std::vector<Vec2> restUv = skin.sharedMesh->uv();
    const std::vector<Vec3> restVertices = skin.sharedMesh->vertices();
    actor.gameObject().addComponent<SoftBodySkin>().faceUpright = faceUpright;
    size_t topAtRest = 0;
    for (size_t v = 0; v < restVertices.size(); ++v)
        if (restVertices[v].y > restVertices[topAtRest].y)
            topAtRest = v;
    const float w = 3.14159265f; // rad/s: half a turn in one second
    for (int i = 0; i < 50; ++i) {
        // Velocities are set anew before every frame, since the direction of travel turns along
        // with the body: a particle at (0.5, 0) must move along +y, and one at (0, 0.5) along -x.
        // Taking positions relative to the centre makes the disc spin on the spot. 50 frames of
        // 0.02 s make the one second that half a turn needs.
        Vec3 c = actor.bodyCenter();
        for (int s : actor.solverIndices()) {
            Vec3 p = f.solver.positions()[static_cast<size_t>(s)].xyz() - c;
            f.solver.velocities()[static_cast<size_t>(s)] = Float4(-w * p.y, w * p.x, 0, 0);
        }
        f.step(1);
    }
    const std::vector<Vec3> world = skin.worldVertices();
    // After half a turn this is a different vertex, one that began near the bottom. Its picture
    // coordinates match those of the old top only if the face was turned back against the body.
    size_t topNow = 0;
    for (size_t v = 0; v < world.size(); ++v)
        if (world[v].y > world[topNow].y)
            topNow = v;
    const Vec2 d = skin.sharedMesh->uv()[topNow] - restUv[topAtRest];
    return {d.length(), actor.getComponent<SoftBodySkin>()->faceAngle()};
}

TEST_F(SoftBodyFixture, AnUprightFaceKeepsItsTopUpWhileTheBodyRolls) {
    SpinResult r = spinHalfATurn(*this, 0.8f);
    EXPECT_LT(r.topUvDistance, 0.15f); // the top of the picture is still (nearly) on top
    EXPECT_LT(std::fabs(r.faceAngle), 20.0f);
}

TEST_F(SoftBodyFixture, AFaceWithNoUprightShareTurnsWithTheBody) {
    // The same spin with a share of 0 is the counter-check: it shows that the small distance in
    // the test above comes from the upright share and not from a disc that failed to turn.
    SpinResult r = spinHalfATurn(*this, 0.0f);
    EXPECT_GT(r.topUvDistance, 0.5f); // the bottom of the picture is on top now
}

} // namespace
} // namespace jf
