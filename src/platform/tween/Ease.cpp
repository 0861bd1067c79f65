/*
 * Maps a progress value t to an eased one and supplies the names of the curves. evaluateEase
 * settles everything at or beyond the two ends, resolves the requested ease and leaves the formula
 * to evaluateResolved. Back and elastic curves leave the 0 to 1 range on the way, so callers can't
 * assume a bounded result. registerEaseNames feeds the strings of easeName to the enum registry,
 * so a new curve needs a case in both switches.
 */
#include "platform/tween/Ease.h"

#include "platform/content/FieldCodec.h"

#include <cmath>

namespace jf {
namespace {

constexpr float PI = 3.14159265358979f;
// Overshoot of the back curves (about 10 % past the end).
constexpr float BACK = 1.70158f;
// About 2.595. The in-out curve halves the height of each half, so it takes a larger constant to
// keep a visible overshoot.
constexpr float BACK_IN_OUT = BACK * 1.525f;

// Four parabolas of equal curvature, each shifted to its own lowest point. As n equals d squared,
// they all meet at 1: the first reaches it at t = 1 / 2.75, and the second dips to 0.75 and is
// back at 1 when t = 2 / 2.75.
float outBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d)
        return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

float evaluateResolved(Ease ease, float t) {
    switch (ease) {
    case Ease::Linear:
        return t;
    case Ease::InSine:
        return 1.0f - std::cos(t * PI / 2.0f);
    case Ease::OutSine:
        return std::sin(t * PI / 2.0f);
    case Ease::InOutSine:
        return -(std::cos(PI * t) - 1.0f) / 2.0f;
    case Ease::InQuad:
        return t * t;
    case Ease::Unset:
    case Ease::OutQuad:
        return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad:
        // The halves join at 0.5 and mirror each other: t = 0.25 gives 0.125 and t = 0.75 gives
        // 0.875.
        return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) / 2.0f;
    case Ease::InCubic:
        return t * t * t;
    case Ease::OutCubic:
        return 1.0f - std::pow(1.0f - t, 3.0f);
    case Ease::InOutCubic:
        return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) / 2.0f;
    case Ease::InExpo:
        // The power alone would give 2^-10, about 0.001, at t = 0.
        return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * t - 10.0f);
    case Ease::OutExpo:
        return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
        if (t == 0.0f || t == 1.0f)
            return t;
        return t < 0.5f ? std::pow(2.0f, 20.0f * t - 10.0f) / 2.0f : (2.0f - std::pow(2.0f, -20.0f * t + 10.0f)) / 2.0f;
    case Ease::InBack:
        // Negative while t is below BACK / (BACK + 1), about 0.63; t = 0.5 gives about -0.088.
        return (BACK + 1.0f) * t * t * t - BACK * t * t;
    case Ease::OutBack: {
        float u = t - 1.0f;
        return 1.0f + (BACK + 1.0f) * u * u * u + BACK * u * u;
    }
    case Ease::InOutBack: {
        // u runs from 0 to 1 in the first half; subtracting 2 makes it run from -1 to 0 in the
        // second.
        float u = 2.0f * t;
        if (t < 0.5f)
            return u * u * ((BACK_IN_OUT + 1.0f) * u - BACK_IN_OUT) / 2.0f;
        u -= 2.0f;
        return (u * u * ((BACK_IN_OUT + 1.0f) * u + BACK_IN_OUT) + 2.0f) / 2.0f;
    }
    case Ease::InElastic:
        if (t == 0.0f || t == 1.0f)
            return t;
        // The sine has a period of 0.3 in t, and its phase puts it at -1 when t = 1, so the
        // negated product ends at exactly 1 in theory.
        return -std::pow(2.0f, 10.0f * t - 10.0f) * std::sin((10.0f * t - 10.75f) * (2.0f * PI / 3.0f));
    case Ease::OutElastic:
        if (t == 0.0f || t == 1.0f)
            return t;
        return std::pow(2.0f, -10.0f * t) * std::sin((10.0f * t - 0.75f) * (2.0f * PI / 3.0f)) + 1.0f;
    case Ease::InOutElastic: {
        if (t == 0.0f || t == 1.0f)
            return t;
        // The phase makes s equal -1 at t = 0.5, where both branches then give 0.5 and join
        // without a jump.
        float s = std::sin((20.0f * t - 11.125f) * (2.0f * PI / 4.5f));
        return t < 0.5f ? -(std::pow(2.0f, 20.0f * t - 10.0f) * s) / 2.0f
                        : (std::pow(2.0f, -20.0f * t + 10.0f) * s) / 2.0f + 1.0f;
    }
    case Ease::InBounce:
        return 1.0f - outBounce(1.0f - t);
    case Ease::OutBounce:
        return outBounce(t);
    case Ease::InOutBounce:
        // Each half plays a whole bounce at double speed and half height: t = 0.25 uses
        // outBounce(0.5) = 0.765625 and gives about 0.117.
        return t < 0.5f ? (1.0f - outBounce(1.0f - 2.0f * t)) / 2.0f : (1.0f + outBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a value that matches no case. DEFAULT_EASE must itself have a case above, or
    // this call would never end.
    return evaluateResolved(DEFAULT_EASE, t);
}

} // namespace

float evaluateEase(Ease ease, float t) {
    // Written as a negation so that NaN also yields 0.
    if (!(t > 0.0f))
        return 0.0f;
    if (t >= 1.0f)
        return 1.0f;
    return evaluateResolved(resolveEase(ease), t);
}

const char* easeName(Ease ease) {
    switch (ease) {
    case Ease::Unset:
        return "Unset";
    case Ease::Linear:
        return "Linear";
    case Ease::InSine:
        return "InSine";
    case Ease::OutSine:
        return "OutSine";
    case Ease::InOutSine:
        return "InOutSine";
    case Ease::InQuad:
        return "InQuad";
    case Ease::OutQuad:
        return "OutQuad";
    case Ease::InOutQuad:
        return "InOutQuad";
    case Ease::InCubic:
        return "InCubic";
    case Ease::OutCubic:
        return "OutCubic";
    case Ease::InOutCubic:
        return "InOutCubic";
    case Ease::InExpo:
        return "InExpo";
    case Ease::OutExpo:
        return "OutExpo";
    case Ease::InOutExpo:
        return "InOutExpo";
    case Ease::InBack:
        return "InBack";
    case Ease::OutBack:
        return "OutBack";
    case Ease::InOutBack:
        return "InOutBack";
    case Ease::InElastic:
        return "InElastic";
    case Ease::OutElastic:
        return "OutElastic";
    case Ease::InOutElastic:
        return "InOutElastic";
    case Ease::InBounce:
        return "InBounce";
    case Ease::OutBounce:
        return "OutBounce";
    case Ease::InOutBounce:
        return "InOutBounce";
    }
    return "Unset";
}

void registerEaseNames() {
    std::vector<std::pair<Ease, std::string>> names;
    // Relies on the enumerators being contiguous, with Unset first and InOutBounce last; one
    // placed outside that span would not be registered.
    for (int e = static_cast<int>(Ease::Unset); e <= static_cast<int>(Ease::InOutBounce); ++e)
        names.emplace_back(static_cast<Ease>(e), easeName(static_cast<Ease>(e)));
    registerEnum<Ease>(std::move(names));
}

} // namespace jf
