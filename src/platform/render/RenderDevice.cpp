/*
 * Draws triangles and rectangles through one SDL renderer, into the window or a RenderTexture.
 * Callers give coordinates with y going up from the viewport's bottom edge, and the drawing
 * methods flip them to SDL's rows. Choose the target before the viewport, since setTarget resets
 * the viewport to the whole target. Textures are copied to SDL on first use and cached;
 * collectGarbage advances the frame counter by which idle copies are dropped. Blending is the
 * resting draw mode, and methods that switch it off restore it.
 */
#include "platform/render/RenderDevice.h"

#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>

namespace jf {
namespace {
// A plain pointer without ownership; the destructor clears it when the device it points to goes
// away.
RenderDevice* activeDevice = nullptr;
// GPU copies of textures not drawn for this many frames are released (they are made again on use).
constexpr int TEXTURE_IDLE_FRAMES = 300;
// Translucent rectangles kept as textures (a full-screen one is 8 MB at 1080 x 1920), and the frames
// one is kept without being drawn.
constexpr std::size_t MAX_BOX_TEXTURES = 4;
constexpr int BOX_IDLE_FRAMES = 2;

// SDL's triangles weigh the vertex colours at each pixel centre, in half pixels, and truncate: one
// colour per row, from the unclipped edges `top` and `bottom` (rows, top < bottom).
std::uint8_t rowChannel(int row, int top, int bottom, std::uint8_t atTop, std::uint8_t atBottom) {
    // Doubling turns the pixel centre row + 0.5 into the whole number 2 * row + 1. From 0 at top 0
    // to 200 at bottom 4, row 0 gives (7 * 0 + 1 * 200) / 8 = 25 and row 3 gives 175. The row must
    // lie within top and bottom, or a weight turns negative. 64 bits leave room for edges far
    // outside the viewport.
    const std::int64_t y0 = 2 * static_cast<std::int64_t>(top), y1 = 2 * static_cast<std::int64_t>(bottom);
    const std::int64_t c = 2 * static_cast<std::int64_t>(row) + 1;
    return static_cast<std::uint8_t>(((y1 - c) * atTop + (c - y0) * atBottom) / (y1 - y0));
}

// Takes the unclipped box, so cutting off rows at a viewport edge doesn't shift the gradient of
// the rest.
PixelColor rowColour(int row, const PixelBox& p, PixelColor top, PixelColor bottom) {
    return {rowChannel(row, p.top, p.bottom, top.r, bottom.r), rowChannel(row, p.top, p.bottom, top.g, bottom.g),
            rowChannel(row, p.top, p.bottom, top.b, bottom.b), rowChannel(row, p.top, p.bottom, top.a, bottom.a)};
}
} // namespace

// Takes ownership of the renderer, which the destructor or replaceRenderer destroys.
RenderDevice::RenderDevice(SDL_Renderer* renderer) : renderer_(renderer) {
    noteRendererKind();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    resetViewport();
}

RenderDevice::~RenderDevice() {
    // Textures belong to their renderer, so they have to go before it does.
    releaseAll();
    if (activeDevice == this)
        activeDevice = nullptr;
    SDL_DestroyRenderer(renderer_);
}

// Empties the caches and forgets the current target but leaves viewport_ as it was, so a device
// that stays in use needs resetViewport afterwards.
void RenderDevice::releaseAll() {
    for (auto& [id, t] : textures_)
        SDL_DestroyTexture(t.texture);
    for (auto& [id, t] : targets_)
        SDL_DestroyTexture(t);
    for (CachedBox& b : boxTextures_)
        SDL_DestroyTexture(b.texture);
    boxTextures_.clear();
    textures_.clear();
    targets_.clear();
    target_ = nullptr;
}

// Cached handles are useless to another renderer, so all are released. Texture copies are uploaded
// again on their next draw, but what had been drawn into render targets is lost.
void RenderDevice::replaceRenderer(SDL_Renderer* renderer) {
    releaseAll();
    SDL_DestroyRenderer(renderer_);
    renderer_ = renderer;
    noteRendererKind();
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    resetViewport();
}

void RenderDevice::noteRendererKind() {
    SDL_RendererInfo info;
    // A failed query counts as not software, which sends fillBox down the triangle path.
    software_ = SDL_GetRendererInfo(renderer_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

void RenderDevice::present() {
    SDL_RenderPresent(renderer_);
}

RenderDevice* RenderDevice::active() {
    return activeDevice;
}

void RenderDevice::setActive(RenderDevice* device) {
    activeDevice = device;
}

int RenderDevice::outputWidth() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int RenderDevice::outputHeight() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

int RenderDevice::targetWidth() const {
    return target_ ? target_->width() : outputWidth();
}

int RenderDevice::targetHeight() const {
    return target_ ? target_->height() : outputHeight();
}

// Null selects the window. target_ changes only after SDL has accepted the switch, so a failure
// leaves it as it was, and resetViewport must come last because it reads the new target's size.
// The pointer is kept without ownership.
void RenderDevice::setTarget(const RenderTexture* target) {
    SDL_Texture* t = target ? gpuTarget(*target) : nullptr;
    if (SDL_SetRenderTarget(renderer_, t) != 0)
        throw std::runtime_error(std::string("cannot switch render target: ") + SDL_GetError());
    target_ = target;
    resetViewport();
}

// Keeps the unrounded, bottom-based rectangle in viewport_ for later flips and gives SDL the
// rounded one. On a target 1920 high, y 100 with height 500 becomes SDL row 1920 - 100 - 500 =
// 1320.
void RenderDevice::setViewport(const Rect& pixels) {
    viewport_ = pixels;
    // SDL counts rows from the top.
    SDL_Rect r{static_cast<int>(std::lround(pixels.x)),
               static_cast<int>(std::lround(targetHeight() - pixels.y - pixels.height)),
               static_cast<int>(std::lround(pixels.width)), static_cast<int>(std::lround(pixels.height))};
    SDL_RenderSetViewport(renderer_, &r);
}

void RenderDevice::resetViewport() {
    viewport_ = {0, 0, static_cast<float>(targetWidth()), static_cast<float>(targetHeight())};
    SDL_RenderSetViewport(renderer_, nullptr);
}

// Overwrites the viewport with an opaque colour; the alpha of `color` is not used.
void RenderDevice::clear(Color color) {
    SDL_SetRenderDrawColor(renderer_, Color::toByte(color.r), Color::toByte(color.g), Color::toByte(color.b), 255);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // SDL_RenderClear ignores the viewport; a filled rectangle keeps to it.
    SDL_Rect r{0, 0, static_cast<int>(std::lround(viewport_.width)), static_cast<int>(std::lround(viewport_.height))};
    SDL_RenderFillRect(renderer_, &r);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

static_assert(sizeof(ScreenVertex) == sizeof(SDL_Vertex));
static_assert(offsetof(ScreenVertex, r) == offsetof(SDL_Vertex, color));
static_assert(offsetof(ScreenVertex, uv) == offsetof(SDL_Vertex, tex_coord));

// Draws nothing for an empty vertex list or fewer than three indices. A failed SDL draw is not
// reported, only left out of drawCalls_.
void RenderDevice::drawTriangles(std::span<const ScreenVertex> vertices, std::span<const int> indices,
                                 const Texture* texture, bool opaque) {
    if (vertices.empty() || indices.size() < 3)
        return;
    std::vector<SDL_Vertex> v(vertices.size());
    const float h = viewport_.height;
    for (size_t i = 0; i < vertices.size(); ++i) {
        const ScreenVertex& s = vertices[i];
        // In a viewport 600 high, y 50 lands on SDL's 550.
        v[i].position = {s.position.x, h - s.position.y};
        v[i].color = {s.r, s.g, s.b, s.a};
        v[i].tex_coord = {s.uv.x, s.uv.y};
    }
    // Fetched before the blend mode is touched, since gpuTexture can throw and would otherwise
    // leave blending off. `opaque` has no effect on textured triangles, which follow the blend
    // mode set on the texture.
    SDL_Texture* t = texture ? gpuTexture(*texture) : nullptr;
    const bool write = opaque && !t;
    if (write)
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    if (SDL_RenderGeometry(renderer_, t, v.data(), static_cast<int>(v.size()), indices.data(),
                           static_cast<int>(indices.size())) == 0)
        ++drawCalls_;
    if (write)
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

PixelBox RenderDevice::coveredPixels(const ScreenBox& box, bool asRect) const {
    // The same float steps as drawTriangles and SDL's (int) conversions, so the edges match exactly.
    const float h = viewport_.height;
    const float top = h - box.top, bottom = h - box.bottom;
    // The two rules can differ by a pixel. From 10.6 to 20.4 the rectangle rule truncates the
    // width 9.8 to 9 and covers 10 to 19, while the triangle rule truncates each edge and covers
    // 10 to 20. The rectangle rule also covers at least one pixel.
    if (asRect) {
        const int x = static_cast<int>(box.left), y = static_cast<int>(top);
        return {x, y, x + std::max(static_cast<int>(box.right - box.left), 1),
                y + std::max(static_cast<int>(bottom - top), 1)};
    }
    return {static_cast<int>(box.left), static_cast<int>(top), static_cast<int>(box.right), static_cast<int>(bottom)};
}

// `asRect` has to match the rule fillBox will use for the same box, or the answer may be off by a
// pixel at the edges.
bool RenderDevice::coversViewport(const ScreenBox& box, bool asRect) const {
    const PixelBox p = coveredPixels(box, asRect);
    return p.left <= 0 && p.top <= 0 && p.right >= static_cast<int>(std::lround(viewport_.width)) &&
           p.bottom >= static_cast<int>(std::lround(viewport_.height));
}

// Fills a box with one colour or a vertical gradient. Other renderers get two triangles; the
// software renderer gets fills or a texture copy chosen to give the same pixels as triangles
// would.
void RenderDevice::fillBox(const ScreenBox& box, PixelColor top, PixelColor bottom, bool sharedCorners) {
    const bool uniform = top == bottom;
    const PixelBox p = coveredPixels(box, uniform && sharedCorners);
    // Clipped to the viewport for the fills below, while `p` keeps the full extent that the
    // gradient is measured over.
    const int left = std::max(p.left, 0);
    const int right = std::min(p.right, static_cast<int>(std::lround(viewport_.width)));
    const int first = std::max(p.top, 0);
    const int last = std::min(p.bottom, static_cast<int>(std::lround(viewport_.height)));
    if (right <= left || last <= first)
        return;
    if (!software_) {
        const auto corner = [](float x, float y, PixelColor c) {
            ScreenVertex v;
            v.position = {x, y};
            v.r = c.r;
            v.g = c.g;
            v.b = c.b;
            v.a = c.a;
            return v;
        };
        // Uses the original box, not the clipped one, and leaves clipping to SDL. Blending is
        // skipped only when both ends are fully opaque.
        const ScreenVertex v[4] = {corner(box.left, box.top, top), corner(box.right, box.top, top),
                                   corner(box.right, box.bottom, bottom), corner(box.left, box.bottom, bottom)};
        const int idx[6] = {0, 1, 2, 0, 2, 3};
        drawTriangles(v, idx, nullptr, top.a == 255 && bottom.a == 255);
        return;
    }
    if (top.a == 0 && bottom.a == 0)
        return;
    // One colour: one fill, unless translucent triangles SDL would have blended through its scratch
    // surface (the texture copy below blends the same way; SDL's fill rounds differently).
    if (uniform && (top.a == 255 || sharedCorners)) {
        SDL_SetRenderDrawBlendMode(renderer_, top.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetRenderDrawColor(renderer_, top.r, top.g, top.b, top.a);
        const SDL_Rect r{left, first, right - left, last - first};
        SDL_RenderFillRect(renderer_, &r);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        return;
    }
    if (top.a < 255 || bottom.a < 255) {
        // A texture copy blends exactly as SDL blends the triangles' scratch surface.
        SDL_Texture* t = boxTexture({p, left, right, first, last, top, bottom});
        const SDL_Rect r{left, first, right - left, last - first};
        SDL_RenderCopy(renderer_, t, nullptr, &r);
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    // Rows of one colour go in one rectangle.
    int runStart = first;
    PixelColor run = rowColour(first, p, top, bottom);
    // Runs one step past the last row so that the final run is drawn too. With rows 0 to 2 in one
    // colour and 3 to 5 in another, row 3 draws the first rectangle and row 6, which is `last`,
    // the second.
    for (int row = first + 1; row <= last; ++row) {
        PixelColor c = row < last ? rowColour(row, p, top, bottom) : PixelColor{};
        if (row < last && c == run)
            continue;
        SDL_SetRenderDrawColor(renderer_, run.r, run.g, run.b, run.a);
        const SDL_Rect r{left, runStart, right - left, row - runStart};
        SDL_RenderFillRect(renderer_, &r);
        runStart = row;
        run = c;
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
}

// Returns a texture holding the clipped part of a translucent box, reusing the one from an earlier
// draw when every value in `rows` matches. The cache owns it, and a later call may overwrite it,
// so it should be drawn straight away.
SDL_Texture* RenderDevice::boxTexture(const BoxRows& rows) {
    for (CachedBox& b : boxTextures_)
        if (b.rows == rows) {
            b.usedFrame = frame_;
            return b.texture;
        }
    // Both are above zero because fillBox returns early for a box that is empty after clipping.
    const int w = rows.right - rows.left, h = rows.last - rows.first;
    // The least recently drawn of a full cache makes room, its texture reused when the size fits.
    CachedBox* slot = nullptr;
    if (boxTextures_.size() >= MAX_BOX_TEXTURES) {
        slot = &*std::min_element(boxTextures_.begin(), boxTextures_.end(),
                                  [](const CachedBox& a, const CachedBox& b) { return a.usedFrame < b.usedFrame; });
        int tw = 0, th = 0;
        SDL_QueryTexture(slot->texture, nullptr, nullptr, &tw, &th);
        if (tw != w || th != h) {
            SDL_DestroyTexture(slot->texture);
            slot->texture = nullptr;
        }
    } else {
        slot = &boxTextures_.emplace_back();
    }
    if (!slot->texture) {
        slot->texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, w, h);
        if (!slot->texture) {
            // An entry without a texture must not stay behind, or a later lookup could work with a
            // null handle.
            boxTextures_.erase(boxTextures_.begin() + (slot - boxTextures_.data()));
            throw std::runtime_error(std::string("cannot make a rectangle texture: ") + SDL_GetError());
        }
        SDL_SetTextureBlendMode(slot->texture, SDL_BLENDMODE_BLEND);
    }
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
        // Starts at the clipped row but measures from the full box: with the top at -10 and
        // `first` at 0, the first texture row takes the colour ten rows into the gradient.
        const PixelColor c = rowColour(rows.first + y, rows.covered, rows.top, rows.bottom);
        const std::uint32_t argb =
            (std::uint32_t{c.a} << 24) | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | std::uint32_t{c.b};
        std::fill_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * w, w, argb);
    }
    SDL_UpdateTexture(slot->texture, nullptr, pixels.data(), w * 4);
    // The key is replaced only after the upload, together with the pixels it describes.
    slot->rows = rows;
    slot->usedFrame = frame_;
    return slot->texture;
}

Image RenderDevice::readPixels() {
    SDL_Rect r{0, 0, targetWidth(), targetHeight()};
    Image img(r.w, r.h);
    // SDL limits reading to the viewport, so it is widened to the whole target first. It is
    // restored before the result is checked, so a failed read leaves the viewport intact too.
    SDL_RenderSetViewport(renderer_, nullptr);
    int rc = SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGB24, img.rgb.data(), r.w * 3);
    setViewport(viewport_);
    if (rc != 0)
        throw std::runtime_error(std::string("cannot read pixels: ") + SDL_GetError());
    return img;
}

// Switches to `target` for the read, then back. The viewport is saved first because setTarget
// resets it, and restored last because its flip depends on the height of the target in use.
Image RenderDevice::readPixels(const RenderTexture& target) {
    const RenderTexture* previous = target_;
    Rect previousViewport = viewport_;
    setTarget(&target);
    Image img = readPixels();
    setTarget(previous);
    setViewport(previousViewport);
    return img;
}

// Returns the SDL copy, creating it on first use and uploading pixels again only when the version
// has changed. A new version is written into the existing texture, which keeps the size it was
// created with.
SDL_Texture* RenderDevice::gpuTexture(const Texture& texture) {
    CachedTexture& c = textures_[texture.id()];
    c.usedFrame = frame_;
    if (c.texture && c.version == texture.version())
        return c.texture;
    if (!c.texture) {
        c.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, texture.width(),
                                      texture.height());
        if (!c.texture) {
            // The lookup above has already inserted an entry, so it is removed again on failure.
            textures_.erase(texture.id());
            throw std::runtime_error("cannot make a GPU texture for " + texture.name() + ": " + SDL_GetError());
        }
        SDL_SetTextureBlendMode(c.texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(c.texture, SDL_ScaleModeLinear);
    }
    SDL_UpdateTexture(c.texture, nullptr, texture.rgba().data(), texture.width() * 4);
    c.version = texture.version();
    return c.texture;
}

// Makes one texture per target id. These don't age in collectGarbage, since their drawn contents
// could not be rebuilt; they last until forgetTarget or releaseAll.
SDL_Texture* RenderDevice::gpuTarget(const RenderTexture& target) {
    auto it = targets_.find(target.id());
    if (it != targets_.end())
        return it->second;
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, target.width(),
                                       target.height());
    if (!t)
        throw std::runtime_error(std::string("cannot make a render target: ") + SDL_GetError());
    targets_.emplace(target.id(), t);
    return t;
}

void RenderDevice::forgetTarget(std::uint64_t id) {
    auto it = targets_.find(id);
    if (it == targets_.end())
        return;
    // A target still in use is detached first, so neither SDL nor target_ refers to it once it is
    // destroyed. Unknown ids are ignored.
    if (target_ && target_->id() == id) {
        SDL_SetRenderTarget(renderer_, nullptr);
        target_ = nullptr;
        resetViewport();
    }
    SDL_DestroyTexture(it->second);
    targets_.erase(it);
}

// Meant to run once per frame, as each call counts as one. A box texture last drawn in frame 10
// survives frames 11 and 12 and goes in 13; an ordinary texture goes in 311.
void RenderDevice::collectGarbage() {
    ++frame_;
    std::erase_if(boxTextures_, [this](const CachedBox& b) {
        if (frame_ - b.usedFrame <= BOX_IDLE_FRAMES)
            return false;
        SDL_DestroyTexture(b.texture);
        return true;
    });
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.usedFrame > TEXTURE_IDLE_FRAMES) {
            SDL_DestroyTexture(it->second.texture);
            // erase returns the next entry, so the loop advances by itself only when nothing was
            // removed.
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace jf
