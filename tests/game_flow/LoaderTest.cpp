/*
 * Boots the real start scene in a rebuilt engine and checks when the game scene opens and which
 * activation, progression and level events are reported around the social network's
 * initialisation. Each test calls boot first, then moves time on with h.run and reads the results
 * from the engine's services. Run times add up from boot, so a delay is measured against the sum
 * of the runs before the check.
 */
#include "flow/FlowHarness.h"

using namespace jf;
using namespace jf::flow;

namespace {

class LoaderTest : public ::testing::Test {
protected:
    FlowHarness h;

    // The real boot scene, with the social network ready `socialDelay` seconds after it asks.
    void boot(float socialDelay) {
        h.engine.reset(); // one engine at a time
        h.engine = std::make_unique<Engine>(EngineConfig{h.assets.path(), h.data.path()});
        installSceneLoader(*h.engine);
        // Set before the scene loads, so that a request made while loading already gets this
        // delay.
        h.engine->service<ServiceSettings>().socialInitDelaySeconds = socialDelay;
        h.engine->loadSceneNow("Boot");
    }
    // A running total since the last boot, which replaces the engine whose log is read here.
    size_t activations() const { return h.engine->service<EventLog>().find("social", "ActivateApp").size(); }
};

TEST_F(LoaderTest, TheGameSceneOpensAPointOneSecondsAfterBootWhetherOrNotTheSdksAreReady) {
    for (float socialDelay : {0.0f, 3.0f}) {
        boot(socialDelay);
        h.run(5.0f / 60); // 0.083 s
        EXPECT_EQ(h.engine->activeScene().name(), "Boot") << socialDelay;
        h.run(2.0f / 60); // 0.117 s: the load happens at the end of the frame that passes 0.1 s
        EXPECT_EQ(h.engine->activeScene().name(), "Game") << socialDelay;
        // With about 0.117 s gone, a delay of 0 is over and one of 3 s is not, yet the scene has
        // changed in both cases.
        EXPECT_EQ(h.engine->service<SocialNetwork>().isInitialized(), socialDelay == 0.0f);
        EXPECT_NE(h.engine->persistentScene().findRoot("Loader"), nullptr);
    }
}

TEST_F(LoaderTest, ALevelStartedBeforeTheSocialNetworkIsReadyGivesOnlyTheProgressionEvent) {
    boot(2.0f);
    h.run(0.6f);
    ASSERT_NE(h.gm().level(), nullptr);
    EXPECT_EQ(h.progression(), (std::vector<Progression>{{"Start", "1"}}));
    EXPECT_TRUE(h.appEvents().empty());
    // 0.6 + 1.6 = 2.2 s, just past the 2 s delay.
    h.run(1.6f);
    EXPECT_EQ(activations(), 1u);       // reported by the initialisation callback
    EXPECT_TRUE(h.appEvents().empty()); // lost, not queued
}

TEST_F(LoaderTest, EachResumeReportsOneActivationAndPausesReportNone) {
    boot(0.0f);
    h.run(0.6f);
    ASSERT_EQ(activations(), 1u);
    h.engine->setApplicationPaused(true);
    EXPECT_EQ(activations(), 1u);
    h.engine->setApplicationPaused(false);
    EXPECT_EQ(activations(), 2u);
    h.engine->setApplicationPaused(true);
    h.engine->setApplicationPaused(false);
    EXPECT_EQ(activations(), 3u);
}

TEST_F(LoaderTest, AResumeBeforeTheSocialNetworkIsReadyAsksAgainAndActivatesOnceReady) {
    boot(1.0f);
    h.run(0.2f);
    h.engine->setApplicationPaused(true);
    h.engine->setApplicationPaused(false);
    EXPECT_EQ(activations(), 0u);
    h.run(1.0f);
    // Both requests wanted an activation when initialisation completes.
    EXPECT_EQ(activations(), 2u);
}

TEST_F(LoaderTest, InTheEditorNoProgressionEventsAreSentButAppEventsAre) {
    boot(0.0f);
    // Set before the first frame runs, so it holds by the time the level starts in the game scene.
    h.engine->service<ServiceSettings>().runningInEditor = true;
    h.run(0.6f);
    ASSERT_NE(h.gm().level(), nullptr);
    EXPECT_TRUE(h.progression().empty());
    EXPECT_EQ(h.appEvents(), (std::vector<std::pair<std::string, int>>{{"LevelStarted", 1}}));
}

} // namespace
