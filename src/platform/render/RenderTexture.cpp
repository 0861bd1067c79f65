/*
 * Gives each render texture a checked size and an id unique in the process, by which the active
 * device is told to drop its GPU copy; pixels are read back through that same device.
 */
#include "platform/render/RenderTexture.h"

#include "platform/render/RenderDevice.h"

#include <atomic>
#include <stdexcept>
#include <string>

namespace jf {
namespace {
std::atomic<std::uint64_t> nextTargetId{1};
}

RenderTexture::RenderTexture(int width, int height) : width_(width), height_(height), id_(nextTargetId++) {
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        throw std::invalid_argument("render texture size " + std::to_string(width) + " x " + std::to_string(height) +
                                    " is outside 1..16384");
}

RenderTexture::~RenderTexture() {
    // Without an active device the call is skipped, so a texture may be destroyed after the
    // display.
    if (RenderDevice* d = RenderDevice::active())
        d->forgetTarget(id_);
}

Image RenderTexture::readPixels() const {
    RenderDevice* d = RenderDevice::active();
    if (!d)
        throw std::runtime_error("cannot read a render texture without a display (create a window or headless one)");
    return d->readPixels(*this);
}

} // namespace jf
