#include "platform/softbody/ColliderShape.h"

#include <algorithm>
#include <cmath>

namespace jf {
using colliderdetail::absVec;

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

SurfaceDistance signedDistance(const SolverCollider& collider, Vec3 point) {
    return PreparedCollider(collider).distance(point);
}

} // namespace jf
