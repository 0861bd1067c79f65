/*
 * Builds a small playable scene and gives tests direct access to its bodies, solver and input.
 * Constructing the harness registers the component types, starts the engine and makes the camera;
 * load then instantiates a level, and play releases its emojis. The accessors look objects up
 * below the loaded level, so load must come before them. Tests change particle data or queue input
 * and then run frames to see the effect.
 */
#pragma once

// A level of soft-body emojis from the fixture templates (tests/fixtures/actors), with a main camera
// carrying the follow rig, stepped one fixed step (0.02 s) per frame.

#include "actors/ActorComponents.h"
#include "actors/BorderShape.h"
#include "actors/Collidable.h"
#include "actors/Emoji.h"
#include "actors/EmojiEnemy.h"
#include "actors/EmojiPlayer.h"
#include "actors/EmojiSolver.h"
#include "camera/CameraComponents.h"
#include "camera/CameraFollow.h"
#include "camera/CameraFollowYWithinHorizontalBounds.h"
#include "game_flow/GameFlowComponents.h"
#include "game_flow/Level.h"
#include "level_elements/Checkpoint.h"
#include "level_elements/LevelElementComponents.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/content/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderComponents.h"
#include "platform/softbody/SoftBodyActor.h"
#include "platform/softbody/SoftBodyCollider.h"
#include "platform/softbody/SoftBodyComponents.h"
#include "platform/softbody/SoftBodySolver.h"
#include "platform/tween/TweenRegistration.h"
#include "platform/tween/Tweens.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace jf::actors_test {

// Counts every activation, by emoji.
class TouchCounter : public Collidable {
public:
    static void describe(ComponentBuilder<TouchCounter>& b) { b.name("TouchCounter").inherits<Collidable>(); }

    bool activate(Emoji& emoji) override {
        // Repeated touches by the same emoji are kept, so the list's size is the number of
        // activations and its order is the order of touching.
        touchedBy.push_back(&emoji);
        return Collidable::activate(emoji);
    }
    std::vector<Emoji*> touchedBy;
};

// A spike as the level elements build it: kills on every touch.
class FixtureSpike : public Collidable {
public:
    static void describe(ComponentBuilder<FixtureSpike>& b) { b.name("FixtureSpike").inherits<Collidable>(); }

    bool activate(Emoji& emoji) override {
        // The emoji dies before the base class handles the activation, whose result is still what
        // the caller gets.
        emoji.die();
        return Collidable::activate(emoji);
    }
};

inline void registerActorTestComponents() {
    registerTweenComponents();
    registerRenderComponents();
    registerPhysicsComponents();
    registerSoftBodyComponents();
    registerCameraComponents();
    registerActorComponents();
    registerLevelElementComponents(); // Checkpoint, BorderShape
    registerGameFlowComponents();     // Level
    static std::once_flag once;
    // Each harness calls this function, and a test may build several, so the flag limits these two
    // registrations to one per process.
    std::call_once(once, registerTypes<TouchCounter, FixtureSpike>);
}

inline std::filesystem::path actorFixtures() {
    return test::fixturesDir() / "actors";
}

struct ActorHarness {
    static constexpr float STEP = 0.02f;

    // Declared before the engine so that it is destroyed after it: the directory object outlives
    // the engine that was given its path.
    test::TempDir data;
    std::unique_ptr<Engine> engine;
    GameObject* camera = nullptr;
    // Null until load succeeds; play and object dereference it without a test.
    GameObject* level = nullptr;

    ActorHarness() {
        registerActorTestComponents();
        engine = std::make_unique<Engine>(EngineConfig{actorFixtures(), data.path()});
        tween::init({.recycleTweens = false, .safeMode = true, .logLevel = TweenLogLevel::ErrorsOnly});
        camera = &engine->createObject("Main Camera");
        camera->addComponent<Camera>().isMain = true;
        camera->addComponent<CameraFollowYWithinHorizontalBounds>();
    }

