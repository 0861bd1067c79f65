#pragma once

// A small level for the element tests: a root, a zero-gravity solver and stand-in emojis with real
// (tiny) soft bodies, so contacts can be routed through the emojis' own collision handling without
// the full course simulation. Each frame is one fixed step (0.02 s).

#include "actors/ActorComponents.h"
#include "actors/EmojiEnemy.h"
#include "actors/EmojiPlayer.h"
#include "effects/EffectsComponents.h"
#include "level_elements/DiamondCollidable.h"
#include "level_elements/LevelElementComponents.h"
#include "level_elements/MovingPlatformComponents.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/path/PathComponent.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/Material.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/softbody/SoftBodyActor.h"
#include "platform/softbody/SoftBodyBlueprint.h"
#include "platform/softbody/SoftBodyCollider.h"
#include "platform/softbody/SoftBodyComponents.h"
#include "platform/softbody/SoftBodySolver.h"
#include "platform/tween/TweenRegistration.h"
#include "platform/tween/Tweens.h"
#include "support/TestSupport.h"
#include "utils/UtilsComponents.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace jf::elements_test {

// An emoji whose reactions are counted. It keeps the real shape recording, contact handling, death
// and respawn of Emoji, but skips what needs a full level: the player's arrow, flag, confetti and
// steering (so a queued impulse stays readable).
template <class Base> class Recording : public Base {
public:
    int finishes = 0;
    int diamonds = 0;
    int checkpointsSet = 0;
    int respawns = 0;

    void awake() override {}
    void fixedUpdate() override {}
    void finish() override {
        ++finishes;
        Emoji::finish();
    }
    void collectDiamond(Collidable&) override { ++diamonds; }

protected:
    void setCheckpoint(Collidable& checkpoint) override {
        ++checkpointsSet;
        Emoji::setCheckpoint(checkpoint);
    }
    void respawn(float duration) override {
        ++respawns;
        Emoji::respawn(duration);
    }
};
using TestPlayer = Recording<EmojiPlayer>;
using TestEnemy = Recording<EmojiEnemy>;

inline void registerElementTestComponents() {
    registerRenderComponents();
    registerTweenComponents();
    registerPathComponents();
    registerPhysicsComponents();
    registerSoftBodyComponents();
    registerUtilsComponents();
    registerEffectsComponents();
    registerActorComponents();
    registerMovingPlatformComponents();
    registerLevelElementComponents();
}

class ElementHarness : public ::testing::Test {
protected:
    static constexpr float STEP = 0.02f;

    Engine engine{EngineConfig{test::assetsDir(), "."}}; // the game's own prefabs and sounds
    GameObject* level = nullptr;
    GameObject* solver = nullptr;

    ElementHarness() {
        registerElementTestComponents();
        tween::init({.recycleTweens = false, .safeMode = true, .logLevel = TweenLogLevel::ErrorsOnly});
        level = &engine.createObject("Level");
        solver = &engine.createObject("Solver", &level->transform());
        auto& s = solver->addComponent<SoftBodySolver>();
        s.gravity = Vec3();
        s.updateParameters();
    }

    // A stand-in emoji at `position`, far from every element unless a test puts it near one. Its body
    // is loaded and its shape recorded after the next frame.
    template <class E> E& addEmoji(const std::string& name, Vec3 position) {
        GameObject& g = engine.createObject(name, &solver->transform());
        g.setActive(false);
        g.transform().setPosition(position);
        auto& skin = g.addComponent<SkinnedMeshRenderer>();
        skin.sharedMaterial = std::make_shared<Material>(Color::white());
        auto& actor = g.addComponent<SoftBodyActor>();
        actor.setBlueprint(std::make_shared<const SoftBodyBlueprint>(
            SoftBodyBlueprint::fromJson(nlohmann::json{{"shape", "ball"}, {"radius", 0.3}, {"count", 8}}, "stand-in")));
        E& emoji = g.addComponent<E>();
        g.setActive(true);
        return emoji;
    }
    TestPlayer& addPlayer(Vec3 position = {-20, 0, 0}) { return addEmoji<TestPlayer>("Player", position); }
    TestEnemy& addEnemy(Vec3 position = {20, 0, 0}) { return addEmoji<TestEnemy>("Enemy", position); }

    // A level object with a box and a soft-body collider, ready for collidables.
    GameObject& addElement(const std::string& name, Vec3 position = {}) {
        GameObject& g = engine.createObject(name, &level->transform());
        g.transform().setPosition(position);
        g.addComponent<BoxCollider>();
        g.addComponent<SoftBodyCollider>();
        return g;
    }

    // A contact between the emoji and the element, as the solver's routing delivers it.
    static void touch(Emoji& emoji, GameObject& element) {
        emoji.onParticleCollision(*element.getComponent<SoftBodyCollider>());
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i)
            engine.frame(STEP);
    }
    void seconds(float s) { frames(static_cast<int>(std::lround(s / STEP))); }
};

} // namespace jf::elements_test
