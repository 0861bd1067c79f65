/*
 * Fills balls and discs with particle centres around the origin. Balls take a cubic lattice sorted
 * from the centre outwards, whose outer layer is then rounded; discs stack one layer of staggered
 * rows along z. The lattice spacing is twice the particle radius, and centres stay a particle
 * radius inside the outline. ballLayout takes the particle size and accepts the resulting count,
 * while ballLayoutWithCount searches for the size that yields a given count.
 */
#include "platform/softbody/ParticleLayout.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace jf {
namespace {

// Lattice points of spacing s (offset by s/2) within `limit` of the origin, nearest first.
std::vector<Vec3> cubicPoints(float s, float limit) {
    std::vector<Vec3> points;
    // The half-spacing offset makes -n to n - 1 symmetric: for s = 0.2 and limit 0.4, n is 3 and
    // the coordinates run from -0.5 to 0.5.
    const int n = static_cast<int>(std::ceil(limit / s)) + 1;
    for (int k = -n; k < n; ++k)
        for (int j = -n; j < n; ++j)
            for (int i = -n; i < n; ++i) {
                const Vec3 p{(static_cast<float>(i) + 0.5f) * s, (static_cast<float>(j) + 0.5f) * s,
                             (static_cast<float>(k) + 0.5f) * s};
                if (p.length() <= limit)
                    points.push_back(p);
            }
    // Equal distances keep their lattice order, so the same input gives the same sequence.
    std::stable_sort(points.begin(), points.end(),
                     [](const Vec3& a, const Vec3& b) { return a.sqrLength() < b.sqrLength(); });
    return points;
}

// The lattice's outer layer (within 0.9 spacings of the outermost particle) moved out along its radii
// onto the sphere of the outermost particle: a lattice ball is faceted and rests on a face like a box
// on slopes of up to about 6 degrees, a round one rolls down them.
void roundSurface(std::vector<Vec3>& points, float spacing) {
    float outer = 0.0f;
    for (const Vec3& p : points)
        outer = std::max(outer, p.length());
    // With spacing 0.2 and outer 0.5, particles beyond 0.32 move to 0.5. In a small ball this
    // threshold can be negative, hence the separate test against dividing by a zero length.
    const float from = outer - 0.9f * spacing;
    for (Vec3& p : points) {
        const float l = p.length();
        if (l > from && l > 0.0f)
            p = p * (outer / l);
    }
}

} // namespace

ParticleLayout ballLayout(float radius, float particleRadius) {
    // The negated comparisons reject NaN as well as zero and negative sizes.
    if (!(radius > 0.0f) || !(particleRadius > 0.0f))
        throw std::invalid_argument("a ball needs a positive radius and particle radius");
    if (radius / particleRadius > 200.0f)
        throw std::invalid_argument("a ball of that many particles is too large");
    ParticleLayout layout;
    layout.particleRadius = particleRadius;
    // No lattice point lies at the origin, so a limit of 0 gives an empty list, which is refused
    // below.
    layout.positions = cubicPoints(2.0f * particleRadius, std::max(radius - particleRadius, 0.0f));
    if (layout.positions.empty())
        throw std::invalid_argument("the particle radius is too large for the ball");
    roundSurface(layout.positions, 2.0f * particleRadius);
    return layout;
}

ParticleLayout ballLayoutWithCount(float radius, int count) {
    if (!(radius > 0.0f) || count <= 0)
        throw std::invalid_argument("a ball needs a positive radius and particle count");
    if (count > 200000)
        throw std::invalid_argument("a ball of that many particles is too large");
    // Largest spacing whose lattice holds at least `count` particles inside the ball.
    const float estimate = radius * std::cbrt(4.18879f / static_cast<float>(count));
    float lo = 0.4f * estimate, hi = 1.5f * estimate;
    for (int it = 0; it < 30; ++it) {
        const float mid = 0.5f * (lo + hi);
        const size_t n = cubicPoints(mid, std::max(radius - 0.5f * mid, 0.0f)).size();
        // lo moves only to spacings that hold enough particles, so the layout is built from lo and
        // not from the last mid.
        if (n >= static_cast<size_t>(count))
            lo = mid;
        else
            hi = mid;
    }
    ParticleLayout layout;
    layout.particleRadius = 0.5f * lo;
    layout.positions = cubicPoints(lo, std::max(radius - 0.5f * lo, 0.0f));
    // Nearest-first order makes this drop the outermost surplus. The lattice grows in groups of 8,
    // then 24, so a count of 10 keeps the inner 8 and two of the next group.
    layout.positions.resize(static_cast<size_t>(count));
    // Rounding follows the cut, so the outer radius comes from the particles that are kept.
    roundSurface(layout.positions, lo);
    return layout;
}

ParticleLayout discLayout(float radius, float particleRadius, int layers) {
    if (!(radius > 0.0f) || !(particleRadius > 0.0f) || layers < 1)
        throw std::invalid_argument("a disc needs a positive radius, particle radius and layer count");
    if (radius / particleRadius > 400.0f || layers > 64)
        throw std::invalid_argument("a disc of that many particles is too large");
    const float s = 2.0f * particleRadius;
    // Rows this far apart and shifted by half a spacing put neighbours in adjacent rows exactly s
    // apart: for s = 0.2, steps of 0.1 and 0.173 give 0.2.
    const float rowHeight = s * std::sqrt(3.0f) * 0.5f;
    const float limit = std::max(radius - particleRadius, 0.0f);
    const int rows = static_cast<int>(std::ceil(limit / rowHeight)) + 1;
    const int cols = static_cast<int>(std::ceil(limit / s)) + 1;
    std::vector<Vec3> ring;
    for (int j = -rows; j <= rows; ++j) {
        // For negative odd j the remainder is -1, so comparing with 0 staggers the rows correctly
        // on both sides.
        const float shift = (j % 2 == 0) ? 0.5f : 0.0f;
        for (int i = -cols; i <= cols; ++i) {
            const Vec3 p{(static_cast<float>(i) + shift) * s, static_cast<float>(j) * rowHeight, 0.0f};
            if (p.length() <= limit)
                ring.push_back(p);
        }
    }
    if (ring.empty())
        throw std::invalid_argument("the particle radius is too large for the disc");
    std::stable_sort(ring.begin(), ring.end(),
                     [](const Vec3& a, const Vec3& b) { return a.sqrLength() < b.sqrLength(); });
    ParticleLayout layout;
    layout.particleRadius = particleRadius;
    for (int l = 0; l < layers; ++l) {
        // Centres the stack on z = 0: with s = 0.2, three layers lie at -0.2, 0 and 0.2, two at
        // -0.1 and 0.1.
        const float z = (static_cast<float>(l) - 0.5f * static_cast<float>(layers - 1)) * s;
        for (const Vec3& p : ring)
            layout.positions.push_back({p.x, p.y, z});
    }
    return layout;
}

} // namespace jf
