/*
 * Loads the emoji templates from the real assets and checks that they are wired up and behave like
 * jelly. Each test gets a fresh engine with one solver object, and spawn places instances beneath
 * it. The checks read components directly or advance the engine in frames of 0.02 s, since
 * deformation and squashing only show once the simulation has run. The squash test compares the
 * body's proportions over time through aspect.
 */
#include "actors/ActorHarness.h"
#include "actors/OverheadArrow.h"
#include "platform/render/Material.h"
#include "platform/render/SkinnedMeshRenderer.h"
#include "platform/render/Texture.h"
#include "platform/softbody/SoftBodySkin.h"

#include <algorithm>

namespace jf::actors_test {
namespace {

// The game's own emoji templates (assets/Prefabs/Emojis), each dropped into a solver of its own.
struct EmojiTemplatesTest : ::testing::Test {
    // Declared before the engine so that it is destroyed after it: the engine is given this
    // directory's path.
    test::TempDir data;
    std::unique_ptr<Engine> engine;
    // Not owned here; it refers to an object created by the engine and is set again for each test.
    GameObject* solverObject = nullptr;

    void SetUp() override {
        registerActorTestComponents();
        engine = std::make_unique<Engine>(EngineConfig{test::assetsDir(), data.path()});
        tween::init({.recycleTweens = false, .safeMode = true, .logLevel = TweenLogLevel::ErrorsOnly});
        solverObject = &engine->createObject("Solver");
        solverObject->addComponent<SoftBodySolver>();
    }
    GameObject& spawn(const std::string& path, Vec3 at = {}) {
        auto tmpl = Resources::load(path);
        // Throwing ends the test with the path in the message, instead of dereferencing a null
        // template.
        if (!tmpl)
            throw std::runtime_error("missing " + path);
        return instantiate(*tmpl, at, Quat(), &solverObject->transform());
    }
    // Height over width of the body's particle cloud.
    static float aspect(const SoftBodyActor& a) {
        // The bounds start inverted, so the first particle replaces both ends of each axis. A
        // cloud 1 wide and 0.8 high gives 0.8.
        float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
        for (int s : a.solverIndices()) {
            const Vec3 p = a.particlePosition(s);
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
        }
        return (y1 - y0) / (x1 - x0);
    }
};

TEST_F(EmojiTemplatesTest, EveryEmojiIsAJellyWithAFaceOnADeformingSkin) {
    struct Case {
        const char* path;
        bool player;
    };
    for (Case c : {Case{"Prefabs/Emojis/PlayerEmoji", true}, Case{"Prefabs/Emojis/GrumpyEmoji", false},
                   Case{"Prefabs/Emojis/CoolEmoji", false}}) {
        GameObject& e = spawn(c.path);
        const SoftBodyActor* actor = e.getComponent<SoftBodyActor>();
        // The fatal checks guard the pointers that later lines dereference; the others let the
        // loop go on and report further problems.
        ASSERT_NE(actor, nullptr) << c.path;
        EXPECT_TRUE(actor->isLoaded()) << c.path;
        EXPECT_GE(actor->particleCount(), 150) << c.path;
        ASSERT_NE(e.getComponent<SoftBodySkin>(), nullptr) << c.path;
        SkinnedMeshRenderer* skin = e.getComponent<SkinnedMeshRenderer>();
        ASSERT_NE(skin, nullptr) << c.path;
        ASSERT_NE(skin->material(), nullptr) << c.path;
        EXPECT_NE(skin->material()->mainTexture(), nullptr) << c.path << ": no face";
        EXPECT_EQ(skin->material()->color(), Color::white()) << c.path << ": the flash ends at white";
        // Together these two checks demand exactly one of the two emoji components on each
        // template.
        EXPECT_EQ(e.getComponent<EmojiPlayer>() != nullptr, c.player) << c.path;
        EXPECT_EQ(e.getComponent<EmojiEnemy>() != nullptr, !c.player) << c.path;
        engine->frame(0.02f);
        EXPECT_TRUE(skin->hasDeformation()) << c.path;
        destroy(e);
        engine->frame(0.02f);
    }
}

TEST_F(EmojiTemplatesTest, ThePlayersArrowFlagAndConfettiTemplatesAreComplete) {
    GameObject& e = spawn("Prefabs/Emojis/PlayerEmoji");
    EmojiPlayer& p = *e.getComponent<EmojiPlayer>();
    ASSERT_NE(p.getOverheadArrow(), nullptr);
    // The link must lead to this very instance, not to the template it was copied from.
    EXPECT_EQ(p.getOverheadArrow()->followed.get(), &e);
    EXPECT_TRUE(p.confettiPrefab);
    EXPECT_TRUE(p.checkpointFlagPrefab);
    EXPECT_NO_THROW(p.getOverheadArrow()->fadeOutAndDestroy(0.0f));
    EXPECT_NO_THROW(instantiate(*p.confettiPrefab.tmpl));
    EXPECT_NO_THROW(instantiate(*p.checkpointFlagPrefab.tmpl));
}

// Dropped from a metre onto a floor, the player's jelly squashes visibly and springs back.
TEST_F(EmojiTemplatesTest, ThePlayersJellySquashesOnLandingAndRecovers) {
    GameObject& floorObject = engine->createObject("Floor");
    // The box is 0.5 high and centred at -0.25, which puts its top face at y = 0.
    floorObject.transform().setPosition({0, -0.25f, 0});
    floorObject.addComponent<BoxCollider>().size = {10, 0.5f, 2};
    floorObject.addComponent<SoftBodyCollider>();
    GameObject& e = spawn("Prefabs/Emojis/PlayerEmoji", {0, 1.5f, 0});
    e.getComponent<EmojiPlayer>()->setEnabled(false); // no steering, no arrow fade
    const SoftBodyActor& a = *e.getComponent<SoftBodyActor>();
    engine->frame(0.02f);
    // Measured after a single frame, while the body is still in the air and not yet squashed by
    // the floor.
    const float atRest = aspect(a);
    float flattest = atRest;
    // One second of frames, sampled at each one because the flattest moment is brief.
    for (int i = 0; i < 50; ++i) {
        engine->frame(0.02f);
        flattest = std::min(flattest, aspect(a));
    }
    for (int i = 0; i < 100; ++i)
        engine->frame(0.02f);
    // Both limits are relative: a starting ratio of 1.0 must drop below 0.8 and end above 0.9.
    EXPECT_LT(flattest, 0.8f * atRest);
    EXPECT_GT(aspect(a), 0.9f * atRest);
}

} // namespace
} // namespace jf::actors_test
