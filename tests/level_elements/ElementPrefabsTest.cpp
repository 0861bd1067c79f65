/*
 * Places element prefabs from the asset folder in a real engine and checks what they look like and
 * do on their own, with no emoji present. The constructor registers the component types and starts
 * the tweens before any prefab is loaded. A test then places a prefab, usually steps some frames
 * so its start logic can run, and reads the result from the log, material colours, active flags or
 * child components.
 */
#include "level_elements/ButtonCheckpoint.h"
#include "level_elements/ElementHarness.h"
#include "level_elements/FinishCheckpoint.h"
#include "level_elements/ParticleGlass.h"
#include "platform/content/Resources.h"
#include "platform/core/Log.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/MeshRenderer.h"
#include "support/TestSupport.h"

#include <filesystem>
#include <string>
#include <vector>

namespace jf::elements_test {
namespace {

class ElementPrefabsTest : public ::testing::Test {
protected:
    // Declared before the engine because members are initialised in order: the engine's config
    // reads this path. In reverse, the engine is destroyed before the directory object.
    test::TempDir data;
    Engine engine{EngineConfig{test::assetsDir(), data.path()}};

    ElementPrefabsTest() {
        registerElementTestComponents();
        tween::init({.recycleTweens = false, .safeMode = true, .logLevel = TweenLogLevel::ErrorsOnly});
    }
    GameObject& place(const std::string& path) {
        auto tmpl = Resources::load(path);
        // A GoogleTest ASSERT needs a function that returns void, so a missing template is
        // reported by throwing instead.
        if (!tmpl)
            throw std::runtime_error("no template " + path);
        // Every call makes a new Level, and nothing here removes the old one, so elements placed
        // earlier in a test keep running beside the new one.
        GameObject& level = engine.createObject("Level");
        return instantiate(*tmpl, &level.transform());
    }
    void seconds(float s) {
        // The cast drops any fraction of a frame. The durations used here come out whole: 2.0 s is
        // 100 frames, 0.7 s is 35 and 0.1 s is 5.
        for (int i = 0; i < static_cast<int>(s / 0.02f); ++i)
            engine.frame(0.02f);
    }
    static Color colorOf(const GameObject& g, const std::string& child) {
        const Transform* t = g.transform().find(child);
        if (!t)
            throw std::runtime_error("no child " + child);
        return t->gameObject().getComponent<MeshRenderer>()->sharedMaterial->color();
    }
    // A plain channel sum, enough to rank two colours of one prefab but not a perceptual
    // luminance.
    static float brightness(Color c) { return c.r + c.g + c.b; }
};

TEST_F(ElementPrefabsTest, EveryElementPrefabLoadsAndRunsForTwoSecondsWithoutErrors) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(test::assetsDir() / "Prefabs" / "Elements"))
        if (entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    // Without this lower bound an empty or wrongly located folder would let the loop below pass
    // without checking anything.
    ASSERT_GE(names.size(), 20u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        LogCapture log;
        ASSERT_NO_THROW(place("Prefabs/Elements/" + name));
        seconds(2.0f);
        EXPECT_EQ(log.errorCount(), 0) << (log.texts(LogLevel::Error).empty() ? "" : log.texts(LogLevel::Error)[0]);
    }
}

TEST_F(ElementPrefabsTest, PlatformsHaveALighterTopEdgeAndSpikesAreSaturatedRed) {
    for (const char* name : {"Platform", "PlatformLong", "Checkpoint", "TurningPlatform", "MovingPlatform"}) {
        SCOPED_TRACE(name);
        GameObject& p = place(std::string("Prefabs/Elements/") + name);
        EXPECT_GT(brightness(colorOf(p, "Top")), brightness(colorOf(p, "Body")));
    }
    const Color spike = place("Prefabs/Elements/Spike").getComponent<MeshRenderer>()->sharedMaterial->color();
    EXPECT_GT(spike.r, 0.85f);
    EXPECT_LT(spike.g, 0.2f);
    EXPECT_LT(spike.b, 0.3f);
}

TEST_F(ElementPrefabsTest, TheButtonPrefabHidesItsBridgeUntilPressed) {
    GameObject& b = place("Prefabs/Elements/ButtonWithBridge");
    GameObject& bridge = b.transform().find("Bridge")->gameObject();
    auto* button = b.transform().find("Button")->gameObject().getComponent<ButtonCheckpoint>();
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->dependants.size(), 1u);
    // Compared by address, so the reference stored in the prefab has to resolve to the Bridge of
    // this very instance.
    EXPECT_EQ(button->dependants[0].get(), &bridge);
    seconds(0.7f);
    EXPECT_FALSE(bridge.activeSelf());
}

TEST_F(ElementPrefabsTest, TheFinishHidesItsGlassUntilAnEmojiArrives) {
    GameObject& f = place("Prefabs/Elements/Finish");
    seconds(0.1f);
    auto* finish = f.getComponent<FinishCheckpoint>();
    ASSERT_NE(finish, nullptr);
    EXPECT_EQ(finish->getGlasses().size(), 3u);
    for (const auto& g : finish->getGlasses())
        EXPECT_FALSE(g.get()->gameObject().activeSelf());
}

TEST_F(ElementPrefabsTest, TheObstacleBorderWallsItsThreeMarkersOnBothSides) {
    GameObject& o = place("Prefabs/Elements/ObstacleBorder");
    seconds(0.1f);
    const Transform& walls = *o.transform().find("Walls");
    int boxes = 0, lines = 0;
    for (const Transform* c : walls.children()) {
        // The comparison adds 0 or 1, and a child carrying both components counts in both totals.
        boxes += c->gameObject().getComponent<BoxCollider>() != nullptr;
        lines += c->gameObject().getComponent<LineRenderer>() != nullptr;
    }
    // Three markers plus the two extensions: four segments per side.
    EXPECT_EQ(boxes, 8);
    EXPECT_EQ(lines, 8);
}

} // namespace
} // namespace jf::elements_test
