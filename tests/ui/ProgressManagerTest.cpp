/*
 * Runs ProgressManager on a real Engine and reads the bar it drives back from the bar's
 * RectTransform. A test builds a level, lets a frame pass so the manager can measure the path,
 * adds screens, calls handleLevelStarted to pick a bar, moves the player and runs one more frame
 * so the bar follows. The first frame has to come before the move, because the height at that
 * frame counts as the start. The right offset carries the result: 0 means full, minus the full
 * width means empty.
 */
#include "ui/ProgressManager.h"

#include "actors/EmojiPlayer.h"
#include "level_elements/FinishCheckpoint.h"
#include "platform/content/Resources.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TypeRegistry.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/RenderSystem.h"
#include "platform/tween/TweenRegistration.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiComponents.h"
#include "support/TestSupport.h"
#include "ui/GameUiComponents.h"
#include "ui/HintComponents.h"
#include "ui/UIManager.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace jf;

namespace {

// The player's emoji as the bar sees it: a height, nothing else.
class StillPlayer : public EmojiPlayer {
public:
    // The overrides are empty so that the base class's versions do not run: frames can pass and
    // the player stays at the height the test gave it.
    void awake() override {}
    void start() override {}
    void fixedUpdate() override {}
    void finish() override {}
};

// Width of the track in layout units. The bar is stretched over it, so its width is 600 plus
// offsetMax().x, for example 450 at an offset of -150.
constexpr float BAR_WIDTH = 600.0f;

// A level root with a solver, the player below it and a finish; screens made on demand.
class ProgressManagerTest : public ::testing::Test {
protected:
    // The component types are registered before a test creates objects or loads templates. The
    // engine is a member, so it already exists when this body uses it.
    ProgressManagerTest() {
        registerRenderComponents();
        registerTweenComponents();
        registerUiComponents();
        registerGameUiComponents();
        registerHintComponents();
        engine.service<RenderSystem>().setScreenSize(540, 960);
    }

    // Builds the level; the ProgressManager measures at the first frame.
    void makeLevel(float playerY, float finishYAt, bool withFinish = true) {
        // The manager is added last, when the player and the finish are already in the tree.
        // playerY becomes the start height of the path. finishYAt has no effect when withFinish is
        // false. The finish stands 3 units to the side, which must not change the result, since
        // only heights count.
        GameObject& root = engine.createObject("Level");
        GameObject& solver = engine.createObject("Solver", &root.transform());
        GameObject& playerObject = engine.createObject("Player", &solver.transform());
        playerObject.transform().setPosition({0, playerY, 0});
        player = &playerObject.addComponent<StillPlayer>();
        if (withFinish) {
            GameObject& finish = engine.createObject("Finish", &root.transform());
            finish.transform().setPosition({3, finishYAt, 0});
            finish.addComponent<FinishCheckpoint>();
        }
        manager = &root.addComponent<ProgressManager>();
    }

    // A screen root: a canvas with a UIManager and, optionally, a bar laid out full (stretched over
    // a fixed track, offsets 0).
    RectTransform* makeScreen(const char* name, bool withBar) {
        GameObject& screen = engine.createObject(name);
        screen.addComponent<Canvas>();
        screen.addComponent<UIManager>();
        GameObject& track = engine.createObject("Track", &screen.transform());
        track.addComponent<RectTransform>().setSizeDelta({BAR_WIDTH, 40});
        // Without a bar the screen still has its Canvas, UIManager and track, so it takes part in
        // the choice of screen; the caller gets null.
        if (!withBar)
            return nullptr;
        // The name comes from the manager's own constant, so the hand-made bar keeps matching if
        // that name is changed.
        GameObject& bar = engine.createObject(ProgressManager::PROGRESS_IMAGE_NAME, &track.transform());
        RectTransform& rt = bar.addComponent<RectTransform>();
        rt.setStretch({0, 0}, {1, 1}, {0, 0}, {0, 0});
        return &rt;
    }

    void frame() { engine.frame(1.0f / 60); }
    void movePlayerTo(float y) { player->transform().setPosition({0, y, 0}); }

