/*
 * Plays the Game scene from first launch through start, restart, finish, advance and reset, and
 * checks the level on show, the stored level number and the events sent to analytics and the
 * social service. Tests usually store a level number after start() and before openGame(), then
 * press buttons or send console lines and run frames until the transition has swapped the level. A
 * number without a level leads to level 4 throughout. The fixture fails a test that leaves an
 * unexpected error in the log, so a test that provokes one clears the log itself.
 */
#include "flow/FlowHarness.h"

using namespace jf;
using namespace jf::flow;

namespace {

using P = Progression;

class GameFlowTest : public ::testing::Test {
protected:
    FlowHarness h;
    LogCapture log;

    void TearDown() override { EXPECT_EQ(unexpectedErrors(log), std::vector<std::string>{}); }

    // From the start screen of the level on show to its complete screen.
    void playToTheFinish() {
        h.pressFirstButton(); // start
        // The player needs a few frames to start up before `finish` is accepted.
        h.run(0.1f);
        h.type("finish");
        h.run(0.1f);
    }
    // Call it after playToTheFinish(), with the complete screen on show. Half a second is enough
    // for the transition to reach full cover and load the next level.
    void advance() {
        h.pressFirstButton(); // the complete screen's only button: advance
        h.run(0.5f);
    }
};

TEST_F(GameFlowTest, TheFirstRunLoadsLevelOneAndStoresIt) {
    h.openGame();
    EXPECT_EQ(h.levelName(), "Fixture level 1");
    EXPECT_EQ(h.startScreenText(), "Level 1");
    EXPECT_EQ(PlayerPrefs::getInt("LevelIndex"), 1);
    EXPECT_EQ(h.progression(), (std::vector<P>{{"Start", "1"}}));
    EXPECT_EQ(h.appEvents(), (std::vector<std::pair<std::string, int>>{{"LevelStarted", 1}}));
}

// The fixtures end at level 5, so 7 has no level and 4 is loaded in its place. The start screen,
// the stored number and both event streams must agree on 4; a Start for 7 would count a level
// nobody saw.
TEST_F(GameFlowTest, AStoredNumberWithoutALevelLoadsLevelFourNamesItStoresItAndReportsOneStart) {
    h.start();
    PlayerPrefs::setInt("LevelIndex", 7);
    h.openGame();
    EXPECT_EQ(h.levelName(), "Fixture level 4");
    EXPECT_EQ(h.startScreenText(), "Level 4");
    EXPECT_EQ(PlayerPrefs::getInt("LevelIndex"), 4);
    EXPECT_EQ(h.progression(), (std::vector<P>{{"Start", "4"}}));
    EXPECT_EQ(h.appEvents(), (std::vector<std::pair<std::string, int>>{{"LevelStarted", 4}}));
}

// Level 5 is followed by 6, which does not exist, so the same fallback to 4 applies when
// advancing.
TEST_F(GameFlowTest, AdvancingFromTheLastLevelLeadsToLevelFour) {
    h.start();
    PlayerPrefs::setInt("LevelIndex", 5);
    h.openGame();
    ASSERT_EQ(h.levelName(), "Fixture level 5");
    playToTheFinish();
    advance();
    EXPECT_EQ(h.levelName(), "Fixture level 4");
    EXPECT_EQ(PlayerPrefs::getInt("LevelIndex"), 4);
    EXPECT_EQ(h.progression(), (std::vector<P>{{"Start", "5"}, {"Complete", "5"}, {"Start", "4"}}));
}

TEST_F(GameFlowTest, CompletingLevelThreeAndAdvancingReportsItsCompletionThenAStartOfFour) {
    h.start();
    PlayerPrefs::setInt("LevelIndex", 3);
    h.openGame();
    playToTheFinish();
    EXPECT_EQ(h.gm().getUi()->gameObject().name(), "GameCompleteScreen");
    advance();
    EXPECT_EQ(h.levelName(), "Fixture level 4");
    EXPECT_EQ(h.startScreenText(), "Level 4");
    // The completion is sent when the level is left, not when the player finishes, so it comes
    // directly before the next Start.
    EXPECT_EQ(h.progression(), (std::vector<P>{{"Start", "3"}, {"Complete", "3"}, {"Start", "4"}}));
    EXPECT_EQ(h.appEvents(), (std::vector<std::pair<std::string, int>>{
                                 {"LevelStarted", 3}, {"LevelComplete", 3}, {"LevelStarted", 4}}));
}

TEST_F(GameFlowTest, RestartReportsAFailureAndReloadsTheSameLevel) {
    h.start();
    PlayerPrefs::setInt("LevelIndex", 2);
    h.openGame();
    Level* first = h.gm().level();
    h.pressFirstButton(); // start
    h.run(0.1f);
    h.pressFirstButton(); // restart, the gameplay screen's first button
    h.run(0.5f);
    EXPECT_EQ(log.count("restartLevel"), 1);
    EXPECT_EQ(h.levelName(), "Fixture level 2");
    // The name is the same before and after, so only the object's identity shows that the level
    // was loaded again.
    EXPECT_NE(h.gm().level(), first);
    EXPECT_EQ(h.startScreenText(), "Level 2");
    EXPECT_EQ(h.progression(), (std::vector<P>{{"Start", "2"}, {"Fail", "2"}, {"Start", "2"}}));
}

TEST_F(GameFlowTest, ASecondClickOnStartOrRestartDoesNothing) {
    h.openGame();
    UIManager* startScreen = h.gm().getUi();
    h.pressFirstButton(startScreen);
    // No frame has run since the press, so the old screen's pointer is still good for a second
    // one.
    UIManager* gameplay = h.gm().getUi();
    h.pressFirstButton(startScreen); // the old screen is still there, fading out
    EXPECT_EQ(h.gm().getUi(), gameplay);

    // Both presses arrive before a frame runs. The second must be dropped, or the log and the
    // reports would show two failures for one restart.
    h.pressFirstButton(gameplay);
    h.pressFirstButton(gameplay);
    h.run(0.5f);
    EXPECT_EQ(log.count("restartLevel"), 1);
    EXPECT_EQ(h.progression(), (std::vector<P>{{"Start", "1"}, {"Fail", "1"}, {"Start", "1"}}));
}

TEST_F(GameFlowTest, TheStartButtonReleasesTheFrozenEmojis) {
    h.openGame();
    std::vector<Emoji*> emojis = h.gm().level()->emojis();
    ASSERT_EQ(emojis.size(), 2u); // the player is one of them
    for (Emoji* e : emojis)
        EXPECT_FALSE(e->enabled());
    // The emojis must be enabled by the press itself: no frame runs before they are checked.
    h.pressFirstButton();
    for (Emoji* e : emojis)
        EXPECT_TRUE(e->enabled());
    EXPECT_EQ(h.gm().getUi()->gameObject().name(), "GameplayScreen");
}

// Console commands change the level at once and report the level left as failed.
struct CommandCase {
    const char* name;
    int startLevel;
    const char* line;
    const char* levelAfter;
    std::vector<P> reports; // after the first start
};

class ConsoleCommandTest : public GameFlowTest, public ::testing::WithParamInterface<CommandCase> {};

// Sends one line on the start screen and compares what it added. An empty report list in the row
// also means that the level object must be the same one as before, not a reload under the same
// name.
TEST_P(ConsoleCommandTest, ChangesTheLevelAsTheCommandTableSays) {
    const CommandCase& c = GetParam();
    h.start();
    PlayerPrefs::setInt("LevelIndex", c.startLevel);
    h.openGame();
    Level* before = h.gm().level();
    h.type(c.line);
    h.run(0.1f);
    EXPECT_EQ(h.levelName(), c.levelAfter);
    std::vector<P> reports = h.progression();
    ASSERT_FALSE(reports.empty());
    // Drops the Start sent when the game opened. The assertion above is needed because erasing
    // from an empty vector is undefined.
    reports.erase(reports.begin());
    EXPECT_EQ(reports, c.reports);
    if (c.reports.empty()) {
        EXPECT_EQ(h.gm().level(), before);
    }
}

// `prev` on level 1 asks for 0 and `load level 10` for 10; neither exists, so both give level 4.
// Words after `next` are ignored: "next 5" on level 2 goes to 3. A double space puts an empty word
// between `load` and `level`, so the line does not match.
INSTANTIATE_TEST_SUITE_P(
    Console, ConsoleCommandTest,
    ::testing::Values(
        CommandCase{"PrevOnLevelOneLoadsFour", 1, "prev", "Fixture level 4", {{"Fail", "1"}, {"Start", "4"}}},
        CommandCase{"NextWithExtraWords", 2, "next 5", "Fixture level 3", {{"Fail", "2"}, {"Start", "3"}}},
        CommandCase{"LoadLevelTenOnTwo", 2, "load level 10", "Fixture level 4", {{"Fail", "2"}, {"Start", "4"}}},
        CommandCase{"LoadLevelThree", 1, "load level 3", "Fixture level 3", {{"Fail", "1"}, {"Start", "3"}}},
        CommandCase{"LoadLevelX", 2, "load level x", "Fixture level 2", {}},
        CommandCase{"DoubleSpace", 2, "load  level 3", "Fixture level 2", {}},
        CommandCase{"UpperCase", 2, "NEXT", "Fixture level 2", {}}),
    [](const ::testing::TestParamInfo<CommandCase>& p) { return std::string(p.param.name); });

TEST_F(GameFlowTest, FinishOnTheConsoleShowsTheCompleteScreen) {
    h.openGame();
    // finishCalls exists only on the fixture's player, hence the cast; a null result would mean
    // the level holds another kind of player.
    auto* player = dynamic_cast<FixturePlayer*>(h.gm().level()->player());
    ASSERT_NE(player, nullptr);
    h.pressFirstButton(); // start: finish acts only in play
    h.run(0.1f);
    h.type("finish");
    EXPECT_EQ(player->finishCalls, 1);
    EXPECT_EQ(h.gm().getUi()->gameObject().name(), "GameCompleteScreen");
}

TEST_F(GameFlowTest, TheCompleteScreenAdvancesOnlyOnceWhateverIsClicked) {
    h.openGame();
    playToTheFinish();
    UIManager* complete = h.gm().getUi();
    // Calls the handlers directly, three in a row without a frame. The first one wins: a second
    // advance would lead to level 3, and the reset to level 1.
    complete->handleAdvanceLevelClick();
    complete->handleAdvanceLevelClick();
    complete->handleResetGameClick();
    h.run(0.5f);
    EXPECT_EQ(h.levelName(), "Fixture level 2");
    EXPECT_EQ(h.progression(), (std::vector<P>{{"Start", "1"}, {"Complete", "1"}, {"Start", "2"}}));
}

TEST_F(GameFlowTest, ResetCountsTheLevelOnShowAsCompletedAndGoesBackToLevelOne) {
    h.start();
    PlayerPrefs::setInt("LevelIndex", 3);
    h.openGame();
    // Called on the manager from the start screen. Level 3 was never played, yet it is reported as
    // completed and not as failed.
    h.gm().handleResetGame();
    h.run(0.5f);
    EXPECT_EQ(h.levelName(), "Fixture level 1");
    EXPECT_EQ(PlayerPrefs::getInt("LevelIndex"), 1);
    EXPECT_EQ(h.progression(), (std::vector<P>{{"Start", "3"}, {"Complete", "3"}, {"Start", "1"}}));
}

TEST_F(GameFlowTest, TheLevelAppearsAtFullCoverAndTheTransitionRemovesItself) {
    h.start();
    // Opens the scene without openGame(), which would run half a second at once and miss the
    // covering phase. The checks fall at 0.2, 0.3 and 0.85 seconds: no level yet, level present
    // under the cover, cover gone.
    h.engine->loadSceneNow("Game");
    h.run(0.2f);
    EXPECT_EQ(h.gm().level(), nullptr); // still covering
    h.run(0.1f);
    ASSERT_NE(h.gm().level(), nullptr);
    EXPECT_NE(h.engine->activeScene().findRoot("GameTransition"), nullptr);
    h.run(0.55f);
    EXPECT_EQ(h.engine->activeScene().findRoot("GameTransition"), nullptr);
}

TEST_F(GameFlowTest, LoadingALevelWhileOneIsLoadedIsRefused) {
    h.openGame();
    Level* loaded = h.gm().level();
    // The console's load command unloads first; the start-up's loader must not run twice.
    h.gm().start();
    h.run(0.5f);
    bool refused = false;
    for (const std::string& e : log.texts(LogLevel::Error))
        refused = refused || e.find("Attempting to load a level while one is already loaded") != std::string::npos;
    EXPECT_TRUE(refused);
    EXPECT_EQ(h.gm().level(), loaded);
    // The refusal is an error on purpose. Without clearing it, TearDown would fail the test.
    log.clear();
}

// Stands outside the fixture because it expects errors that the fixture's TearDown would reject.
// Level 7 leads to the fallback, and the error has to name the fallback's resource, since that is
// the load that finally failed.
TEST(GameFlowMendTest, AMissingFallbackLevelIsNamedInAnErrorAndTheGameStaysWhereItIs) {
    FlowHarness h(test::fixturesDir() / "flow" / "WithoutFallback" / "Levels");
    h.start();
    PlayerPrefs::setInt("LevelIndex", 7);
    LogCapture log;
    h.openGame();
    EXPECT_EQ(h.gm().level(), nullptr);
    bool named = false;
    for (const std::string& e : log.texts(LogLevel::Error))
        named = named || e.find("\"Levels/4/Level\"") != std::string::npos;
    EXPECT_TRUE(named);
    EXPECT_TRUE(h.progression().empty());
    // The level error screen offers the one level there is.
    UIManager* screen = h.gm().getUi();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->gameObject().name(), "LevelErrorScreen");
    Button* skip = TransformUtils::find<Button>(&screen->transform(), "SkipButton");
    Button* back = TransformUtils::find<Button>(&screen->transform(), "BackButton");
    ASSERT_TRUE(skip && back);
    // With level 1 the only one in the folder there is nothing to skip to, so the button is hidden
    // and the other one names the level it opens.
    EXPECT_FALSE(skip->gameObject().activeInHierarchy());
    EXPECT_EQ(TransformUtils::find<Text>(&back->transform(), "Label")->text(), "PLAY LEVEL 1");
    back->press();
    h.run(0.5f);
    EXPECT_EQ(h.levelName(), "Fixture level 1");
    h.type("load level 7"); // a console load that cannot be done changes nothing
    EXPECT_EQ(h.gm().getUi()->gameObject().name(), "GameStartScreen");
    EXPECT_EQ(h.levelName(), "Fixture level 1");
}

// The first text is not JSON at all; the second is well-formed but holds a string where a number
// is read. Both must count as no stored number.
TEST(GameFlowPrefsTest, ADamagedPreferencesFileOrANonNumberStartsAtLevelOne) {
    for (const char* prefs : {"{ damaged", R"({"LevelIndex": {"type": "string", "value": "seven"}})"}) {
        FlowHarness h;
        // Written before start(), because the engine is given the data folder when it is made. The
        // log capture also begins before that, to catch a complaint made while starting.
        test::writeFile(h.data / "prefs.json", prefs);
        LogCapture log;
        h.start();
        h.openGame();
        EXPECT_EQ(h.levelName(), "Fixture level 1") << prefs;
        EXPECT_EQ(PlayerPrefs::getInt("LevelIndex"), 1) << prefs;
        // Passes when at least one error or warning was logged; either level will do, but silence
        // will not.
        EXPECT_FALSE(log.texts(LogLevel::Error).empty() && log.texts(LogLevel::Warning).empty()) << prefs;
    }
}

} // namespace
