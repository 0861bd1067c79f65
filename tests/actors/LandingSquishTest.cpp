/*
 * Drops the player's jelly onto a floor and checks the squish sounds that the engine's audio
 * capture recorded. Each test builds on the fixture's order: SetUp makes a fresh engine, solver
 * and floor, drop puts the jelly under that solver, and seconds steps the engine while the capture
 * fills. The last test needs no jelly: it checks the speed-to-volume map on a bare component.
 */
#include "actors/LandingSquish.h"

#include "actors/ActorHarness.h"
#include "platform/audio/Audio.h"

namespace jf::actors_test {
namespace {

// The game's player emoji (with its LandingSquish and "Land" cue) dropped onto a floor whose top is
// at y = 0, with nobody steering.
struct LandingSquishTest : ::testing::Test {
    // Declared before the engine so that it is destroyed after it: the engine is given this
    // directory's path.
    test::TempDir data;
    std::unique_ptr<Engine> engine;
    CaptureOutput* played = nullptr;
    GameObject* jelly = nullptr;
    GameObject* solverObject = nullptr;

    void SetUp() override {
        registerActorTestComponents();
        // Assigning alone would construct the new engine while the old one still existed.
        engine.reset(); // one engine at a time: a table case starts afresh
        engine = std::make_unique<Engine>(EngineConfig{test::assetsDir(), data.path()});
        played = &engine->service<Audio>().capture();
        tween::init({.recycleTweens = false, .safeMode = true, .logLevel = TweenLogLevel::ErrorsOnly});
        solverObject = &engine->createObject("Solver");
        solverObject->addComponent<SoftBodySolver>();
        GameObject& floorObject = engine->createObject("Floor");
        // Half of the 0.5 height lies above the centre, which puts the top at -0.25 + 0.25 = 0.
        floorObject.transform().setPosition({0, -0.25f, 0});
        floorObject.addComponent<BoxCollider>().size = {40, 0.5f, 2};
        floorObject.addComponent<SoftBodyCollider>();
    }
    // The jelly's lowest point `height` units above the floor.
    void drop(float height) {
        auto tmpl = Resources::load("Prefabs/Emojis/PlayerEmoji");
        jelly = &instantiate(*tmpl, {0, 0.5f + height, 0}, Quat(), &solverObject->transform());
        jelly->getComponent<EmojiPlayer>()->setEnabled(false);
    }
    void seconds(float s) {
        // Adding 0.5 rounds to the nearest step count, so a quotient just under 125 for 2.5 s
        // still gives 125 frames.
        for (int i = 0; i < static_cast<int>(s / 0.02f + 0.5f); ++i)
            engine->frame(0.02f);
    }
    std::vector<CapturedAudio> squishes() const { return played->effects("Sounds/Squish"); }
};

TEST_F(LandingSquishTest, ALandingSquishesLouderTheFasterTheJellyHits) {
    struct Case {
        float height;
        float loudest = 0.0f;
    };
    // Heights must rise, since the last loop compares each case with the one before; two that both
    // reached full volume would fail it.
    std::vector<Case> cases{{0.5f}, {1.5f}, {3.0f}, {6.0f}};
    for (Case& c : cases) {
        SetUp();
        drop(c.height);
        seconds(2.5f);
        const auto s = squishes();
        ASSERT_FALSE(s.empty()) << "a drop of " << c.height << " made no squish";
        c.loudest = s.front().volume;
        for (size_t i = 1; i < s.size(); ++i) {
            EXPECT_LT(s[i].volume, c.loudest) << "a rebounce is quieter than the landing";
            EXPECT_GE(s[i].time - s[i - 1].time, 0.2 - 1e-6) << "squishes within the cool-down";
        }
    }
    for (size_t i = 1; i < cases.size(); ++i)
        EXPECT_GT(cases[i].loudest, cases[i - 1].loudest) << "drop of " << cases[i].height;
}

TEST_F(LandingSquishTest, ARestingOrRollingJellyMakesNoFurtherSquish) {
    drop(1.0f);
    seconds(2.0f);
    ASSERT_FALSE(squishes().empty());
    // Drops the landing's own squishes, so whatever is captured from here on comes from the
    // resting jelly.
    played->clear();
    seconds(4.0f);
    EXPECT_TRUE(squishes().empty()) << squishes().size() << " squishes while resting";

    // Sliding along the floor at 4 units/s is no landing either.
    SoftBodyActor& body = *jelly->getComponent<SoftBodyActor>();
    SoftBodySolver& solver = *solverObject->getComponent<SoftBodySolver>();
    // The speed is set again before each step so that friction can't wear it down; 25 steps of
    // 0.02 s cover about 2 units, well inside the 40-wide floor.
    for (int k = 0; k < 25; ++k) {
        for (int s : body.solverIndices())
            solver.velocities()[static_cast<size_t>(s)].x = 4.0f;
        engine->frame(0.02f);
    }
    EXPECT_TRUE(squishes().empty()) << squishes().size() << " squishes while sliding";
}

TEST_F(LandingSquishTest, TheMapFromSpeedToVolumeStartsQuietAtTheThresholdAndIsFullFromTheLoudSpeed) {
    LandingSquish squish;
    squish.minSpeed = 2.0f;
    squish.loudSpeed = 6.0f;
    squish.quietVolume = 0.2f;
    EXPECT_FLOAT_EQ(squish.volumeFor(1.99f), 0.0f);
    EXPECT_FLOAT_EQ(squish.volumeFor(2.0f), 0.2f);
    // Halfway from 2 to 6, so halfway from 0.2 to 1: 0.2 + 0.5 * 0.8 = 0.6.
    EXPECT_FLOAT_EQ(squish.volumeFor(4.0f), 0.6f);
    EXPECT_FLOAT_EQ(squish.volumeFor(6.0f), 1.0f);
    EXPECT_FLOAT_EQ(squish.volumeFor(60.0f), 1.0f);
}

} // namespace
} // namespace jf::actors_test
