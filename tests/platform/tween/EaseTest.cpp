/*
 * Checks evaluateEase at single points of many curves, then against rules that hold across the
 * enum: fixed ends, a clamped fraction and a fallback for unknown values. The table of cases feeds
 * one parameterized test, which compares the float result with a double worked out in this file.
 */
#include "platform/tween/Ease.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace jf {
namespace {

// Kept in double so that the expected values are more exact than the float results they judge.
constexpr double PI = std::numbers::pi;

struct EaseCase {
    Ease ease;
    float t;
    double expected;
};

// Expected values come from the textbook formulas, written out here independently of the library.
class EaseAtKnownFractions : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseAtKnownFractions, MatchesTheFormula) {
    const EaseCase& c = GetParam();
    // The tolerance leaves room for float arithmetic and for fractions such as 0.2f, which is not
    // exactly 0.2.
    EXPECT_NEAR(evaluateEase(c.ease, c.t), c.expected, 2e-5) << easeName(c.ease) << " at " << c.t;
}

// For the power, expo and bounce curves, the first half of an in-out curve is the in curve at half
// size: InExpo at 0.5 is 2^-5 = 0.03125, so InOutExpo at 0.25 is 0.015625. The second half uses
// the out curve: InOutBounce at 0.75 is 0.5 + 0.765625 / 2 = 0.8828125. Back and elastic curves
// leave the range 0 to 1, as OutElastic does with 1.015625, so results must not be clamped.
INSTANTIATE_TEST_SUITE_P(
    Curves, EaseAtKnownFractions,
    ::testing::Values(
        EaseCase{Ease::Linear, 0.3f, 0.3}, EaseCase{Ease::InSine, 0.5f, 1.0 - std::cos(0.5 * PI / 2)},
        EaseCase{Ease::InSine, 0.2f, 1.0 - std::cos(0.2 * PI / 2)},
        EaseCase{Ease::OutSine, 0.5f, std::sin(0.5 * PI / 2)}, EaseCase{Ease::OutSine, 0.1f, std::sin(0.1 * PI / 2)},
        EaseCase{Ease::InOutSine, 0.25f, (1.0 - std::cos(0.25 * PI)) / 2}, EaseCase{Ease::InOutSine, 0.5f, 0.5},
        EaseCase{Ease::InQuad, 0.5f, 0.25}, EaseCase{Ease::OutQuad, 0.5f, 0.75}, EaseCase{Ease::OutQuad, 0.2f, 0.36},
        EaseCase{Ease::InOutQuad, 0.25f, 0.125}, EaseCase{Ease::InOutQuad, 0.75f, 0.875},
        EaseCase{Ease::InCubic, 0.5f, 0.125}, EaseCase{Ease::OutCubic, 0.5f, 0.875},
        EaseCase{Ease::InOutCubic, 0.25f, 0.0625}, EaseCase{Ease::InOutCubic, 0.75f, 0.9375},
        EaseCase{Ease::InExpo, 0.5f, 0.03125}, EaseCase{Ease::OutExpo, 0.5f, 0.96875},
        EaseCase{Ease::InOutExpo, 0.25f, 0.015625}, EaseCase{Ease::InOutExpo, 0.75f, 0.984375},
        EaseCase{Ease::InBack, 0.5f, 2.70158 * 0.125 - 1.70158 * 0.25},
        EaseCase{Ease::OutBack, 0.5f, 1.0 - 2.70158 * 0.125 + 1.70158 * 0.25},
        EaseCase{Ease::InOutBack, 0.25f, 0.25 * (3.5949095 * 0.5 - 2.5949095) / 2},
        EaseCase{Ease::InElastic, 0.5f, -0.015625}, EaseCase{Ease::OutElastic, 0.5f, 1.015625},
        EaseCase{Ease::InOutElastic, 0.25f, 0.03125 * std::sin(6.125 * 2 * PI / 4.5) / 2},
        // Bounce: four parabolic arcs 7.5625 (t - c)^2 + k; in-bounce mirrors out-bounce in time and value.
        EaseCase{Ease::OutBounce, 0.2f, 7.5625 * 0.04}, EaseCase{Ease::OutBounce, 0.5f, 0.765625},
        EaseCase{Ease::OutBounce, 0.9f, 7.5625 * std::pow(0.9 - 2.25 / 2.75, 2) + 0.9375},
        EaseCase{Ease::InBounce, 0.8f, 1.0 - 7.5625 * 0.04}, EaseCase{Ease::InBounce, 0.5f, 0.234375},
        EaseCase{Ease::InBounce, 0.1f, 1.0 - (7.5625 * std::pow(0.9 - 2.25 / 2.75, 2) + 0.9375)},
        EaseCase{Ease::InOutBounce, 0.25f, 0.1171875}, EaseCase{Ease::InOutBounce, 0.75f, 0.8828125},
        // Unset reads as the default curve, out-quad.
        EaseCase{Ease::Unset, 0.5f, 0.75}, EaseCase{Ease::Unset, 0.2f, 0.36}));

TEST(EaseTest, EveryCurveStartsAtZeroEndsAtOneAndClampsTheFraction) {
    // Walks the enum by number from Unset to InOutBounce; a curve placed outside these two would
    // go untested.
    for (int e = static_cast<int>(Ease::Unset); e <= static_cast<int>(Ease::InOutBounce); ++e) {
        Ease ease = static_cast<Ease>(e);
        EXPECT_FLOAT_EQ(evaluateEase(ease, 0.0f), 0.0f) << easeName(ease);
        EXPECT_FLOAT_EQ(evaluateEase(ease, 1.0f), 1.0f) << easeName(ease);
        EXPECT_FLOAT_EQ(evaluateEase(ease, -0.5f), 0.0f) << easeName(ease);
        EXPECT_FLOAT_EQ(evaluateEase(ease, 1.5f), 1.0f) << easeName(ease);
        // NaN fails every ordered comparison, so a clamp made of comparisons could let it through;
        // it has to read as 0.
        EXPECT_FLOAT_EQ(evaluateEase(ease, NAN), 0.0f) << easeName(ease);
    }
}

TEST(EaseTest, UnsetResolvesToOutQuadAndAnUnknownValueReadsAsTheDefault) {
    EXPECT_EQ(resolveEase(Ease::Unset), Ease::OutQuad);
    EXPECT_EQ(resolveEase(Ease::InSine), Ease::InSine);
    // 999 matches no enumerator. Out-quad gives 1 - (1 - 0.5)^2 = 0.75, where linear would give
    // 0.5.
    EXPECT_FLOAT_EQ(evaluateEase(static_cast<Ease>(999), 0.5f), 0.75f);
}

} // namespace
} // namespace jf
