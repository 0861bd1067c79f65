/*
 * Stores an axis-aligned box as centre and half size, and derives its corners on demand for
 * growing and testing. Growth goes through the min and max corners: they are widened and then
 * turned back into centre and extents by setMinMax. The tests compare corners axis by axis and
 * count touching faces as inside.
 */
#pragma once

#include "platform/math/Vec3.h"

namespace jf {

// Axis-aligned box given by centre and extents (half sizes).
struct Bounds {
    Vec3 center;
    Vec3 extents;

    constexpr Bounds() = default;
    // The second argument is the full size, so a size of (2, 4, 6) is stored as extents (1, 2, 3).
    constexpr Bounds(Vec3 c, Vec3 size) : center(c), extents(size * 0.5f) {}

    static constexpr Bounds fromMinMax(Vec3 mn, Vec3 mx) { return Bounds((mn + mx) * 0.5f, mx - mn); }

    constexpr Vec3 size() const { return extents * 2.0f; }
    constexpr Vec3 min() const { return center - extents; }
    constexpr Vec3 max() const { return center + extents; }
    constexpr void setMinMax(Vec3 mn, Vec3 mx) {
        center = (mn + mx) * 0.5f;
        extents = (mx - mn) * 0.5f;
    }
    // A box from -1 to 3 on an axis results when centre 0, extent 1 takes in 3: centre 1, extent
    // 2. A default box is a point at the origin, so growing one keeps the origin inside.
    constexpr void encapsulate(Vec3 p) { setMinMax(Vec3::min(min(), p), Vec3::max(max(), p)); }
    constexpr void encapsulate(const Bounds& b) {
        encapsulate(b.min());
        encapsulate(b.max());
    }
    constexpr bool contains(Vec3 p) const {
        Vec3 mn = min(), mx = max();
        return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
    }
    // Boxes overlap only if their ranges meet on all three axes; one separated axis is enough to
    // fail.
    constexpr bool intersects(const Bounds& b) const {
        Vec3 a0 = min(), a1 = max(), b0 = b.min(), b1 = b.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    constexpr bool operator==(const Bounds&) const = default;
};

} // namespace jf
