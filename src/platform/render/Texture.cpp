/*
 * Holds RGBA pixels in memory and gives a texture an identity and a change counter. loadPng and
 * solid both build a byte vector and pass it to the constructor, which checks its size against the
 * dimensions. Later changes go through setPixels, which keeps the size and id but raises the
 * version, so a holder of an uploaded copy can tell that it is stale.
 */
#include "platform/render/Texture.h"

#include <atomic>
#include <stdexcept>

namespace jf {
namespace detail {
unsigned char* loadRgbaPixels(const std::filesystem::path& file, int& w, int& h, std::string& error);
void freePixels(unsigned char* p);
} // namespace detail

namespace {
// Ids start at 1 and are handed out atomically, so textures constructed on different threads still
// get different ids.
std::atomic<std::uint64_t> nextTextureId{1};
}

Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba, std::string name)
    : width_(width), height_(height), rgba_(std::move(rgba)), name_(std::move(name)), id_(nextTextureId++) {
    // The size is read from rgba_ because the parameter has already been moved from. Four bytes
    // make a pixel, so a 2 x 3 texture needs 2 * 3 * 4 = 24 bytes.
    if (width <= 0 || height <= 0 || rgba_.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        throw std::invalid_argument("texture " + name_ + ": " + std::to_string(width) + " x " + std::to_string(height) +
                                    " needs " + std::to_string(static_cast<long long>(width) * height * 4) +
                                    " bytes, got " + std::to_string(rgba_.size()));
}

std::shared_ptr<Texture> Texture::loadPng(const std::filesystem::path& file) {
    int w = 0, h = 0;
    std::string error;
    unsigned char* data = detail::loadRgbaPixels(file, w, h, error);
    if (!data)
        throw std::runtime_error("cannot read texture " + file.string() + ": " + error);
    // The pixels are copied into a vector of our own before the loader's buffer is given back on
    // the next line.
    std::vector<std::uint8_t> px(data, data + static_cast<size_t>(w) * h * 4);
    detail::freePixels(data);
    return std::make_shared<Texture>(w, h, std::move(px), file.filename().string());
}

std::shared_ptr<Texture> Texture::solid(int width, int height, Color color) {
    std::vector<std::uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    for (size_t i = 0; i < px.size(); i += 4) {
        px[i] = Color::toByte(color.r);
        px[i + 1] = Color::toByte(color.g);
        px[i + 2] = Color::toByte(color.b);
        px[i + 3] = Color::toByte(color.a);
    }
    return std::make_shared<Texture>(width, height, std::move(px), "solid");
}

void Texture::setPixels(std::vector<std::uint8_t> rgba) {
    // A wrong size throws before anything changes, so the old pixels and version stay in place.
    if (rgba.size() != rgba_.size())
        throw std::invalid_argument("texture " + name_ + ": pixel data of the wrong size");
    rgba_ = std::move(rgba);
    ++version_;
}

Color Texture::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw std::out_of_range("texture pixel outside the texture");
    // Rows are stored one after another without padding: in a texture 4 wide, pixel (1, 2) starts
    // at byte (2 * 4 + 1) * 4 = 36.
    const std::uint8_t* p = rgba_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
    return Color::fromBytes(p[0], p[1], p[2], p[3]);
}

} // namespace jf
