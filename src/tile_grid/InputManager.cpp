/*
 * Polls keys and touches each update and reduces them to four direction flags, which
 * getMovementVector() turns into a vector. Swipes and arrow keys both end in setOnly(), which
 * raises one flag and sets inputEnabled_ to false, so the direction holds until a stopMoving call
 * clears it. forceMovement() sets a flag from code without any gesture.
 */
#include "tile_grid/InputManager.h"

#include "platform/content/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "tile_grid/EngineScreenshot.h"

#include <cmath>
#include <exception>

namespace jf {

// The service is looked up when a capture is asked for, so building this component does not need a
// running engine.
InputManager::InputManager()
    : captureScreenshot([](const std::string& name) { EngineScreenshot::current().request(name); }) {
    (void)restrictionLiftDelay_;
}

// The axes are independent: Left and Up together give {-1, 0, 1}.
Vec3 InputManager::getMovementVector() const {
    const float x = Left ? -1.0f : (Right ? 1.0f : 0.0f);
    const float z = Down ? -1.0f : (Up ? 1.0f : 0.0f);
    return {x, 0.0f, z};
}

void InputManager::forceMovement(const IntVec2& direction) {
    inputEnabled_ = false;
    if (direction == IntVec2::left)
        Left = true;
    else if (direction == IntVec2::right)
        Right = true;
    else if (direction == IntVec2::up)
        Up = true;
    else if (direction == IntVec2::down)
        Down = true;
}

// Clears the direction as well, so the movement vector is zero until the next swipe or key.
void InputManager::stopMovingAndEnableInput() {
    inputEnabled_ = true;
    Up = Down = Left = Right = false;
}

void InputManager::stopMovingAndDisableInput() {
    inputEnabled_ = false;
    Up = Down = Left = Right = false;
}

// Keys go first: an arrow key shuts input off, and the touches of that frame are then skipped.
void InputManager::update() {
    handleKeyboardInput();
    handleTouchInput();
}

void InputManager::handleKeyboardInput() {
    const Input& input = Input::current();
    if (input.getHotkeyDown("k") && captureScreenshot) {
        try {
            captureScreenshot(SCREENSHOT_NAME);
        } catch (const std::exception& e) {
            Log::error(std::string("Screenshot not taken: ") + e.what());
        }
    }
    if (!inputEnabled_)
        return;
    // Tested once: several arrows in one frame all act, and the last in this order wins.
    if (input.getHotkeyDown("left"))
        onSwipeLeft();
    if (input.getHotkeyDown("right"))
        onSwipeRight();
    if (input.getHotkeyDown("up"))
        onSwipeUp();
    if (input.getHotkeyDown("down"))
        onSwipeDown();
}

void InputManager::handleTouchInput() {
    // Checked once, before the loop, so a swipe recognised from one touch does not stop later
    // touches of the same frame from replacing it.
    if (!inputEnabled_)
        return;
    // All fingers share one gesture: a second finger's start replaces the first's.
    for (const Touch& touch : Input::current().touches()) {
        switch (touch.phase) {
        case TouchPhase::Began:
            startTouch_ = touch.position;
            endTouch_ = touch.position;
            break;
        case TouchPhase::Moved:
            // By default a swipe counts while the finger is still moving; with the flag set, only
            // the lift is tested.
            if (!detectSwipeOnlyAfterRelease_) {
                endTouch_ = touch.position;
                checkSwipe();
            }
            break;
        case TouchPhase::Ended:
            endTouch_ = touch.position;
            checkSwipe();
            break;
        case TouchPhase::Stationary:
        case TouchPhase::Canceled:
            break;
        }
    }
}

float InputManager::verticalMove() const {
    return std::fabs(endTouch_.y - startTouch_.y);
}

float InputManager::horizontalValMove() const {
    return std::fabs(endTouch_.x - startTouch_.x);
}

void InputManager::checkSwipe() {
    const float v = verticalMove();
    const float h = horizontalValMove();
    // Both comparisons are strict. A drag of 120 right and 80 up fails here, passes the horizontal
    // test and gives Right; 150 by 150 gives nothing, and neither does exactly 100 along one axis.
    if (v > SWIPE_THRESHOLD && v > h) {
        const float dy = endTouch_.y - startTouch_.y;
        if (dy > 0.0f)
            onSwipeUp();
        else if (dy < 0.0f)
            onSwipeDown();
        // Restarts the measurement here, so the finger's lift does not report the same swipe again
        // and a further one needs another full threshold of travel.
        startTouch_ = endTouch_;
    } else if (h > SWIPE_THRESHOLD && h > v) {
        const float dx = endTouch_.x - startTouch_.x;
        if (dx > 0.0f)
            onSwipeRight();
        else if (dx < 0.0f)
            onSwipeLeft();
        startTouch_ = endTouch_;
    }
}

// Clearing all flags before raising one keeps a single direction set, even when several keys act
// in one frame.
void InputManager::setOnly(bool& flag, const char* logLine) {
    Up = Down = Left = Right = false;
    flag = true;
    Log::info(logLine);
    inputEnabled_ = false;
}

void InputManager::onSwipeLeft() {
    setOnly(Left, "Swipe Left");
}

void InputManager::onSwipeRight() {
    setOnly(Right, "Swipe Right");
}

void InputManager::onSwipeUp() {
    setOnly(Up, "Swipe UP");
}

void InputManager::onSwipeDown() {
    setOnly(Down, "Swipe Down");
}

// Makes the two stop methods available by name; the direction flags are not registered as fields.
void InputManager::describe(ComponentBuilder<InputManager>& b) {
    b.name("InputManager")
        .method("stopMovingAndEnableInput", &InputManager::stopMovingAndEnableInput)
        .method("stopMovingAndDisableInput", &InputManager::stopMovingAndDisableInput);
}

} // namespace jf
