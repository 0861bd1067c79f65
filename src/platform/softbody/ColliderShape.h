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

// SurfaceDistance with the normal in lanes 0 to 2 of a vector (lane 3 unspecified).
struct SurfaceLanes {
    float distance;
    simd::Lanes normal;
};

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
    // The same frame in lanes 0 to 2 (lane 3 zero), for distanceLanes and velocityAtLanes.
    simd::Lanes positionLanes{}, segmentAxisLanes{}, halfExtentLanes{}; // half extents as magnitudes
    simd::Lanes rotationLanes[3]{}, inverseRotationLanes[3]{};          // columns
    simd::Lanes linearVelocityLanes{}, angularVelocityYzx{}, angularVelocityZxy{};

    PreparedCollider() = default;
    explicit PreparedCollider(const SolverCollider& collider);
    SurfaceDistance distance(Vec3 point) const;
    // distance() of the point in lanes 0 to 2 (lane 3 ignored), the same operations lane by lane: the
    // same bits.
    SurfaceLanes distanceLanes(simd::Lanes point) const;
    // distance() of four points given by their coordinates, point k in lane k, with the scalar operations
    // of each done in its lane: the same bits, and no branch on the points.
    SurfaceLanes4 distance4(simd::Lanes x, simd::Lanes y, simd::Lanes z) const;
    // velocityAt() the same way.
    simd::Lanes velocityAtLanes(simd::Lanes point) const {
        const simd::Lanes d = point - positionLanes;
        return linearVelocityLanes + (angularVelocityYzx * simd::zxy(d) - angularVelocityZxy * simd::yzx(d));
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

inline SurfaceLanes sphereDistanceLanes(simd::Lanes centre, float radius, simd::Lanes point) {
    const simd::Lanes d = point - centre;
    const float len = simd::length3(d);
    if (len < 1e-9f)
        return {-radius, simd::lanesOf(Vec3::up())};
    return {len - radius, d / simd::splat(len)};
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

inline SurfaceLanes PreparedCollider::distanceLanes(simd::Lanes point) const {
    using simd::Lanes;
    using simd::splat;
    switch (source.shape) {
    case ColliderShapeType::Sphere:
        return colliderdetail::sphereDistanceLanes(positionLanes, source.radius, point);
    case ColliderShapeType::Capsule: {
        const float t =
            std::clamp(simd::dot3(point - positionLanes, segmentAxisLanes), -source.halfHeight, source.halfHeight);
        return colliderdetail::sphereDistanceLanes(positionLanes + segmentAxisLanes * splat(t), source.radius, point);
    }
    case ColliderShapeType::Box:
        break;
    }
    const Lanes d = point - positionLanes;
    const Lanes local = inverseRotationLanes[0] * splat(d[0]) + inverseRotationLanes[1] * splat(d[1]) +
                        inverseRotationLanes[2] * splat(d[2]);
    const Lanes q = simd::absLanes(local) - halfExtentLanes;
    const Lanes zero = splat(0.0f);
    if ((simd::laneBits(q > zero) & 7u) != 0u) {
        const Lanes out = (q < zero ? zero : q) * (local < zero ? splat(-1.0f) : splat(1.0f));
        const float len = simd::length3(out);
        const Lanes n = out / splat(len);
        return {len, rotationLanes[0] * splat(n[0]) + rotationLanes[1] * splat(n[1]) + rotationLanes[2] * splat(n[2])};
    }
    // Inside: leave through the nearest face.
    int axis = 0;
    if (q[1] > q[axis])
        axis = 1;
    if (q[2] > q[axis])
        axis = 2;
    Lanes n = zero;
    n[axis] = colliderdetail::signOf(local[axis]);
    return {q[axis], rotationLanes[0] * splat(n[0]) + rotationLanes[1] * splat(n[1]) + rotationLanes[2] * splat(n[2])};
}

inline SurfaceLanes4 PreparedCollider::distance4(simd::Lanes x, simd::Lanes y, simd::Lanes z) const {
    using simd::Lanes;
    using simd::Mask;
    using simd::splat;
    const Lanes px = splat(source.position.x), py = splat(source.position.y), pz = splat(source.position.z);
    switch (source.shape) {
    case ColliderShapeType::Sphere:
        return colliderdetail::sphereDistance4(px, py, pz, source.radius, x, y, z);
    case ColliderShapeType::Capsule: {
        const Lanes ax = splat(segmentAxis.x), ay = splat(segmentAxis.y), az = splat(segmentAxis.z);
        const Lanes along = (x - px) * ax + (y - py) * ay + (z - pz) * az;
        // std::clamp's comparisons, in its order.
        const Lanes lo = splat(-source.halfHeight), hi = splat(source.halfHeight);
        const Lanes t = along < lo ? lo : (hi < along ? hi : along);
        return colliderdetail::sphereDistance4(px + ax * t, py + ay * t, pz + az * t, source.radius, x, y, z);
    }
    case ColliderShapeType::Box:
        break;
    }
    const Lanes dx = x - px, dy = y - py, dz = z - pz;
    const Mat3& inv = inverseRotation;
    const Lanes lx = splat(inv.c0.x) * dx + splat(inv.c1.x) * dy + splat(inv.c2.x) * dz;
    const Lanes ly = splat(inv.c0.y) * dx + splat(inv.c1.y) * dy + splat(inv.c2.y) * dz;
    const Lanes lz = splat(inv.c0.z) * dx + splat(inv.c1.z) * dy + splat(inv.c2.z) * dz;
    const Lanes qx = simd::absLanes(lx) - splat(halfExtentLanes[0]);
    const Lanes qy = simd::absLanes(ly) - splat(halfExtentLanes[1]);
    const Lanes qz = simd::absLanes(lz) - splat(halfExtentLanes[2]);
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
    const Mat3& r = rotation;
    return {outside ? len : (alongZ ? qz : nearest), splat(r.c0.x) * nx + splat(r.c1.x) * ny + splat(r.c2.x) * nz,
            splat(r.c0.y) * nx + splat(r.c1.y) * ny + splat(r.c2.y) * nz,
            splat(r.c0.z) * nx + splat(r.c1.z) * ny + splat(r.c2.z) * nz};
}

} // namespace jf
