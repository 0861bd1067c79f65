/*
 * Drives the developer console by three routes: key events through the engine's input queue,
 * submit() on a console with a listener of the test's own, and events handed straight to the game
 * manager by command(). The key tests cover focus, clearing of the line and display of the reply.
 * The stage tests bring the game to a known point with bringTo(), send one line and compare the
 * level, stage and progression reports with those from before. The last tests use level folders
 * with missing or broken levels to show that a failed load leaves the game where it was.
 */
#include "dev_tools/DebugConsole.h"
#include "dev_tools/DevToolsSettings.h"
#include "flow/FlowHarness.h"
#include "platform/ui/InputField.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

using namespace jf;
using namespace jf::flow;

namespace {

using Stage = GameManager::Stage;
using P = Progression;

// Down and up go into separate frames, so the engine sees the key held for one frame and released
// before the next press. No Text event is sent, so this types nothing into a field.
void pressKey(Engine& engine, const char* key) {
    engine.input().push({InputEvent::Kind::KeyDown, 0, {}, key});
    engine.frame(1.0f / 60);
    engine.input().push({InputEvent::Kind::KeyUp, 0, {}, key});
    engine.frame(1.0f / 60);
}

// Runs one console line on the game manager and returns its reply.
std::string command(FlowHarness& h, const std::string& line) {
    // The game manager writes its answer into the event, so the event has to outlive the call and
    // is read afterwards.
    DebugConsoleEvent e(line);
    h.gm().handleDebugConsoleEvent(e);
    return e.replyText();
}

// Returns the reports added after the first `seen` ones. With Start 2, Fail 2, Start 3 and seen =
// 1 it gives Fail 2, Start 3. The min keeps the iterator in range: a count past the end gives an
// empty list.
std::vector<P> reportsSince(const FlowHarness& h, size_t seen) {
    std::vector<P> all = h.progression();
    return {all.begin() + static_cast<std::ptrdiff_t>(std::min(seen, all.size())), all.end()};
}

TEST(DevConsoleTest, WithTheDevFlagTheConsoleDrivesTheGameManagerAndClearsItsLine) {
    FlowHarness h;
    Engine& engine = h.start();
    // The setting lives in the engine that start() makes, and has to be on before the Game scene
    // opens. The next test leaves it alone and finds no console.
    engine.service<DevToolsSettings>().consoleEnabled = true;
    h.openGame();
    GameObject* root = engine.activeScene().findRoot("DebugConsole");
    ASSERT_NE(root, nullptr);
    auto* field = root->getComponentInChildren<InputField>();
    ASSERT_NE(field, nullptr);

    pressKey(engine, "escape");
    EXPECT_TRUE(field->isFocused());
    field->setText("next");
    pressKey(engine, "return");
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(h.levelName(), "Fixture level 2");
    // The fresh run opened level 1, so `next` reports that level as failed before it starts level
    // 2. Only the two frames of the key press have run since, so the change does not wait for a
    // transition.
    EXPECT_EQ(h.progression(), (std::vector<Progression>{{"Start", "1"}, {"Fail", "1"}, {"Start", "2"}}));
    ASSERT_NE(field->placeholder.get(), nullptr);
    EXPECT_EQ(field->placeholder->text(), "level 2") << "the answer stands where the line was typed";
}

TEST(DevConsoleTest, WithoutTheDevFlagThereIsNoConsole) {
    FlowHarness h;
    h.openGame();
    EXPECT_EQ(h.engine->activeScene().findRoot("DebugConsole"), nullptr);
}

TEST(DevConsoleTest, ALineWithoutAListenerIsLoggedAndCleared) {
    FlowHarness h;
    Engine& engine = h.start();
    // The prefab is instantiated without opening the Game scene, so no game manager is there to
    // listen.
    GameObject& object = instantiate(*Resources::load("Prefabs/UI/DebugConsole"));
    engine.frame(1.0f / 60);
    ASSERT_NE(object.getComponentInChildren<DebugConsole>(), nullptr);
    auto* field = object.getComponentInChildren<InputField>();
    field->setText("hello there");
    LogCapture log;
    pressKey(engine, "return");
    EXPECT_TRUE(log.contains("Console line without a listener: hello there"));
    EXPECT_EQ(field->text(), "");
}

// The console prefab on its own, with a listener of the test's choosing.
class ConsoleKeys : public ::testing::Test {
protected:
    void SetUp() override {
        h.start();
        GameObject& object = instantiate(*Resources::load("Prefabs/UI/DebugConsole"));
        engine().frame(1.0f / 60);
        console = object.getComponentInChildren<DebugConsole>();
        field = object.getComponentInChildren<InputField>();
        ASSERT_NE(console, nullptr);
        // Keeps only the first word of a line, which is enough to tell which line arrived.
        console->eventListener = [this](DebugConsoleEvent& e) { lines.push_back(e.words().front()); };
    }
    Engine& engine() { return *h.engine; }
    // Sends the key and its text in the same frame, as typing does. The key's name doubles as the
    // text, so this suits single characters such as "v"; "escape" would be typed out as a word.
    void typeKey(const char* key) {
        engine().input().push({InputEvent::Kind::KeyDown, 0, {}, key});
        engine().input().push({InputEvent::Kind::Text, 0, {}, key});
        engine().frame(1.0f / 60);
        engine().input().push({InputEvent::Kind::KeyUp, 0, {}, key});
        engine().frame(1.0f / 60);
    }