    // The folder is declared before the engine because the engine's configuration takes its path,
    // and members are destroyed in reverse order, so the folder outlives the engine.
    test::TempDir data;
    Engine engine{EngineConfig{test::assetsDir(), data.path()}};
    // Both pointers are null until makeLevel has run, and they do not own their components, which
    // belong to objects of the engine.
    StillPlayer* player = nullptr;
    ProgressManager* manager = nullptr;
};

// One row of the table below: the player starts at startY, is moved to nowY after play has begun,
// and the bar must then lack the share given in remaining.
struct FillCase {
    const char* name;
    float startY, finishY, nowY;
    float remaining; // share of the bar still empty
};

class ProgressFillTest : public ProgressManagerTest, public ::testing::WithParamInterface<FillCase> {};

// Worked example: from 0 to a finish at -20 the path is 20. At -10 there are 10 units left, so
// remaining is 0.5, the right offset is -300 and the width is 300.
TEST_P(ProgressFillTest, TheBarShowsTheShareOfTheDescentMade) {
    const FillCase& c = GetParam();
    makeLevel(c.startY, c.finishY);
    frame();
    RectTransform* bar = makeScreen("GameplayScreen", true);
    frame();
    manager->handleLevelStarted();
    // The move comes after the measuring frame. Done earlier, nowY would be taken as the start,
    // and the share made would be wrong.
    movePlayerTo(c.nowY);
    frame();
    ASSERT_EQ(manager->getProgressBar(), bar);
    // When start and finish are at the same height the path is 0, and a plain quotient would be
    // 0/0. The check for NaN makes that case fail with a clear message.
    EXPECT_FALSE(std::isnan(bar->offsetMax().x));
    EXPECT_NEAR(bar->offsetMax().x, -c.remaining * BAR_WIDTH, 1e-3f);
    EXPECT_NEAR(bar->width(), (1.0f - c.remaining) * BAR_WIDTH, 1e-3f);
    // Only the right edge may move; the top edge keeps its offset.
    EXPECT_FLOAT_EQ(bar->offsetMax().y, 0.0f);
}

// The rows cover both ends, the clamping beyond them, and paths that are not positive: a start at
// -5 with the finish at 0, or both at 4, must give a full bar. The name of a row becomes part of
// the test name, so it has to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Heights, ProgressFillTest,
                         ::testing::Values(FillCase{"EmptyAtTheStart", 0, -20, 0, 1.0f},
                                           FillCase{"HalfTenUnitsAboveAFinishTwentyBelowTheStart", 0, -20, -10, 0.5f},
                                           FillCase{"FullAtTheFinish", 0, -20, -20, 0.0f},
                                           FillCase{"StillFullPastTheFinish", 0, -20, -35, 0.0f},
                                           FillCase{"StillEmptyWhenPushedAboveTheStart", 0, -20, 8, 1.0f},
                                           FillCase{"FullFromTheStartBelowTheFinish", -5, 0, -5, 0.0f},
                                           FillCase{"FullWhenStartingAtTheFinishHeight", 4, 4, 4, 0.0f},
                                           FillCase{"FullAboveAFinishAtTheStartHeight", 4, 4, 9, 0.0f}),
                         [](const ::testing::TestParamInfo<FillCase>& param) { return std::string(param.param.name); });

// Measuring does not depend on the start of play: path length 20 and finish height -20 are known
// after the first frames, while the bar is only looked up by handleLevelStarted.
TEST_F(ProgressManagerTest, TheBarStaysAsLaidOutUntilPlayStarts) {
    makeLevel(0, -20);
    RectTransform* bar = makeScreen("GameplayScreen", true);
    for (int i = 0; i < 5; ++i)
        frame();
    EXPECT_EQ(manager->getProgressBar(), nullptr);
    EXPECT_FLOAT_EQ(bar->offsetMax().x, 0.0f);
    EXPECT_FLOAT_EQ(manager->getPathLength(), 20.0f);
    EXPECT_FLOAT_EQ(manager->getFinishY(), -20.0f);
}

