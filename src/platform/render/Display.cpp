/*
 * Starts SDL's video, builds a windowed or a headless display, and then turns SDL's event queue
 * into engine input and pause changes. create() checks the size, starts SDL and builds the
 * display, in that order, since the device needs a running video subsystem. Sizes and pixels come
 * from device_, which the base constructor leaves null for the derived class to set. Quit and
 * pause states change in pumpEvents(), so they are only as fresh as its last call.
 */
#include "platform/render/Display.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/HeadlessDisplay.h"
#include "platform/render/ImageEncoding.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/SdlInput.h"
#include "platform/render/WindowDisplay.h"

#include <SDL.h>
#include <cstdlib>

namespace jf {
namespace {

// Runs before SDL is started, so a bad size fails with nothing to undo. Both limits are allowed
// sizes.
void checkSize(int width, int height) {
    if (width < 1 || height < 1 || width > 16384 || height > 16384)
        throw DisplayError("display size " + std::to_string(width) + "x" + std::to_string(height) +
                           " is outside 1x1..16384x16384");
}

// SDL's video subsystem, shared by every display of the process.
void initVideo(bool headless) {
    // Must come before the subsystem starts, as SDL chooses its video driver then. The final 1
    // replaces a driver already named in the environment.
    if (headless)
        setenv("SDL_VIDEODRIVER", "dummy", 1);
    // The mouse also drives finger 0; touches keep driving SDL's mouse (SdlInput drops those copies).
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    // Android's back key arrives as a key press instead of closing the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::string why = SDL_GetError();
        if (headless)
            throw DisplayError("cannot start SDL for headless drawing: " + why);
        throw DisplayError("cannot open a window (" + why + "); without a display, run with --headless");
    }
}

} // namespace

std::unique_ptr<Display> Display::create(const DisplayConfig& config) {
    checkSize(config.width, config.height);
    initVideo(config.headless);
    try {
        if (config.headless)
            return std::make_unique<HeadlessDisplay>(config);
        return std::make_unique<WindowDisplay>(config);
    } catch (...) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        throw;
    }
}

Display::Display() : translator_(std::make_unique<SdlInput>()) {}

Display::~Display() {
    // The device goes before the video subsystem it draws with is shut down.
    device_.reset();
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

int Display::width() const {
    return device_->outputWidth();
}

int Display::height() const {
    return device_->outputHeight();
}

bool Display::pumpEvents(Input& input) {
    SDL_Event e;
    std::vector<InputEvent> events;
    // Drains the whole queue, even after a quit. One SDL event can give several input events or
    // none, which is why the list is emptied each time round.
    while (SDL_PollEvent(&e)) {
        events.clear();
        switch (translator_->translate(e, width(), height(), input, events)) {
        case SdlInput::Signal::Quit:
            // Nothing resets this flag, so later calls return false as well.
            quit_ = true;
            break;
        case SdlInput::Signal::Background:
            pause(true);
            break;
        case SdlInput::Signal::Foreground:
            pause(false);
            break;
        default:
            break;
        }
        for (const InputEvent& ev : events)
            input.push(ev);
    }
    return !quit_;
}

void Display::pause(bool paused) {
    // Several window events can report the same change, such as a minimise that also loses focus;
    // the handler hears of it once.
    if (paused == paused_)
        return;
    // Set before the handler runs, so inBackground() already gives the new state inside it.
    paused_ = paused;
    if (pauseHandler_)
        pauseHandler_(paused);
}

void Display::attach(Engine& engine) {
    engine.service<RenderSystem>().setDevice(device_);
    // The handler keeps a reference to the engine, which must therefore live as long as events are
    // pumped. A handler set earlier stays in place.
    if (!pauseHandler_)
        pauseHandler_ = [&engine](bool paused) { engine.setApplicationPaused(paused); };
}

Image Display::readPixels() {
    // Selects the display's own surface, or the read could come from an off-screen target that a
    // camera left selected.
    device_->setTarget(nullptr);
    return device_->readPixels();
}

bool Display::capturePng(const std::string& path) {
    try {
        image::savePng(readPixels(), path);
        return true;
    } catch (const std::exception& e) {
        Log::error("cannot save screenshot " + path + ": " + e.what());
        return false;
    }
}

} // namespace jf
