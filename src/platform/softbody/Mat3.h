#pragma once

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"

#include <cmath>

namespace jf {

// Column-major 3x3 matrix for the solver's shape matching (covariances, rotations).
struct Mat3 {
    Vec3 c0{1, 0, 0};
    Vec3 c1{0, 1, 0};
    Vec3 c2{0, 0, 1};

    static constexpr Mat3 zero() { return {Vec3{}, Vec3{}, Vec3{}}; }
    static constexpr Mat3 identity() { return {}; }
    static Mat3 fromQuat(Quat q) {
        const float xx = q.x * q.x, yy = q.y * q.y, zz = q.z * q.z;
        const float xy = q.x * q.y, xz = q.x * q.z, yz = q.y * q.z;
        const float wx = q.w * q.x, wy = q.w * q.y, wz = q.w * q.z;
        return {Vec3{1 - 2 * (yy + zz), 2 * (xy + wz), 2 * (xz - wy)},
                Vec3{2 * (xy - wz), 1 - 2 * (xx + zz), 2 * (yz + wx)},
                Vec3{2 * (xz + wy), 2 * (yz - wx), 1 - 2 * (xx + yy)}};
    }

    constexpr Vec3 operator*(Vec3 v) const { return c0 * v.x + c1 * v.y + c2 * v.z; }
    constexpr Mat3 operator*(const Mat3& o) const { return {(*this) * o.c0, (*this) * o.c1, (*this) * o.c2}; }
    constexpr Mat3 transposed() const {
        return {Vec3{c0.x, c1.x, c2.x}, Vec3{c0.y, c1.y, c2.y}, Vec3{c0.z, c1.z, c2.z}};
    }
    // Adds the outer product a * b^T.
    constexpr void addOuter(Vec3 a, Vec3 b) {
        c0 += a * b.x;
        c1 += a * b.y;
        c2 += a * b.z;
    }
    constexpr float determinant() const { return Vec3::dot(c0, Vec3::cross(c1, c2)); }
    constexpr float trace() const { return c0.x + c1.y + c2.z; }
    // Inverse; the zero matrix when singular.
    Mat3 inverse() const {
        const float det = determinant();
        if (std::fabs(det) < 1e-30f)
            return zero();
        const Vec3 r0 = Vec3::cross(c1, c2) / det;
        const Vec3 r1 = Vec3::cross(c2, c0) / det;
        const Vec3 r2 = Vec3::cross(c0, c1) / det;
        return Mat3{r0, r1, r2}.transposed();
    }
};

// Rotational part of `a` (polar decomposition), refined from the rotation `q` of the previous call.
// Each iteration turns q towards the columns of a; a few warm-started iterations per substep suffice.
inline Quat extractRotation(const Mat3& a, Quat q, int iterations) {
    for (int it = 0; it < iterations; ++it) {
        const Mat3 r = Mat3::fromQuat(q);
        const Vec3 torque = Vec3::cross(r.c0, a.c0) + Vec3::cross(r.c1, a.c1) + Vec3::cross(r.c2, a.c2);
        const float align = std::fabs(Vec3::dot(r.c0, a.c0) + Vec3::dot(r.c1, a.c1) + Vec3::dot(r.c2, a.c2));
        const Vec3 omega = torque * (1.0f / (align + 1e-9f));
        const float angle = omega.length();
        if (angle < 1e-9f)
            break;
        const Vec3 axis = omega / angle;
        const float s = std::sin(angle * 0.5f);
        const Quat turn{axis.x * s, axis.y * s, axis.z * s, std::cos(angle * 0.5f)};
        q = turn * q;
        const float len = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
        q = Quat{q.x / len, q.y / len, q.z / len, q.w / len};
    }
    return q;
}

} // namespace jf