    FlowHarness h;
    DebugConsole* console = nullptr;
    InputField* field = nullptr;
    std::vector<std::string> lines;
};

// Follows the toggle through three presses. While the field has the focus it also holds the
// keyboard, and letting go must release both. The third press shows that the console can be opened
// again after that.
TEST_F(ConsoleKeys, EscapeFocusesTheConsoleAndEscapeAgainLetsItGo) {
    const Input& input = engine().input();
    pressKey(engine(), "escape");
    EXPECT_TRUE(field->isFocused());
    EXPECT_TRUE(input.keyboardTakenBy(field));
    typeKey("v");
    EXPECT_EQ(field->text(), "v");
    pressKey(engine(), "escape");
    EXPECT_FALSE(field->isFocused());
    EXPECT_FALSE(input.keyboardTaken()) << "shortcuts work again";
    pressKey(engine(), "escape");
    EXPECT_TRUE(field->isFocused());
}

TEST_F(ConsoleKeys, ReturnTypedIntoAnotherFieldIsNoConsoleCommand) {
    GameObject& other = instantiate(*Resources::load("Prefabs/UI/DebugConsole"));
    engine().frame(1.0f / 60);
    auto* otherField = other.getComponentInChildren<InputField>();
    field->setText("mine");
    // Return now belongs to the second console's field. The first console must neither send its
    // waiting line nor clear it.
    otherField->activateInputField();
    pressKey(engine(), "return");
    EXPECT_TRUE(lines.empty());
    EXPECT_EQ(field->text(), "mine");

    // The same line goes through once its own field has the focus, so the silence above was due to
    // the focus and not to a dead listener.
    field->activateInputField();
    pressKey(engine(), "return");
    EXPECT_EQ(lines, (std::vector<std::string>{"mine"}));
}

TEST_F(ConsoleKeys, AnErrorInACommandIsShownAndTheConsoleGoesOn) {
    // Taken before the first command, because a reply overwrites the placeholder.
    const std::string hint = field->placeholder->text();
    ASSERT_FALSE(hint.empty());
    // submit() has to catch what the listener throws and turn it into the reply: "error: " and the
    // exception's text. The log line puts the typed command in front of that reply.
    console->eventListener = [](DebugConsoleEvent&) { throw std::runtime_error("bad things"); };
    LogCapture log;
    console->submit("finish");
    EXPECT_EQ(console->lastReply(), "error: bad things");
    EXPECT_EQ(field->placeholder->text(), "error: bad things");
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(log.contains("Console: finish: error: bad things"));
    engine().frame(1.0f / 60);

    // This listener leaves the reply empty. The placeholder must then return to the hint, not keep
    // the earlier error or go blank.
    console->eventListener = [](DebugConsoleEvent&) {};
    console->submit("quiet");
    EXPECT_EQ(console->lastReply(), "");
    EXPECT_EQ(field->placeholder->text(), hint) << "the hint comes back";
}

// The game at level 2, brought to one stage of its flow.
class ConsoleStages : public ::testing::Test {
protected:
    LogCapture log;
    FlowHarness h;

    // Applies to all tests on this fixture: an error outside the list that unexpectedErrors() lets
    // pass fails the test, even if its own checks hold.
    void TearDown() override { EXPECT_EQ(unexpectedErrors(log), std::vector<std::string>{}); }

