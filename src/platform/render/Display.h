#pragma once

#include "platform/render/Image.h"

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace jf {

class Engine;
class Input;
class RenderDevice;
class SdlInput;

struct DisplayConfig {
    int width = 540; // portrait phone shape
    int height = 960;
    bool headless = false;
    std::string title = "Jellyfall";
    bool resizable = true;
    bool vsync = true;
};

// No window could be opened (no X display, bad size, SDL failure); the message says what to do.
class DisplayError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where frames go and input comes from: an SDL window with the GPU renderer, or a headless
// surface with SDL's software renderer (SDL_VIDEODRIVER=dummy, set by create). Game code never
// knows which. A frame of the app:
//     display.pumpEvents(engine.input());   // window events -> InputEvents; false once closed
//     engine.frame(dt);                     // Phase::Render draws through the attached device
//     Image shot = display.readPixels();    // optional: the frame just drawn
//     display.present();
//
// Input: SDL touches become touches (finger ids 0, 1, ... in the order fingers went down); the
// mouse becomes mouse button 0 and, through SDL_HINT_MOUSE_TOUCH_EVENTS, finger 0 as well. Each
// physical action reaches each of Input's two views exactly once: mouse events that SDL makes
// from touches are dropped (the touch stream has them), and when Input.simulateMouseWithTouches
// is on, real mouse events are dropped too because Input then derives the mouse from the touch
// SDL made from that mouse; when Input.simulateTouchesWithMouse is on, SDL's mouse-made touches
// are dropped instead. Gameplay reads touches; UI may read either.
class Display {
public:
    // Throws DisplayError when no window can be opened.
    static std::unique_ptr<Display> create(const DisplayConfig& config);
    virtual ~Display();

    virtual bool isHeadless() const = 0;
    int width() const;
    int height() const;
    virtual void setSize(int width, int height) = 0;

    // Moves the events waiting since the last call into `input`. Returns false once a quit was asked
    // (window closed, app terminating).
    bool pumpEvents(Input& input);
    bool quitRequested() const { return quit_; }
    // Called with true when the app goes to the background (on the desktop: the window is hidden,
    // minimised or loses focus) and false when it returns; once per change. The app pauses the game.
    void setPauseHandler(std::function<void(bool paused)> handler) { pauseHandler_ = std::move(handler); }

    // Makes this display the drawing target of `engine` (its RenderSystem) and, unless a pause
    // handler was set, sends background / foreground to engine.setApplicationPaused.
    void attach(Engine& engine);
    RenderDevice& device() { return *device_; }

    // RGB of the frame drawn since the last present, rows from the top.
    Image readPixels();
    // Shows the frame (a no-op headless).
    virtual void present() = 0;
    // Writes the frame just drawn as a PNG; false (and an error line in the log) on failure.
    bool capturePng(const std::string& path);
    // True for a real window, whose frames the app paces to the wall clock.
    bool realTime() const { return !isHeadless(); }
    // Whether the app is in the background now (by the window events seen so far).
    bool inBackground() const { return paused_; }

protected:
    Display();
    std::shared_ptr<RenderDevice> device_;

private:
    void pause(bool paused);
    bool quit_ = false;
    bool paused_ = false;
    std::function<void(bool)> pauseHandler_;
    std::unique_ptr<SdlInput> translator_;
};

} // namespace jf
