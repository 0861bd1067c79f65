#pragma once

#include "platform/math/Color.h"
#include "platform/math/Vec2.h"

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

typedef struct _TTF_Font TTF_Font;

namespace jf {

class Texture;

// A font file is missing or unreadable; the message names it and the Debian package to install.
class FontError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A TrueType font at one pixel size, rendering UTF-8 text into textures (white glyphs tinted by
// the colour given, transparent elsewhere).
class Font {
public:
    // Throws FontError when the file cannot be opened.
    Font(const std::filesystem::path& file, int pixelSize);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // DejaVu Sans from fonts-dejavu-core at `pixelSize`, shared per size.
    static std::shared_ptr<Font> defaultFont(int pixelSize);
    static std::filesystem::path defaultFontPath();

    int pixelSize() const { return size_; }
    int lineHeight() const;
    // Size in pixels of `text` on one line.
    Vec2 measure(const std::string& text) const;
    // The text on one line; an empty text gives none.
    std::shared_ptr<Texture> render(const std::string& text, Color color = Color::white()) const;

private:
    TTF_Font* font_ = nullptr;
    int size_;
};

} // namespace jf
