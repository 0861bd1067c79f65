#pragma once

#include "platform/math/Quat.h"
#include "platform/math/Vec3.h"
#include "platform/softbody/Lanes.h"
#include "platform/softbody/Mat3.h"

#include <algorithm>
#include <cmath>

namespace jf {

enum class ColliderShapeType { Box, Sphere, Capsule };

// One solid collider as the solver sees it in a step: a world-space shape with its contact settings.
// The engine side fills these from the collider components every step.
struct SolverCollider {
    ColliderShapeType shape = ColliderShapeType::Box;
    Vec3 position;                      // world centre of the shape
    Quat rotation;                      // world rotation of the shape
    Vec3 halfExtents{0.5f, 0.5f, 0.5f}; // box half sizes, world units
    float radius = 0.5f;                // sphere and capsule radius, world units
    float halfHeight = 0;               // capsule: half length of the core segment (without the caps)
    int axis = 1;                       // capsule axis in the shape's frame: 0 = x, 1 = y, 2 = z
    float thickness = 0;                // contact distance added around the surface, world units
    int phase = 0;                      // particles of the same phase pass through
    bool trigger = false;               // reported, never pushes
    float friction = 0.4f;
    Vec3 linearVelocity;  // world units per second, of the shape's centre
    Vec3 angularVelocity; // radians per second, world axes
    int index = -1;       // the collider index that contacts report
};

// Signed distance from a point to a shape's surface (negative inside) and the outward normal there.
struct SurfaceDistance {
    float distance;
    Vec3 normal;
};

SurfaceDistance signedDistance(const SolverCollider& collider, Vec3 point);

// SurfaceDistance of four points, one per lane: the distances and the normals' components.
struct SurfaceLanes4 {
    simd::Lanes distance, normalX, normalY, normalZ;
};

// A collider with its frame worked out once per step, for the many distance queries of the solver.
struct PreparedCollider {
    SolverCollider source;
    Mat3 rotation;
    Mat3 inverseRotation;
    Vec3 segmentAxis; // capsule: world direction of the core segment
    Vec3 boundsMin;   // world bounds including the thickness
    Vec3 boundsMax;
    // The frame's numbers each repeated across four lanes, for the four-point queries.
    struct Splats {
        simd::Lanes position[3];
        simd::Lanes inverseRotation[9]; // row by row: local[k] = row k times (point - position)
        simd::Lanes rotation[9];        // row by row
        simd::Lanes halfExtents[3];     // magnitudes
        simd::Lanes segmentAxis[3];
        simd::Lanes linearVelocity[3], angularVelocity[3];
    } splats{};
    // Whether boxGapBound4 holds for this frame: rotation entries of at most 2 and half sizes of at most 1e30
    // (any rotation of a unit quaternion and any sensible box).
    bool gapBoundHolds = false;

