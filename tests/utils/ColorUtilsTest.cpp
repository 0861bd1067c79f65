/*
 * Checks ColorUtils: parsing hex text, the chained changes, text output, hue, similarity and the
 * choice of a differing colour. The set calls work on one shared instance and return it, so a
 * chain reads its result with get() before the next set replaces it. Similarity builds on hue, and
 * findRandomDifferentColor builds on similarity, so a fault in hue shows up in the later tests
 * too.
 */
#include "utils/ColorUtils.h"

#include "platform/core/Log.h"
#include "utils/FloatText.h"

#include <cmath>
#include <gtest/gtest.h>

namespace jf {
namespace {

// Compares with a small tolerance, since channels come from divisions by 255 or from powers; the
// label tells which row failed.
void expectColor(Color actual, Color expected, const std::string& label) {
    EXPECT_NEAR(actual.r, expected.r, 1e-6f) << label;
    EXPECT_NEAR(actual.g, expected.g, 1e-6f) << label;
    EXPECT_NEAR(actual.b, expected.b, 1e-6f) << label;
    EXPECT_NEAR(actual.a, expected.a, 1e-6f) << label;
}

TEST(ColorUtilsHex, ParsesTheTextsTheGameUses) {
    struct Case {
        const char* text;
        Color expected;
    };
    // Prefixes are removed wherever they occur, then pairs of characters are read as red, green
    // and blue. Alpha is read only when exactly eight characters are left: 80 in the first row is
    // 128, giving 128/255.
    const Case cases[] = {
        {"#FF000080", {1, 0, 0, 128 / 255.0f}},
        {"0xfcdab6", {252 / 255.0f, 218 / 255.0f, 182 / 255.0f, 1}},
        {"0x00CFF3", {0, 207 / 255.0f, 243 / 255.0f, 1}},
        {"FFFFFF", {1, 1, 1, 1}},
        {"#ffffff", {1, 1, 1, 1}},
        {"0xFFFFFF", {1, 1, 1, 1}},
        {"FF0400", {1, 4 / 255.0f, 0, 1}},
        {"FFFFFFA", {1, 1, 1, 1}},   // 7 characters: alpha 1, the seventh ignored
        {"FFFFFF00F", {1, 1, 1, 1}}, // 9 characters: alpha 1 as well
        {"##0x0x102030##", {16 / 255.0f, 32 / 255.0f, 48 / 255.0f, 1}},
        {" F 1 F2", {15 / 255.0f, 1 / 255.0f, 15 / 255.0f, 1}},      // white space beside a digit; 7 left
        {"0#0xFF00FF", {15 / 255.0f, 240 / 255.0f, 15 / 255.0f, 1}}, // "0x" goes first, then "#": "0FF00FF"
    };
    for (const Case& c : cases)
        expectColor(ColorUtils::set(c.text).get(), c.expected, c.text);
}

TEST(ColorUtilsHex, AFailedParseIsAnErrorAndKeepsTheScratchColour) {
    struct Case {
        const char* text;
        bool outOfRange; // else a format error
    };
    // Fewer than six characters after the prefixes are removed is a range error; a pair that is
    // not a hex number is a format error. An upper-case 0X is not removed as a prefix, and a sign,
    // as in the pair -1, is not accepted.
    const Case cases[] = {
        {"FFFFF", true},     {"", true},           {"#0x", true},     {"0XFFFFFF", false},
        {"GG0000", false},   {"FF  00", false},    {"FF-100", false}, {"12345Z", false},
        {"FFFFFFZZ", false}, {"0#xFF0000", false}, // "#" goes after "0x", so the "0x" it uncovers stays and fails
    };
    const Color before{0.1f, 0.2f, 0.3f, 0.4f};
    for (const Case& c : cases) {
        // set returns the one shared instance; read it again after the failed set.
        ColorUtils& chain = ColorUtils::set(before);
        if (c.outOfRange) {
            EXPECT_THROW(ColorUtils::set(c.text), std::out_of_range) << c.text;
        } else {
            EXPECT_THROW(ColorUtils::set(c.text), std::invalid_argument) << c.text;
        }
        // The colour must be untouched even if the error comes late, as in FFFFFFZZ, where three
        // good pairs precede the bad one.
        EXPECT_EQ(chain.get(), before) << c.text;
    }
    ColorUtils& chain = ColorUtils::set(before);
    EXPECT_THROW(ColorUtils::set(static_cast<const char*>(nullptr)), std::invalid_argument);
    EXPECT_EQ(chain.get(), before);
}

// Catches by hand because the message itself is checked: it must quote the text as passed, with
// its # still there.
TEST(ColorUtilsHex, AFormatErrorNamesTheText) {
    try {
        ColorUtils::set("#12XY56");
        FAIL() << "expected a format error";
    } catch (const std::invalid_argument& e) {
        EXPECT_NE(std::string(e.what()).find("#12XY56"), std::string::npos) << e.what();
    }
}

TEST(ColorUtilsChain, AlphaAndIntensity) {
    EXPECT_EQ(ColorUtils::set(Color{0.2f, 0.4f, 0.6f, 0.3f}).a(0).get(), (Color{0.2f, 0.4f, 0.6f, 0}));
    EXPECT_EQ(ColorUtils::set(Color{0.2f, 0.4f, 0.6f, 0.3f}).intensity(0).get(), (Color{0.2f, 0.4f, 0.6f, 1}));
    expectColor(ColorUtils::set(Color{1, 0.5f, 0, 0}).intensity(-0.25f).get(), {0.8408964f, 0.4204482f, 0, 1},
                "darkened");
    expectColor(ColorUtils::set(Color{1, 0.5f, 0, 0.2f}).intensity(1).get(), {2, 1, 0, 1}, "brightened, unclamped");
}

TEST(ColorUtilsText, FloatsUseUpToSevenSignificantDigitsWithoutTrailingZeros) {
    struct Case {
        float value;
        const char* text;
    };
    // The rows sit on both sides of the switch to exponent form: seven integer digits stay plain
    // and eight do not, 0.0001 stays plain and 0.00001 does not.
    const Case cases[] = {
        {1.0f, "1"},
        {0.5f, "0.5"},
        {128 / 255.0f, "0.5019608"},
        {100.0f, "100"},
        {-2.25f, "-2.25"},
        {0.0f, "0"},
        {1234567.0f, "1234567"},
        {12345678.0f, "1.234568E+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1E-05"},
        {90.0f, "90"},
        {1.0f / 3.0f, "0.3333333"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(floatToText(c.value), c.text);
    EXPECT_EQ(ColorUtils::set(Color::white()).toString(), "[1,1,1,1]");
    EXPECT_EQ(ColorUtils::set("#FF000080").toString(), "[1,0,0,0.5019608]");
}

TEST(ColorUtilsHue, FollowsTheColourCircle) {
    struct Case {
        Color color;
        float hue;
    };
    // Greys have no hue and give 0, and alpha plays no part. For red with 0.2 blue the raw value
    // is -0.2/6, which wraps to about 0.967 so that the result stays from 0 up to but not
    // including 1.
    const Case cases[] = {
        {{1, 0, 0, 1}, 0.0f},     {{1, 1, 0, 1}, 1 / 6.0f},        {{0, 1, 0, 1}, 1 / 3.0f},      {{0, 1, 1, 1}, 0.5f},
        {{0, 0, 1, 1}, 2 / 3.0f}, {{1, 0, 1, 1}, 5 / 6.0f},        {{0.5f, 0.5f, 0.5f, 1}, 0.0f}, {{0, 0, 0, 1}, 0.0f},
        {{1, 1, 1, 0}, 0.0f},     {{1, 0, 0.2f, 1}, 1 - 0.2f / 6}, {{0.2f, 0.1f, 0.1f, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        const float hue = ColorUtils::set(c.color).getHue();
        EXPECT_NEAR(hue, c.hue, 1e-6f) << c.color.r << "," << c.color.g << "," << c.color.b;
        EXPECT_GE(hue, 0.0f);
        EXPECT_LT(hue, 1.0f);
    }
}

// A fully saturated colour with the given hue (fraction of the circle).
Color withHue(float h) {
    // Expects h of 0 or more. For 0.05, s is 0.3, which is sector 0 with f = 0.3 and gives {1,
    // 0.3, 0}; for 0.95, s is 5.7, sector 5 with f = 0.7, and gives {1, 0, 0.3}.
    const float s = h * 6.0f;
    // The remainder brings h = 1 back to sector 0, so a full turn is red again.
    const int sector = static_cast<int>(s) % 6;
    const float f = s - std::floor(s);
    switch (sector) {
    case 0:
        return {1, f, 0, 1};
    case 1:
        return {1 - f, 1, 0, 1};
    case 2:
        return {0, 1, f, 1};
    case 3:
        return {0, 1 - f, 1, 1};
    case 4:
        return {f, 0, 1, 1};
    default:
        return {1, 0, 1 - f, 1};
    }
}

TEST(ColorUtilsSimilarity, MeasuresHueDistanceAroundTheCircle) {
    struct Case {
        Color a, b;
        float similarity;
        bool alike;
    };
    // Similarity is 100 minus 100 times the shorter way round the circle: 0.05 and 0.95 are 0.1
    // apart, not 0.9, which gives 90. The rows place the limit for alike between 75 and 83.3.
    // Greys, white and black have hue 0 and therefore match red fully.
    const Case cases[] = {
        {withHue(0.05f), withHue(0.95f), 90, true},          {withHue(0.0f), withHue(0.5f), 50, false},
        {withHue(0.0f), withHue(1 / 6.0f), 83.33333f, true}, {withHue(0.25f), withHue(0.5f), 75, false},
        {{0.5f, 0.5f, 0.5f, 1}, {1, 0, 0, 1}, 100, true},    {Color::white(), Color::red(), 100, true},
        {Color::black(), Color::red(), 100, true},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(ColorUtils::getSimilarityPercentage(c.a, c.b), c.similarity, 1e-3f);
        // Swapping the colours must not change the result.
        EXPECT_NEAR(ColorUtils::getSimilarityPercentage(c.b, c.a), c.similarity, 1e-3f);
        EXPECT_EQ(ColorUtils::isAlike(c.a, c.b), c.alike) << c.similarity;
    }
}

TEST(ColorUtilsDifferentColor, FallsBackToTheListOrderAfterFiftyAlikePicks) {
    LogCapture log;
    // The candidates are 98, 98 and 100 percent similar to red, so no random pick can succeed and
    // the walk through the list finds nothing either; the first entry is then returned.
    const std::vector<Color> alike{withHue(0.02f), withHue(0.98f), Color::red()};
    EXPECT_EQ(ColorUtils::findRandomDifferentColor(Color::red(), alike), alike.front());

    int similarityLines = 0;
    std::size_t fallbackAt = 0;
    const auto texts = log.texts(LogLevel::Info);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        // rfind with position 0 only matches at the beginning, so this is a test for the prefix.
        if (texts[i].rfind("Similarity: ", 0) == 0)
            ++similarityLines;
        if (texts[i] == "Falling back to iterating")
            fallbackAt = i;
    }
    EXPECT_EQ(similarityLines, 50);
    EXPECT_EQ(log.count("Falling back to iterating"), 1);
    // The fallback message must be the last line, which shows that it follows the 50 picks and
    // that the walk logs no similarities.
    EXPECT_EQ(fallbackAt, texts.size() - 1);
}

TEST(ColorUtilsDifferentColor, ReturnsTheOnlyColourThatIsNotAlike) {
    // Against red the entries score 100, 95, 50 and 97, so only the third is different enough.
    const std::vector<Color> colors{Color::red(), withHue(0.05f), withHue(0.5f), withHue(0.97f)};
    for (int i = 0; i < 20; ++i) {
        // A new capture per round, so that the last line belongs to this call. The picks are
        // random, hence the 20 rounds.
        LogCapture log;
        EXPECT_EQ(ColorUtils::findRandomDifferentColor(Color::red(), colors), colors[2]);
        const auto texts = log.texts(LogLevel::Info);
        ASSERT_FALSE(texts.empty());
        // Either a pick found it (its line says 50) or the walk after 50 alike picks did.
        EXPECT_TRUE(texts.back() == "Similarity: 50" || texts.back() == "Falling back to iterating") << texts.back();
    }
}

TEST(ColorUtilsDifferentColor, AnEmptyListIsAnError) {
    EXPECT_THROW(ColorUtils::findRandomDifferentColor(Color::red(), {}), std::out_of_range);
}

} // namespace
} // namespace jf
