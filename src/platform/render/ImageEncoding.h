#pragma once

#include "platform/render/Image.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace jf {

// File encodings of an RGB image. Every function works in memory; writing is the caller's business.
namespace image {

std::vector<std::uint8_t> encodePng(const Image& img);
// A PNG with an alpha channel from width x height RGBA bytes, rows top to bottom.
std::vector<std::uint8_t> encodePngRgba(int width, int height, const std::vector<std::uint8_t>& rgba);
// JPEG at `quality` 1..100; 75 is the usual default of engines' encoders.
std::vector<std::uint8_t> encodeJpg(const Image& img, int quality = 75);
// The pixel bytes as they stand: 3 bytes a pixel, rows top to bottom.
std::vector<std::uint8_t> encodeRaw(const Image& img);
// "P6\n{width} {height}\n255\n" as ASCII bytes.
std::vector<std::uint8_t> ppmHeader(int width, int height);
// ppmHeader followed by encodeRaw.
std::vector<std::uint8_t> encodePpm(const Image& img);

// Decodes a PNG (or any format stb_image reads) into RGB; throws std::runtime_error naming the file.
Image loadRgb(const std::filesystem::path& file);
// Convenience for tools and tests: encodePng and write; throws std::runtime_error on failure.
void savePng(const Image& img, const std::filesystem::path& file);

} // namespace image
} // namespace jf
