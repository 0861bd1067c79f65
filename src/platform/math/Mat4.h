#pragma once

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

#include <array>

namespace jf {

// Column-major 4x4 matrix; m[col][row]. Points are column vectors: p' = M * p.
struct Mat4 {
    std::array<std::array<float, 4>, 4> m{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

    static Mat4 identity() { return {}; }
    static Mat4 translation(Vec3 t);
    static Mat4 scaling(Vec3 s);
    static Mat4 rotation(Quat q);
    static Mat4 trs(Vec3 t, Quat r, Vec3 s);
    // Left-handed perspective looking along +z; depth maps to 0..1 between near and far.
    static Mat4 perspective(float fovYDegrees, float aspect, float nearZ, float farZ);

    Mat4 operator*(const Mat4& o) const;
    Vec3 transformPoint(Vec3 p) const;
    Vec3 transformVector(Vec3 v) const;
    // Homogeneous transform; returns w through the out parameter.
    Vec3 transformPointW(Vec3 p, float& w) const;
    Mat4 inverse() const;
};

} // namespace jf
