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
// Font files may be larger than content files (the colour emoji font is about 10 MB).
inline constexpr std::size_t MAX_FONT_BYTES = 64u << 20;

// The font file `name` in the Fonts/ folder of the content bundle at `contentRoot`, or `systemPath`
// when the bundle has none (said once per name in the log).
std::filesystem::path bundledFontFile(const std::filesystem::path& contentRoot, const std::string& name,
                                      const std::filesystem::path& systemPath);

// The Fonts/ folder's font `name` of the running engine's content bundle, else `systemPath`.
std::filesystem::path contentFontFile(const std::string& name, const std::filesystem::path& systemPath);

class Font {
public:
    // Throws FontError when the file cannot be opened.
    Font(const std::filesystem::path& file, int pixelSize);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // DejaVu Sans from the content bundle's Fonts/ folder (else fonts-dejavu-core) at `pixelSize`, shared per size.
    static std::shared_ptr<Font> defaultFont(int pixelSize);
    static std::filesystem::path defaultFontPath();

    int pixelSize() const { return size_; }
    int lineHeight() const;
    // Size in pixels of `text` on one line.
    Vec2 measure(const std::string& text) const;
    // The text on one line; an empty text gives none.
    std::shared_ptr<Texture> render(const std::string& text, Color color = Color::white()) const;

private:
    // SDL_ttf reads glyphs from these bytes for as long as the font is open.
    std::string bytes_;
    TTF_Font* font_ = nullptr;
    int size_;
};

} // namespace jf
