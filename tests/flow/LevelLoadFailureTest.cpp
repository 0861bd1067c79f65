/*
 * Checks what the player and the console get when a level cannot be loaded: at start-up, on
 * advancing from a finished level, on a console command, and when there is no other level to go
 * to. A fixture first builds a folder of levels with one broken in a chosen way, then a
 * FlowHarness that runs the game on that folder. The tests press buttons, let game time pass with
 * h.run, and then compare the screen, the level, the stored LevelIndex and the progression
 * reports. The helpers look up the current screen on each call, because a change of level replaces
 * it.
 */
#include "flow/FlowHarness.h"

using namespace jf;
using namespace jf::flow;

namespace {

using P = Progression;

class LevelLoadFailureTest : public ::testing::Test {
protected:
    explicit LevelLoadFailureTest(const std::string& broken = "UnknownKey") : levels(broken), h(levels.dir.path()) {}

    // The order of these members matters: the harness is given the folder that `levels` has made,
    // so `levels` must be built first and destroyed last.
    MixedLevels levels;
    FlowHarness h;
    LogCapture log;

    GameManager& openAt(int level) {
        h.start();
        // Written after the start and before the scene opens, because the game picks its level
        // from the stored number as the scene opens.
        PlayerPrefs::setInt("LevelIndex", level);
        return h.openGame();
    }
    // These lookups answer with a word in brackets when something is missing, so a failed
    // comparison prints what was found instead of ending in a null pointer.
    std::string screenName() const {
        UIManager* ui = h.gm().getUi();
        return ui ? ui->gameObject().name() : "(none)";
    }
    std::string screenText(const char* name) const {
        UIManager* ui = h.gm().getUi();
        Text* t = ui ? TransformUtils::find<Text>(&ui->transform(), name) : nullptr;
        return t ? t->text() : "(none)";
    }
    // The label of the error screen's button, or "(hidden)".
    std::string button(const char* name) const {
        UIManager* ui = h.gm().getUi();
        Button* b = ui ? TransformUtils::find<Button>(&ui->transform(), name) : nullptr;
        if (!b)
            return "(none)";
        if (!b->gameObject().activeInHierarchy())
            return "(hidden)";
        // Searched below the button itself, since both buttons of the screen have a child called
        // "Label".
        Text* label = TransformUtils::find<Text>(&b->transform(), "Label");
        return label ? label->text() : "(no label)";
    }
    // Pass `screen` to press a button on a screen the test has kept, even when it may no longer be
    // the current one. A failed assertion leaves only this helper, and the calling test goes on.
    void press(const char* name, UIManager* screen = nullptr) const {
        UIManager* ui = screen ? screen : h.gm().getUi();
        ASSERT_NE(ui, nullptr);
        Button* b = TransformUtils::find<Button>(&ui->transform(), name);
        ASSERT_NE(b, nullptr) << name;
        b->press();
    }
    bool errorNames(const std::string& words) const {
        for (const std::string& e : log.texts(LogLevel::Error))
            if (e.find(words) != std::string::npos)
                return true;
        return false;
    }
    // Looks for the root object of the broken level, which would still be in the scene if a failed
    // load did not clear up after itself.
    bool brokenLevelInScene() const {
        for (GameObject* root : h.engine->activeScene().rootObjects())
            if (root->name() == "Broken level 3")
                return true;
        return false;
    }
};

// Each way a level can be broken, met at start-up: the start shows the error screen with a way on.
struct BrokenCase {
    // Used twice: it tells MixedLevels how to break the level, and it names the test, so it can
    // hold no spaces.
    const char* name;
    const char* error; // in the logged reason
};

class BrokenLevelTest : public LevelLoadFailureTest, public ::testing::WithParamInterface<BrokenCase> {
protected:
    // The parameter can be read this early because gtest sets it before it builds the fixture.
    BrokenLevelTest() : LevelLoadFailureTest(GetParam().name) {}
};

TEST_P(BrokenLevelTest, AtStartUpShowsTheErrorScreenKeepsTheStoredNumberAndSkipsOnToTheNextLevel) {
    openAt(3);
    EXPECT_EQ(h.gm().level(), nullptr);
    EXPECT_EQ(screenName(), "LevelErrorScreen");
    EXPECT_EQ(screenText("Title"), "Level 3\ncould not be loaded");
    EXPECT_TRUE(errorNames("Level 3 could not be loaded: ")) << GetParam().error;
    EXPECT_TRUE(errorNames(GetParam().error)) << GetParam().error;
    EXPECT_FALSE(brokenLevelInScene());
    EXPECT_EQ(PlayerPrefs::getInt("LevelIndex"), 3);
    // A level that never loaded is not reported as started, so the first report is the Start of
    // level 4 further down.
    EXPECT_TRUE(h.progression().empty());
    EXPECT_EQ(button("SkipButton"), "PLAY LEVEL 4");
    EXPECT_EQ(button("BackButton"), "PLAY LEVEL 2");

    press("SkipButton");
    h.run(0.5f);
    EXPECT_EQ(h.levelName(), "Fixture level 4");
    EXPECT_EQ(h.startScreenText(), "Level 4");
    EXPECT_EQ(PlayerPrefs::getInt("LevelIndex"), 4);
    EXPECT_EQ(h.progression(), (std::vector<P>{{"Start", "4"}}));
}

// The first two cases fail while the file is read and give a JSON path in it; the other three are
// found in what was read and name the missing part.
INSTANTIATE_TEST_SUITE_P(
    Levels, BrokenLevelTest,
    ::testing::Values(BrokenCase{"UnknownKey", "Levels/3/Level.json: /children/0/children/1/colour: unknown key"},
                      BrokenCase{"InvalidJson", "Levels/3/Level.json: /: invalid JSON"},
                      BrokenCase{"NoLevelComponent", "Levels/3/Level has no Level component on its root"},
                      BrokenCase{"NoPlayer", "has no EmojiPlayer within two levels of its root"},
                      BrokenCase{"PlayerWithoutSolver", "the player's parent has no EmojiSolver"}),
    [](const ::testing::TestParamInfo<BrokenCase>& p) { return std::string(p.param.name); });

// Advancing from a finished level into a broken one: the finished level stays until the player
// chooses, and is reported as completed when it is left.
struct ChoiceCase {
    const char* name;
    const char* button;
    const char* levelAfter;
    // The reports expected after the first one, which is the Start of level 2 in both cases.
    std::vector<P> reports;
};

class AdvanceIntoBrokenLevelTest : public LevelLoadFailureTest, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(AdvanceIntoBrokenLevelTest, KeepsTheFinishedLevelAndLeavesItForTheChosenOne) {
    const ChoiceCase& c = GetParam();
    openAt(2);
    Level* finished = h.gm().level();
    h.pressFirstButton(); // start
    h.run(0.1f);
    h.type("finish");
    h.run(0.1f);
    h.pressFirstButton(); // advance
    h.run(0.5f);
    EXPECT_EQ(h.gm().level(), finished);
    EXPECT_EQ(screenName(), "LevelErrorScreen");
    EXPECT_EQ(button("SkipButton"), "PLAY LEVEL 4");
    EXPECT_EQ(button("BackButton"), "BACK TO LEVEL 2");
    // Neither the stored number nor the reports move on yet: with no choice made, level 2 is not
    // reported as completed.
    EXPECT_EQ(PlayerPrefs::getInt("LevelIndex"), 2);
    EXPECT_EQ(h.progression(), (std::vector<P>{{"Start", "2"}}));

