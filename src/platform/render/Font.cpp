#include "platform/render/Font.h"

#include "platform/render/Texture.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <map>
#include <mutex>

namespace jf {
namespace detail {

void ensureTtf() {
    if (TTF_WasInit() == 0 && TTF_Init() != 0)
        throw FontError(std::string("cannot start SDL_ttf: ") + TTF_GetError());
}

// RGBA texture from an SDL surface (any format); none for an empty surface.
std::shared_ptr<Texture> textureFromSurface(SDL_Surface* surface, const std::string& name) {
    if (!surface)
        return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(surface);
    if (!rgba)
        throw FontError(std::string("cannot convert glyphs: ") + SDL_GetError());
    std::vector<std::uint8_t> px(static_cast<size_t>(rgba->w) * rgba->h * 4);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        std::copy(row, row + static_cast<size_t>(rgba->w) * 4, px.begin() + static_cast<long>(y) * rgba->w * 4);
    }
    int w = rgba->w, h = rgba->h;
    SDL_FreeSurface(rgba);
    return std::make_shared<Texture>(w, h, std::move(px), name);
}

} // namespace detail

Font::Font(const std::filesystem::path& file, int pixelSize) : size_(pixelSize) {
    detail::ensureTtf();
    if (!std::filesystem::exists(file))
        throw FontError("font " + file.string() + " is missing (install fonts-dejavu-core: scripts/install-deps)");
    font_ = TTF_OpenFont(file.string().c_str(), pixelSize);
    if (!font_)
        throw FontError("cannot open font " + file.string() + ": " + TTF_GetError());
}

Font::~Font() {
    if (font_)
        TTF_CloseFont(font_);
}

std::filesystem::path Font::defaultFontPath() {
    return "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
}

std::shared_ptr<Font> Font::defaultFont(int pixelSize) {
    static std::mutex mutex;
    static std::map<int, std::shared_ptr<Font>> fonts;
    std::lock_guard lock(mutex);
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
    if (text.empty())
        return {0.0f, static_cast<float>(TTF_FontHeight(font_))};
    TTF_SizeUTF8(font_, text.c_str(), &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

std::shared_ptr<Texture> Font::render(const std::string& text, Color color) const {
    if (text.empty())
        return nullptr;
    SDL_Color c{Color::toByte(color.r), Color::toByte(color.g), Color::toByte(color.b), Color::toByte(color.a)};
    SDL_Surface* s = TTF_RenderUTF8_Blended(font_, text.c_str(), c);
    if (!s)
        throw FontError(std::string("cannot render text: ") + TTF_GetError());
    return detail::textureFromSurface(s, "text");
}

} // namespace jf
