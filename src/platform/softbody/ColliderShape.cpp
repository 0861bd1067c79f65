#include "platform/softbody/ColliderShape.h"

#include <algorithm>
#include <cmath>

namespace jf {
namespace {

Vec3 absVec(Vec3 v) {
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

float signOf(float v) {
    return v < 0.0f ? -1.0f : 1.0f;
}

SurfaceDistance sphereDistance(Vec3 centre, float radius, Vec3 point) {
    const Vec3 d = point - centre;
    const float len = d.length();
    if (len < 1e-9f)
        return {-radius, Vec3::up()};
    return {len - radius, d / len};
}

} // namespace

PreparedCollider::PreparedCollider(const SolverCollider& collider) : source(collider) {
    rotation = Mat3::fromQuat(collider.rotation);
    inverseRotation = rotation.transposed();
    const Vec3 localAxis = collider.axis == 0 ? Vec3::right() : (collider.axis == 2 ? Vec3::forward() : Vec3::up());
    segmentAxis = rotation * localAxis;
    Vec3 extents;
    switch (collider.shape) {
    case ColliderShapeType::Box: {
        const Mat3 a{absVec(rotation.c0), absVec(rotation.c1), absVec(rotation.c2)};
        extents = a * absVec(collider.halfExtents);
        break;
    }
    case ColliderShapeType::Sphere:
        extents = Vec3::one() * collider.radius;
        break;
    case ColliderShapeType::Capsule:
        extents = absVec(segmentAxis) * collider.halfHeight + Vec3::one() * collider.radius;
        break;
    }
    extents += Vec3::one() * collider.thickness;
    boundsMin = collider.position - extents;
    boundsMax = collider.position + extents;
}

SurfaceDistance PreparedCollider::distance(Vec3 point) const {
    switch (source.shape) {
    case ColliderShapeType::Sphere:
        return sphereDistance(source.position, source.radius, point);
    case ColliderShapeType::Capsule: {
        const float t =
            std::clamp(Vec3::dot(point - source.position, segmentAxis), -source.halfHeight, source.halfHeight);
        return sphereDistance(source.position + segmentAxis * t, source.radius, point);
    }
    case ColliderShapeType::Box:
        break;
    }
    const Vec3 local = inverseRotation * (point - source.position);
    const Vec3 h = absVec(source.halfExtents);
    const Vec3 q = absVec(local) - h;
    if (q.x > 0.0f || q.y > 0.0f || q.z > 0.0f) {
        const Vec3 out{std::max(q.x, 0.0f) * signOf(local.x), std::max(q.y, 0.0f) * signOf(local.y),
                       std::max(q.z, 0.0f) * signOf(local.z)};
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
    n[axis] = signOf(local[axis]);
    return {q[axis], rotation * n};
}

SurfaceDistance signedDistance(const SolverCollider& collider, Vec3 point) {
    return PreparedCollider(collider).distance(point);
}

} // namespace jf
