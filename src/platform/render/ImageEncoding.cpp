/*
 * Turns pixel buffers into PNG, JPEG, PPM or raw bytes in memory and reads image files back into
 * pixels, using the stb single-header libraries, whose implementations are compiled here with
 * static linkage. The PNG and JPEG encoders check the buffer size first, then let stb pass its
 * output to a callback that grows a vector. Decoding asks stb for a fixed channel count, so
 * callers need not care how a file stores its pixels.
 */
#include "platform/render/ImageEncoding.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <fstream>
#include <stb/stb_image_write.h>
#include <stdexcept>
#include <string>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

namespace jf::image {
namespace {

// Write callback for stb, with the output vector as `context`. It must append, because stb may
// deliver one image in several pieces.
void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(context);
    auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
}

// The stb writers read width x height x 3 bytes without knowing the buffer's length, so a mismatch
// has to be stopped here. A 2 x 2 image needs exactly 12 bytes.
void checkImage(const Image& img) {
    if (img.empty() || img.rgb.size() != static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 3)
        throw std::invalid_argument("image of " + std::to_string(img.width) + " x " + std::to_string(img.height) +
                                    " with " + std::to_string(img.rgb.size()) + " bytes cannot be encoded");
}

} // namespace

std::vector<std::uint8_t> encodePng(const Image& img) {
    checkImage(img);
    std::vector<std::uint8_t> out;
    // The last argument is the row stride in bytes; rows are packed without padding.
    if (!stbi_write_png_to_func(appendBytes, &out, img.width, img.height, 3, img.rgb.data(), img.width * 3))
        throw std::runtime_error("PNG encoding failed");
    return out;
}

std::vector<std::uint8_t> encodePngRgba(int width, int height, const std::vector<std::uint8_t>& rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        throw std::invalid_argument("RGBA image of " + std::to_string(width) + " x " + std::to_string(height) +
                                    " with " + std::to_string(rgba.size()) + " bytes cannot be encoded");
    std::vector<std::uint8_t> out;
    if (!stbi_write_png_to_func(appendBytes, &out, width, height, 4, rgba.data(), width * 4))
        throw std::runtime_error("PNG encoding failed");
    return out;
}

std::vector<std::uint8_t> encodeJpg(const Image& img, int quality) {
    checkImage(img);
    std::vector<std::uint8_t> out;
    if (!stbi_write_jpg_to_func(appendBytes, &out, img.width, img.height, 3, img.rgb.data(), quality))
        throw std::runtime_error("JPEG encoding failed");
    return out;
}

std::vector<std::uint8_t> encodeRaw(const Image& img) {
    return img.rgb;
}

std::vector<std::uint8_t> ppmHeader(int width, int height) {
    std::string text = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    return {text.begin(), text.end()};
}

std::vector<std::uint8_t> encodePpm(const Image& img) {
    std::vector<std::uint8_t> out = ppmHeader(img.width, img.height);
    out.insert(out.end(), img.rgb.begin(), img.rgb.end());
    return out;
}

Image loadRgb(const std::filesystem::path& file) {
    int w = 0, h = 0, n = 0;
    // `n` receives the channel count of the file itself; the final 3 makes stb convert to RGB
    // whatever that count is.
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 3);
    if (!data)
        throw std::runtime_error("cannot read image " + file.string() + ": " + stbi_failure_reason());
    Image img(w, h);
    std::copy(data, data + static_cast<size_t>(w) * h * 3, img.rgb.begin());
    stbi_image_free(data);
    return img;
}

void savePng(const Image& img, const std::filesystem::path& file) {
    std::vector<std::uint8_t> bytes = encodePng(img);
    std::ofstream out(file, std::ios::binary);
    if (!out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
        throw std::runtime_error("cannot write " + file.string());
}

} // namespace jf::image

namespace jf::detail {
// Shared with Texture.cpp so stb_image is compiled once.
unsigned char* loadRgbaPixels(const std::filesystem::path& file, int& w, int& h, std::string& error) {
    // On success the caller owns the returned pixels, w x h x 4 bytes, and gives them back through
    // freePixels. On failure the result is null and `error` holds stb's reason.
    int n = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &w, &h, &n, 4);
    if (!data)
        error = stbi_failure_reason();
    return data;
}
void freePixels(unsigned char* p) {
    stbi_image_free(p);
}
} // namespace jf::detail
