#pragma once

#include "platform/math/Vec3.h"

namespace jf {

// Four packed floats per particle, the layout of the solver's position and velocity arrays:
// x, y, z in world units (per second for velocities) and a spare fourth lane that game code writes as 0.
struct Float4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Float4() = default;
    constexpr Float4(float x_, float y_, float z_, float w_ = 0.0f) : x(x_), y(y_), z(z_), w(w_) {}
    constexpr explicit Float4(Vec3 v, float w_ = 0.0f) : x(v.x), y(v.y), z(v.z), w(w_) {}

    constexpr Vec3 xyz() const { return {x, y, z}; }
    constexpr bool operator==(const Float4&) const = default;
};

} // namespace jf
