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

} // namespace jf
