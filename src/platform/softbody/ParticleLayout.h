#pragma once

#include "platform/math/Vec3.h"

#include <vector>

namespace jf {

// Rest positions of the particle shapes that blueprints describe. Lattices are offset by half a
// spacing so that no particle sits exactly at the body's origin, and symmetric about it.
struct ParticleLayout {
    std::vector<Vec3> positions;
    float particleRadius = 0.0f; // half the lattice spacing
};

// A ball of `radius` on a cubic lattice with spacing 2 * particleRadius, particles wholly inside; the
// outer layer is moved out onto a sphere so that the ball is round.
ParticleLayout ballLayout(float radius, float particleRadius);
// A ball of exactly `count` particles filling `radius` (the spacing is chosen to fit), rounded the same way.
ParticleLayout ballLayoutWithCount(float radius, int count);
// A disc of `radius` in the x-y plane on a hexagonal lattice, `layers` copies stacked along z.
ParticleLayout discLayout(float radius, float particleRadius, int layers);

} // namespace jf