    // Creates the level (its emojis frozen) and runs its first frame, in which the solver starts.
    GameObject& load(const std::string& path = "Levels/Course") {
        auto tmpl = Resources::load(path);
        if (!tmpl)
            throw std::runtime_error("no fixture " + path);
        // Stored before the first frame runs, so the accessors already work if that frame throws.
        level = &instantiate(*tmpl);
        frames(1);
        return *level;
    }
    // The start of play: the emojis are released, record their shape in the next frame, gravity returns.
    void play() {
        level->getComponent<Level>()->handlePlayerStarted();
        frames(1);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine->frame(STEP);
    }
    // Adding 0.5 rounds to the nearest frame count, so a quotient just under a whole number loses
    // no frame: 0.3 s gives 15 frames and 2.1 s gives 105.
    void seconds(float s) { frames(static_cast<int>(s / STEP + 0.5f)); }

    // The path is relative to the level's root, as in "Solver/Player". A wrong path throws here
    // rather than giving a null object.
    GameObject& object(const std::string& path) const {
        Transform* t = level->transform().find(path);
        if (!t)
            throw std::runtime_error("no object " + path);
        return t->gameObject();
    }
    // Only the path is checked: the object found must carry the requested component. The same
    // holds for the accessors below.
    EmojiPlayer& player() const { return *object("Solver/Player").getComponent<EmojiPlayer>(); }
    EmojiEnemy& enemy() const { return *object("Solver/Enemy").getComponent<EmojiEnemy>(); }
    SoftBodySolver& solver() const { return *object("Solver").getComponent<SoftBodySolver>(); }
    EmojiSolver& emojiSolver() const { return *object("Solver").getComponent<EmojiSolver>(); }
    // The index has the form that contact expects for its collider argument.
    int colliderIndex(const std::string& path) const {
        return object(path).getComponent<SoftBodyCollider>()->colliderIndex();
    }

    // Gives a mutable actor even for a const emoji, which is how the const helpers below can move
    // a body.
    static SoftBodyActor& actorOf(const Emoji& e) { return *e.getComponent<SoftBodyActor>(); }

    // Mean particle velocity and positions of an emoji's body, read from the solver.
    Vec3 meanVelocity(const Emoji& e) const {
        // The velocity array belongs to the whole solver, and solverIndices picks out this body's
        // entries. Each particle counts equally whatever its mass, and the body must have at least
        // one, since the sum is divided by their number.
        const SoftBodyActor& a = actorOf(e);
        Vec3 sum;
        for (int s : a.solverIndices())
            sum += solver().velocities()[static_cast<size_t>(s)].xyz();
        return sum / static_cast<float>(a.solverIndices().size());
    }
    // Replaces the velocity of each particle, so any spin or wobble in the body's motion is
    // removed as well.
    void setVelocity(const Emoji& e, Vec3 v) const {
        for (int s : actorOf(e).solverIndices())
            solver().velocities()[static_cast<size_t>(s)] = Float4(v, 0.0f);
    }
    std::vector<Vec3> particlePositions(const Emoji& e) const {
        // Positions follow the order of solverIndices, which lets two samples of the same body be
        // compared entry by entry.
        std::vector<Vec3> out;
        for (int s : actorOf(e).solverIndices())
            out.push_back(actorOf(e).particlePosition(s));
        return out;
    }
    // Moves a whole body by `offset` without adding velocity.
    void shift(const Emoji& e, Vec3 offset) const {
        SoftBodyActor& a = actorOf(e);
        // Two numberings meet here: teleportParticle takes the particle's place within the body,
        // k, while particlePosition takes its solver index. The same offset for each particle
        // preserves the body's shape.
        for (int k = 0; k < static_cast<int>(a.solverIndices().size()); ++k)
            a.teleportParticle(k, a.particlePosition(a.solverIndices()[k]) + offset);
    }

    // One contact of the given emoji's first particle against a collider.
    SolverContact contact(const Emoji& e, int collider, float distance, int particle = 0) const {
        SolverContact c;
        // The particle argument counts within the emoji, with 0 as its first, and is translated to
        // a solver index; at throws std::out_of_range when the body has no such particle.
        c.particle = actorOf(e).solverIndices().at(static_cast<size_t>(particle));
        c.collider = collider;
        c.distance = distance;
        return c;
    }

    // Only queues the event. Calls made before the next frame are delivered together, so a test
    // can put a move and a release into one frame.
    void touch(InputEvent::Kind kind, Vec2 position, int finger = 0) {
        InputEvent e;
        e.kind = kind;
        e.fingerId = finger;
        e.position = position;
        engine->input().push(e);
    }
};

} // namespace jf::actors_test
