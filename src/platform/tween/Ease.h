#pragma once

namespace jf {

// Easing curves: each maps the fraction of a tween's time (0..1) to the fraction of the way from the
// start value to the end value. Back and elastic curves overshoot (values outside 0..1).
// Unset (0) is what an editor field holds when nobody chose a curve; it reads as DEFAULT_EASE.
enum class Ease {
    Unset = 0,
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InExpo,
    OutExpo,
    InOutExpo,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The curve of tweens that are given none.
inline constexpr Ease DEFAULT_EASE = Ease::OutQuad;

// Unset becomes DEFAULT_EASE; every other value stays.
constexpr Ease resolveEase(Ease ease) {
    return ease == Ease::Unset ? DEFAULT_EASE : ease;
}

// The eased fraction for time fraction `t`; `t` is clamped to 0..1 first, so f(0) = 0 and f(1) = 1
// for every curve. Unknown values (a bad cast from an int) read as DEFAULT_EASE.
float evaluateEase(Ease ease, float t);

// Editor name of a curve ("OutSine"), or "Unset".
const char* easeName(Ease ease);

// Registers the curve names above for editor fields; a second call throws.
void registerEaseNames();

} // namespace jf
