#pragma once

#include "platform/math/Color.h"

#include <string>
#include <string_view>
#include <vector>

namespace jf {

// Fluent colour helper over one shared scratch colour:
//   ColorUtils::set("0xfcdab6").get();
//   ColorUtils::set(color).a(0.5f).get();
//   ColorUtils::set(color).intensity(-0.25f).get();
// All chains share the one scratch colour, so read a chain before starting the next. Main thread only.
class ColorUtils {
public:
    ColorUtils() = default;

    static ColorUtils& set(Color color);
    // Parses "RRGGBB" or "RRGGBBAA", after removing every "0x" and then every "#" (a capital "0X"
    // stays and fails). Each pair is two hexadecimal digits, white space around them tolerated.
    // Exactly 8 characters left: the last pair is alpha; otherwise alpha is 1 and characters after
    // the sixth are ignored. Throws std::out_of_range when fewer than 6 characters are left and
    // std::invalid_argument when a pair is not hexadecimal (or the text is null); the scratch colour
    // then keeps its previous value.
    static ColorUtils& set(std::string_view hex);
    static ColorUtils& set(const char* hex);
    static ColorUtils& set(const std::string& hex) { return set(std::string_view(hex)); }

    // Alpha := value; red, green and blue unchanged.
    ColorUtils& a(float value);
    // Red, green and blue times 2^intensity (not clamped); alpha becomes exactly 1.
    ColorUtils& intensity(float intensity);
    Color get() const { return color_; }
    // Hue of the scratch colour in [0, 1).
    float getHue() const { return hueOf(color_); }
    // "[r,g,b,a]" with the game's float text form, e.g. "[1,1,1,1]".
    std::string toString() const;

    // Hue of an RGB-to-HSV conversion as a fraction of the circle in [0, 1): red 0, yellow 1/6,
    // green 1/3, cyan 1/2, blue 2/3, magenta 5/6; any grey (equal r, g, b) is 0.
    static float hueOf(Color c);
    // (1 - distance of the hues around the circle) * 100, in [50, 100].
    static float getSimilarityPercentage(Color thisColor, Color otherColor);
    // Similarity of at least 80: hues at most 0.2 of the circle apart.
    static bool isAlike(Color thisColor, Color otherColor);
    // Up to 50 random picks from `colors` (each logged as "Similarity: N") for one that is not alike
    // `otherColor`; then "Falling back to iterating" and the first such colour in list order; the
    // first colour when all are alike. Throws std::out_of_range on an empty list.
    static Color findRandomDifferentColor(Color otherColor, const std::vector<Color>& colors);

private:
    static ColorUtils& instance();
    Color color_{0, 0, 0, 0};
};

} // namespace jf
