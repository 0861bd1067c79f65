#pragma once

#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/render/DrawList.h"
#include "platform/render/Image.h"

#include <cstdint>
#include <map>
#include <span>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace jf {

class RenderTexture;
class Texture;

// An axis-aligned rectangle by its edges in viewport pixels, origin bottom-left, y up.
struct ScreenBox {
    float left = 0, bottom = 0, right = 0, top = 0;
};

// An 8-bit colour as the device draws it.
struct PixelColor {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    bool operator==(const PixelColor&) const = default;
};

// Whole pixels of the target, origin top-left (SDL's rows), right and bottom excluded.
struct PixelBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PixelBox&) const = default;
};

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
    // Triangles in viewport pixels, origin bottom-left, y up; alpha-blended. `opaque`: untextured
    // triangles whose vertex alphas are all 255 are written without blending (the same pixels, and
    // SDL's software renderer skips its scratch surface and blend pass).
    void drawTriangles(std::span<const ScreenVertex> vertices, std::span<const int> indices, const Texture* texture,
                       bool opaque = false);
    // The pixels two untextured triangles with the corners of `box` cover, shaded from `top` at its
    // upper edge to `bottom` at its lower edge, with the same pixels and colours. `sharedCorners`:
    // the triangles were indexed sharing two corners (SDL's software renderer then fills one colour
    // as a rectangle of its own). On SDL's software renderer opaque as filled rows, translucent as a
    // copy of a texture holding the rows (kept while it is drawn each frame); a GPU renderer draws
    // the two triangles.
    void fillBox(const ScreenBox& box, PixelColor top, PixelColor bottom, bool sharedCorners);
    // Viewport pixels the two triangles of `box` cover before clipping to the viewport: SDL truncates
    // positions to whole pixels and fills the pixels whose centres fall inside. `asRect`: as SDL's
    // own rectangle fill for one-colour triangles sharing corners, which truncates corner and size.
    PixelBox coveredPixels(const ScreenBox& box, bool asRect) const;
    // True when `box` covers every pixel of the viewport.
    bool coversViewport(const ScreenBox& box, bool asRect) const;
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
    void noteRendererKind();
    SDL_Texture* gpuTexture(const Texture& texture);
    SDL_Texture* gpuTarget(const RenderTexture& target);
    struct BoxRows {
        PixelBox covered;             // unclipped, decides the colours
        int left, right, first, last; // the pixels drawn
        PixelColor top, bottom;
        bool operator==(const BoxRows&) const = default;
    };
    SDL_Texture* boxTexture(const BoxRows& rows);

    SDL_Renderer* renderer_;
    bool software_ = false;
    const RenderTexture* target_ = nullptr;
    Rect viewport_;
    struct CachedTexture {
        SDL_Texture* texture = nullptr;
        unsigned version = 0;
        int usedFrame = 0;
    };
    std::map<std::uint64_t, CachedTexture> textures_;
    std::map<std::uint64_t, SDL_Texture*> targets_;
    struct CachedBox {
        BoxRows rows;
        SDL_Texture* texture = nullptr;
        int usedFrame = 0;
    };
    std::vector<CachedBox> boxTextures_;
    int frame_ = 0;
    int drawCalls_ = 0;
};

} // namespace jf
