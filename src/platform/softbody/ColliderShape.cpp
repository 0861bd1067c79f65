/*
 * Turns a collider description into a frame that can be queried many times, and answers swept-path
 * and one-off distance queries. The constructor copies the description and derives the matrices,
 * world bounds and lane copies from it, so a later change to `source` does not reach them; build a
 * new object instead. The path test reads that frame and leaves the thickness out, while the
 * bounds include it.
 */
#include "platform/softbody/ColliderShape.h"

#include <algorithm>
#include <cmath>

namespace jf {
using colliderdetail::absVec;

PreparedCollider::PreparedCollider(const SolverCollider& collider) : source(collider) {
    rotation = Mat3::fromQuat(collider.rotation);
    // The transpose is the inverse only for a pure rotation, so this relies on a unit quaternion.
    inverseRotation = rotation.transposed();
    // Any axis value other than 0 or 2 means y.
    const Vec3 localAxis = collider.axis == 0 ? Vec3::right() : (collider.axis == 2 ? Vec3::forward() : Vec3::up());
    segmentAxis = rotation * localAxis;
    Vec3 extents;
    switch (collider.shape) {
    case ColliderShapeType::Box: {
        // Absolute matrix entries give the tight world box of a turned box: half sizes (2, 1, 1)
        // turned 45 degrees about z reach 0.707 * 2 + 0.707 * 1 = 2.12 along world x.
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
    const Mat3& inv = inverseRotation;
    const Mat3& rot = rotation;
    // Mat3 holds columns, so each row is gathered across c0, c1 and c2.
    const float inverseRows[9] = {inv.c0.x, inv.c1.x, inv.c2.x, inv.c0.y, inv.c1.y,
                                  inv.c2.y, inv.c0.z, inv.c1.z, inv.c2.z};
    const float rotationRows[9] = {rot.c0.x, rot.c1.x, rot.c2.x, rot.c0.y, rot.c1.y,
                                   rot.c2.y, rot.c0.z, rot.c1.z, rot.c2.z};
    const Vec3 half = absVec(collider.halfExtents);
    gapBoundHolds = true;
    for (int k = 0; k < 3; ++k) {
        splats.position[k] = simd::splat(collider.position[k]);
        splats.halfExtents[k] = simd::splat(half[k]);
        splats.segmentAxis[k] = simd::splat(segmentAxis[k]);
        splats.linearVelocity[k] = simd::splat(collider.linearVelocity[k]);
        splats.angularVelocity[k] = simd::splat(collider.angularVelocity[k]);
        // A NaN fails this comparison too, so it also clears the flag.
        gapBoundHolds = gapBoundHolds && half[k] <= 1e30f;
    }
    for (int k = 0; k < 9; ++k) {
        splats.inverseRotation[k] = simd::splat(inverseRows[k]);
        splats.rotation[k] = simd::splat(rotationRows[k]);
        gapBoundHolds = gapBoundHolds && std::fabs(inverseRows[k]) <= 2.0f;
    }
}

bool PreparedCollider::segmentEnters(Vec3 from, Vec3 to) const {
    if (source.shape == ColliderShapeType::Box) {
        // Slabs in the box's own frame: the segment enters where it is inside all three at once.
        const Vec3 a = inverseRotation * (from - source.position);
        const Vec3 d = inverseRotation * (to - from);
        const Vec3 h = absVec(source.halfExtents);
        float t0 = 0.0f, t1 = 1.0f;
        for (int k = 0; k < 3; ++k) {
            // Parallel to this pair of faces, the path is between them for its whole length or not
            // at all; dividing by d[k] would blow up.
            if (std::fabs(d[k]) < 1e-12f) {
                if (std::fabs(a[k]) > h[k])
                    return false;
                continue;
            }
            // With a = -2, d = 4 and h = 1 the path is between the faces from t = 0.25 to 0.75. A
            // negative d gives the two in reverse order, hence the swap.
            float near = (-h[k] - a[k]) / d[k], far = (h[k] - a[k]) / d[k];
            if (near > far)
                std::swap(near, far);
            t0 = std::max(t0, near);
            t1 = std::min(t1, far);
            if (t0 > t1)
                return false;
        }
        // A path that just touches a face counts as entering, unlike the strict test for round
        // shapes below.
        return true;
    }
    // Spheres and capsules: the core point or segment nearest to the path, against the radius.
    const Vec3 d = to - from;
    const Vec3 core0 = source.shape == ColliderShapeType::Capsule ? source.position - segmentAxis * source.halfHeight
                                                                  : source.position;
    const Vec3 e = source.shape == ColliderShapeType::Capsule ? segmentAxis * (2.0f * source.halfHeight) : Vec3{};
    // Closest points of the two segments from + s d and core0 + u e, s and u in [0, 1].
    const Vec3 r = from - core0;
    const float dd = Vec3::dot(d, d), ee = Vec3::dot(e, e), de = Vec3::dot(d, e);
    const float dr = Vec3::dot(d, r), er = Vec3::dot(e, r);
    const float denom = dd * ee - de * de;
    // Parallel segments, and a sphere's zero-length core, make denom 0; s then starts at 0 and is
    // settled below.
    float s = denom > 1e-12f ? std::clamp((de * er - ee * dr) / denom, 0.0f, 1.0f) : 0.0f;
    float u = ee > 1e-12f ? std::clamp((de * s + er) / ee, 0.0f, 1.0f) : 0.0f;
    // Solved again because clamping u moves the nearest point on the path; for a sphere this is
    // the step that finds s.
    s = dd > 1e-12f ? std::clamp((de * u - dr) / dd, 0.0f, 1.0f) : 0.0f;
    const Vec3 gap = (from + d * s) - (core0 + e * u);
    return gap.sqrLength() < source.radius * source.radius;
}

SurfaceDistance signedDistance(const SolverCollider& collider, Vec3 point) {
    // Prepares the whole frame for a single point; for repeated queries keep a PreparedCollider.
    return PreparedCollider(collider).distance(point);
}

} // namespace jf
