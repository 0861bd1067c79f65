/*
 * Plays the Game scene through a flow harness and checks what a pause holds and what releases it.
 * The tests bring the scene to its start screen or into play on level 1, then act by tapping
 * buttons, pushing key events or moving the app to the background. A pushed key needs frames to
 * run before its effect can be checked. Held time shows in three places: the engine's pause
 * reasons, a counter of fixed steps on the level, and the captured audio output.
 */
#include "dev_tools/DevToolsSettings.h"
#include "flow/FlowHarness.h"
#include "platform/app/Application.h"
#include "platform/audio/Audio.h"
#include "platform/audio/Haptics.h"
#include "ui/GameSettings.h"
#include "ui/PauseMenu.h"
#include "ui/SettingsScreen.h"

using namespace jf;
using namespace jf::flow;

namespace {

InputEvent key(InputEvent::Kind kind, const char* name) {
    InputEvent e;
    e.kind = kind;
    e.key = name;
    return e;
}

// Placed on the level's object to show whether the level moves: equal readings before and after a
// run mean that no fixed step reached it.
class StepCounter : public Component {
public:
    void fixedUpdate() override { ++steps; }
    int steps = 0;
};

class PauseFlowTest : public ::testing::Test {
protected:
    void SetUp() override {
        h.start();
        // Taken after start(), since it is reached through the running engine's Audio service.
        capture = &h.engine->service<Audio>().capture();
    }

    // The Game scene with the level's transition gone (its cover takes every tap until then).
    GameManager& open() {
        GameManager& gm = h.openGame();
        h.run(0.5f);
        return gm;
    }

    // The Game scene in play on level 1: the start button pressed, the gameplay screen on show.
    GameManager& play() {
        GameManager& gm = open();
        h.pressFirstButton();
        h.run(0.1f);
        // Throws instead of asserting: a fatal gtest assertion returns without a value, which a
        // function returning a reference cannot do.
        if (!gm.inPlay())
            throw std::runtime_error("the level did not start");
        // The counter belongs to the level's object, so the pointer is good only while that level
        // lives. After a restart it must not be read.
        steps = &gm.level()->gameObject().addComponent<StepCounter>();
        return gm;
    }

    void tap(const char* objectName, Transform& under) { h.tap(objectName, under); }
    void tapPause(GameManager& gm) { tap("PauseButton", gm.getUi()->transform()); }

    // Keeps the order of the recorded events, so a test can require an exact sequence and thereby
    // rule out extra ones.
    std::vector<CapturedAudio::Kind> audioKinds() const {
        std::vector<CapturedAudio::Kind> out;
        for (const CapturedAudio& a : capture->events())
            out.push_back(a.kind);
        return out;
    }

