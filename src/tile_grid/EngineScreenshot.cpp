/*
 * Queues screenshot names during a frame and, after drawing, reads the screen back and writes one
 * PNG per name. request() turns drawing on and captureRequested() restores the earlier setting, so
 * the two share drawingBefore_ and depend on running in that order. captureEngineScreenshot() does
 * the read-back itself and can be called directly, in which case its exceptions reach the caller.
 */
#include "tile_grid/EngineScreenshot.h"

#include "platform/core/Log.h"
#include "platform/render/Image.h"
#include "platform/render/ImageEncoding.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderSystem.h"

#include <stdexcept>

namespace jf {

EngineScreenshot::EngineScreenshot(Engine& engine) {
    engine.addSystem(Phase::Render, CAPTURE_ORDER, [this](float) { captureRequested(); });
}

EngineScreenshot& EngineScreenshot::current() {
    return Engine::current().service<EngineScreenshot>();
}

void EngineScreenshot::request(const std::string& name) {
    RenderSystem& render = RenderSystem::current();
    // Only the first request of a batch saves the setting; a second would read back the true set
    // by the first, and drawing would stay on afterwards.
    if (pending_.empty())
        drawingBefore_ = render.screenDrawing();
    render.setScreenDrawing(true);
    pending_.push_back(name);
}

void EngineScreenshot::captureRequested() {
    if (pending_.empty())
        return;
    // Emptied before capturing, so a name that fails is not tried again next frame.
    std::vector<std::string> names = std::move(pending_);
    pending_.clear();
    RenderSystem::current().setScreenDrawing(drawingBefore_);
    for (const std::string& name : names) {
        try {
            captureEngineScreenshot(name);
            Log::info("Saved engine screenshot " + name + ".png");
        } catch (const std::exception& e) {
            Log::error(std::string("Engine screenshot not taken: ") + e.what());
        }
    }
}

void captureEngineScreenshot(const std::string& name) {
    RenderDevice* device = RenderDevice::active();
    if (device == nullptr)
        throw std::runtime_error("Screenshot \"" + name + "\": no display is attached to read back");
    device->setTarget(nullptr);
    const Image shot = device->readPixels();
    if (shot.empty())
        throw std::runtime_error("Screenshot \"" + name + "\": the screen read back empty");
    image::savePng(shot, Engine::current().config().dataDir / (name + ".png"));
}

} // namespace jf
