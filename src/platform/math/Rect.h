/*
 * Describes a rectangle by corner and size and computes its edges, centre and containment from
 * them. Nothing normalizes a negative size, so xMax can then lie left of xMin.
 */
#pragma once

#include "platform/math/Vec2.h"

namespace jf {

// Rectangle by its lower-left corner and size (y up), used for viewports and UI rectangles.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vec2 min() const { return {x, y}; }
    constexpr Vec2 max() const { return {x + width, y + height}; }
    constexpr Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vec2 size() const { return {width, height}; }
    // The lower and left edges count as inside, the upper and right ones do not, so rectangles
    // side by side never both claim a shared edge. Width 10 from x = 0 accepts 0 but not 10, and a
    // zero size contains nothing.
    constexpr bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    constexpr bool operator==(const Rect&) const = default;
};

} // namespace jf