// Both screens carry a bar of the same name, and the one created later wins. At -15 there are 5 of
// 20 units left, so its offset is -0.25 * 600 = -150, while the earlier bar keeps 0.
TEST_F(ProgressManagerTest, TheLastScreenInRootOrderDecidesWhichBarIsDriven) {
    makeLevel(0, -20);
    frame();
    RectTransform* startBar = makeScreen("GameStartScreen", true);
    RectTransform* playBar = makeScreen("GameplayScreen", true);
    frame();
    manager->handleLevelStarted();
    movePlayerTo(-15);
    frame();
    EXPECT_EQ(manager->getProgressBar(), playBar);
    EXPECT_NEAR(playBar->offsetMax().x, -0.25f * BAR_WIDTH, 1e-3f);
    EXPECT_FLOAT_EQ(startBar->offsetMax().x, 0.0f);
}

// The choice of screen comes first and the search for a bar second: if the chosen screen has none,
// the manager does not fall back to a bar on an earlier screen.
TEST_F(ProgressManagerTest, ALastScreenWithoutABarLeavesTheBarUnsetAndEveryBarAlone) {
    makeLevel(0, -20);
    frame();
    RectTransform* startBar = makeScreen("GameStartScreen", true);
    makeScreen("GameplayScreen", false);
    frame();
    manager->handleLevelStarted();
    frame();
    EXPECT_EQ(manager->getProgressBar(), nullptr);
    EXPECT_FLOAT_EQ(startBar->offsetMax().x, 0.0f);
}

TEST_F(ProgressManagerTest, ALevelWithoutAFinishLogsAnErrorAndLeavesTheBarIdle) {
    // The capture starts before the first frame, where the missing finish is noticed. A count of
    // exactly 1 after three frames and a start also shows that the error is not repeated per
    // frame.
    LogCapture log;
    makeLevel(0, -20, false);
    frame();
    RectTransform* bar = makeScreen("GameplayScreen", true);
    frame();
    manager->handleLevelStarted();
    frame();
    EXPECT_EQ(log.errorCount(), 1);
    EXPECT_FLOAT_EQ(bar->offsetMax().x, 0.0f);
}

// Calls the method by its registered name instead of directly, so renaming the method or dropping
// its registration breaks this test. The player has not moved, so the bar ends empty at -600.
TEST_F(ProgressManagerTest, TheLevelAttachesTheBarThroughTheRegisteredOperation) {
    makeLevel(0, -20);
    frame();
    RectTransform* bar = makeScreen("GameplayScreen", true);
    frame();
    const ComponentType* type = manager->type();
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->name, "ProgressManager");
    auto op = type->methods.find("handleLevelStarted");
    ASSERT_NE(op, type->methods.end());
    op->second(*manager);
    frame();
    EXPECT_EQ(manager->getProgressBar(), bar);
    EXPECT_NEAR(bar->offsetMax().x, -BAR_WIDTH, 1e-3f);
}

TEST_F(ProgressManagerTest, TheGameplayScreenTemplatesBarFillsAsThePlayerDescends) {
    makeLevel(0, -20);
    frame();
    // The start screen is created first so that the gameplay screen is the last root, which is the
    // one the manager searches.
    instantiate(*Resources::load("Prefabs/UI/GameStartScreen"));
    GameObject& gameplay = instantiate(*Resources::load("Prefabs/UI/GameplayScreen"));
    frame();
    manager->handleLevelStarted();
    RectTransform* bar = manager->getProgressBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->gameObject().name(), "LevelProgressBar");
    EXPECT_TRUE(bar->transform().isChildOf(gameplay.transform()));
    // The full width comes from the template, so it is read here, after the bar was found but
    // before the next frame shrinks it to 0. At -5 a quarter of the 20 units is done, hence a
    // quarter of this width.
    const float full = bar->width();
    ASSERT_GT(full, 0.0f);
    frame();
    EXPECT_NEAR(bar->width(), 0.0f, 1e-3f);
    movePlayerTo(-5);
    frame();
    EXPECT_NEAR(bar->width(), 0.25f * full, 1e-2f);
}

} // namespace
