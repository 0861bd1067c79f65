/*
 * Turns hexadecimal code points into square emoji textures, each drawn once and then shared from a
 * cache. get() parses the text, builds a uniform key and a UTF-8 string from it, and on a miss has
 * SDL_ttf draw the string, copies the surface into a texture and pads that to a square. The cache
 * and the font, which is opened on first need, belong to the whole process and are guarded by one
 * mutex. clear() drops the cached textures but leaves the font open.
 */
#include "platform/render/EmojiTextures.h"

#include "platform/files/FileAccess.h"
#include "platform/render/Font.h"
#include "platform/render/Texture.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <map>
#include <mutex>
#include <stdexcept>

namespace jf {
namespace detail {
// These two are defined in Font.cpp and declared here by hand, so both places must change
// together.
void ensureTtf();
std::shared_ptr<Texture> textureFromSurface(SDL_Surface* surface, const std::string& name);
} // namespace detail

namespace {

// The colour emoji font is a bitmap font with one strike of this pixel size.
constexpr int EMOJI_STRIKE = 109;

// Guards the cache, the font pointer and the font's bytes; get() holds it while drawing too.
std::mutex cacheMutex;
std::map<std::string, std::shared_ptr<Texture>, std::less<>> cache;
TTF_Font* emojiFont = nullptr;
// SDL_ttf reads the emoji glyphs from these bytes for the rest of the run.
std::string emojiFontBytes;

// Call with cacheMutex held. A failure leaves emojiFont null, so the next call tries again.
TTF_Font* font() {
    if (emojiFont)
        return emojiFont;
    detail::ensureTtf();
    auto path = EmojiTextures::fontPath();
    try {
        emojiFontBytes = readFile(path.string(), MAX_FONT_BYTES);
    } catch (const FileError& e) {
        throw FontError(
            std::string("emoji font ") + e.what() +
            (e.kind() == FileError::Kind::Missing ? " (install fonts-noto-color-emoji: scripts/install-deps)" : ""));
    }
    // SDL reads from the string's memory without copying it, so emojiFontBytes must not change
    // once the font is open.
    SDL_RWops* rw = SDL_RWFromConstMem(emojiFontBytes.data(), static_cast<int>(emojiFontBytes.size()));
    // The 1 hands rw over to SDL_ttf, which closes it even if opening fails.
    emojiFont = rw ? TTF_OpenFontRW(rw, 1, EMOJI_STRIKE) : nullptr;
    if (!emojiFont)
        throw FontError("cannot open emoji font " + path.string() + ": " + TTF_GetError());
    return emojiFont;
}

// Writes one code point as one to four bytes: a lead byte with the top bits, then six bits per
// following byte. Example: 1F600 becomes F0 9F 98 80.
void appendUtf8(std::string& s, char32_t c) {
    if (c < 0x80) {
        s += static_cast<char>(c);
    } else if (c < 0x800) {
        s += static_cast<char>(0xC0 | (c >> 6));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += static_cast<char>(0xE0 | (c >> 12));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (c >> 18));
        s += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Centres the glyph picture in a transparent square so it maps onto a disc without stretching.
std::shared_ptr<Texture> squared(const Texture& t, const std::string& name) {
    int side = std::max(t.width(), t.height());
    std::vector<std::uint8_t> px(static_cast<size_t>(side) * side * 4, 0);
    // Example: a 136x128 picture gets side 136, ox 0 and oy 4. An odd difference leaves the extra
    // pixel on the right or at the bottom.
    int ox = (side - t.width()) / 2, oy = (side - t.height()) / 2;
    for (int y = 0; y < t.height(); ++y)
        std::copy(t.rgba().begin() + static_cast<long>(y) * t.width() * 4,
                  t.rgba().begin() + static_cast<long>(y + 1) * t.width() * 4,
                  px.begin() + (static_cast<long>(y + oy) * side + ox) * 4);
    return std::make_shared<Texture>(side, side, std::move(px), name);
}

} // namespace

std::filesystem::path EmojiTextures::fontPath() {
    return contentFontFile("NotoColorEmoji.ttf", "/usr/share/fonts/truetype/noto/NotoColorEmoji.ttf");
}

std::vector<char32_t> EmojiTextures::parseCodePoints(std::string_view text) {
    std::vector<char32_t> out;
    std::string part;
    // Closes the group of digits read so far. An empty group is skipped, so doubled, leading or
    // trailing separators do no harm.
    auto finish = [&] {
        if (part.empty())
            return;
        // Six digits are enough for 10FFFF, and the limit keeps stoul from overflowing.
        if (part.size() > 6)
            throw std::invalid_argument("emoji code point \"" + part + "\" is too long");
        char32_t v = static_cast<char32_t>(std::stoul(part, nullptr, 16));
        // Zero is refused also because it would end the C string given to SDL_ttf.
        if (v == 0 || v > 0x10FFFF)
            throw std::invalid_argument("emoji code point \"" + part + "\" is outside Unicode");
        out.push_back(v);
        part.clear();
    };
    std::string_view t = text;
    // The prefix is accepted once, at the very start; a later "U+" is rejected as a
    // non-hexadecimal character.
    if (t.size() >= 2 && (t.substr(0, 2) == "U+" || t.substr(0, 2) == "u+"))
        t.remove_prefix(2);
    for (char c : t) {
        if (std::isxdigit(static_cast<unsigned char>(c)))
            part += c;
        else if (c == '-' || c == ' ' || c == '_')
            finish();
        else
            throw std::invalid_argument("\"" + std::string(text) + "\" is not a list of hexadecimal code points");
    }
    // The last group has no separator after it to close it.
    finish();
    if (out.empty())
        throw std::invalid_argument("no emoji code point given");
    return out;
}

std::shared_ptr<Texture> EmojiTextures::get(std::string_view codePoints) {
    std::vector<char32_t> cps = parseCodePoints(codePoints);
    std::string key, utf8;
    for (char32_t c : cps) {
        char buf[16];
        // Printing the parsed number makes one key of different spellings: "1f600", "U+1F600" and
        // "01F600" all become "1F600".
        std::snprintf(buf, sizeof buf, key.empty() ? "%X" : "-%X", static_cast<unsigned>(c));
        key += buf;
        appendUtf8(utf8, c);
    }
    std::lock_guard lock(cacheMutex);
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    SDL_Surface* s = TTF_RenderUTF8_Blended(font(), utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s)
        throw FontError("the emoji font cannot draw " + key + ": " + TTF_GetError());
    // This call frees the surface, so s must not be used or freed afterwards.
    auto raw = detail::textureFromSurface(s, "emoji " + key);
    auto tex = squared(*raw, "emoji " + key);
    // Stored after each step has succeeded, so a failed drawing is not remembered.
    cache.emplace(key, tex);
    return tex;
}

std::shared_ptr<Texture> EmojiTextures::get(char32_t codePoint) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(codePoint));
    // Going through the text form gives both overloads the same checks and the same cache keys.
    return get(std::string_view(buf));
}

void EmojiTextures::clear() {
    std::lock_guard lock(cacheMutex);
    // Textures still held by callers stay alive, as the cache just gives up its share.
    cache.clear();
}

} // namespace jf
