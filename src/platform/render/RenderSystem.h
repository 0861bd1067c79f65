#pragma once

#include "platform/core/Engine.h"
#include "platform/render/DrawList.h"

#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace jf {

class Camera;
class RenderDevice;

// The engine's drawing service. At Phase::Render it draws every enabled camera without a target
// texture to the screen (rising depth), then the screen layers (the UI). Without an attached
// display it draws nothing, so game logic and tests run without one.
class RenderSystem : public EngineService {
public:
    explicit RenderSystem(Engine& engine);

    // The service of the running engine (created on first use).
    static RenderSystem& current();

    // A display attaches its device here; the system keeps only a weak hold on it.
    void setDevice(std::weak_ptr<RenderDevice> device) { device_ = std::move(device); }
    RenderDevice* device() const;

    // Screen size in pixels: the display's when one is attached, else the size set here
    // (default 540 x 960, the game's portrait window).
    int screenWidth() const;
    int screenHeight() const;
    void setScreenSize(int width, int height);

    // Draws one frame to the screen (what Phase::Render runs), unless screen drawing is off.
    void renderFrame();
    // Off: Phase::Render leaves the screen as it is. A headless run turns it off for frames nobody
    // looks at, which keeps replays fast; drawing into render textures is not affected.
    void setScreenDrawing(bool on) { screenDrawing_ = on; }
    bool screenDrawing() const { return screenDrawing_; }
    // On (the default): screen rectangles of two untextured triangles are filled as rows, opaque
    // untextured triangles are written without blending, and what an opaque full-view rectangle
    // covers (the camera's clear too) is not drawn. Off: every surface is drawn as blended triangles,
    // the way frames were drawn before; kept to compare speed and pictures (bench/render).
    void setFastFill(bool on) { fastFill_ = on; }
    bool fastFill() const { return fastFill_; }
    // Draws `camera` now into its own target (its texture, or the screen).
    void renderCamera(Camera& camera);

    // A screen-space layer drawn after the cameras, in rising `order`; `fill` adds this frame's
    // triangles. Returns an id for removeScreenLayer.
    int addScreenLayer(int order, std::function<void(ScreenDrawList&)> fill);
    void removeScreenLayer(int id);

    struct Stats {
        int cameras = 0;
        int triangles = 0; // drawn after culling and clipping
        int drawCalls = 0;
        int boxes = 0;  // rectangles drawn as fills or copies instead of triangles
        int hidden = 0; // not drawn: surfaces under an opaque full-view rectangle, transparent UI triangles
    };
    const Stats& lastFrameStats() const { return stats_; }

private:
    void drawCamera(Camera& camera, RenderDevice& device, bool toTexture);
    // A screen layer's untextured triangles on the fast path: rectangles as filled rows, opaque
    // runs written without blending, fully transparent triangles left out.
    void drawUntexturedScreenTriangles(RenderDevice& device, std::span<const ScreenVertex> vertices,
                                       std::span<const int> indices);
    // Paints the screen outside the camera's viewport in the camera's bar colours.
    void fillBars(const Camera& camera, RenderDevice& device);

    Engine& engine_;
    std::weak_ptr<RenderDevice> device_;
    int width_ = 540;
    int height_ = 960;
    struct Layer {
        int id;
        int order;
        std::function<void(ScreenDrawList&)> fill;
    };
    std::vector<Layer> layers_;
    int nextLayerId_ = 1;
    bool screenDrawing_ = true;
    bool fastFill_ = true;
    Stats stats_;
    DrawList worldScratch_;
    ScreenDrawList screenScratch_;
};

} // namespace jf
