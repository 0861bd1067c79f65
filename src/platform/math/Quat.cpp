/*
 * Creates, converts and blends rotations held as quaternions. Angles enter through angleAxis,
 * which euler calls once per axis, and eulerAngles undoes that same order. The direction-based
 * builders normalize their input and fall back to a fixed choice where it leaves the rotation
 * undefined. In products the right-hand factor turns first.
 */
#include "platform/math/Quat.h"

#include "platform/math/Mathf.h"

#include <cmath>

namespace jf {

Quat Quat::angleAxis(float degrees, Vec3 axis) {
    Vec3 n = axis.normalized();
    // A quaternion carries half the angle, because rotating a vector applies it twice. The axis
    // may have any length above the cutoff in Vec3::normalized.
    float h = degrees * mathf::DEG2RAD * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quat Quat::euler(Vec3 d) {
    Quat qx = angleAxis(d.x, Vec3::right());
    Quat qy = angleAxis(d.y, Vec3::up());
    Quat qz = angleAxis(d.z, Vec3::forward());
    return qy * qx * qz;
}

Quat Quat::normalized() const {
    float l = std::sqrt(x * x + y * y + z * z + w * w);
    // A length near zero holds no direction to recover, so it becomes no rotation.
    if (l < 1e-9f)
        return identity();
    return {x / l, y / l, z / l, w / l};
}

Vec3 Quat::eulerAngles() const {
    // Inverse of q = qy * qx * qz.
    Quat q = normalized();
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    float ex, ey, ez;
    // Near x = +90 or -90 degrees the y and z turns share one axis and only their combination is
    // defined. All of it goes to y, and z is set to 0.
    if (std::fabs(sinX) >= 0.99999f) {
        ex = std::copysign(mathf::PI / 2.0f, sinX);
        ey = std::atan2(-2.0f * (q.x * q.z - q.w * q.y), 1.0f - 2.0f * (q.y * q.y + q.z * q.z));
        ez = 0.0f;
    } else {
        ex = std::asin(sinX);
        ey = std::atan2(2.0f * (q.x * q.z + q.w * q.y), 1.0f - 2.0f * (q.x * q.x + q.y * q.y));
        ez = std::atan2(2.0f * (q.x * q.y + q.w * q.z), 1.0f - 2.0f * (q.x * q.x + q.z * q.z));
    }
    auto wrap = [](float rad) {
        float deg = rad * mathf::RAD2DEG;
        deg = std::fmod(deg, 360.0f);
        if (deg < 0.0f)
            deg += 360.0f;
        // A tiny negative angle plus 360 can round to exactly 360, which must become 0 to stay
        // within the range.
        if (deg >= 360.0f)
            deg -= 360.0f;
        return deg;
    };
    return {wrap(ex), wrap(ey), wrap(ez)};
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = from.normalized(), b = to.normalized();
    float d = Vec3::dot(a, b);
    if (d > 0.999999f)
        return identity();
    // For opposite vectors both the cross product and 1 + d vanish, so any axis perpendicular to a
    // serves for the half turn. The second choice covers a lying along the x axis.
    if (d < -0.999999f) {
        Vec3 axis = Vec3::cross(Vec3::right(), a);
        if (axis.sqrLength() < 1e-6f)
            axis = Vec3::cross(Vec3::up(), a);
        return angleAxis(180.0f, axis);
    }
    Vec3 c = Vec3::cross(a, b);
    // The cross product has length sin and d is cos of the angle, and (sin, 1 + cos) is
    // proportional to (sin, cos) of half the angle. Normalizing therefore halves it without
    // trigonometry.
    return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
    Vec3 f = forward.normalized();
    if (f.sqrLength() < 1e-9f)
        return identity();
    Vec3 r = Vec3::cross(up, f).normalized();
    // With up parallel to forward, or zero, there is no sideways axis, so the roll is left to the
    // shortest arc.
    if (r.sqrLength() < 1e-9f)
        return fromToRotation(Vec3::forward(), f);
    Vec3 u = Vec3::cross(f, r);
    // Columns r, u, f form the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    float trace = m00 + m11 + m22;
    Quat q;
    // Each branch solves for a component large enough to divide by; s is four times that
    // component. A half turn about y has diagonal -1, 1, -1, so the m11 branch gets s = 4 and y =
    // 1.
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}

Quat Quat::slerp(Quat a, Quat b, float t) {
    t = mathf::clamp01(t);
    float d = dot(a, b);
    // q and -q are the same rotation; flipping b makes the blend take the shorter way.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // For nearly equal rotations sin(th) approaches 0 and would spoil the division below, so a
    // normalized straight blend stands in.
    if (d > 0.9995f) {
        Quat r{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
        return r.normalized();
    }
    float th = std::acos(d);
    float s = std::sin(th);
    float wa = std::sin((1.0f - t) * th) / s, wb = std::sin(t * th) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

float Quat::angle(Quat a, Quat b) {
    // The absolute value treats q and -q as equal, keeping the result within 0 to 180 degrees. The
    // min below stops rounding from pushing acos outside its domain.
    float d = std::fabs(dot(a.normalized(), b.normalized()));
    return 2.0f * std::acos(std::min(d, 1.0f)) * mathf::RAD2DEG;
}

} // namespace jf