    // Null when no level is loaded or when its player is not the fixture's type, the one that
    // counts finish() calls.
    FixturePlayer* player() const {
        Level* level = h.gm().level();
        return level ? dynamic_cast<FixturePlayer*>(level->player()) : nullptr;
    }
    // Level 2 has a neighbour on both sides, so `next` and `prev` lead to 3 and 1 without the
    // fallback. The steps build on each other: Complete is reached through Play. NoLevel and
    // LevelError have no steps here, so asking for them fails the closing check.
    void bringTo(Stage stage) {
        h.start();
        PlayerPrefs::setInt("LevelIndex", 2);
        h.openGame();
        if (stage == Stage::Play || stage == Stage::Complete) {
            h.pressFirstButton();
            // Without these frames the player has not started up and `finish` is answered with
            // "not ready".
            h.run(0.1f);
        }
        if (stage == Stage::Complete) {
            command(h, "finish");
            h.run(0.1f);
        }
        // No frame runs after the restart, so the transition has only begun and the old level is
        // still loaded.
        if (stage == Stage::Transition)
            h.gm().restartLevel();
        ASSERT_EQ(h.gm().stage(), stage);
    }
};

// One command sent in one stage, and what it must leave behind. A row with a null level name and
// no reports describes a command that kept the level, though `finish` in play still moves the
// stage on.
struct StageCase {
    Stage stage;
    const char* line;
    const char* levelAfter; // nullptr: the same level object stays
    Stage stageAfter;
    std::vector<P> reports; // sent by the command
    const char* reply;      // a part of it
};

// Names the stage for the generated test names. There is no default case, so a compiler can warn
// when a new stage is not listed; "?" covers a value outside the list.
std::string stageName(Stage s) {
    switch (s) {
    case Stage::NoLevel:
        return "NoLevel";
    case Stage::StartScreen:
        return "StartScreen";
    case Stage::Play:
        return "Play";
    case Stage::Complete:
        return "Complete";
    case Stage::Transition:
        return "Transition";
    case Stage::LevelError:
        return "LevelError";
    }
    return "?";
}

class ConsoleCommandInEveryStage : public ConsoleStages, public ::testing::WithParamInterface<StageCase> {};

// The checks follow the command without a frame in between, so the level, stage and reports must
// be right at once.
TEST_P(ConsoleCommandInEveryStage, WorksOrChangesNothing) {
    const StageCase& c = GetParam();
    bringTo(c.stage);
    Level* before = h.gm().level();
    // Counted after bringTo(), so the reports of getting to the stage are left out of the
    // comparison.
    const size_t seen = h.progression().size();
    const std::string reply = command(h, c.line);
    EXPECT_NE(reply.find(c.reply), std::string::npos) << reply;
    EXPECT_EQ(h.gm().stage(), c.stageAfter);
    if (c.levelAfter)
        EXPECT_EQ(h.levelName(), c.levelAfter);
    else
        EXPECT_EQ(h.gm().level(), before);
    EXPECT_EQ(reportsSince(h, seen), c.reports);
}

const Stage START = Stage::StartScreen, PLAY = Stage::Play, COMPLETE = Stage::Complete, COVER = Stage::Transition;
const char* const L1 = "Fixture level 1";
const char* const L3 = "Fixture level 3";

// Covers four stages with four commands each. A level change lands on the new level's start screen
// even when it was sent during play. During a transition all four are refused, because a level
// change is already pending.
INSTANTIATE_TEST_SUITE_P(
    Console, ConsoleCommandInEveryStage,
    ::testing::Values(StageCase{START, "load level 3", L3, START, {{"Fail", "2"}, {"Start", "3"}}, "level 3"},
                      StageCase{START, "next", L3, START, {{"Fail", "2"}, {"Start", "3"}}, "level 3"},
                      StageCase{START, "prev", L1, START, {{"Fail", "2"}, {"Start", "1"}}, "level 1"},
                      StageCase{START, "finish", nullptr, START, {}, "press play first"},
                      StageCase{PLAY, "load level 3", L3, START, {{"Fail", "2"}, {"Start", "3"}}, "level 3"},
                      StageCase{PLAY, "next", L3, START, {{"Fail", "2"}, {"Start", "3"}}, "level 3"},
                      StageCase{PLAY, "prev", L1, START, {{"Fail", "2"}, {"Start", "1"}}, "level 1"},
                      StageCase{PLAY, "finish", nullptr, COMPLETE, {}, "finished level 2"},
                      // The level on the complete screen was won: leaving it is no failure.
                      StageCase{COMPLETE, "load level 3", L3, START, {{"Complete", "2"}, {"Start", "3"}}, "level 3"},
                      StageCase{COMPLETE, "next", L3, START, {{"Complete", "2"}, {"Start", "3"}}, "level 3"},
                      StageCase{COMPLETE, "prev", L1, START, {{"Complete", "2"}, {"Start", "1"}}, "level 1"},
                      StageCase{COMPLETE, "finish", nullptr, COMPLETE, {}, "already finished"},
                      StageCase{COVER, "load level 3", nullptr, COVER, {}, "under way"},
                      StageCase{COVER, "next", nullptr, COVER, {}, "under way"},
                      StageCase{COVER, "prev", nullptr, COVER, {}, "under way"},
                      StageCase{COVER, "finish", nullptr, COVER, {}, "under way"}),
    [](const ::testing::TestParamInfo<StageCase>& p) {
        // Builds the test name from letters, digits and one underscore, since spaces are not
        // allowed in it: "load level 3" on the start screen becomes StartScreen_loadlevel3. The
        // cast matters because isalnum is undefined for negative values.
        std::string name = stageName(p.param.stage) + "_";
        for (const char* ch = p.param.line; *ch; ++ch)
            if (std::isalnum(static_cast<unsigned char>(*ch)))
                name += *ch;
        return name;
    });

TEST_F(ConsoleStages, AFinishRefusedOnTheStartScreenLeavesTheLevelToBeFinishedInPlay) {
    bringTo(Stage::StartScreen);
    command(h, "finish");
    ASSERT_NE(player(), nullptr);
    EXPECT_EQ(player()->finishCalls, 0);
    EXPECT_FALSE(player()->isFinished());
    EXPECT_EQ(h.gm().getUi()->gameObject().name(), "GameStartScreen");

    h.pressFirstButton();
    // Play began this frame: the player has not started up yet.
    EXPECT_NE(command(h, "finish").find("not ready"), std::string::npos);
    h.run(0.1f);
    EXPECT_EQ(command(h, "finish"), "finished level 2");
    // Still one call: the two refused commands never reached the player.
    EXPECT_EQ(player()->finishCalls, 1);
    EXPECT_EQ(h.gm().getUi()->gameObject().name(), "GameCompleteScreen");
}

TEST_F(ConsoleStages, ACommandRefusedDuringATransitionLeavesTheTransitionsLevelChange) {
    bringTo(Stage::Transition);
    command(h, "load level 3");
    // Half a second takes the restart past its level change. Had the refused command replaced that
    // change, level 3 would be loaded now.
    h.run(0.5f);
    EXPECT_EQ(h.levelName(), "Fixture level 2");
    EXPECT_EQ(h.gm().stage(), Stage::StartScreen);
    EXPECT_EQ(h.progression(), (std::vector<P>{{"Start", "2"}, {"Fail", "2"}, {"Start", "2"}}));
}

// The lines are sent one after another to the same game, so a side effect of one would also show
// in the checks after the next.
TEST_F(ConsoleStages, BadLinesAreAnsweredAndChangeNothing) {
    bringTo(Stage::StartScreen);
    Level* before = h.gm().level();
    const size_t seen = h.progression().size();
    struct Case {
        const char* line;
        const char* reply;
    };
    // 99999999999 is all digits but exceeds a 32-bit int, whose largest value is 2147483647, and
    // is refused like a word. "load level" has no argument, while its form with a trailing space
    // has an empty one, hence the different answers. Commands are case-sensitive.
    const Case cases[] = {
        {"load level x", "'x' is not a level number"},
        {"load level 99999999999", "'99999999999' is not a level number"},
        {"load level", "needs a level number"},
        {"load level ", "'' is not a level number"},
        {"NEXT", "unknown command"},
        {"", "unknown command"},
        {"load", "unknown command"},
    };
    for (const Case& c : cases) {
        const std::string reply = command(h, c.line);
        EXPECT_NE(reply.find(c.reply), std::string::npos) << "'" << c.line << "': " << reply;
        EXPECT_EQ(h.gm().level(), before) << c.line;
        EXPECT_EQ(h.gm().stage(), Stage::StartScreen) << c.line;
        EXPECT_EQ(h.gm().levelIndex(), 2) << c.line;
    }
    EXPECT_EQ(reportsSince(h, seen), std::vector<P>{});
}

TEST(DevConsoleMendTest, ALevelThatIsMissingWithoutAFallbackChangesNothing) {
    FlowHarness h(test::fixturesDir() / "flow" / "WithoutFallback" / "Levels");
    h.start();
    h.openGame();
    Level* before = h.gm().level();
    ASSERT_NE(before, nullptr);
    // None of the levels 9, 2 and 0 exists in this folder, so all three lines fall back to level
    // 4. That one is missing as well, which is why the reply names 4 and not the number asked for.
    for (const char* line : {"load level 9", "next", "prev"}) {
        const std::string reply = command(h, line);
        EXPECT_NE(reply.find("level 4 failed to load: Level resource \"Levels/4/Level\" is missing"), std::string::npos)
            << line << ": " << reply;
        EXPECT_NE(reply.find("still at level 1"), std::string::npos) << line << ": " << reply;
        EXPECT_EQ(h.gm().level(), before) << line;
        EXPECT_EQ(h.gm().levelIndex(), 1) << line;
        EXPECT_EQ(h.gm().stage(), Stage::StartScreen) << line;
    }
    // No Fail for level 1: a load that does not succeed must not report the level on show as left.
    EXPECT_EQ(h.progression(), (std::vector<P>{{"Start", "1"}}));
}

TEST(DevConsoleMendTest, WithNoLevelLoadedOnlyALoadOfALevelThereIsActs) {
    FlowHarness h(test::fixturesDir() / "flow" / "WithoutFallback" / "Levels");
    h.start();
    PlayerPrefs::setInt("LevelIndex", 7);
    LogCapture log;
    h.openGame();
    // Level 7 and the fallback are missing: the start shows the level error screen.
    ASSERT_EQ(h.gm().stage(), Stage::LevelError);
    // Remembered rather than spelled out: what matters is that the failed `next` leaves the number
    // alone.
    const int index = h.gm().levelIndex();
    EXPECT_EQ(command(h, "finish"), "a level could not be loaded; choose a way on first");
    EXPECT_NE(command(h, "next").find("level 4 failed to load"), std::string::npos);
    EXPECT_EQ(h.gm().levelIndex(), index);
    EXPECT_EQ(h.gm().stage(), Stage::LevelError);
    // A level that exists can be loaded straight from the error screen, without pressing one of
    // its buttons.
    EXPECT_EQ(command(h, "load level 1"), "level 1");
    EXPECT_EQ(h.levelName(), "Fixture level 1");
    EXPECT_EQ(h.gm().stage(), Stage::StartScreen);
    EXPECT_EQ(h.progression(), (std::vector<P>{{"Start", "1"}})) << "no level was there to fail";
}

TEST(DevConsoleMendTest, ALevelThatFailsToLoadLeavesThePlayerAtTheLevelOnShow) {
    test::TempDir levels;
    const std::filesystem::path fixtures = test::fixturesDir() / "flow" / "Levels";
    for (const char* n : {"1", "2", "4"}) {
        std::ifstream in(fixtures / n / "Level.json");
        std::stringstream text;
        text << in.rdbuf();
        test::writeFile(levels.path() / n / "Level.json", text.str());
    }
    // The file exists and parses but has no Level component. That makes level 3 a failed load
    // instead of a missing level, so the fallback to level 4, which is present here, does not step
    // in.
    test::writeFile(levels.path() / "3" / "Level.json", R"({"name": "Broken level", "components": []})");
    FlowHarness h(levels.path());
    h.start();
    PlayerPrefs::setInt("LevelIndex", 2);
    LogCapture log;
    h.openGame();
    ASSERT_EQ(h.levelName(), "Fixture level 2");

    Level* before = h.gm().level();
    const std::string reply = command(h, "next");
    EXPECT_NE(reply.find("level 3 failed to load"), std::string::npos) << reply;
    EXPECT_NE(reply.find("still at level 2"), std::string::npos) << reply;
    EXPECT_EQ(h.gm().level(), before) << "the level on show is the same object";
    h.run(0.1f);
    EXPECT_EQ(h.levelName(), "Fixture level 2");
    EXPECT_EQ(h.gm().levelIndex(), 2);
    EXPECT_EQ(h.gm().stage(), Stage::StartScreen);
    EXPECT_EQ(h.startScreenText(), "Level 2");
    // The stored number must stay at 2 as well, or the next launch would begin with the level that
    // cannot be loaded.
    EXPECT_EQ(PlayerPrefs::getInt("LevelIndex"), 2);
    h.pressFirstButton();
    h.run(0.1f);
    EXPECT_EQ(command(h, "finish"), "finished level 2") << "the level left plays on as before";
}

} // namespace
