/*
 * Drives the level map, the complete screen, the camera's view of the course and the drag hint by
 * tapping named objects and letting game time pass. The base fixture plays five small fixture
 * levels; RealLevelsTest swaps in the real ones where diamonds, cameras or layout matter. A
 * typical test calls open(), playAndFinish(), advance() and openMap() in that order, because each
 * step needs the screen that the one before leaves on show. Results are read from the screens, the
 * game manager, PlayerPrefs and LevelProgress. Progress lives in the data folder, so it outlasts
 * the engine that restart() replaces.
 */
#include "camera/CameraFollowYWithinHorizontalBounds.h"
#include "camera/CameraZoomOutToShowBounds.h"
#include "flow/FlowHarness.h"
#include "level_elements/DiamondCollidable.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/RectTransform.h"
#include "ui/LevelMapScreen.h"
#include "ui/LevelProgress.h"
#include "ui/PauseMenu.h"
#include "ui/UITransition.h"

using namespace jf;
using namespace jf::flow;

namespace {

// The Game scene on the fixture levels (or the real ones), driven by taps as a player drives it.
class LevelMapFlowTest : public ::testing::Test {
protected:
    explicit LevelMapFlowTest(const std::filesystem::path& levels = test::fixturesDir() / "flow" / "Levels")
        : h(levels) {}

    // The start screen with its transition gone (the cover takes every tap until then).
    GameManager& open() {
        GameManager& gm = h.openGame();
        h.run(0.5f);
        return gm;
    }
    // A new run of the game on the same data folder.
    GameManager& restart() {
        // The old engine must be gone before the new one starts. A GameManager or screen obtained
        // earlier is no longer valid after this, so tests go on with the returned one.
        h.engine.reset();
        h.start();
        return open();
    }

    void tap(const std::string& objectName, Transform& under) { h.tap(objectName, under); }

    // Needs the start screen on show, with its cover gone. The result is null if the tap did not
    // open the map, which is why callers assert on it before use.
    LevelMapScreen* openMap(GameManager& gm) {
        tap("LevelsButton", gm.getUi()->transform());
        return TransformUtils::findInScene<LevelMapScreen>(1);
    }

    // Counts only levels with a button on the page on show, since buttonFor gives null for the
    // others. The five fixture levels fit on one page unless a test changes the layout.
    std::vector<int> openLevelsOn(const LevelMapScreen& map) const {
        std::vector<int> out;
        for (int n = 1; n <= map.levelCount(); ++n) {
            Button* b = map.buttonFor(n);
            if (b && b->interactable())
                out.push_back(n);
        }
        return out;
    }

    std::string text(UIManager* screen, const char* name) const {
        Text* t = screen ? TransformUtils::find<Text>(&screen->transform(), name) : nullptr;
        return t ? t->text() : "(none)";
    }

    // Play for `seconds` of game time on the level on show, then the console's finish.
    void playAndFinish(GameManager& gm, float seconds) {
        // The first button of the start screen is the play button, and the run's time counts from
        // this press. Without the start screen up, another button would be pressed.
        h.pressFirstButton();
        h.run(seconds);
        h.type("finish");
        ASSERT_EQ(gm.stage(), GameManager::Stage::Complete);
    }
    // The complete screen's advance button, once the screen has come up.
    void advance() {
        h.run(0.5f);
        h.pressFirstButton();
        h.run(1.0f);
    }