    // Declared before the harness, so it is built first and destroyed last, and exists for the
    // harness's whole life.
    LogCapture log;
    FlowHarness h;
    CaptureOutput* capture = nullptr;
    // Null until play() has run; tests that stay on the start screen have no counter.
    StepCounter* steps = nullptr;
};

TEST_F(PauseFlowTest, ThePauseButtonStopsTheLevelAndItsSoundsAndResumeGoesOnWhereItStopped) {
    GameManager& gm = play();
    tapPause(gm);
    ASSERT_NE(gm.pauseMenu(), nullptr);
    EXPECT_TRUE(h.engine->pausedFor(PauseReason::Player));
    const int stepsAtPause = steps->steps;
    const double timeAtPause = h.engine->time().time;

    // Drops what was recorded up to the pause, so the list checked after the resume begins here.
    capture->clear();
    Audio::current().play("Sounds/Diamond");
    h.run(1.0f);
    EXPECT_EQ(steps->steps, stepsAtPause);
    // Exact equality is meant: the game clock stands still, it does not merely slow down.
    EXPECT_EQ(h.engine->time().time, timeAtPause);
    EXPECT_TRUE(capture->paused());
    EXPECT_TRUE(capture->effects().empty()); // a sound asked for during the pause is not heard

    // The menu's own buttons work while the game holds: a real tap on resume.
    tap("ResumeButton", gm.pauseMenu()->transform());
    EXPECT_FALSE(h.engine->paused());
    EXPECT_FALSE(capture->paused());
    // One Resume and nothing else: the sound asked for during the pause is dropped, not held back
    // and played late.
    EXPECT_EQ(audioKinds(), (std::vector<CapturedAudio::Kind>{CapturedAudio::Kind::Resume}));
    h.run(0.1f);
    EXPECT_EQ(gm.pauseMenu(), nullptr);
    EXPECT_GT(steps->steps, stepsAtPause);
    Audio::current().play("Sounds/Diamond");
    EXPECT_EQ(capture->effects("Sounds/Diamond").size(), 1u);
    EXPECT_TRUE(unexpectedErrors(log).empty());
}

TEST_F(PauseFlowTest, TheBackKeyPausesPlayAndResumesIt) {
    GameManager& gm = play();
    h.engine->input().push(key(InputEvent::Kind::KeyDown, "escape"));
    h.run(0.05f);
    ASSERT_NE(gm.pauseMenu(), nullptr);
    EXPECT_TRUE(h.engine->paused());
    // The key is released in between, so the second KeyDown is a new press and not a held key.
    h.engine->input().push(key(InputEvent::Kind::KeyUp, "escape"));
    h.run(0.05f);
    h.engine->input().push(key(InputEvent::Kind::KeyDown, "escape"));
    h.run(0.05f);
    EXPECT_EQ(gm.pauseMenu(), nullptr);
    EXPECT_FALSE(h.engine->paused());
}

TEST_F(PauseFlowTest, WithTheDeveloperConsoleOnTheBackKeyIsTheConsoles) {
    h.engine->service<DevToolsSettings>().consoleEnabled = true;
    GameManager& gm = play();
    h.engine->input().push(key(InputEvent::Kind::KeyDown, "escape"));
    h.run(0.05f);
    EXPECT_EQ(gm.pauseMenu(), nullptr);
    // Only the key is withheld from the game; the menu still opens when asked for directly.
    gm.openPauseMenu();
    EXPECT_NE(gm.pauseMenu(), nullptr);
}

TEST_F(PauseFlowTest, NoPauseOnTheStartScreen) {
    GameManager& gm = h.openGame();
    // Tries both ways in, the direct call and the back key; outside play neither may open the
    // menu.
    gm.openPauseMenu();
    h.engine->input().push(key(InputEvent::Kind::KeyDown, "escape"));
    h.run(0.05f);
    EXPECT_EQ(gm.pauseMenu(), nullptr);
    EXPECT_FALSE(h.engine->paused());
}

TEST_F(PauseFlowTest, GoingToTheBackgroundOpensTheMenuAndComingBackLeavesTheGamePausedUntilResume) {
    GameManager& gm = play();
    setAppInBackground(*h.engine, true);
    EXPECT_TRUE(h.engine->pausedFor(PauseReason::Background));
    ASSERT_NE(gm.pauseMenu(), nullptr);
    const int stepsAtPause = steps->steps;
    h.run(0.5f);
    setAppInBackground(*h.engine, false);
    h.run(0.5f);
    // Back in front: the menu waits for the player, the level and the sounds still hold.
    EXPECT_EQ(steps->steps, stepsAtPause);
    EXPECT_FALSE(h.engine->pausedFor(PauseReason::Background));
    // The background reason is gone but the engine is still paused, so the pause now rests on
    // another reason, which resume() lifts.
    EXPECT_TRUE(h.engine->paused());
    EXPECT_TRUE(capture->paused());
    gm.pauseMenu()->resume();
    EXPECT_FALSE(capture->paused());
    h.run(0.1f);
    EXPECT_GT(steps->steps, stepsAtPause);
}

TEST_F(PauseFlowTest, TheBackgroundHoldsTheStartScreenWithoutAMenu) {
    GameManager& gm = h.openGame();
    setAppInBackground(*h.engine, true);
    EXPECT_EQ(gm.pauseMenu(), nullptr);
    EXPECT_TRUE(h.engine->paused());
    EXPECT_TRUE(capture->paused());
    // With no menu opened, nothing else holds the game, so coming back releases it at once.
    setAppInBackground(*h.engine, false);
    EXPECT_FALSE(h.engine->paused());
    EXPECT_FALSE(capture->paused());
}

TEST_F(PauseFlowTest, RestartFromThePauseMenuStartsTheLevelAfresh) {
    GameManager& gm = play();
    // A Ref turns false once its object is destroyed, which proves that the level was replaced and
    // not just reset.
    Ref<Level> before(gm.level());
    h.clearEvents();
    tapPause(gm);
    tap("RestartButton", gm.pauseMenu()->transform());
    EXPECT_FALSE(h.engine->paused());
    EXPECT_FALSE(capture->paused());
    h.run(1.0f);
    EXPECT_EQ(gm.pauseMenu(), nullptr);
    EXPECT_FALSE(before);
    ASSERT_NE(gm.level(), nullptr);
    EXPECT_EQ(gm.levelIndex(), 1);
    EXPECT_EQ(h.startScreenText(), "Level 1");
    EXPECT_FALSE(gm.inPlay());
    // A restart counts as a failed attempt at level 1 followed by a new start of it.
    EXPECT_EQ(h.progression(), (std::vector<Progression>{{"Start", "1"}, {"Fail", "1"}, {"Start", "1"}}));
    EXPECT_TRUE(unexpectedErrors(log).empty());
}

TEST_F(PauseFlowTest, SettingsOpenFromThePauseMenuAndApplyAtOnce) {
    GameManager& gm = play();
    tapPause(gm);
    PauseMenu* menu = gm.pauseMenu();
    ASSERT_NE(menu, nullptr);
    tap("SettingsButton", menu->transform());
    SettingsScreen* settings = menu->settings();
    ASSERT_NE(settings, nullptr);
    tap("MusicToggle", settings->transform());
    EXPECT_FALSE(Audio::current().musicEnabled());
    // The default of -1 tells a stored 0 (off) from a key that was never written.
    EXPECT_EQ(PlayerPrefs::getInt(GameSettings::MUSIC_KEY, -1), 0);
    EXPECT_TRUE(Audio::current().effectsEnabled());
    // The back key closes the settings, and only them.
    h.engine->input().push(key(InputEvent::Kind::KeyDown, "escape"));
    h.run(0.05f);
    EXPECT_EQ(menu->settings(), nullptr);
    // Compared with the pointer taken earlier: the same menu is still open, not closed and opened
    // again.
    ASSERT_EQ(gm.pauseMenu(), menu);
    EXPECT_TRUE(h.engine->paused());
}

TEST_F(PauseFlowTest, TheStartScreensGearOpensTheSettings) {
    GameManager& gm = open();
    tap("SettingsButton", gm.getUi()->transform());
    std::vector<SettingsScreen*> shown;
    for (GameObject* root : h.engine->activeScene().rootObjects())
        if (auto* s = root->getComponent<SettingsScreen>())
            shown.push_back(s);
    // Counts the screens among the scene's root objects, so a second one opened by the same tap
    // would fail here.
    ASSERT_EQ(shown.size(), 1u);
    tap("VibrationToggle", shown[0]->transform());
    EXPECT_FALSE(Haptics::current().enabled());
    EXPECT_EQ(PlayerPrefs::getInt(GameSettings::VIBRATION_KEY, -1), 0);
    // The screen covers the start screen: a tap where the play button is does not start the level.
    tap("PlayButton", gm.getUi()->transform());
    EXPECT_FALSE(gm.inPlay());
    tap("DoneButton", shown[0]->transform());
    EXPECT_EQ(TransformUtils::findInScene<SettingsScreen>(4), nullptr);
}

} // namespace
