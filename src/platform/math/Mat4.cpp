/*
 * Builds and combines 4x4 transforms stored by column, with translation in column 3 and the basis
 * axes in columns 0 to 2. The builders start from the identity that a default Mat4 holds and
 * overwrite only what they need, except the projection, which clears it first. Points go through
 * transformPointW, which yields the w that transformPoint divides by, while vectors skip both
 * translation and w.
 */
#include "platform/math/Mat4.h"

#include "platform/math/Mathf.h"

#include <cmath>

namespace jf {

Mat4 Mat4::translation(Vec3 t) {
    Mat4 r;
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    return r;
}

Mat4 Mat4::scaling(Vec3 s) {
    Mat4 r;
    r.m[0][0] = s.x;
    r.m[1][1] = s.y;
    r.m[2][2] = s.z;
    return r;
}

Mat4 Mat4::rotation(Quat q) {
    Mat4 r;
    // Each column of a rotation matrix is the image of one basis axis, so rotating the three axes
    // gives the whole matrix. The quaternion must be of unit length, or the columns would not be.
    Vec3 c0 = q * Vec3::right(), c1 = q * Vec3::up(), c2 = q * Vec3::forward();
    r.m[0] = {c0.x, c0.y, c0.z, 0};
    r.m[1] = {c1.x, c1.y, c1.z, 0};
    r.m[2] = {c2.x, c2.y, c2.z, 0};
    return r;
}

// Equals translation * rotation * scaling without the two products: a point is scaled, then
// rotated, then moved.
Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
    Mat4 r = rotation(q);
    for (int i = 0; i < 3; ++i) {
        // Scaling whole columns applies the scale along the object's own axes, before the
        // rotation.
        r.m[0][i] *= s.x;
        r.m[1][i] *= s.y;
        r.m[2][i] *= s.z;
    }
    r.m[3] = {t.x, t.y, t.z, 1};
    return r;
}

Mat4 Mat4::perspective(float fovYDegrees, float aspect, float nearZ, float farZ) {
    // This is the cotangent of half the vertical angle: 90 degrees gives 1, and a narrower angle
    // gives a larger factor. nearZ and farZ must differ, and aspect must not be 0.
    float f = 1.0f / std::tan(fovYDegrees * mathf::DEG2RAD * 0.5f);
    Mat4 r;
    // The identity's 1 in m[3][3] has to go, or w would be z + 1 instead of z.
    r.m = {};
    r.m[0][0] = f / aspect;
    r.m[1][1] = f;
    // With near 1 and far 3 this is 1.5 and m[3][2] is -1.5. Then z = 1 gives 0 / 1 = 0, z = 2
    // gives 1.5 / 2 = 0.75 and z = 3 gives 3 / 3 = 1.
    r.m[2][2] = farZ / (farZ - nearZ);
    // Copies the view depth into w, so the later division by w makes distant things smaller.
    r.m[2][3] = 1.0f;
    r.m[3][2] = -nearZ * farZ / (farZ - nearZ);
    return r;
}

// The right-hand matrix acts first: (A * B) applied to p is A applied to B * p. The sum goes to a
// separate result, so a matrix may be multiplied by itself.
Mat4 Mat4::operator*(const Mat4& o) const {
    Mat4 r;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row) {
            float s = 0.0f;
            for (int k = 0; k < 4; ++k)
                s += m[k][row] * o.m[c][k];
            r.m[c][row] = s;
        }
    return r;
}

Vec3 Mat4::transformPointW(Vec3 p, float& w) const {
    float v[4];
    for (int row = 0; row < 4; ++row)
        v[row] = m[0][row] * p.x + m[1][row] * p.y + m[2][row] * p.z + m[3][row];
    w = v[3];
    return {v[0], v[1], v[2]};
}

Vec3 Mat4::transformPoint(Vec3 p) const {
    float w;
    Vec3 r = transformPointW(p, w);
    // Affine matrices give w = 1 and skip the division. A point with w = 0 has no finite image and
    // comes back undivided, so callers that must tell this case apart need transformPointW.
    return (w != 0.0f && w != 1.0f) ? r / w : r;
}

// Only the upper 3x3 part is used, so directions and offsets turn and scale but do not move. Under
// uneven scale a surface normal would not stay perpendicular.
Vec3 Mat4::transformVector(Vec3 v) const {
    return {m[0][0] * v.x + m[1][0] * v.y + m[2][0] * v.z, m[0][1] * v.x + m[1][1] * v.y + m[2][1] * v.z,
            m[0][2] * v.x + m[1][2] * v.y + m[2][2] * v.z};
}

Mat4 Mat4::inverse() const {
    // Cofactor expansion on the flattened column-major array.
    float a[16], inv[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            a[c * 4 + r] = m[c][r];
    // The inv entries form the adjugate: signed 3x3 minors, already transposed, still to be
    // divided by the determinant.
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    // The determinant reuses four finished minors, pairing a[0] to a[3] with inv[0], inv[4],
    // inv[8] and inv[12].
    float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    Mat4 r;
    // A singular matrix, such as one with a zero scale, yields the identity rather than
    // infinities. The test is exact, so a nearly singular one still gets through with very large
    // entries.
    if (det == 0.0f)
        return r;
    float id = 1.0f / det;
    for (int c = 0; c < 4; ++c)
        for (int row = 0; row < 4; ++row)
            r.m[c][row] = inv[c * 4 + row] * id;
    return r;
}

} // namespace jf