    press(c.button);
    h.run(0.5f);
    EXPECT_EQ(h.levelName(), c.levelAfter);
    // Going back gives a level of the same name, so only the pointer shows that level 2 was loaded
    // afresh.
    EXPECT_NE(h.gm().level(), finished);
    EXPECT_EQ(screenName(), "GameStartScreen");
    std::vector<P> reports = h.progression();
    reports.erase(reports.begin());
    EXPECT_EQ(reports, c.reports);
}

INSTANTIATE_TEST_SUITE_P(
    Choices, AdvanceIntoBrokenLevelTest,
    ::testing::Values(ChoiceCase{"Skip", "SkipButton", "Fixture level 4", {{"Complete", "2"}, {"Start", "4"}}},
                      ChoiceCase{"Back", "BackButton", "Fixture level 2", {{"Complete", "2"}, {"Start", "2"}}}),
    [](const ::testing::TestParamInfo<ChoiceCase>& p) { return std::string(p.param.name); });

// The console is a developer's tool: a load it cannot do is answered and changes nothing, the
// level in play goes on (the error screen is for the player's own ways between levels).
TEST_F(LevelLoadFailureTest, TheConsoleLoadingABrokenLevelKeepsTheLevelInPlayAndSaysWhy) {
    openAt(1);
    Level* playing = h.gm().level();
    h.pressFirstButton(); // start
    h.run(0.1f);
    const std::string before = screenName();
    DebugConsoleEvent e("load level 3");
    // The event is handed over directly rather than typed, so that the reply can be read from it
    // afterwards.
    h.gm().handleDebugConsoleEvent(e);
    h.run(0.1f);
    EXPECT_NE(e.replyText().find("level 3 failed to load"), std::string::npos) << e.replyText();
    EXPECT_EQ(h.gm().level(), playing);
    EXPECT_EQ(screenName(), before);
    EXPECT_EQ(h.gm().stage(), GameManager::Stage::Play);
    // No Fail and no second Start: the attempt leaves no trace in the reports.
    EXPECT_EQ(h.progression(), (std::vector<P>{{"Start", "1"}}));
}

TEST_F(LevelLoadFailureTest, TheErrorScreenActsOnTheFirstClickOnly) {
    openAt(3);
    // Kept, because after the first press getUi() may return another screen while the later clicks
    // are meant for this one.
    UIManager* errorScreen = h.gm().getUi();
    press("SkipButton", errorScreen);
    press("SkipButton", errorScreen);
    press("BackButton", errorScreen);
    h.run(0.5f);
    EXPECT_EQ(h.levelName(), "Fixture level 4");
    EXPECT_EQ(h.progression(), (std::vector<P>{{"Start", "4"}}));
}

TEST_F(LevelLoadFailureTest, TheNextStartAfterAFailedStartShowsTheErrorScreenAgain) {
    openAt(3);
    ASSERT_EQ(screenName(), "LevelErrorScreen");
    // Ends the first run, so the number checked next comes from the file and not from memory.
    h.engine.reset();
    EXPECT_EQ(PrefsStore(h.data / "prefs.json").getInt("LevelIndex"), 3);

    h.start();
    // Not openAt(), which would store the number again and hide a loss of it.
    h.openGame();
    EXPECT_EQ(screenName(), "LevelErrorScreen");
    EXPECT_EQ(screenText("Title"), "Level 3\ncould not be loaded");
}

// Only the fallback level is there, and it is broken: the one button tries it again.
class OnlyBrokenLevelTest : public ::testing::Test {
protected:
    // The empty last argument leaves the folder without any working level.
    MixedLevels levels{"NoPlayer", GameManager::FALLBACK_LEVEL, {}};
    FlowHarness h{levels.dir.path()};
    LogCapture log;
};

TEST_F(OnlyBrokenLevelTest, TheErrorScreenOffersToTryAgainAndShowsItselfAgain) {
    h.openGame();
    UIManager* first = h.gm().getUi();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->gameObject().name(), "LevelErrorScreen");
    Button* back = TransformUtils::find<Button>(&first->transform(), "BackButton");
    ASSERT_NE(back, nullptr);
    // With no other level to offer, the second button is hidden rather than left without a target.
    EXPECT_FALSE(back->gameObject().activeInHierarchy());
    Button* retry = TransformUtils::find<Button>(&first->transform(), "SkipButton");
    ASSERT_NE(retry, nullptr);
    EXPECT_EQ(TransformUtils::find<Text>(&retry->transform(), "Label")->text(), "TRY AGAIN");
    retry->press();
    h.run(0.5f);
    ASSERT_NE(h.gm().getUi(), nullptr);
    // The new screen has the same name, so the pointer is what proves that the retry ran. `first`
    // is only compared here, as its screen may be gone.
    EXPECT_NE(h.gm().getUi(), first);
    EXPECT_EQ(h.gm().getUi()->gameObject().name(), "LevelErrorScreen");
    EXPECT_EQ(h.gm().level(), nullptr);
}

} // namespace
