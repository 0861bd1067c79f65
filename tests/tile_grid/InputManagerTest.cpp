/*
 * Drives an InputManager through a real engine with queued touch and key events, one frame at a
 * time. A touch is judged by its distance from where a finger last went down; more than 100 along
 * the longer axis sets one direction flag, logs a line and shuts input off until it is enabled
 * again. Arrow keys set the same flags, and the screenshot key goes to a callback that the fixture
 * replaces with a recorder. stopMovingAndEnableInput clears the flags, so tests call it to start
 * over.
 */
#include "tile_grid/InputManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace jf {
namespace {

class SwipeInput : public ::testing::Test {
protected:
    Engine engine;
    InputManager& manager = engine.createObject("Input").addComponent<InputManager>();
    std::vector<std::string> screenshots;
    LogCapture log;

    void SetUp() override {
        manager.captureScreenshot = [this](const std::string& name) { screenshots.push_back(name); };
        // A new manager starts with input off, so without this the swipe tests would see no flags.
        manager.stopMovingAndEnableInput();
    }
    void push(InputEvent::Kind kind, Vec2 at, int finger = 0) {
        InputEvent e;
        e.kind = kind;
        e.position = at;
        e.fingerId = finger;
        engine.input().push(e);
    }
    void key(const std::string& name) {
        InputEvent e;
        e.kind = InputEvent::Kind::KeyDown;
        e.key = name;
        engine.input().push(e);
        InputEvent up = e;
        up.kind = InputEvent::Kind::KeyUp;
        // The release is pushed after this frame, so it is handled in the next one.
        frame();
        engine.input().push(up);
    }
    void frame() { engine.frame(1.0f / 60); }
    // Finger down at `from` in one frame, moved to `to` in the next.
    void drag(Vec2 from, Vec2 to) {
        push(InputEvent::Kind::TouchDown, from);
        frame();
        push(InputEvent::Kind::TouchMove, to);
        frame();
    }
    // The four flags are bools, so the sum is how many are set.
    int flags() const { return manager.Up + manager.Down + manager.Left + manager.Right; }
};

TEST_F(SwipeInput, AnUpwardFlickSetsUpAndShutsInputOff) {
    drag({500, 300}, {520, 420});
    EXPECT_TRUE(manager.Up);
    EXPECT_EQ(flags(), 1);
    EXPECT_EQ(log.count("Swipe UP"), 1);
    EXPECT_FALSE(manager.inputEnabled());
    // This point is 200 below the touch's start, enough for a downward swipe if input were still
    // on.
    push(InputEvent::Kind::TouchMove, {520, 100});
    frame();
    EXPECT_TRUE(manager.Up);
    EXPECT_EQ(log.count("Swipe Down"), 0) << "later moves of the same finger are ignored";
}

TEST_F(SwipeInput, OnlyMovesLongerThanTheThresholdAlongTheMainAxisCount) {
    struct Case {
        Vec2 delta;
        const char* logLine; // none: no swipe
    };
    // Exactly 100 is too short. A tie such as (150, -150) gives no swipe, while (-120, 119) goes
    // to the slightly longer x axis.
    const Case cases[] = {
        {{100, 0}, nullptr},       {{101, 0}, "Swipe Right"},    {{-101, 0}, "Swipe Left"}, {{0, 100}, nullptr},
        {{0, -101}, "Swipe Down"}, {{0, 101}, "Swipe UP"},       {{150, -150}, nullptr},    {{-120, 119}, "Swipe Left"},
        {{99, 99}, nullptr},       {{100.5f, 0}, "Swipe Right"},
    };
    for (const Case& c : cases) {
        manager.stopMovingAndEnableInput();
        log.clear();
        drag({300, 300}, Vec2{300, 300} + c.delta);
        // Ends the touch so that the next case begins with a fresh one.
        push(InputEvent::Kind::TouchUp, Vec2{300, 300} + c.delta);
        frame();
        const std::string label = std::to_string(c.delta.x) + "," + std::to_string(c.delta.y);
        if (c.logLine == nullptr) {
            EXPECT_EQ(flags(), 0) << label;
            EXPECT_TRUE(manager.inputEnabled()) << label;
            EXPECT_TRUE(log.texts(LogLevel::Info).empty()) << label;
        } else {
            EXPECT_EQ(flags(), 1) << label;
            EXPECT_EQ(log.count(c.logLine), 1) << label;
            EXPECT_FALSE(manager.inputEnabled()) << label;
        }
    }
}

TEST_F(SwipeInput, ASlowDragSwipesAtTheFirstMovePastTheThreshold) {
    push(InputEvent::Kind::TouchDown, {0, 0});
    frame();
    // No step is longer than 40, yet 100.25 swipes: distance is measured from the touch-down
    // point, not between moves.
    for (float x : {40.0f, 80.0f, 100.0f}) {
        push(InputEvent::Kind::TouchMove, {x, 0});
        frame();
        EXPECT_EQ(flags(), 0) << x;
    }
    push(InputEvent::Kind::TouchMove, {100.25f, 0});
    frame();
    EXPECT_TRUE(manager.Right);
}

TEST_F(SwipeInput, AReleaseIsJudgedToo) {
    push(InputEvent::Kind::TouchDown, {0, 0});
    // No move event comes between, so the release position itself must be compared with the start.
    frame();
    push(InputEvent::Kind::TouchUp, {0, -200});
    frame();
    EXPECT_TRUE(manager.Down);
}

TEST_F(SwipeInput, ASecondFingersStartReplacesTheFirsts) {
    push(InputEvent::Kind::TouchDown, {0, 0}, 0);
    push(InputEvent::Kind::TouchDown, {500, 0}, 1);
    frame();
    // Finger 0 moves 150 right of its own start, which is 350 left of finger 1's start.
    push(InputEvent::Kind::TouchMove, {150, 0}, 0);
    frame();
    EXPECT_TRUE(manager.Left) << "judged against the second finger's start (500, 0)";
    EXPECT_FALSE(manager.Right);
}

TEST_F(SwipeInput, ArrowsInOneFrameAllActAndTheLastInOrderWins) {
    InputEvent left, up;
    left.kind = up.kind = InputEvent::Kind::KeyDown;
    left.key = "left";
    up.key = "up";
    // Pushed in the opposite order to the log lines, so the manager's own key order decides. Up
    // comes after left and replaces its flag.
    engine.input().push(up);
    engine.input().push(left);
    frame();
    EXPECT_TRUE(manager.Up);
    EXPECT_FALSE(manager.Left);
    const auto lines = log.texts(LogLevel::Info);
    EXPECT_EQ(lines, (std::vector<std::string>{"Swipe Left", "Swipe UP"}));
}

TEST_F(SwipeInput, ArrowKeysAreIgnoredWhileInputIsOff) {
    manager.stopMovingAndDisableInput();
    key("right");
    EXPECT_EQ(flags(), 0);
    drag({0, 0}, {0, 300});
    EXPECT_EQ(flags(), 0);
    manager.stopMovingAndEnableInput();
    key("down");
    EXPECT_TRUE(manager.Down);
}

TEST_F(SwipeInput, TheScreenshotKeyWorksWhetherOrNotInputIsOn) {
    key("k");
    manager.stopMovingAndDisableInput();
    key("k");
    EXPECT_EQ(screenshots, (std::vector<std::string>{"Screenshot", "Screenshot"}));
}

TEST_F(SwipeInput, AFailingScreenshotStillLeavesTheFramesArrowKeys) {
    manager.captureScreenshot = [](const std::string&) { throw std::runtime_error("no display"); };
    InputEvent k, left;
    k.kind = left.kind = InputEvent::Kind::KeyDown;
    k.key = "k";
    left.key = "left";
    // Both keys go into one frame to show that the throw does not cut the rest of its key handling
    // short.
    engine.input().push(k);
    engine.input().push(left);
    frame();
    EXPECT_TRUE(manager.Left);
    EXPECT_TRUE(log.contains("Screenshot not taken: no display"));
}

TEST_F(SwipeInput, KeysTypedIntoATextFieldAreNeitherMovesNorScreenshots) {
    int field = 0;
    // The address of field just identifies who holds the keyboard, and the same one is passed to
    // release it.
    engine.input().takeKeyboard(&field);
    for (const char* name : {"k", "left", "right", "up", "down"})
        key(name);
    EXPECT_EQ(flags(), 0);
    EXPECT_TRUE(manager.inputEnabled());
    EXPECT_TRUE(screenshots.empty());

    engine.input().releaseKeyboard(&field);
    key("k");
    key("up");
    EXPECT_TRUE(manager.Up);
    EXPECT_EQ(screenshots, (std::vector<std::string>{"Screenshot"}));
}

TEST_F(SwipeInput, ForcedMovementAddsItsFlagAndShutsInputOff) {
    key("up");
    ASSERT_TRUE(manager.Up);
    manager.stopMovingAndEnableInput();
    // Set by hand because the call above cleared it. forceMovement adds Right without clearing Up,
    // so the vector has both parts: (1, 0, 1).
    manager.Up = true;
    manager.forceMovement(IntVec2::right);
    EXPECT_TRUE(manager.Up);
    EXPECT_TRUE(manager.Right);
    EXPECT_FALSE(manager.inputEnabled());
    EXPECT_EQ(manager.getMovementVector(), Vec3(1, 0, 1));

    manager.stopMovingAndEnableInput();
    // A diagonal sets no flag, yet input is still shut off.
    manager.forceMovement(IntVec2::create(1, 1));
    EXPECT_EQ(flags(), 0);
    EXPECT_FALSE(manager.inputEnabled());
}

TEST_F(SwipeInput, MovementVectorPrefersLeftAndDown) {
    struct Case {
        bool up, down, left, right;
        Vec3 expected;
    };
    const Case cases[] = {
        {false, false, false, false, {0, 0, 0}}, {true, false, false, false, {0, 0, 1}},
        {false, true, false, false, {0, 0, -1}}, {false, false, true, true, {-1, 0, 0}},
        {true, true, false, true, {1, 0, -1}},
    };
    // Up and down give z, left and right give x. With up, down and right set, down beats up and
    // the result is (1, 0, -1).
    for (const Case& c : cases) {
        manager.Up = c.up;
        manager.Down = c.down;
        manager.Left = c.left;
        manager.Right = c.right;
        EXPECT_EQ(manager.getMovementVector(), c.expected);
    }
}

TEST_F(SwipeInput, StartsWithInputOff) {
    // Unlike the fixture's manager, this one has not been enabled.
    InputManager& fresh = engine.createObject("Fresh").addComponent<InputManager>();
    EXPECT_FALSE(fresh.inputEnabled());
}

} // namespace
} // namespace jf
