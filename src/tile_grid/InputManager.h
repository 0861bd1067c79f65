#pragma once

#include "platform/core/Component.h"
#include "platform/math/Vec2.h"
#include "platform/math/Vec3.h"
#include "utils/IntVec2.h"

#include <functional>
#include <string>

namespace jf {

// Turns a touch swipe or an arrow key into one of four grid directions for a piece that moves tile
// by tile. One direction at a time: a recognised swipe or key sets the direction and shuts input
// off until the piece's driver calls stopMovingAndEnableInput(). Starts with input off. The K key
// saves an engine screenshot named "Screenshot" whether or not input is on. Keys are shortcuts: none
// counts while a text field has the keyboard.
class InputManager : public Component {
public:
    static void describe(ComponentBuilder<InputManager>& b);

    // Requested direction; normally at most one is true.
    bool Up = false;
    bool Down = false;
    bool Left = false;
    bool Right = false;

    // Saves the screen under a file name; by default a request to the engine's capture (a PNG of this
    // frame in the data folder) unless a test or tool puts its own here. An error it throws is
    // logged and the frame's arrow keys still count.
    std::function<void(const std::string& name)> captureScreenshot;

    InputManager();

    // x: -1 Left, else 1 Right, else 0; y: 0; z: -1 Down, else 1 Up, else 0 (z is the grid's y).
    Vec3 getMovementVector() const;
    // Shuts input off and raises the flag of `direction` (left, right, up or down, tested in that
    // order) without clearing the others; any other direction only shuts input off.
    void forceMovement(const IntVec2& direction);
    void stopMovingAndEnableInput();
    void stopMovingAndDisableInput();
    bool inputEnabled() const { return inputEnabled_; }

    void update() override;
    void handleTouchInput();

    static constexpr const char* SCREENSHOT_NAME = "Screenshot";

private:
    void handleKeyboardInput();
    void checkSwipe();
    float verticalMove() const;
    float horizontalValMove() const;
    void onSwipeLeft();
    void onSwipeRight();
    void onSwipeUp();
    void onSwipeDown();
    void setOnly(bool& flag, const char* logLine);

    // A swipe must be longer than this along its main axis, in screen pixels.
    static constexpr float SWIPE_THRESHOLD = 100.0f;
    // Where the gesture began (or the last swipe ended) and where the finger is now, in pixels.
    Vec2 startTouch_;
    Vec2 endTouch_;
    bool detectSwipeOnlyAfterRelease_ = false;
    // A pause before input comes back, in seconds; kept for drivers, not applied here.
    float restrictionLiftDelay_ = 0.1f;
    bool inputEnabled_ = false;
};

} // namespace jf
