#pragma once

#include "platform/math/Color.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace jf {

// A picture in main memory, 8-bit RGBA, rows from the top. The drawing backend uploads it to the
// GPU on first use and again whenever version() changes, so textures can be made with no window.
class Texture {
public:
    Texture(int width, int height, std::vector<std::uint8_t> rgba, std::string name = {});

    // Reads a PNG file; throws std::runtime_error naming the file when it cannot be read.
    static std::shared_ptr<Texture> loadPng(const std::filesystem::path& file);
    // A width x height texture of one colour.
    static std::shared_ptr<Texture> solid(int width, int height, Color color);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& rgba() const { return rgba_; }
    // Replaces the pixels (same size); bumps version().
    void setPixels(std::vector<std::uint8_t> rgba);
    Color pixel(int x, int y) const;
    const std::string& name() const { return name_; }

    std::uint64_t id() const { return id_; }
    unsigned version() const { return version_; }

private:
    int width_;
    int height_;
    std::vector<std::uint8_t> rgba_;
    std::string name_;
    std::uint64_t id_;
    unsigned version_ = 0;
};

} // namespace jf
