/*
 * Draws without a window: a software renderer writes into a 32-bit ARGB surface that this object
 * owns, and a RenderDevice wraps that renderer and is made the active one. A resize puts a new
 * surface and renderer under the same device object, so pointers to the device stay valid.
 */
#include "platform/render/HeadlessDisplay.h"

#include "platform/render/RenderDevice.h"

#include <SDL.h>

namespace jf {

HeadlessDisplay::HeadlessDisplay(const DisplayConfig& config) {
    makeSurface(config.width, config.height);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface_);
    if (!r)
        throw DisplayError(std::string("cannot create the software renderer: ") + SDL_GetError());
    device_ = std::make_shared<RenderDevice>(r);
    RenderDevice::setActive(device_.get());
}

HeadlessDisplay::~HeadlessDisplay() {
    device_.reset(); // the renderer goes before its surface
    SDL_FreeSurface(surface_);
}

void HeadlessDisplay::makeSurface(int width, int height) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!s)
        throw DisplayError(std::string("cannot make a ") + std::to_string(width) + "x" + std::to_string(height) +
                           " surface: " + SDL_GetError());
    SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0, 0, 0));
    surface_ = s;
}

void HeadlessDisplay::setSize(int width, int height) {
    if (width < 1 || height < 1 || width > 16384 || height > 16384)
        throw DisplayError("display size must be within 1..16384");
    // The old surface is kept until the new one has a renderer, so a failure on the way leaves the
    // display as it was.
    SDL_Surface* old = surface_;
    makeSurface(width, height);
    SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface_);
    if (!r) {
        SDL_FreeSurface(surface_);
        surface_ = old;
        throw DisplayError(std::string("cannot create the software renderer: ") + SDL_GetError());
    }
    // The old surface may go only after this swap, since the device's previous renderer draws into
    // it.
    device_->replaceRenderer(r);
    SDL_FreeSurface(old);
}

} // namespace jf
