#pragma once

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/render/DrawList.h"
#include "platform/render/Image.h"

#include <cstdint>
#include <map>
#include <span>

struct SDL_Renderer;
struct SDL_Texture;

namespace jf {

class RenderTexture;
class Texture;

// The one place that calls SDL's 2D renderer: textured, coloured triangles through
// SDL_RenderGeometry, render targets, clears and pixel read-back. Owned by a Display.
class RenderDevice {
public:
    explicit RenderDevice(SDL_Renderer* renderer); // takes ownership
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    // Pixel size of the current target.
    int targetWidth() const;
    int targetHeight() const;
    // Pixel size of the screen (window or headless surface).
    int outputWidth() const;
    int outputHeight() const;

    // Draw into `target`, or the screen when none. Resets the viewport to the whole target.
    void setTarget(const RenderTexture* target);
    // Viewport in target pixels, origin bottom-left (y up).
    void setViewport(const Rect& pixels);
    void resetViewport();
    // Fills the current viewport.
    void clear(Color color);
    // Triangles in viewport pixels, origin bottom-left, y up; alpha-blended.
    void drawTriangles(std::span<const ScreenVertex> vertices, std::span<const int> indices, const Texture* texture);
    // RGB of the current target, rows from the top.
    Image readPixels();
    // Reads a render texture (switches target and back).
    Image readPixels(const RenderTexture& target);

    // Shows the screen's frame (windows); the next frame starts from an undefined picture.
    void present();
    // Swaps in a new SDL renderer (a resized headless surface); every GPU copy is made again.
    void replaceRenderer(SDL_Renderer* renderer);

    // Frees GPU copies of textures and targets that no longer exist; called once a frame.
    void collectGarbage();
    // Called by ~RenderTexture.
    void forgetTarget(std::uint64_t id);

    int drawCalls() const { return drawCalls_; }
    void resetCounters() { drawCalls_ = 0; }

    // The device of the attached display, or none (used by RenderTexture::readPixels).
    static RenderDevice* active();
    static void setActive(RenderDevice* device);

private:
    void releaseAll();
    SDL_Texture* gpuTexture(const Texture& texture);
    SDL_Texture* gpuTarget(const RenderTexture& target);

    SDL_Renderer* renderer_;
    const RenderTexture* target_ = nullptr;
    Rect viewport_;
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        unsigned version = 0;
        int usedFrame = 0;
    };
    std::map<std::uint64_t, CachedTexture> textures_;
    std::map<std::uint64_t, SDL_Texture*> targets_;
    int frame_ = 0;
    int drawCalls_ = 0;
};

} // namespace jf
