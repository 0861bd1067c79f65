/*
 * Holds a colour as four floats and does its arithmetic component by component, alpha included.
 * Sums and products may leave 0..1 and keep their excess until toByte clamps them, so intermediate
 * results lose nothing. Bytes enter through fromBytes and leave through toByte.
 */
#pragma once

#include <cstdint>

namespace jf {

// RGBA colour of four floats, nominally 0..1; nothing here clamps.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() = default;
    // Alpha defaults to opaque here, while a default-constructed colour is fully transparent
    // black.
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color red() { return {1, 0, 0, 1}; }
    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color fromBytes(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }

    constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    // Differences may be negative, alpha too; lerp depends on this when a component falls from x
    // to y.
    constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
    constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
    constexpr Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    constexpr bool operator==(const Color&) const = default;

    // t is not clamped, so values outside 0..1 extrapolate past x or y.
    static constexpr Color lerp(Color x, Color y, float t) { return x + (y - x) * t; }
    // Clamped 0..255 byte of a component, for drawing and image output only.
    static constexpr std::uint8_t toByte(float v) {
        float c = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
        // Adding 0.5 before the truncating cast rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
        return static_cast<std::uint8_t>(c * 255.0f + 0.5f);
    }
};

} // namespace jf
