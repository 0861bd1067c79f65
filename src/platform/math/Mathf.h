/*
 * Small scalar helpers for limiting, blending, angles and cyclic values. The clamped forms build
 * on the plain ones, and pingPong folds the sawtooth that repeat produces.
 */
#pragma once

#include <algorithm>
#include <cmath>

namespace jf::mathf {

inline constexpr float PI = 3.14159265358979f;
inline constexpr float DEG2RAD = PI / 180.0f;
inline constexpr float RAD2DEG = 180.0f / PI;

constexpr float clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
constexpr float clamp01(float v) {
    return clamp(v, 0.0f, 1.0f);
}
// t is not limited here, so 1.5 overshoots b by half the span.
constexpr float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
inline float lerpClamped(float a, float b, float t) {
    return lerp(a, b, clamp01(t));
}
inline float inverseLerp(float a, float b, float v) {
    // Equal ends would divide by zero, so they give 0. Descending ranges work: a = 10, b = 0, v =
    // 7.5 gives 0.25.
    return a != b ? clamp01((v - a) / (b - a)) : 0.0f;
}
// Signed shortest difference between two angles in degrees, in (-180, 180].
inline float deltaAngle(float from, float to) {
    // From 350 to 10 the remainder is -340, and adding 360 gives the short way, 20.
    float d = std::fmod(to - from, 360.0f);
    if (d > 180.0f)
        d -= 360.0f;
    if (d <= -180.0f)
        d += 360.0f;
    return d;
}
// The engine's relative float comparison.
inline bool approximately(float a, float b) {
    return std::fabs(b - a) < std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), 1.17549435e-38f * 8.0f);
}
// Returns the target itself once it is within reach, so repeated steps land on it without
// overshooting.
inline float moveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta)
        return target;
    return current + (target > current ? maxDelta : -maxDelta);
}
inline float repeat(float t, float length) {
    // Flooring makes negatives wrap upwards: t = -1 with length 3 gives 2. The clamp catches
    // rounding just outside the range; length must be positive.
    return clamp(t - std::floor(t / length) * length, 0.0f, length);
}
inline float pingPong(float t, float length) {
    t = repeat(t, length * 2.0f);
    // With length 3, t = 4 gives 3 - |4 - 3| = 2, on the way back down.
    return length - std::fabs(t - length);
}

} // namespace jf::mathf
