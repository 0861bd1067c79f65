/*
 * Parses, adjusts and compares colours. The static set overloads write one shared colour and
 * return the shared object, so chained calls keep editing that same value. The comparisons work on
 * hue alone and leave the shared colour untouched: hueOf feeds getSimilarityPercentage, which
 * isAlike and findRandomDifferentColor hold against a limit of 80.
 */
#include "utils/ColorUtils.h"

#include "platform/core/Log.h"
#include "utils/CollectionUtils.h"
#include "utils/FloatText.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace jf {

namespace {

void removeAll(std::string& text, std::string_view what) {
    // The search resumes where the piece was cut out, so back-to-back occurrences such as "##"
    // both go.
    for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at))
        text.erase(at, what.size());
}

bool isWhite(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Returns -1 for a character that is no hexadecimal digit, which readPair turns into its
// exception.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// One two-character pair as a byte, white space around the digits tolerated (" F" is 15).
float readPair(const std::string& text, std::size_t at, std::string_view original) {
    std::string_view pair = std::string_view(text).substr(at, 2);
    while (!pair.empty() && isWhite(pair.front()))
        pair.remove_prefix(1);
    while (!pair.empty() && isWhite(pair.back()))
        pair.remove_suffix(1);
    int value = 0;
    // A pair of nothing but white space is empty after trimming and counts as an error, not as
    // zero.
    bool ok = !pair.empty();
    for (char c : pair) {
        int d = hexDigit(c);
        if (d < 0) {
            ok = false;
            break;
        }
        // The first digit ends up worth 16: "fc" gives 15 * 16 + 12 = 252, returned as 252 / 255,
        // about 0.988.
        value = value * 16 + d;
    }
    if (!ok)
        throw std::invalid_argument("Colour text \"" + std::string(original) + "\": \"" + text.substr(at, 2) +
                                    "\" is not a hexadecimal byte");
    return static_cast<float>(value) / 255.0f;
}

} // namespace

ColorUtils& ColorUtils::instance() {
    static ColorUtils shared;
    return shared;
}

ColorUtils& ColorUtils::set(Color color) {
    ColorUtils& self = instance();
    self.color_ = color;
    return self;
}

// Catches null before a string_view is built from it, which would be undefined. This overload also
// keeps string literals from being ambiguous between the string and string_view versions.
ColorUtils& ColorUtils::set(const char* hex) {
    if (hex == nullptr)
        throw std::invalid_argument("Colour text is missing");
    return set(std::string_view(hex));
}

ColorUtils& ColorUtils::set(std::string_view hex) {
    std::string text(hex);
    removeAll(text, "0x");
    removeAll(text, "#");
    if (text.size() < 6)
        throw std::out_of_range("Colour text \"" + std::string(hex) + "\" has " + std::to_string(text.size()) +
                                " characters after its prefix; RRGGBB needs 6");
    const float r = readPair(text, 0, hex);
    const float g = readPair(text, 2, hex);
    const float b = readPair(text, 4, hex);
    // Seven characters, or more than eight, count as having no alpha, so the extra ones are not
    // even checked.
    const float alpha = text.size() == 8 ? readPair(text, 6, hex) : 1.0f;
    // Stored only once every pair has been read, so a failed parse leaves the scratch colour alone.
    return set(Color{r, g, b, alpha});
}

ColorUtils& ColorUtils::a(float value) {
    color_.a = value;
    return *this;
}

ColorUtils& ColorUtils::intensity(float intensity) {
    // Each whole step doubles or halves: intensity 1 turns 0.8 into 1.6, and -1 turns it into 0.4.
    const float f = std::pow(2.0f, intensity);
    color_ = Color{color_.r * f, color_.g * f, color_.b * f, 1.0f};
    return *this;
}

std::string ColorUtils::toString() const {
    return "[" + floatToText(color_.r) + "," + floatToText(color_.g) + "," + floatToText(color_.b) + "," +
           floatToText(color_.a) + "]";
}

float ColorUtils::hueOf(Color c) {
    const float mx = std::max({c.r, c.g, c.b});
    const float mn = std::min({c.r, c.g, c.b});
    const float delta = mx - mn;
    // Greys have no hue, and returning here also avoids dividing by zero below.
    if (!(delta > 0.0f))
        return 0.0f;
    float h; // in sixths of the circle
    // The largest channel picks the sector and the other two the place within it. Yellow (1,1,0)
    // gives 1, so 1/6; magenta (1,0,1) gives -1, so -1/6, which wraps to 5/6.
    if (mx == c.r)
        h = (c.g - c.b) / delta;
    else if (mx == c.g)
        h = 2.0f + (c.b - c.r) / delta;
    else
        h = 4.0f + (c.r - c.g) / delta;
    h /= 6.0f;
    if (h < 0.0f)
        h += 1.0f;
    // Adding 1 to a tiny negative hue can round to exactly 1, which must become 0 to stay below 1.
    if (h >= 1.0f)
        h -= 1.0f;
    return h;
}

float ColorUtils::getSimilarityPercentage(Color thisColor, Color otherColor) {
    float d = std::fabs(hueOf(thisColor) - hueOf(otherColor));
    // Takes the shorter way round the circle: hues 0.95 and 0.05 differ by 0.9, which becomes 0.1
    // and a similarity of 90.
    if (d > 0.5f)
        d = 1.0f - d;
    return (1.0f - d) * 100.0f;
}

bool ColorUtils::isAlike(Color thisColor, Color otherColor) {
    return getSimilarityPercentage(thisColor, otherColor) >= 80.0f;
}

Color ColorUtils::findRandomDifferentColor(Color otherColor, const std::vector<Color>& colors) {
    constexpr int RANDOM_TRIES = 50;
    for (int i = 0; i < RANDOM_TRIES; ++i) {
        const Color c = CollectionUtils::random(colors);
        const float similarity = getSimilarityPercentage(c, otherColor);
        Log::info("Similarity: " + floatToText(similarity));
        if (similarity < 80.0f)
            return c;
    }
    Log::info("Falling back to iterating");
    // Random draws may repeat and miss: with one suitable colour among 100, 50 draws fail about
    // 60% of the time. This scan finds it for certain.
    for (const Color& c : colors)
        if (!isAlike(c, otherColor))
            return c;
    return colors.front();
}

} // namespace jf
