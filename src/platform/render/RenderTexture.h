#pragma once

#include "platform/render/Image.h"

#include <cstdint>
#include <memory>

namespace jf {

// An off-screen render target of a fixed pixel size. A camera whose targetTexture is set draws into
// it instead of the screen; readPixels copies what was drawn back to main memory. The GPU side is
// created by the drawing backend on first use and released when this object dies.
class RenderTexture {
public:
    RenderTexture(int width, int height);
    ~RenderTexture();
    RenderTexture(const RenderTexture&) = delete;
    RenderTexture& operator=(const RenderTexture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    std::uint64_t id() const { return id_; }

    // RGB bytes of the whole target, rows from the top. Needs an attached display (throws otherwise).
    Image readPixels() const;

private:
    int width_;
    int height_;
    std::uint64_t id_;
};

} // namespace jf
