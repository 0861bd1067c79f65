/*
 * Finds font files, opens them through SDL_ttf, and measures text or draws it into textures. A
 * file is looked for in the content bundle first and then taken from the system path. Its bytes
 * are read whole into memory and must stay there while the font is open, because SDL_ttf keeps
 * reading from them. Drawn text passes from an SDL surface through tightly packed RGBA pixels into
 * a Texture, by a helper that the emoji code shares.
 */
#include "platform/render/Font.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/files/FileAccess.h"
#include "platform/render/Texture.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <map>
#include <mutex>
#include <set>

namespace jf {
namespace detail {

void ensureTtf() {
    // SDL_ttf counts its starts; the check keeps repeated calls from adding to that count.
    if (TTF_WasInit() == 0 && TTF_Init() != 0)
        throw FontError(std::string("cannot start SDL_ttf: ") + TTF_GetError());
}

// RGBA texture from an SDL surface (any format); none for an empty surface.
std::shared_ptr<Texture> textureFromSurface(SDL_Surface* surface, const std::string& name) {
    // Takes over the surface and frees it whether or not the conversion works, so callers must not
    // touch it again.
    if (!surface)
        return nullptr;
    // RGBA32 means the bytes lie in memory as R, G, B, A on either byte order.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba)
        throw FontError(std::string("cannot convert glyphs: ") + SDL_GetError());
    std::vector<std::uint8_t> px(static_cast<size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows can be padded, so pitch may exceed w * 4; copying row by row leaves the padding
        // out.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        std::copy(row, row + static_cast<size_t>(rgba->w) * 4, px.begin() + static_cast<long>(y) * rgba->w * 4);
    }
    // Read before the surface that holds them is freed.
    int w = rgba->w, h = rgba->h;
    SDL_FreeSurface(rgba);
    return std::make_shared<Texture>(w, h, std::move(px), name);
}

} // namespace detail

std::filesystem::path bundledFontFile(const std::filesystem::path& contentRoot, const std::string& name,
                                      const std::filesystem::path& systemPath) {
    // With an error code, a path that cannot be examined counts as missing instead of throwing.
    std::error_code ec;
    if (!contentRoot.empty()) {
        auto inBundle = contentRoot / "Fonts" / name;
        if (std::filesystem::is_regular_file(inBundle, ec))
            return inBundle;
    }
    static std::mutex mutex;
    static std::set<std::string> said;
    std::lock_guard lock(mutex);
    // insert() reports true just for a new name, so each missing font is warned about once per
    // process.
    if (said.insert(name).second)
        Log::warning("the content bundle has no font " + name + " (" + (contentRoot / "Fonts").string() +
                     "), using the system's " + systemPath.string());
    // Returned without a check; a missing system font shows up when the file is read.
    return systemPath;
}

std::filesystem::path contentFontFile(const std::string& name, const std::filesystem::path& systemPath) {
    // Without an engine the content root is empty, which leads straight to the system path.
    const Engine* engine = Engine::tryCurrent();
    return bundledFontFile(engine ? engine->config().assetsDir : std::filesystem::path(), name, systemPath);
}

Font::Font(const std::filesystem::path& file, int pixelSize) : size_(pixelSize) {
    detail::ensureTtf();
    try {
        bytes_ = readFile(file.string(), MAX_FONT_BYTES);
    } catch (const FileError& e) {
        throw FontError(
            std::string("font ") + e.what() +
            (e.kind() == FileError::Kind::Missing ? " (install fonts-dejavu-core: scripts/install-deps)" : ""));
    }
    // The bytes are used in place, not copied, so bytes_ must stay unchanged until the font is
    // closed.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes_.data(), static_cast<int>(bytes_.size()));
    // The 1 makes SDL_ttf the owner of rw, on failure as well.
    font_ = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!font_)
        throw FontError("cannot open font " + file.string() + ": " + TTF_GetError());
}

Font::~Font() {
    // Members are destroyed after this body, so the bytes outlive the open font.
    if (font_)
        TTF_CloseFont(font_);
}

std::filesystem::path Font::defaultFontPath() {
    return contentFontFile("DejaVuSans.ttf", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
}

std::shared_ptr<Font> Font::defaultFont(int pixelSize) {
    static std::mutex mutex;
    static std::map<int, std::shared_ptr<Font>> fonts;
    std::lock_guard lock(mutex);
    // Creates an empty entry for a new size. If the constructor throws, the entry stays empty and
    // the next call tries again.
    auto& f = fonts[pixelSize];
    if (!f)
        f = std::make_shared<Font>(defaultFontPath(), pixelSize);
    return f;
}

int Font::lineHeight() const {
    return TTF_FontLineSkip(font_);
}

Vec2 Font::measure(const std::string& text) const {
    int w = 0, h = 0;
    // Empty text is 0 wide but keeps the font's height, so a blank line still takes up room.
    if (text.empty())
        return {0.0f, static_cast<float>(TTF_FontHeight(font_))};
    TTF_SizeUTF8(font_, text.c_str(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

std::shared_ptr<Texture> Font::render(const std::string& text, Color color) const {
    // Empty text has no picture, so callers must be ready for null.
    if (text.empty())
        return nullptr;
    SDL_Color c{Color::toByte(color.r), Color::toByte(color.g), Color::toByte(color.b), Color::toByte(color.a)};
    // The colour is baked into the pixels; another colour needs another texture.
    SDL_Surface* s = TTF_RenderUTF8_Blended(font_, text.c_str(), c);
    if (!s)
        throw FontError(std::string("cannot render text: ") + TTF_GetError());
    return detail::textureFromSurface(s, "text");
}

} // namespace jf
