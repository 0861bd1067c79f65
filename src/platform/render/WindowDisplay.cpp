/*
 * Opens an SDL window, creates a renderer for it and wraps that renderer in the RenderDevice that
 * present forwards to. Construction runs in that order because each step needs the one before, and
 * the destructor takes them down in reverse. A failed step throws DisplayError.
 */
#include "platform/render/WindowDisplay.h"

#include "platform/render/RenderDevice.h"

#include <SDL.h>

namespace jf {

WindowDisplay::WindowDisplay(const DisplayConfig& config) {
    Uint32 flags = SDL_WINDOW_SHOWN | (config.resizable ? SDL_WINDOW_RESIZABLE : 0);
    window_ = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                               config.height, flags);
    if (!window_)
        throw DisplayError(std::string("cannot open a window (") + SDL_GetError() +
                           "); without a display, run with --headless");
    Uint32 rflags =
        SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE | (config.vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    SDL_Renderer* r = SDL_CreateRenderer(window_, -1, rflags);
    if (!r) // no GPU (virtual X servers): SDL's software renderer draws the same pictures
        r = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    if (!r) {
        // The message is copied before SDL_DestroyWindow, which could replace SDL's error text.
        // The window is destroyed by hand because a constructor that throws does not run its own
        // destructor.
        std::string why = SDL_GetError();
        SDL_DestroyWindow(window_);
        throw DisplayError("cannot create a renderer for the window: " + why);
    }
    device_ = std::make_shared<RenderDevice>(r);
    RenderDevice::setActive(device_.get());
    // SDL delivers typed characters as SDL_TEXTINPUT events only while text input is started.
    SDL_StartTextInput();
}

WindowDisplay::~WindowDisplay() {
    device_.reset(); // the renderer goes before its window
    SDL_DestroyWindow(window_);
}

void WindowDisplay::setSize(int width, int height) {
    if (width < 1 || height < 1)
        throw DisplayError("window size must be positive");
    SDL_SetWindowSize(window_, width, height);
}

void WindowDisplay::present() {
    device_->present();
}

} // namespace jf
