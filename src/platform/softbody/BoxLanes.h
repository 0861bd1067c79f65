#pragma once

#include "platform/softbody/ColliderShape.h"
#include "platform/softbody/Lanes.h"

#include <cmath>

namespace jf {

// A box's frame with every number in four lanes, set up once for the distances of many blocks of
// particles: the loops that only need to know which particles are near a box use it, where the normals
// of PreparedCollider::distance4 would be wasted work.
struct BoxLanes {
    simd::Lanes centre[3];
    simd::Lanes inverseRotation[9]; // row by row
    simd::Lanes halfExtents[3];     // magnitudes
    // Whether the frame's numbers are small enough for distanceBound: rotation entries of at most 2 and half
    // sizes of at most 1e30 (so any rotation of a unit quaternion and any sensible box).
    bool bounded;

    explicit BoxLanes(const PreparedCollider& col) {
        const Mat3& m = col.inverseRotation;
        const float rows[9] = {m.c0.x, m.c1.x, m.c2.x, m.c0.y, m.c1.y, m.c2.y, m.c0.z, m.c1.z, m.c2.z};
        bounded = true;
        for (int k = 0; k < 3; ++k) {
            centre[k] = simd::splat(col.source.position[k]);
            halfExtents[k] = simd::splat(col.halfExtentLanes[k]);
            bounded = bounded && col.halfExtentLanes[k] <= 1e30f;
        }
        for (int k = 0; k < 9; ++k) {
            inverseRotation[k] = simd::splat(rows[k]);
            bounded = bounded && std::fabs(rows[k]) <= 2.0f;
        }
    }

    // The distances of PreparedCollider::distance4 for the box's shape, point k in lane k: the same bits, or
    // NaN where distance4's is NaN. The outward part's signs are left out, as they do not change its squares.
    simd::Lanes distance(simd::Lanes x, simd::Lanes y, simd::Lanes z) const {
        using simd::Lanes;
        const Lanes* m = inverseRotation;
        const Lanes dx = x - centre[0], dy = y - centre[1], dz = z - centre[2];
        const Lanes lx = m[0] * dx + m[1] * dy + m[2] * dz;
        const Lanes ly = m[3] * dx + m[4] * dy + m[5] * dz;
        const Lanes lz = m[6] * dx + m[7] * dy + m[8] * dz;
        const Lanes zero = simd::splat(0.0f);
        const Lanes qx = simd::absLanes(lx) - halfExtents[0];
        const Lanes qy = simd::absLanes(ly) - halfExtents[1];
        const Lanes qz = simd::absLanes(lz) - halfExtents[2];
        const Lanes ox = qx < zero ? zero : qx, oy = qy < zero ? zero : qy, oz = qz < zero ? zero : qz;
        // Inside: the nearest face, the first axis winning ties.
        Lanes inside = qx;
        inside = qy > inside ? qy : inside;
        inside = qz > inside ? qz : inside;
        const simd::Mask outside = (qx > zero) | (qy > zero) | (qz > zero);
        return outside ? simd::sqrtLanes(ox * ox + oy * oy + oz * oz) : inside;
    }

    // A lower bound of distance() at each point, much cheaper: the gap past the box's two faces across
    // `axis` (0 to 2), |local[axis]| - half extent, less 2^-60. It holds in floats for a bounded frame and a
    // point within 1e30 of the centre along each axis; so there a test `bound >= x` (or `bound - a - b >=
    // x` for finite a and b, as subtraction rounds monotonically) passes only where the same test of the
    // distance passes.
    //
    // Why: the local coordinates and gaps are then finite, and the gap is at most the distance. Inside, the
    // distance is the largest gap. Outside, it is the rounded square root of a rounded sum of squares of the
    // outward parts: at least the rounded root of the rounded square of this axis' outward part, which is
    // that part exactly unless the square underflows (one that overflows makes the distance infinite). Taking 2^-60 off
    // covers that: a gap below it comes out negative, and the distance outside is 0 or more.
    simd::Lanes distanceBound(int axis, simd::Lanes x, simd::Lanes y, simd::Lanes z) const {
        const simd::Lanes* m = inverseRotation + 3 * axis;
        const simd::Lanes dx = x - centre[0], dy = y - centre[1], dz = z - centre[2];
        // distance()'s operations for this axis, in its order.
        const simd::Lanes gap = simd::absLanes(m[0] * dx + m[1] * dy + m[2] * dz) - halfExtents[axis];
        return gap - simd::splat(0x1p-60f);
    }
};

} // namespace jf
