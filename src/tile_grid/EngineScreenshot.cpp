#include "platform/core/Engine.h"
#include "platform/render/Image.h"
#include "platform/render/ImageEncoding.h"
#include "platform/render/RenderDevice.h"
#include "tile_grid/InputManager.h"

#include <stdexcept>

namespace jf {

void captureEngineScreenshot(const std::string& name) {
    RenderDevice* device = RenderDevice::active();
    if (device == nullptr)
        throw std::runtime_error("Screenshot \"" + name + "\": no display is attached to read back");
    // The frame drawn last: the key is read during update, before this frame is drawn.
    const Image shot = device->readPixels();
    if (shot.empty())
        throw std::runtime_error("Screenshot \"" + name + "\": the screen read back empty");
    image::savePng(shot, Engine::current().config().dataDir / (name + ".png"));
}

} // namespace jf