    PreparedCollider() = default;
    explicit PreparedCollider(const SolverCollider& collider);
    SurfaceDistance distance(Vec3 point) const;
    // distance() of four points given by their coordinates, point k in lane k, with the scalar operations
    // of each done in its lane: the same bits, and no branch on the points.
    SurfaceLanes4 distance4(simd::Lanes x, simd::Lanes y, simd::Lanes z) const;
    // For a box, a lower bound of distance4's distances, much cheaper: the gap past the box's two faces
    // across `axis` (0 to 2), |local[axis]| - half extent, less 2^-60. It holds in floats where
    // gapBoundHolds and the point is within 1e30 of the centre along each axis; there a test `bound >= x`
    // (or `bound - a - b >= x` for finite a and b, as subtraction rounds monotonically) passes only where
    // the same test of the distance passes.
    //
    // Why: the local coordinates and gaps are then finite, and the gap is at most the distance. Inside,
    // the distance is the largest gap. Outside, it is the rounded square root of a rounded sum of squares
    // of the outward parts: at least the rounded root of the rounded square of this axis' outward part,
    // which is that part exactly unless the square underflows (one that overflows makes the distance
    // infinite). Taking 2^-60 off covers that: a gap below it comes out negative, and the distance outside
    // is 0 or more.
    simd::Lanes boxGapBound4(int axis, simd::Lanes x, simd::Lanes y, simd::Lanes z) const {
        const simd::Lanes* m = splats.inverseRotation + 3 * axis;
        const simd::Lanes* c = splats.position;
        const simd::Lanes dx = x - c[0], dy = y - c[1], dz = z - c[2];
        // distance4's operations for this axis, in its order.
        const simd::Lanes gap = simd::absLanes(m[0] * dx + m[1] * dy + m[2] * dz) - splats.halfExtents[axis];
        return gap - simd::splat(0x1p-60f);
    }
    // velocityAt() of four points the same way, point k in lane k.
    struct Velocity4 {
        simd::Lanes x, y, z;
    };
    Velocity4 velocityAt4(simd::Lanes x, simd::Lanes y, simd::Lanes z) const {
        const simd::Lanes *const c = splats.position, *const w = splats.angularVelocity,
                                 *const v = splats.linearVelocity;
        const simd::Lanes dx = x - c[0], dy = y - c[1], dz = z - c[2];
        return {v[0] + (w[1] * dz - w[2] * dy), v[1] + (w[2] * dx - w[0] * dz), v[2] + (w[0] * dy - w[1] * dx)};
    }
    // Velocity of the shape's material at a world point.
    Vec3 velocityAt(Vec3 point) const {
        return source.linearVelocity + Vec3::cross(source.angularVelocity, point - source.position);
    }
    bool moving() const {
        return source.linearVelocity.sqrLength() > 1e-8f || source.angularVelocity.sqrLength() > 1e-8f;
    }
    // Whether the straight path from `from` to `to` passes through the solid shape (its surface alone,
    // without the thickness): a particle that moved that way went through it.
    bool segmentEnters(Vec3 from, Vec3 to) const;
};

namespace colliderdetail {

inline Vec3 absVec(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

inline float signOf(float v) {
    return v < 0.0f ? -1.0f : 1.0f;
}

inline SurfaceDistance sphereDistance(Vec3 centre, float radius, Vec3 point) {
    const Vec3 d = point - centre;
    const float len = d.length();
    if (len < 1e-9f)
        return {-radius, Vec3::up()};
    return {len - radius, d / len};
}

inline simd::Lanes signLanes(simd::Lanes v) {
    return v < simd::splat(0.0f) ? simd::splat(-1.0f) : simd::splat(1.0f);
}

// sphereDistance of four points in lanes.
inline SurfaceLanes4 sphereDistance4(simd::Lanes cx, simd::Lanes cy, simd::Lanes cz, float radius, simd::Lanes x,
                                     simd::Lanes y, simd::Lanes z) {
    using simd::splat;
    const simd::Lanes dx = x - cx, dy = y - cy, dz = z - cz;
    const simd::Lanes len = simd::sqrtLanes(dx * dx + dy * dy + dz * dz);
    const simd::Mask atCentre = len < splat(1e-9f);
    const simd::Lanes zero = splat(0.0f);
    return {atCentre ? splat(-radius) : len - splat(radius), atCentre ? zero : dx / len,
            atCentre ? splat(1.0f) : dy / len, atCentre ? zero : dz / len};
}

} // namespace colliderdetail

// Defined here so that the solver's many queries inline it (and skip the normal where only the
// distance is used).
inline SurfaceDistance PreparedCollider::distance(Vec3 point) const {
    switch (source.shape) {
    case ColliderShapeType::Sphere:
        return colliderdetail::sphereDistance(source.position, source.radius, point);
    case ColliderShapeType::Capsule: {
        const float t =
            std::clamp(Vec3::dot(point - source.position, segmentAxis), -source.halfHeight, source.halfHeight);
        return colliderdetail::sphereDistance(source.position + segmentAxis * t, source.radius, point);
    }
    case ColliderShapeType::Box:
        break;
    }
    const Vec3 local = inverseRotation * (point - source.position);
    const Vec3 h = colliderdetail::absVec(source.halfExtents);
    const Vec3 q = colliderdetail::absVec(local) - h;
    if (q.x > 0.0f || q.y > 0.0f || q.z > 0.0f) {
        const Vec3 out{std::max(q.x, 0.0f) * colliderdetail::signOf(local.x),
                       std::max(q.y, 0.0f) * colliderdetail::signOf(local.y),
                       std::max(q.z, 0.0f) * colliderdetail::signOf(local.z)};
        const float len = out.length();
        return {len, rotation * (out / len)};
    }
    // Inside: leave through the nearest face.
    int axis = 0;
    if (q.y > q[axis])
        axis = 1;
    if (q.z > q[axis])
        axis = 2;
    Vec3 n;
    n[axis] = colliderdetail::signOf(local[axis]);
    return {q[axis], rotation * n};
}

inline SurfaceLanes4 PreparedCollider::distance4(simd::Lanes x, simd::Lanes y, simd::Lanes z) const {
    using simd::Lanes;
    using simd::Mask;
    using simd::splat;
    const Lanes* const c = splats.position;
    switch (source.shape) {
    case ColliderShapeType::Sphere:
        return colliderdetail::sphereDistance4(c[0], c[1], c[2], source.radius, x, y, z);
    case ColliderShapeType::Capsule: {
        const Lanes* const a = splats.segmentAxis;
        const Lanes along = (x - c[0]) * a[0] + (y - c[1]) * a[1] + (z - c[2]) * a[2];
        // std::clamp's comparisons, in its order.
        const Lanes lo = splat(-source.halfHeight), hi = splat(source.halfHeight);
        const Lanes t = along < lo ? lo : (hi < along ? hi : along);
        return colliderdetail::sphereDistance4(c[0] + a[0] * t, c[1] + a[1] * t, c[2] + a[2] * t, source.radius, x, y,
                                               z);
    }
    case ColliderShapeType::Box:
        break;
    }
    const Lanes dx = x - c[0], dy = y - c[1], dz = z - c[2];
    const Lanes* const m = splats.inverseRotation;
    const Lanes lx = m[0] * dx + m[1] * dy + m[2] * dz;
    const Lanes ly = m[3] * dx + m[4] * dy + m[5] * dz;
    const Lanes lz = m[6] * dx + m[7] * dy + m[8] * dz;
    const Lanes qx = simd::absLanes(lx) - splats.halfExtents[0];
    const Lanes qy = simd::absLanes(ly) - splats.halfExtents[1];
    const Lanes qz = simd::absLanes(lz) - splats.halfExtents[2];
    const Lanes zero = splat(0.0f);
    // Outside: the nearest surface point's direction.
    const Mask outside = (qx > zero) | (qy > zero) | (qz > zero);
    const Lanes sx = colliderdetail::signLanes(lx), sy = colliderdetail::signLanes(ly),
                sz = colliderdetail::signLanes(lz);
    const Lanes ox = (qx < zero ? zero : qx) * sx, oy = (qy < zero ? zero : qy) * sy, oz = (qz < zero ? zero : qz) * sz;
    const Lanes len = simd::sqrtLanes(ox * ox + oy * oy + oz * oz);
    // Inside: the nearest face, the first of equals.
    const Mask pastX = qy > qx;
    const Lanes nearest = pastX ? qy : qx;
    const Mask alongZ = qz > nearest;
    const Mask alongY = pastX & ~alongZ, alongX = ~pastX & ~alongZ;
    const Lanes nx = outside ? ox / len : (alongX ? sx : zero);
    const Lanes ny = outside ? oy / len : (alongY ? sy : zero);
    const Lanes nz = outside ? oz / len : (alongZ ? sz : zero);
    const Lanes* const r = splats.rotation;
    return {outside ? len : (alongZ ? qz : nearest), r[0] * nx + r[1] * ny + r[2] * nz,
            r[3] * nx + r[4] * ny + r[5] * nz, r[6] * nx + r[7] * ny + r[8] * nz};
}

} // namespace jf
