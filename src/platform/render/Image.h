#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace jf {

// An 8-bit RGB picture, 3 bytes a pixel. Rows run from the top of the picture to the bottom, the
// order PPM and PNG files use, so raw bytes can be written out without flipping.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 3, 0) {}
    bool empty() const { return width <= 0 || height <= 0; }
    // Pixel (x, y) with y counted from the top row.
    const std::uint8_t* pixel(int x, int y) const { return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3; }
    std::uint8_t* pixel(int x, int y) { return rgb.data() + (static_cast<std::size_t>(y) * width + x) * 3; }
};

} // namespace jf