    // Declared before the harness, so it is already listening while the harness is built and also
    // outlives it.
    LogCapture log;
    FlowHarness h;
};

TEST_F(LevelMapFlowTest, TheMapListsEveryLevelOfTheContentWithOnlyTheFirstOpenAtFirst) {
    GameManager& gm = open();
    LevelMapScreen* map = openMap(gm);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(map->levelCount(), 5);
    EXPECT_EQ(openLevelsOn(*map), (std::vector<int>{1}));
    Text* time = TransformUtils::find<Text>(&map->buttonFor(1)->transform(), "Time");
    ASSERT_NE(time, nullptr);
    // A level that is open but has not been finished shows "new" where its best time will go.
    EXPECT_EQ(time->text(), "new");

    // A tap on a locked level does nothing: the map stays and the level on show stays.
    tap("Level3", map->transform());
    // The same pointer, so the map was neither closed nor built again.
    EXPECT_EQ(TransformUtils::findInScene<LevelMapScreen>(1), map);
    h.run(0.5f);
    EXPECT_EQ(h.levelName(), "Fixture level 1");
    // The map covers the start screen: a tap where the play button is does not start the level.
    tap("PlayButton", gm.getUi()->transform());
    EXPECT_FALSE(gm.inPlay());
    EXPECT_TRUE(unexpectedErrors(log).empty());
}

TEST_F(LevelMapFlowTest, AFinishedLevelOpensTheNextAndTheMapPlaysItThroughTheTransition) {
    GameManager& gm = open();
    playAndFinish(gm, 1.0f);
    advance();
    ASSERT_EQ(h.startScreenText(), "Level 2");

    LevelMapScreen* map = openMap(gm);
    ASSERT_NE(map, nullptr);
    EXPECT_EQ(openLevelsOn(*map), (std::vector<int>{1, 2}));
    h.clearEvents();
    tap("Level1", map->transform());
    // Looked at straight after the tap, before any frame has run: the cover is already there while
    // level 2 is still loaded. The second of game time below takes it through the change.
    EXPECT_EQ(TransformUtils::findInScene<UITransition>(1) != nullptr, true) << "the change goes through the cover";
    EXPECT_EQ(h.levelName(), "Fixture level 2") << "nothing changes before the cover is complete";
    h.run(1.0f);
    EXPECT_EQ(h.levelName(), "Fixture level 1");
    EXPECT_EQ(h.startScreenText(), "Level 1");
    EXPECT_EQ(PlayerPrefs::getInt("LevelIndex"), 1);
    EXPECT_EQ(TransformUtils::findInScene<LevelMapScreen>(1), nullptr);
    // Level 2 was left without being played: reported as failed, then the start of level 1.
    const std::vector<Progression> reported = h.progression();
    // Guards the index below: size() is unsigned, so with fewer than two reports size() - 2 would
    // wrap round to a huge number.
    ASSERT_GE(reported.size(), 2u);
    EXPECT_EQ(reported[reported.size() - 2], (Progression{"Fail", "2"}));
    EXPECT_EQ(reported.back(), (Progression{"Start", "1"}));
    EXPECT_TRUE(unexpectedErrors(log).empty());
}

// Three runs of level 1: 3 seconds sets the first best, 4 seconds leaves it at 3, and 2 seconds
// beats it.
TEST_F(LevelMapFlowTest, TheCompleteScreenShowsTheRunAndSaysWhenItIsANewBest) {
    GameManager& gm = open();
    playAndFinish(gm, 3.0f);
    EXPECT_NEAR(gm.lastRun().seconds, 3.0f, 0.05f);
    // Expected text is made from the measured time, not from 3.0, because the run may differ from
    // it by a frame or so.
    EXPECT_EQ(text(gm.getUi(), "Time"), LevelProgress::formatTime(gm.lastRun().seconds));
    EXPECT_EQ(text(gm.getUi(), "Diamonds"), "No diamonds here");
    EXPECT_EQ(text(gm.getUi(), "Best"), "New best time!");
    h.run(1.0f);
    // The console loads the same level again; the advance button would go on to level 2.
    h.type("load level 1");
    h.run(0.5f);

    playAndFinish(gm, 4.0f);
    EXPECT_FALSE(gm.lastOutcome().newBestTime);
    ASSERT_TRUE(gm.lastOutcome().after.bestSeconds.has_value());
    // `after` holds the record as it stands once the run is counted, so the slower run of 4
    // seconds still shows 3.
    EXPECT_NEAR(*gm.lastOutcome().after.bestSeconds, 3.0f, 0.05f);
    EXPECT_EQ(text(gm.getUi(), "Best"), "Best " + LevelProgress::formatTime(*gm.lastOutcome().after.bestSeconds));
    h.run(1.0f);
    h.type("load level 1");
    h.run(0.5f);

    playAndFinish(gm, 2.0f);
    EXPECT_TRUE(gm.lastOutcome().newBestTime);
    EXPECT_EQ(text(gm.getUi(), "Best"), "New best time!");
    // Read from the stored progress, so the new best is shown to be saved and not just displayed.
    EXPECT_NEAR(*LevelProgress::read(1).bestSeconds, 2.0f, 0.05f);
}

TEST_F(LevelMapFlowTest, PausedTimeDoesNotCountInTheRunsTime) {
    GameManager& gm = open();
    h.pressFirstButton();
    h.run(1.0f);
    gm.openPauseMenu();
    ASSERT_NE(gm.pauseMenu(), nullptr);
    h.run(5.0f);
    gm.pauseMenu()->resume();
    h.run(1.0f);
    h.type("finish");
    // One second before the pause and one after it make 2; had the 5 paused seconds counted, this
    // would be about 7.
    EXPECT_NEAR(gm.lastRun().seconds, 2.0f, 0.1f);
}

TEST_F(LevelMapFlowTest, BestTimesAndOpenLevelsSurviveARestartOfTheGame) {
    GameManager& first = open();
    playAndFinish(first, 2.0f);
    advance();
    playAndFinish(first, 1.5f);
    advance();
    // Taken before the restart, so that the time shown afterwards can be compared with what the
    // first run really stored.
    const float best = *LevelProgress::read(1).bestSeconds;

    GameManager& gm = restart();
    EXPECT_EQ(h.startScreenText(), "Level 3");
    LevelMapScreen* map = openMap(gm);
    ASSERT_NE(map, nullptr);
    // Levels 1 and 2 were finished, and finishing level 2 opened level 3.
    EXPECT_EQ(openLevelsOn(*map), (std::vector<int>{1, 2, 3}));
    Text* time = TransformUtils::find<Text>(&map->buttonFor(1)->transform(), "Time");
    ASSERT_NE(time, nullptr);
    EXPECT_EQ(time->text(), LevelProgress::formatTime(best));
    Text* diamonds = TransformUtils::find<Text>(&map->buttonFor(2)->transform(), "Diamonds");
    ASSERT_NE(diamonds, nullptr);
    EXPECT_EQ(diamonds->text(), "") << "a level without diamonds shows no count";
    // The back button closes the map and leaves the start screen working.
    tap("BackButton", map->transform());
    h.run(0.1f);
    EXPECT_EQ(TransformUtils::findInScene<LevelMapScreen>(1), nullptr);
    h.pressFirstButton();
    EXPECT_TRUE(gm.inPlay());
}

TEST_F(LevelMapFlowTest, AMapOfMoreLevelsThanAPageHoldsTurnsItsPages) {
    GameManager& gm = open();
    LevelMapScreen* map = openMap(gm);
    ASSERT_NE(map, nullptr);
    // Two columns of one row make 2 levels a page, so the 5 levels fall into 3 pages: 1 and 2, 3
    // and 4, then 5 alone. showPage(0) must follow, as it lays the buttons out for the new sizes.
    map->columns = 2;
    map->rowsPerPage = 1;
    map->showPage(0);
    EXPECT_EQ(map->pageCount(), 3);
    ASSERT_NE(map->buttonFor(2), nullptr);
    EXPECT_EQ(map->buttonFor(3), nullptr);
    h.run(0.1f);
    tap("NextPageButton", map->transform());
    tap("NextPageButton", map->transform());
    // Pages count from 0, so two taps from the first page lead to the third and last, which holds
    // level 5 only.
    EXPECT_EQ(map->page(), 2);
    ASSERT_NE(map->buttonFor(5), nullptr);
    EXPECT_EQ(map->buttonFor(4), nullptr);
    auto* next = TransformUtils::find<RectTransform>(&map->transform(), "NextPageButton");
    ASSERT_NE(next, nullptr);
    EXPECT_FALSE(next->gameObject().activeSelf()) << "no page after the last";
}

// The real levels: diamonds, the camera over the whole course, the drag hint of level 1.
class RealLevelsTest : public LevelMapFlowTest {
protected:
    RealLevelsTest() : LevelMapFlowTest(test::assetsDir() / "Levels") {
        // The base class has already built the harness, so its assets folder exists. The link is
        // made before any test loads a level.
        std::filesystem::create_directory_symlink(test::assetsDir() / "Blueprints", h.assets / "Blueprints");
    }
    GameManager& openLevel(int n) {
        h.start();
        // The number must be stored before open(), which loads the level it names.
        PlayerPrefs::setInt("LevelIndex", n);
        return open();
    }
};

TEST_F(RealLevelsTest, TheDiamondsCollectedAreCountedOfThoseTheLevelHolds) {
    GameManager& gm = openLevel(3);
    std::vector<DiamondCollidable*> diamonds;
    TransformUtils::findAll<DiamondCollidable>(&gm.level()->transform(), diamonds, 64);
    // At least two are needed: with a single diamond, the count collected and the total would both
    // be 1 and could not be told apart. It also makes diamonds[1] valid.
    ASSERT_GE(diamonds.size(), 2u);
    h.pressFirstButton();
    h.run(0.2f);
    EmojiPlayer* player = gm.level()->player();
    ASSERT_NE(player, nullptr);
    // Collected by a direct call instead of steering the player to it, so the test does not depend
    // on the physics of the course.
    ASSERT_TRUE(diamonds[1]->activate(*player));
    h.run(0.1f);
    h.type("finish");
    ASSERT_EQ(gm.stage(), GameManager::Stage::Complete);
    EXPECT_EQ(gm.lastRun().diamonds, 1);
    EXPECT_EQ(gm.lastRun().diamondsTotal, static_cast<int>(diamonds.size()));
    EXPECT_EQ(text(gm.getUi(), "Diamonds"), "\u25C6 1 of " + std::to_string(diamonds.size()));
    EXPECT_EQ(LevelProgress::read(3).diamonds, 1);

    advance();
    LevelMapScreen* map = openMap(gm);
    ASSERT_NE(map, nullptr);
    Text* onMap = TransformUtils::find<Text>(&map->buttonFor(3)->transform(), "Diamonds");
    ASSERT_NE(onMap, nullptr);
    // The map has moved on from the run itself, so this count comes from the progress stored for
    // level 3.
    EXPECT_EQ(onMap->text(), "\u25C6 1 of " + std::to_string(diamonds.size()));
}

TEST_F(RealLevelsTest, TheCameraShowsTheWholeCourseBeforePlayAndComesDownToThePlayerAfter) {
    GameManager& gm = openLevel(4);
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    auto* overview = camera->getComponent<CameraZoomOutToShowBounds>();
    ASSERT_NE(overview, nullptr) << "the level put the overview on the camera as it loaded";
    // Gives the camera time to finish zooming out; the corners need not be in view before that.
    h.run(2.0f);
    const Bounds course = TransformUtils::getMaxBounds(gm.level()->transform());
    // Two opposite corners span the whole box. Viewport coordinates run from 0 to 1 across the
    // picture on both axes, so a value outside that range means the corner is cut off.
    for (Vec3 corner : {course.min(), course.max()}) {
        const Vec3 seen = camera->worldToViewportPoint({corner.x, corner.y, 0.0f});
        EXPECT_TRUE(seen.x >= 0.0f && seen.x <= 1.0f && seen.y >= 0.0f && seen.y <= 1.0f)
            << "course corner " << corner.x << ", " << corner.y << " seen at " << seen.x << ", " << seen.y;
    }

    h.pressFirstButton();
    h.run(2.0f);
    // Starting play takes the overview off the camera, so it does not compete with the follow
    // component for the position.
    EXPECT_EQ(camera->getComponent<CameraZoomOutToShowBounds>(), nullptr);
    auto* follow = camera->getComponent<CameraFollowYWithinHorizontalBounds>();
    ASSERT_NE(follow, nullptr);
    const Vec3 at = camera->transform().position();
    const float playerY = gm.level()->player()->transform().position().y;
    // Still easing after a falling jelly, a fraction of a unit behind it.
    EXPECT_NEAR(at.y, playerY + follow->offsetY, 1.0f);
    EXPECT_NEAR(at.z, follow->goal().z, 0.01f);
    EXPECT_NEAR(at.x, 0.0f, 0.01f);
}

TEST_F(RealLevelsTest, TheNextLevelGetsAnOverviewOfItsOwnCourse) {
    GameManager& gm = openLevel(1);
    h.run(1.0f);
    h.type("load level 4");
    h.run(2.0f);
    // Fetched after the load, because the component of level 1 may have been replaced.
    auto* overview = Camera::main()->getComponent<CameraZoomOutToShowBounds>();
    ASSERT_NE(overview, nullptr);
    const Bounds course = TransformUtils::getMaxBounds(gm.level()->transform());
    // An overview left over from level 1 would still hold that level's limits and fail here, even
    // though a component is present.
    EXPECT_NEAR(overview->bounds().min().y, course.min().y, 0.01f);
    EXPECT_NEAR(overview->bounds().max().y, course.max().y, 0.01f);
    EXPECT_TRUE(overview->showsAll());
}

struct Shape {
    int width, height;
};

class DragHintShapesTest : public RealLevelsTest, public ::testing::WithParamInterface<Shape> {};

// Level 1's drag hint sits over the course, never over the play button, on every window shape.
TEST_P(DragHintShapesTest, TheDragHintLeavesThePlayButtonFree) {
    h.start();
    // Set once the render system is up and before the scene opens, so that the hint and the start
    // screen are laid out for this shape from the beginning.
    RenderSystem::current().setScreenSize(GetParam().width, GetParam().height);
    PlayerPrefs::setInt("LevelIndex", 1);
    GameManager& gm = open();
    auto* panel = TransformUtils::find<RectTransform>(&gm.level()->transform(), "Panel");
    auto* play = TransformUtils::find<RectTransform>(&gm.getUi()->transform(), "PlayButton");
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(play, nullptr);
    const auto p = panel->worldCorners(); // lower-left, upper-left, upper-right, lower-right
    const auto b = play->worldCorners();
    // Corner 0 is the lower left and corner 2 the upper right. Two boxes overlap only if each
    // starts before the other ends on both axes. Touching edges do not count: a hint from 500 to
    // 700 above a button from 300 to 500 fails 500 < 500 and is free.
    const bool overlap = p[0].x < b[2].x && b[0].x < p[2].x && p[0].y < b[2].y && b[0].y < p[2].y;
    EXPECT_FALSE(overlap) << "hint " << p[0].y << ".." << p[2].y << ", play " << b[0].y << ".." << b[2].y;
    // And a tap on the play button starts the level.
    tap("PlayButton", gm.getUi()->transform());
    EXPECT_TRUE(gm.inPlay());
}

// The shapes run from a tall phone of 1080 by 2400, a ratio of 0.45, to a wide window of 1280 by
// 720, about 1.78.
INSTANTIATE_TEST_SUITE_P(Windows, DragHintShapesTest,
                         ::testing::Values(Shape{540, 960}, Shape{1280, 720}, Shape{1080, 2400}, Shape{1536, 2048},
                                           Shape{900, 600}));

} // namespace
