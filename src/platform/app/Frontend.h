#pragma once

#include <functional>
#include <string>

namespace jf {

class Engine;
class Input;

// What the main loop needs of a window or of the headless surface. Implementations live with the
// rendering backend; an Android build adds one more.
class Frontend {
public:
    virtual ~Frontend() = default;
    // Moves pending window/OS events into the input queue; false when the user asked to quit.
    virtual bool pumpEvents(Input& input) = 0;
    // Shows the frame just drawn (no-op headless).
    virtual void present() {}
    // Writes the frame just drawn as a PNG; false (and a log line) on failure.
    virtual bool capturePng(const std::string& path) = 0;
    // True when frames should be paced to the wall clock (a real window).
    virtual bool realTime() const = 0;
    // Whether the coming frame must be drawn. Headless runs draw only the frames they capture;
    // game code cannot tell the difference.
    virtual void setDrawNextFrame(bool draw) { (void)draw; }
    // Called during pumpEvents with true when the app goes to the background (a hidden, minimised
    // or unfocused window; a phone app sent away) and false when it comes back, once per change.
    virtual void setBackgroundHandler(std::function<void(bool inBackground)> handler) { (void)handler; }
};

} // namespace jf
