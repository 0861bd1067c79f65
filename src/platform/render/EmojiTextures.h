#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace jf {

class Texture;

// Emoji pictures from the colour emoji font (fonts-noto-color-emoji), one square texture per emoji,
// made on first use and cached for the run. A missing font throws FontError.
class EmojiTextures {
public:
    // By code points ("1F600", or a sequence "1F468-200D-1F469" / "1F468 200D 1F469").
    // Throws std::invalid_argument for a text that is not hexadecimal code points.
    static std::shared_ptr<Texture> get(std::string_view codePoints);
    static std::shared_ptr<Texture> get(char32_t codePoint);
    static std::vector<char32_t> parseCodePoints(std::string_view text);
    static std::filesystem::path fontPath();
    // Drops the cache (tests).
    static void clear();
};

} // namespace jf
