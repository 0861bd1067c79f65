#include "platform/softbody/ParticleSolver.h"

#include "platform/softbody/Lanes.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace jf {
namespace {

using namespace simd;

bool overlaps(Vec3 aMin, Vec3 aMax, Vec3 bMin, Vec3 bMax) {
    return aMin.x <= bMax.x && aMax.x >= bMin.x && aMin.y <= bMax.y && aMax.y >= bMin.y && aMin.z <= bMax.z &&
           aMax.z >= bMin.z;
}

// A bound on each velocity component under which the squared speed, (x * x + y * y) + z * z in floats,
// cannot exceed maxSpeed2: rounding is monotonic, so it holds when it holds for three components equal to
// the bound. Negative (no velocity passes) when no such bound is found, e.g. for a NaN cap.
float speedCapFreeComponent(float maxSpeed2) {
    const float t = std::sqrt(maxSpeed2) * 0.57f;
    const float t2 = t * t;
    return t >= 0.0f && t2 + t2 + t2 <= maxSpeed2 ? t : -1.0f;
}

// The x, y, z and w of eight points, one point per lane.
[[gnu::always_inline]] inline void gather(const Float4* p, const int (&index)[8], Lanes2& x, Lanes2& y, Lanes2& z,
                                          Lanes2& w) {
    x = {load(p[index[0]]), load(p[index[4]])};
    y = {load(p[index[1]]), load(p[index[5]])};
    z = {load(p[index[2]]), load(p[index[6]])};
    w = {load(p[index[3]]), load(p[index[7]])};
    transposeRows(x.lo, y.lo, z.lo, w.lo);
    transposeRows(x.hi, y.hi, z.hi, w.hi);
}

// Writes eight points back, one point per lane.
[[gnu::always_inline]] inline void scatter(Float4* p, const int (&index)[8], Lanes2 x, Lanes2 y, Lanes2 z, Lanes2 w) {
    transposeRows(x.lo, y.lo, z.lo, w.lo);
    transposeRows(x.hi, y.hi, z.hi, w.hi);
    store(p[index[0]], x.lo);
    store(p[index[1]], y.lo);
    store(p[index[2]], z.lo);
    store(p[index[3]], w.lo);
    store(p[index[4]], x.hi);
    store(p[index[5]], y.hi);
    store(p[index[6]], z.hi);
    store(p[index[7]], w.hi);
}

// Regularisation of rest covariances, so that flat (single-layer) bodies stay well defined.
float spreadEpsilon(const Mat3& restCovariance) {
    return std::max(restCovariance.trace() * 1e-3f, 1e-12f);
}

Mat3 addDiagonal(Mat3 m, float e) {
    m.c0.x += e;
    m.c1.y += e;
    m.c2.z += e;
    return m;
}

// One walk over a body's particles: the sum of their velocities and the largest squared speed, and with
// `withBounds` the bounds of their positions. The largest squared speeds are taken four particles at a
// time, one particle per lane: squared speeds are never -0, so their maximum does not depend on the order
// it is taken in (NaNs are skipped either way), while the sums keep the particle order.
template <bool withBounds>
void walkParticles(const Float4* pos, const Float4* vel, int n, Vec3& mn, Vec3& mx, Vec3& velocitySum,
                   float& maxSpeed2) {
    Lanes lo = splat(1e30f), hi = splat(-1e30f), sumV = splat(0.0f), maxSpeed2Lanes = splat(0.0f);
    maxSpeed2 = 0.0f;
    int m = 0;
    for (; m + 4 <= n; m += 4) {
        const Lanes v0 = load(vel[m]), v1 = load(vel[m + 1]), v2 = load(vel[m + 2]), v3 = load(vel[m + 3]);
        if constexpr (withBounds)
            for (int k = 0; k < 4; ++k) {
                const Lanes p = load(pos[m + k]);
                lo = p < lo ? p : lo;
                hi = p > hi ? p : hi;
            }
        sumV += v0;
        sumV += v1;
        sumV += v2;
        sumV += v3;
        const auto [vx, vy, vz] = transpose(v0, v1, v2, v3);
        const Lanes s2 = vx * vx + vy * vy + vz * vz;
        maxSpeed2Lanes = maxSpeed2Lanes < s2 ? s2 : maxSpeed2Lanes;
    }
    for (; m < n; ++m) {
        const Lanes v = load(vel[m]);
        if constexpr (withBounds) {
            const Lanes p = load(pos[m]);
            lo = p < lo ? p : lo;
            hi = p > hi ? p : hi;
        }
        sumV += v;
        maxSpeed2 = std::max(maxSpeed2, v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    }
    for (int k = 0; k < 4; ++k)
        maxSpeed2 = std::max(maxSpeed2, maxSpeed2Lanes[k]);
    if constexpr (withBounds) {
        mn = Vec3{lo[0], lo[1], lo[2]};
        mx = Vec3{hi[0], hi[1], hi[2]};
    }
    velocitySum = Vec3{sumV[0], sumV[1], sumV[2]};
}

// A direction (x, y, z) where `valid` holds, the fallback (fx, fy, fz) in the other lanes. Where every
// lane is valid, as nearly always, the selects are skipped.
void keepOrFallBack(Mask2 valid, Lanes2& x, Lanes2& y, Lanes2& z, Lanes2 fx, Lanes2 fy, Lanes2 fz) {
    if (allLanes(valid))
        return;
    x = select(valid, x, fx);
    y = select(valid, y, fy);
    z = select(valid, z, fz);
}

} // namespace

ParticleSolver::ParticleSolver(SolverParameters parameters) : parameters_(parameters) {
    parameters_.substeps = std::max(1, parameters_.substeps);
}

void ParticleSolver::setParameters(const SolverParameters& parameters) {
    parameters_ = parameters;
    parameters_.substeps = std::max(1, parameters_.substeps);
    for (Body& b : bodies_)
        if (b.alive)
            wake(b);
}

int ParticleSolver::allocate(int count) {
    for (size_t r = 0; r < freeRanges_.size(); ++r) {
        Range& range = freeRanges_[r];
        if (range.count >= count) {
            const int first = range.first;
            range.first += count;
            range.count -= count;
            if (range.count == 0)
                freeRanges_.erase(freeRanges_.begin() + static_cast<long>(r));
            return first;
        }
    }
    const int first = capacity();
    const size_t n = static_cast<size_t>(first + count);
    positions_.resize(n);
    velocities_.resize(n);
    previous_.resize(n);
    delta_.resize(n);
    radius_.resize(n, 0.0f);
    invMass_.resize(n, 0.0f);
    phase_.resize(n, 0);
    particleBody_.resize(n, -1);
    return first;
}

void ParticleSolver::release(int first, int count) {
    for (int i = first; i < first + count; ++i) {
        particleBody_[i] = -1;
        invMass_[i] = 0.0f;
        positions_[i] = {};
        velocities_[i] = {};
    }
    freeRanges_.push_back({first, count});
    std::sort(freeRanges_.begin(), freeRanges_.end(), [](const Range& a, const Range& b) { return a.first < b.first; });
    std::vector<Range> merged;
    for (const Range& r : freeRanges_) {
        if (!merged.empty() && merged.back().first + merged.back().count == r.first)
            merged.back().count += r.count;
        else
            merged.push_back(r);
    }
    freeRanges_ = std::move(merged);
}

BodyId ParticleSolver::addBody(const BodyDescription& d) {
    if (d.restPositions.empty())
        throw std::invalid_argument("a soft body needs at least one particle");
    int id;
    if (!freeBodies_.empty()) {
        id = freeBodies_.back();
        freeBodies_.pop_back();
        bodies_[id] = Body{};
        // Generation 0 never names a body, so the handle {slot, 0} is stale from the start.
        if (++generations_[id] == 0)
            generations_[id] = 1;
    } else {
        id = static_cast<int>(bodies_.size());
        bodies_.emplace_back();
        generations_.push_back(1);
    }
    Body& body = bodies_[id];
    body.alive = true;
    body.count = static_cast<int>(d.restPositions.size());
    body.first = allocate(body.count);
    body.mass = d.mass;
    body.radius = d.particleRadius;
    body.stiffness = std::clamp(d.stiffness, 0.0f, 1.0f);
    body.pressure = std::clamp(d.pressure, 0.0f, 1.0f);
    body.friction = std::max(0.0f, d.friction);
    body.acrossGravityDamping = std::max(0.0f, d.acrossGravityDamping);
    body.phase = d.phase;
    body.rotation = d.rotation;

    Vec3 restCenter;
    for (const Vec3& p : d.restPositions)
        restCenter += p;
    restCenter /= static_cast<float>(body.count);
    body.rest.resize(static_cast<size_t>(body.count));
    Mat3 restCov = Mat3::zero();
    for (int k = 0; k < body.count; ++k) {
        body.rest[k] = d.restPositions[k] - restCenter;
        restCov.addOuter(body.rest[k], body.rest[k]);
    }
    body.spreadEpsilon = spreadEpsilon(restCov);
    body.inverseRestCovariance = addDiagonal(restCov, body.spreadEpsilon).inverse();
    body.restSpread = addDiagonal(restCov * Mat3{Vec3{1.0f / body.count, 0, 0}, Vec3{0, 1.0f / body.count, 0},
                                                 Vec3{0, 0, 1.0f / body.count}},
                                  body.spreadEpsilon / body.count)
                          .determinant();

    const Mat3 rot = Mat3::fromQuat(d.rotation);
    const float invMass = d.mass > 0.0f ? static_cast<float>(body.count) / d.mass : 0.0f;
    for (int k = 0; k < body.count; ++k) {
        const int i = body.first + k;
        const Vec3 p = d.position + rot * d.restPositions[k];
        positions_[i] = Float4(p);
        previous_[i] = Float4(p);
        velocities_[i] = {};
        radius_[i] = d.particleRadius;
        invMass_[i] = invMass;
        phase_[i] = d.phase;
        particleBody_[i] = id;
    }
    body.center = d.position + rot * restCenter;
    buildClusters(body, d.clusterSize);
    return {id, generations_[id]};
}

void ParticleSolver::buildClusters(Body& body, float clusterSize) {
    body.clusters.clear();
    body.members.clear();
    body.restOffsets.clear();
    std::vector<int> centres;
    if (clusterSize > 0.0f) {
        // Greedy, index-ordered choice of centres one cluster radius apart: every particle lies in a
        // cluster and neighbouring clusters overlap, so they pull together.
        const float spacing2 = clusterSize * clusterSize;
        for (int k = 0; k < body.count; ++k) {
            bool covered = false;
            for (int c : centres)
                if ((body.rest[k] - body.rest[c]).sqrLength() < spacing2) {
                    covered = true;
                    break;
                }
            if (!covered)
                centres.push_back(k);
        }
    }
    std::vector<int> holders(static_cast<size_t>(body.count), 0);
    auto addCluster = [&](const std::vector<int>& members) {
        Cluster c;
        c.firstMember = static_cast<int>(body.members.size());
        c.memberCount = static_cast<int>(members.size());
        Vec3 mean;
        for (int k : members)
            mean += body.rest[k];
        mean /= static_cast<float>(members.size());
        Mat3 cov = Mat3::zero();
        for (int k : members) {
            body.members.push_back(k);
            body.restOffsets.push_back(body.rest[k] - mean);
            cov.addOuter(body.rest[k] - mean, body.rest[k] - mean);
            ++holders[k];
        }
        c.inverseRestCovariance = addDiagonal(cov, spreadEpsilon(cov)).inverse();
        c.restDeterminant = (cov * c.inverseRestCovariance).determinant();
        c.rotation = body.rotation;
        body.clusters.push_back(c);
    };
    if (centres.size() <= 1) {
        std::vector<int> all(static_cast<size_t>(body.count));
        for (int k = 0; k < body.count; ++k)
            all[k] = k;
        addCluster(all);
    } else {
        const float r2 = clusterSize * clusterSize;
        std::vector<std::vector<int>> members(centres.size());
        for (int k = 0; k < body.count; ++k) {
            size_t nearest = 0;
            bool inAny = false;
            for (size_t c = 0; c < centres.size(); ++c) {
                const float d2 = (body.rest[k] - body.rest[centres[c]]).sqrLength();
                if (d2 <= r2) {
                    members[c].push_back(k);
                    inAny = true;
                }
                if (d2 < (body.rest[k] - body.rest[centres[nearest]]).sqrLength())
                    nearest = c;
            }
            // Only reachable with sparser centres; kept so that every particle is always held.
            if (!inAny)
                members[nearest].push_back(k);
        }
        for (const std::vector<int>& m : members)
            addCluster(m);
    }
    body.splatRest.clear();
    if (body.clusters.size() == 1)
        for (const Vec3& q : body.restOffsets)
            body.splatRest.push_back({{q.x, q.x, q.x, q.x}, {q.y, q.y, q.y, q.y}, {q.z, q.z, q.z, q.z}});
    body.clusterShare.resize(static_cast<size_t>(body.count));
    for (int k = 0; k < body.count; ++k)
        body.clusterShare[k] = 1.0f / static_cast<float>(std::max(1, holders[k]));
}

void ParticleSolver::removeBody(BodyId body) {
    if (!hasBody(body))
        return;
    Body& b = bodies_[body.index];
    release(b.first, b.count);
    b = Body{};
    freeBodies_.push_back(body.index);
}

void ParticleSolver::throwNoBody(BodyId body, const char* caller) const {
    std::string why;
    if (body.isNull())
        why = "the null handle";
    else if (body.index >= static_cast<int>(bodies_.size()))
        why = "slot " + std::to_string(body.index) + " is past the solver's " + std::to_string(bodies_.size()) +
              " body slots";
    else if (!bodies_[body.index].alive)
        why = "slot " + std::to_string(body.index) + " is free (its body was removed)";
    else
        why = "slot " + std::to_string(body.index) + " now holds generation " +
              std::to_string(generations_[body.index]) + " (the body of this handle was removed)";
    throw std::logic_error("ParticleSolver::" + std::string(caller) + ": the body handle {slot " +
                           std::to_string(body.index) + ", generation " + std::to_string(body.generation) +
                           "} names no body: " + why);
}

void ParticleSolver::setBodyPhase(BodyId body, int phase) {
    Body& b = checked(body, "setBodyPhase");
    b.phase = phase;
    for (int i = b.first; i < b.first + b.count; ++i)
        phase_[i] = phase;
    wake(b);
}

void ParticleSolver::setBodyAcrossGravityDamping(BodyId body, float perSecond) {
    checked(body, "setBodyAcrossGravityDamping").acrossGravityDamping = std::max(0.0f, perSecond);
}

void ParticleSolver::addBodyVelocityChange(BodyId body, Vec3 deltaV) {
    Body& b = checked(body, "addBodyVelocityChange");
    if (b.mass <= 0.0f)
        return;
    b.pendingDeltaV += deltaV;
    b.pendingWake = true;
}

void ParticleSolver::wake(Body& b) {
    b.asleep = false;
    b.stillTime = 0.0f;
}

BodyId ParticleSolver::particleBody(int index) const {
    if (index < 0 || index >= capacity())
        throw std::logic_error("ParticleSolver::particleBody: particle " + std::to_string(index) +
                               " is outside the solver's " + std::to_string(capacity()) + " slots");
    const int slot = particleBody_[index];
    return slot < 0 ? BodyId{} : BodyId{slot, generations_[slot]};
}

int ParticleSolver::particleIndexInBody(int index) const {
    const BodyId body = particleBody(index);
    return body.isNull() ? -1 : index - bodies_[body.index].first;
}

void ParticleSolver::teleportParticle(int index, Vec3 position) {
    if (index < 0 || index >= capacity() || particleBody_[index] < 0)
        return;
    const Vec3 offset = position - positions_[index].xyz();
    positions_[index] = Float4(position, positions_[index].w);
    previous_[index] = Float4(previous_[index].xyz() + offset);
    bodies_[particleBody_[index]].pendingWake = true;
    bodies_[particleBody_[index]].passBoundsReady = false;
}

float ParticleSolver::bodyVolumeRatio(BodyId body) const {
    const Body& b = checked(body, "bodyVolumeRatio");
    Vec3 c;
    for (int i = b.first; i < b.first + b.count; ++i)
        c += positions_[i].xyz();
    c /= static_cast<float>(b.count);
    Mat3 cov = Mat3::zero();
    for (int i = b.first; i < b.first + b.count; ++i)
        cov.addOuter(positions_[i].xyz() - c, positions_[i].xyz() - c);
    const float inv = 1.0f / static_cast<float>(b.count);
    cov = Mat3{cov.c0 * inv, cov.c1 * inv, cov.c2 * inv};
    const float spread = addDiagonal(cov, b.spreadEpsilon * inv).determinant();
    return std::sqrt(std::max(0.0f, spread / b.restSpread));
}

float ParticleSolver::bodyDeformationDeterminant(BodyId body) const {
    const Body& b = checked(body, "bodyDeformationDeterminant");
    Vec3 c;
    for (int i = b.first; i < b.first + b.count; ++i)
        c += positions_[i].xyz();
    c /= static_cast<float>(b.count);
    Mat3 apq = Mat3::zero();
    for (int k = 0; k < b.count; ++k)
        apq.addOuter(positions_[b.first + k].xyz() - c, b.rest[k]);
    // The same regularisation as the rest covariance, along the body's current rotation.
    const Mat3 r = Mat3::fromQuat(b.rotation);
    const float e = b.spreadEpsilon;
    const Mat3 a{apq.c0 + r.c0 * e, apq.c1 + r.c1 * e, apq.c2 + r.c2 * e};
    return (a * b.inverseRestCovariance).determinant();
}

ParticleSolver::StepStats ParticleSolver::lastStepStats() const {
    StepStats stats;
    stats.colliderCandidates = static_cast<int>(candidates_.size());
    stats.particlePairs = static_cast<int>(pairGrid_.pairs().size());
    for (const Body& b : bodies_)
        if (b.alive && !b.asleep)
            stats.clusterMembers += static_cast<int>(b.members.size());
    return stats;
}

void ParticleSolver::setColliders(std::span<const SolverCollider> colliders) {
    prepared_.clear();
    for (const SolverCollider& c : colliders)
        prepared_.emplace_back(c);
}

void ParticleSolver::gatherBounds(float dt) {
    const bool positionsKept = !positionsLent_, velocitiesKept = !velocitiesLent_;
    positionsLent_ = false;
    velocitiesLent_ = false;
    for (Body& b : bodies_) {
        if (!b.alive)
            continue;
        const Float4* const pos = positions_.data() + b.first;
        const Float4* const vel = velocities_.data() + b.first;
        const int n = b.count;
        Vec3 mn, mx, velocitySum;
        float maxSpeed2 = 0.0f;
        const bool boundsKept = positionsKept && b.passBoundsReady;
        if (boundsKept && velocitiesKept && b.passVelocitiesReady) {
            // Nothing moved since the last velocity pass took them.
            mn = b.passMin;
            mx = b.passMax;
            velocitySum = b.passVelocitySum;
            maxSpeed2 = b.passMaxSpeed2;
        } else if (boundsKept) {
            // Only velocities were written (game code steering the body): walk them alone.
            mn = b.passMin;
            mx = b.passMax;
            walkParticles<false>(pos, vel, n, mn, mx, velocitySum, maxSpeed2);
        } else {
            walkParticles<true>(pos, vel, n, mn, mx, velocitySum, maxSpeed2);
        }
        b.passBoundsReady = false;
        b.passVelocitiesReady = false;
        b.startSpeed2 = maxSpeed2;
        const float invCount = 1.0f / static_cast<float>(b.count);
        const Vec3 meanV{velocitySum.x * invCount, velocitySum.y * invCount, velocitySum.z * invCount};
        b.meanVelocity = b.asleep ? Vec3{} : meanV;
        b.maxSpeed = b.asleep ? 0.0f
                              : std::min(std::sqrt(maxSpeed2) + std::fabs(parameters_.gravity.length()) * dt,
                                         parameters_.maxSpeed);
        const float reach = b.radius + b.maxSpeed * dt + parameters_.collisionMargin;
        b.boundsMin = mn - Vec3::one() * reach;
        b.boundsMax = mx + Vec3::one() * reach;
        b.sphereCenter = (mn + mx) * 0.5f;
        b.sphereRadius = (mx - mn).length() * 0.5f + b.radius;
    }
    // The spread of the velocities serves only the particle-pair search, which pairs bodies whose bounds
    // overlap: a body near no other skips its walk.
    for (Body& b : bodies_) {
        if (!b.alive)
            continue;
        b.speedDeviation = 0.0f;
        if (b.asleep)
            continue;
        bool near = false;
        for (const Body& o : bodies_)
            if (&o != &b && o.alive && overlaps(b.boundsMin, b.boundsMax, o.boundsMin, o.boundsMax)) {
                near = true;
                break;
            }
        if (near)
            b.speedDeviation = velocitySpread(b);
    }
}

float ParticleSolver::velocitySpread(const Body& b) const {
    const Float4* const vel = velocities_.data() + b.first;
    const int n = b.count;
    const Vec3 meanV = b.meanVelocity;
    const Lanes meanLanes{meanV.x, meanV.y, meanV.z, 0.0f};
    float deviation2 = 0.0f;
    Lanes deviation2Lanes = splat(0.0f);
    const Lanes meanX = splat(meanV.x), meanY = splat(meanV.y), meanZ = splat(meanV.z);
    int m = 0;
    for (; m + 4 <= n; m += 4) {
        const Lanes v0 = load(vel[m]), v1 = load(vel[m + 1]), v2 = load(vel[m + 2]), v3 = load(vel[m + 3]);
        const auto [vx, vy, vz] = transpose(v0, v1, v2, v3);
        const Lanes dx = vx - meanX, dy = vy - meanY, dz = vz - meanZ;
        const Lanes d2 = dx * dx + dy * dy + dz * dz;
        deviation2Lanes = deviation2Lanes < d2 ? d2 : deviation2Lanes;
    }
    for (; m < n; ++m) {
        const Lanes d = load(vel[m]) - meanLanes;
        deviation2 = std::max(deviation2, d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    }
    for (int k = 0; k < 4; ++k)
        deviation2 = std::max(deviation2, deviation2Lanes[k]);
    return std::sqrt(deviation2);
}

// Flattened: with the shape queries inlined, the normals' work is done only for blocks with a particle in reach.
__attribute__((flatten)) void ParticleSolver::gatherColliderCandidates(float dt) {
    candidates_.clear();
    for (int c = 0; c < static_cast<int>(prepared_.size()); ++c) {
        const PreparedCollider& col = prepared_[c];
        for (int bi = 0; bi < static_cast<int>(bodies_.size()); ++bi) {
            Body& b = bodies_[bi];
            if (!b.alive || !overlaps(col.boundsMin, col.boundsMax, b.boundsMin, b.boundsMax))
                continue;
            const float reach = b.maxSpeed * dt + parameters_.collisionMargin;
            // The whole body is out of reach when its bounding sphere is.
            const float centreDistance = col.distance(b.sphereCenter).distance;
            if (centreDistance - b.sphereRadius - col.source.thickness >= reach)
                continue;
            // Distance fields change no faster than the distance travelled: a particle closer to the
            // centre than `clear` is out of reach without asking the shape.
            const float clear = centreDistance - b.radius - col.source.thickness - reach;
            const float clear2 = clear > 0.0f ? clear * clear : -1.0f;
            // Local copies: the candidate list's growth cannot then make the compiler reload them per particle.
            const int* const phase = phase_.data();
            const Float4* const pos = positions_.data();
            const float* const radius = radius_.data();
            const Mask colliderPhase = Mask{} + col.source.phase;
            const Lanes thickness = splat(col.source.thickness), reachLanes = splat(reach);
            const Lanes clear2Lanes = splat(clear2);
            const bool box = col.source.shape == ColliderShapeType::Box;
            // The axis whose two faces the body's centre is farthest past: their gap bounds the distance
            // of most of the body's particles well enough to rule them out (any axis would be right). The
            // bound holds for particles within 1e30 of the box's centre (and finite radii and thickness):
            // with the body's centre within 1e29 of it, those whose squared distance from the body's
            // centre, taken for the clear sphere, is below 1e38 are.
            int faceAxis = 0;
            bool faceBound = false;
            if (box) {
                const Vec3 fromBox = b.sphereCenter - col.source.position;
                const Vec3 q = colliderdetail::absVec(col.inverseRotation * fromBox) -
                               colliderdetail::absVec(col.source.halfExtents);
                faceAxis = q.y > q.x ? (q.z > q.y ? 2 : 1) : (q.z > q.x ? 2 : 0);
                const Vec3 a = colliderdetail::absVec(fromBox);
                faceBound = col.gapBoundHolds && a.x < 1e29f && a.y < 1e29f && a.z < 1e29f;
            }
            const Lanes sphereX = splat(b.sphereCenter.x), sphereY = splat(b.sphereCenter.y),
                        sphereZ = splat(b.sphereCenter.z);
            const int end = b.first + b.count;
            // Particle (block + k) in lane k, each lane doing the scalar tests' operations in their order. A
            // short last block repeats its last particle in the spare lanes, marked in `spare`.
            struct Block {
                Lanes x, y, z, radius;
                Mask phase;
                unsigned spare;
            };
            auto loadBlock = [&](int block) {
                if (block + 4 <= end) {
                    const auto [x, y, z] =
                        transpose(load(pos[block]), load(pos[block + 1]), load(pos[block + 2]), load(pos[block + 3]));
                    Block k{x, y, z, loadFloats(radius + block), {}, 0u};
                    std::memcpy(&k.phase, phase + block, sizeof k.phase);
                    return k;
                }
                const int last = end - 1;
                const int i1 = std::min(block + 1, last), i2 = std::min(block + 2, last),
                          i3 = std::min(block + 3, last);
                const auto [x, y, z] = transpose(load(pos[block]), load(pos[i1]), load(pos[i2]), load(pos[i3]));
                const Lanes r{radius[block], radius[i1], radius[i2], radius[i3]};
                const Mask ph{phase[block], phase[i1], phase[i2], phase[i3]};
                return Block{x, y, z, r, ph, (15u << (end - block)) & 15u};
            };
            for (int block = b.first; block < end; block += 4) {
                const Block k = loadBlock(block);
                // Bit k: particle k is passed by: of the collider's phase, inside the clear sphere, or a spare
                // lane. The clear sphere is cheaper than the shape, and the layouts put a ball's inner
                // particles first, so that whole blocks pass.
                const Lanes dx = k.x - sphereX, dy = k.y - sphereY, dz = k.z - sphereZ;
                const Lanes fromCentre2 = dx * dx + dy * dy + dz * dz;
                const unsigned passed = laneBits((k.phase == colliderPhase) | (fromCentre2 < clear2Lanes)) | k.spare;
                if (passed == 15u)
                    continue;
                // Most blocks left are out of reach: for a box, the gap past the faces nearest the body
                // tells so for many; then their distances alone decide it (for a sphere or a capsule the
                // unused normals of distance4 are optimised away).
                if (faceBound) {
                    const Lanes bound = col.boxGapBound4(faceAxis, k.x, k.y, k.z);
                    const Mask nearCentre = fromCentre2 < splat(1e38f);
                    if ((laneBits((bound - k.radius - thickness >= reachLanes) & nearCentre) | passed) == 15u)
                        continue;
                }
                const Lanes distance = col.distance4(k.x, k.y, k.z).distance;
                const unsigned inReach = ~(laneBits(distance - k.radius - thickness >= reachLanes) | passed) & 15u;
                if (inReach == 0u)
                    continue;
                const SurfaceLanes4 sd = col.distance4(k.x, k.y, k.z);
                // The start plane through the nearest surface point, dot(normal, p - normal * distance).
                const Lanes sx = k.x - sd.normalX * sd.distance, sy = k.y - sd.normalY * sd.distance,
                            sz = k.z - sd.normalZ * sd.distance;
                const Lanes plane = sd.normalX * sx + sd.normalY * sy + sd.normalZ * sz;
                for (unsigned bits = inReach; bits != 0u; bits &= bits - 1u) {
                    const int lane = __builtin_ctz(bits);
                    candidates_.push_back({block + lane, c, Vec3{sd.normalX[lane], sd.normalY[lane], sd.normalZ[lane]},
                                           plane[lane], sd.distance[lane] >= 0.0f, 0.0f});
                }
            }
            if (b.asleep && col.moving())
                b.pendingWake = true;
        }
    }
}

void ParticleSolver::gatherParticlePairs(float dt) {
    pairGroups_.clear();
    // Body pairs whose bounds overlap, found by a sweep over the bodies sorted by their lower x bound,
    // then taken in slot order.
    sweepOrder_.clear();
    for (int k = 0; k < static_cast<int>(bodies_.size()); ++k) {
        const Body& b = bodies_[k];
        if (b.alive && !std::isnan(b.boundsMin.x) && !std::isnan(b.boundsMax.x))
            sweepOrder_.push_back({b.boundsMin, b.boundsMax, k, b.asleep, b.mass <= 0.0f});
    }
    std::sort(sweepOrder_.begin(), sweepOrder_.end(), [](const SweepBody& x, const SweepBody& y) {
        return x.boundsMin.x != y.boundsMin.x ? x.boundsMin.x < y.boundsMin.x : x.slot < y.slot;
    });
    bodyPairs_.clear();
    for (size_t k = 0; k < sweepOrder_.size(); ++k) {
        const SweepBody& first = sweepOrder_[k];
        for (size_t m = k + 1; m < sweepOrder_.size() && sweepOrder_[m].boundsMin.x <= first.boundsMax.x; ++m) {
            const SweepBody& second = sweepOrder_[m];
            if ((first.asleep && second.asleep) || (first.massless && second.massless) ||
                !overlaps(first.boundsMin, first.boundsMax, second.boundsMin, second.boundsMax))
                continue;
            const auto lower = static_cast<std::uint64_t>(std::min(first.slot, second.slot));
            const auto higher = static_cast<std::uint64_t>(std::max(first.slot, second.slot));
            bodyPairs_.push_back(lower << 32 | higher);
        }
    }
    std::sort(bodyPairs_.begin(), bodyPairs_.end());
    pairQueries_.clear();
    for (const std::uint64_t bodyPair : bodyPairs_) {
        const auto ba = static_cast<int>(bodyPair >> 32), bb = static_cast<int>(bodyPair & 0xffffffffu);
        Body& a = bodies_[ba];
        Body& b = bodies_[bb];
        // Only the motion of one body relative to the other can close a gap between their particles.
        const float closing = std::min((a.meanVelocity - b.meanVelocity).length() + a.speedDeviation + b.speedDeviation,
                                       a.maxSpeed + b.maxSpeed);
        // The speculative part is capped at one particle diameter: the search work grows with the cube
        // of the range, and a faster closing pair is caught on the next step, before it could pass
        // through a body (bodies are many particles thick).
        const float rr = a.radius + b.radius;
        const float range = rr + parameters_.collisionMargin + std::min(closing * dt, rr);
        if ((a.sphereCenter - b.sphereCenter).length() - a.sphereRadius - b.sphereRadius >= range)
            continue;
        pairQueries_.push_back({ba, a.first, a.count, a.sphereCenter, a.sphereRadius, bb, b.first, b.count,
                                b.sphereCenter, b.sphereRadius, rr, range});
    }
    pairGrid_.find(positions_, velocities_, pairQueries_, parameters_.collisionMargin, dt);
    const ParticleIndexPair* const pairs = pairGrid_.pairs().data();
    const Float4* const pos = positions_.data();
    for (int q = 0; q < static_cast<int>(pairQueries_.size()); ++q) {
        const int first = pairGrid_.pairStart(q), end = pairGrid_.pairStart(q + 1);
        if (first == end)
            continue;
        Body& a = bodies_[pairQueries_[q].aBody];
        Body& b = bodies_[pairQueries_[q].bBody];
        // The direction the two bodies part along: the mean of their particle pairs' directions. Once
        // particles of one body have slipped between those of the other, a pair's own direction turns
        // sideways (or inwards) and pushing along it alone would hold the bodies merged; the lattice
        // neighbours of an intruder push it sideways from all round and cancel, while the mean still
        // points out of the other body. Bodies whose pairs cancel out part along their centres.
        // Four pairs at a time: each lane works out d / |d| as the scalar Vec3 operations do, then the
        // lanes are added to the sum one by one in pair order (a pair closer than 1e-9 adds +0, which
        // leaves a sum that started at +0 unchanged).
        Lanes sum = splat(0.0f);
        for (int k = first; k < end; k += 4) {
            const int last = end - 1;
            const ParticleIndexPair& p0 = pairs[k];
            const ParticleIndexPair& p1 = pairs[std::min(k + 1, last)];
            const ParticleIndexPair& p2 = pairs[std::min(k + 2, last)];
            const ParticleIndexPair& p3 = pairs[std::min(k + 3, last)];
            const auto [ax, ay, az] = transpose(load(pos[p0.i]), load(pos[p1.i]), load(pos[p2.i]), load(pos[p3.i]));
            const auto [bx, by, bz] = transpose(load(pos[p0.j]), load(pos[p1.j]), load(pos[p2.j]), load(pos[p3.j]));
            const Lanes dx = ax - bx, dy = ay - by, dz = az - bz;
            const Lanes len = sqrtLanes(dx * dx + dy * dy + dz * dz);
            const Mask kept = (len > splat(1e-9f)) & (Mask{0, 1, 2, 3} < Mask{end - k, end - k, end - k, end - k});
            Lanes ux = dx / len, uy = dy / len, uz = dz / len, spare = splat(0.0f);
            ux = kept ? ux : spare;
            uy = kept ? uy : spare;
            uz = kept ? uz : spare;
            transposeRows(ux, uy, uz, spare);
            sum = sum + ux;
            sum = sum + uy;
            sum = sum + uz;
            sum = sum + spare;
        }
        const Vec3 total = vec3Of(sum);
        Vec3 normal;
        if (total.length() > 1e-3f * static_cast<float>(end - first))
            normal = total / total.length();
        else {
            const Vec3 c = a.center - b.center;
            normal = c.length() > 1e-9f ? c / c.length() : Vec3::up();
        }
        pairGroups_.push_back({first, end, pairQueries_[q].aBody, pairQueries_[q].bBody, normal});
        if (a.asleep || b.asleep) {
            a.pendingWake = true;
            b.pendingWake = true;
        }
    }
}

void ParticleSolver::predict(Body& b, float h, bool fromMotion, ShapeSums* sums) {
    if (b.mass <= 0.0f)
        return;
    const Vec3 g = parameters_.gravity * h;
    const float keep = std::max(0.0f, 1.0f - parameters_.damping * h);
    const float maxSpeed2 = parameters_.maxSpeed * parameters_.maxSpeed;
    const float inv = 1.0f / h;
    const Lanes gLanes{g.x, g.y, g.z, 0.0f};
    const Lanes keepLanes = splat(keep), invLanes = splat(inv), hLanes = splat(h);
    const Lanes fastLanes = splat(speedCapFreeComponent(maxSpeed2));
    // The body's own damping keeps the part of its velocity relative to the ground along gravity and
    // scales the rest by keepAcross; with no gravity it acts in every direction.
    const float keepAcross = std::max(0.0f, 1.0f - b.acrossGravityDamping * h);
    const bool dampAcross = keepAcross < 1.0f;
    const float gravityLength = parameters_.gravity.length();
    const Vec3 down = gravityLength > 0.0f ? parameters_.gravity / gravityLength : Vec3();
    const Lanes downLanes{down.x, down.y, down.z, 0.0f};
    const Lanes keepAcrossLanes = splat(keepAcross);
    const Lanes groundLanes{b.groundVelocity.x, b.groundVelocity.y, b.groundVelocity.z, 0.0f};
    const float maxSpeed = parameters_.maxSpeed;
    // Local pointers and count: the stores below cannot then make the compiler reload them per particle.
    Float4* const pos = positions_.data() + b.first;
    Float4* const prev = previous_.data() + b.first;
    const Float4* const vel = velocities_.data() + b.first;
    const Body::SplatRest* const rest = sums ? b.splatRest.data() : nullptr;
    const int n = b.count;
    Lanes sum = splat(0), col0 = splat(0), col1 = splat(0), col2 = splat(0);
    // One loop per velocity source, with or without the shape-matching sums and the across damping.
    // In the first substep every velocity is a stored one plus gravity, scaled by keep <= 1: a bound on
    // the stored speeds (with room for the rounding of their squares, relative and, near underflow,
    // absolute) that keeps every component within fastLanes spares the per-particle test.
    const float gravityComponent = std::max(std::fabs(g.x), std::max(std::fabs(g.y), std::fabs(g.z)));
    const float firstBound = (std::sqrt(b.startSpeed2) * 1.0001f + gravityComponent) * 1.0001f + 1e-18f;
    const bool tested = fromMotion || dampAcross || !(keep <= 1.0f) || !(firstBound <= fastLanes[0]);
    auto run = [&](auto motion, auto accumulate, auto across, auto scaled, auto test) {
        for (int m = 0; m < n; ++m) {
            const Lanes p = load(pos[m]);
            Lanes v;
            if constexpr (decltype(motion)::value)
                v = (p - load(prev[m])) * invLanes; // later substeps: the last substep's motion
            else
                v = load(vel[m]);
            v = clearSpare(v); // the spare lane may hold whatever game code wrote there
            v = v + gLanes;
            if constexpr (decltype(scaled)::value)
                v = v * keepLanes; // skipped when keep is exactly 1, which leaves every value as it is
            if constexpr (decltype(across)::value) {
                // Relative to the ground: keep the part along gravity, scale the rest.
                const Lanes rel = v - groundLanes;
                const float along = rel[0] * down.x + rel[1] * down.y + rel[2] * down.z;
                v = groundLanes + rel * keepAcrossLanes + downLanes * splat(along * (1.0f - keepAcross));
            }
            // Every component within fastLanes means the squared speed is within the cap; only the
            // others take the squared speed (lane by lane, then summed in the scalar order).
            if (decltype(test)::value && !allLanes(absLanes(v) <= fastLanes)) [[unlikely]] {
                const Lanes vv = v * v;
                const float s2 = vv[0] + vv[1] + vv[2];
                if (s2 > maxSpeed2)
                    v *= splat(maxSpeed / std::sqrt(s2));
            }
            store(prev[m], p);
            const Lanes next = p + v * hLanes;
            store(pos[m], next);
            if constexpr (decltype(accumulate)::value) {
                // The sums of matchShape's first pass, in its order, while the position is at hand.
                const Body::SplatRest& q = rest[m];
                sum += next;
                col0 += next * loadSplat(q.x);
                col1 += next * loadSplat(q.y);
                col2 += next * loadSplat(q.z);
            }
        }
    };
    using Yes = std::true_type;
    using No = std::false_type;
    const bool scaled = keep != 1.0f;
    auto runWithDamping = [&](auto motion, auto accumulate) {
        if (dampAcross) {
            if (scaled)
                run(motion, accumulate, Yes{}, Yes{}, Yes{});
            else
                run(motion, accumulate, Yes{}, No{}, Yes{});
        } else if (tested || decltype(motion)::value) {
            if (scaled)
                run(motion, accumulate, No{}, Yes{}, Yes{});
            else
                run(motion, accumulate, No{}, No{}, Yes{});
        } else {
            if (scaled)
                run(motion, accumulate, No{}, Yes{}, No{});
            else
                run(motion, accumulate, No{}, No{}, No{});
        }
    };
    if (fromMotion) {
        if (sums)
            runWithDamping(Yes{}, Yes{});
        else
            runWithDamping(Yes{}, No{});
    } else {
        if (sums)
            runWithDamping(No{}, Yes{});
        else
            runWithDamping(No{}, No{});
    }
    if (sums) {
        store(sums->sum, sum);
        store(sums->col0, col0);
        store(sums->col1, col1);
        store(sums->col2, col2);
    }
}

void ParticleSolver::matchShape(Body& b, float alpha, const ShapeSums* sums) {
    if (b.mass <= 0.0f || alpha <= 0.0f)
        return;
    Float4* pos = positions_.data() + b.first;
    Vec3* delta = delta_.data() + b.first;
    const bool single = b.clusters.size() == 1;
    if (!single)
        std::fill(delta, delta + b.count, Vec3{});
    for (Cluster& c : b.clusters) {
        const int* members = b.members.data() + c.firstMember;
        const Vec3* rest = b.restOffsets.data() + c.firstMember;
        // Rest offsets are centred, so sum (x - c) q^T = sum x q^T: one pass gives centre and covariance.
        Lanes sum = splat(0), col0 = splat(0), col1 = splat(0), col2 = splat(0);
        if (single && sums) {
            // predict() has summed them already.
            sum = load(sums->sum);
            col0 = load(sums->col0);
            col1 = load(sums->col1);
            col2 = load(sums->col2);
        } else {
            for (int m = 0; m < c.memberCount; ++m) {
                const Lanes p = load(pos[single ? m : members[m]]);
                const Vec3 q = rest[m];
                sum += p;
                col0 += p * q.x;
                col1 += p * q.y;
                col2 += p * q.z;
            }
        }
        const float inv = 1.0f / static_cast<float>(c.memberCount);
        const Vec3 centre{sum[0] * inv, sum[1] * inv, sum[2] * inv};
        // Columns: apq.cK = sum p * q[K].
        const Mat3 apq{Vec3{col0[0], col0[1], col0[2]}, Vec3{col1[0], col1[1], col1[2]},
                       Vec3{col2[0], col2[1], col2[2]}};
        c.rotation = extractRotation(apq, c.rotation, 2);
        const Mat3 r = Mat3::fromQuat(c.rotation);

        // Pressure: a cluster squashed below its rest volume aims at a larger shape. Each axis grows by
        // j^(-2/3), the square of the exact j^(-1/3), so that a jelly carrying another one on top keeps
        // 98% of its volume against the extra weight; j is taken relative to the rest shape's, which the
        // regularisation puts a little below 1.
        float scale = 1.0f;
        if (b.pressure > 0.0f) {
            const float j = (apq * c.inverseRestCovariance).determinant() / c.restDeterminant;
            if (j > 1e-4f && j < 1.0f) {
                const float root = std::cbrt(j);
                scale = std::min(1.0f + b.pressure * (1.0f / (root * root) - 1.0f), 1.25f);
            }
        }
        // alpha * (goal - p) with goal = centre + scale * R * rest.
        const float k = alpha * scale;
        const float r00 = r.c0.x * k, r10 = r.c0.y * k, r20 = r.c0.z * k;
        const float r01 = r.c1.x * k, r11 = r.c1.y * k, r21 = r.c1.z * k;
        const float r02 = r.c2.x * k, r12 = r.c2.y * k, r22 = r.c2.z * k;
        const float cx = centre.x * alpha, cy = centre.y * alpha, cz = centre.z * alpha;
        const float keep = 1.0f - alpha;
        if (single) {
            // The one cluster holds every particle in order: move them straight towards their goals.
            const Lanes base{cx, cy, cz, 0.0f};
            const Lanes rc0{r00, r10, r20, 0.0f}, rc1{r01, r11, r21, 0.0f}, rc2{r02, r12, r22, 0.0f};
            const Lanes keepLanes = splat(keep);
            const Body::SplatRest* const splat4 = b.splatRest.data();
            for (int m = 0; m < c.memberCount; ++m) {
                const Body::SplatRest& q = splat4[m];
                const Lanes goal = base + rc0 * loadSplat(q.x) + rc1 * loadSplat(q.y) + rc2 * loadSplat(q.z);
                store(pos[m], load(pos[m]) * keepLanes + goal);
            }
            continue;
        }
        for (int m = 0; m < c.memberCount; ++m) {
            const int i = members[m];
            const Vec3 q = rest[m];
            const Float4& p = pos[i];
            delta[i].x += (cx + r00 * q.x + r01 * q.y + r02 * q.z) - alpha * p.x;
            delta[i].y += (cy + r10 * q.x + r11 * q.y + r12 * q.z) - alpha * p.y;
            delta[i].z += (cz + r20 * q.x + r21 * q.y + r22 * q.z) - alpha * p.z;
        }
    }
    if (single)
        return;
    const float* share = b.clusterShare.data();
    for (int k = 0; k < b.count; ++k) {
        pos[k].x += delta[k].x * share[k];
        pos[k].y += delta[k].y * share[k];
        pos[k].z += delta[k].z * share[k];
    }
}

// Pairs that can move, packed PAIR_LANES to a batch. A pair goes into the level after the last level holding
// one of its particles, so the pairs of a level share no particle and each particle's pairs come in pair
// order: solving level by level gives the results of solving the pairs one by one.
void ParticleSolver::buildPairBatches() {
    const std::span<const ParticleIndexPair> pairList = pairGrid_.pairs();
    pairLevel_.resize(positions_.size(), 0);
    pairPlans_.resize(pairList.size());
    levelSlots_.clear();
    // Local pointers: the stores through them cannot then make the compiler reload the vectors per pair.
    const ParticleIndexPair* const pairs = pairList.data();
    PairPlan* const plans = pairPlans_.data();
    int* const lastLevel = pairLevel_.data();
    const float* const invMass = invMass_.data();
    const float* const radius = radius_.data();
    for (const PairGroup& group : pairGroups_) {
        // A group's pairs are of its two bodies' particles.
        const bool activeA = bodyActive(group.aBody), activeB = bodyActive(group.bBody);
        for (int k = group.first; k < group.end; ++k) {
            const int a = pairs[k].i, b = pairs[k].j;
            PairPlan& plan = plans[k];
            plan.wa = activeA ? invMass[a] : 0.0f;
            plan.wb = activeB ? invMass[b] : 0.0f;
            if (!(plan.wa + plan.wb > 0.0f)) {
                plan.level = -1;
                continue;
            }
            const int level = std::max(lastLevel[a], lastLevel[b]) + 1;
            lastLevel[a] = level;
            lastLevel[b] = level;
            plan.level = level - 1;
            if (static_cast<size_t>(level) > levelSlots_.size())
                levelSlots_.resize(static_cast<size_t>(level), 0);
            ++levelSlots_[static_cast<size_t>(level - 1)]; // the level's pair count for now
        }
    }
    // Each level's pair count becomes the index of its first slot, PAIR_LANES slots to a batch.
    int slots = 0;
    for (int& level : levelSlots_) {
        const int count = level;
        level = slots;
        slots += (count + PAIR_LANES - 1) / PAIR_LANES * PAIR_LANES;
    }
    pairBatches_.resize(static_cast<size_t>(slots / PAIR_LANES));
    PairBatch* const batches = pairBatches_.data();
    int* const nextSlot = levelSlots_.data();
    for (const PairGroup& group : pairGroups_) {
        const Vec3 normal = group.bodyNormal;
        for (int k = group.first; k < group.end; ++k) {
            const PairPlan& plan = plans[k];
            if (plan.level < 0)
                continue;
            const auto slot = static_cast<unsigned>(nextSlot[plan.level]++);
            PairBatch& batch = batches[slot / PAIR_LANES];
            const unsigned l = slot % PAIR_LANES;
            const int a = pairs[k].i, b = pairs[k].j;
            lastLevel[a] = 0;
            lastLevel[b] = 0;
            const float w = plan.wa + plan.wb;
            batch.a[l] = a;
            batch.b[l] = b;
            batch.wa[l] = plan.wa;
            batch.wb[l] = plan.wb;
            batch.shareA[l] = plan.wa / w;
            batch.shareB[l] = plan.wb / w;
            batch.rr[l] = radius[a] + radius[b];
            batch.normalX[l] = normal.x;
            batch.normalY[l] = normal.y;
            batch.normalZ[l] = normal.z;
        }
    }
    // A level's last batch may have spare lanes: copies of its first pair, which work out and write the
    // same values as it.
    for (const int next : levelSlots_) {
        if (next % PAIR_LANES == 0)
            continue;
        PairBatch& batch = pairBatches_[static_cast<size_t>(next / PAIR_LANES)];
        for (int l = next % PAIR_LANES; l < PAIR_LANES; ++l) {
            batch.a[l] = batch.a[0];
            batch.b[l] = batch.b[0];
            batch.wa[l] = batch.wa[0];
            batch.wb[l] = batch.wb[0];
            batch.shareA[l] = batch.shareA[0];
            batch.shareB[l] = batch.shareB[0];
            batch.rr[l] = batch.rr[0];
            batch.normalX[l] = batch.normalX[0];
            batch.normalY[l] = batch.normalY[0];
            batch.normalZ[l] = batch.normalZ[0];
        }
    }
}

// Each lane does the scalar pair solve's operations in its order: lane-wise square roots and divisions
// are correctly rounded like the scalar ones, and a branch becomes a lane select. The pairs of a batch
// share no particle, so solving them together gives each the positions it would see solved in turn.
void ParticleSolver::solvePairs(float h) {
    const Lanes2 mu = splat2(parameters_.particleFriction);
    const Lanes2 zero = splat2(0.0f), one = splat2(1.0f);
    const Lanes2 minDist = splat2(1e-9f), minMixed = splat2(1e-6f), minSlide = splat2(1e-12f);
    Float4* pos = positions_.data();
    const Float4* prev = previous_.data();
    static_assert(PAIR_LANES == 8, "a batch is solved as two halves of four lanes");
    for (const PairBatch& batch : pairBatches_) {
        Lanes2 pax, pay, paz, paw, pbx, pby, pbz, pbw;
        gather(pos, batch.a, pax, pay, paz, paw);
        gather(pos, batch.b, pbx, pby, pbz, pbw);
        const Lanes2 dx = pax - pbx, dy = pay - pby, dz = paz - pbz;
        const Lanes2 rr = load2(batch.rr);
        const Lanes2 dist2 = dx * dx + dy * dy + dz * dz;
        const Mask2 touching = ~(dist2 >= rr * rr);
        const Lanes2 dist = sqrt2(dist2);
        const Lanes2 bnx = load2(batch.normalX), bny = load2(batch.normalY), bnz = load2(batch.normalZ);
        // Pushed apart halfway between the pair's own direction and the bodies' parting direction, so
        // that a particle caught between the other body's particles is worked back out of it.
        const Mask2 apart = dist > minDist;
        Lanes2 ownX = dx / dist, ownY = dy / dist, ownZ = dz / dist;
        keepOrFallBack(apart, ownX, ownY, ownZ, bnx, bny, bnz);
        const Lanes2 mixedX = ownX + bnx, mixedY = ownY + bny, mixedZ = ownZ + bnz;
        const Lanes2 mixedLength = sqrt2(mixedX * mixedX + mixedY * mixedY + mixedZ * mixedZ);
        const Mask2 mixedValid = mixedLength > minMixed;
        Lanes2 nx = mixedX / mixedLength, ny = mixedY / mixedLength, nz = mixedZ / mixedLength;
        keepOrFallBack(mixedValid, nx, ny, nz, bnx, bny, bnz);
        const Lanes2 pen = rr - dist;
        const Lanes2 wa = load2(batch.wa), wb = load2(batch.wb);
        const Lanes2 w = wa + wb;
        const Lanes2 moveA = pen * wa / w, moveB = pen * wb / w;
        Lanes2 nax = pax + nx * moveA, nay = pay + ny * moveA, naz = paz + nz * moveA;
        Lanes2 nbx = pbx - nx * moveB, nby = pby - ny * moveB, nbz = pbz - nz * moveB;
        // Coulomb friction on the relative sliding of this substep.
        Lanes2 qax, qay, qaz, qaw, qbx, qby, qbz, qbw;
        gather(prev, batch.a, qax, qay, qaz, qaw);
        gather(prev, batch.b, qbx, qby, qbz, qbw);
        const Lanes2 relX = (nax - qax) - (nbx - qbx), relY = (nay - qay) - (nby - qby),
                     relZ = (naz - qaz) - (nbz - qbz);
        const Lanes2 along = relX * nx + relY * ny + relZ * nz;
        const Lanes2 tx = relX - nx * along, ty = relY - ny * along, tz = relZ - nz * along;
        const Lanes2 tl = sqrt2(tx * tx + ty * ty + tz * tz);
        const Mask2 sliding = tl > minSlide;
        const Lanes2 keep = minLanes(mu * pen / tl, one);
        const Lanes2 cutX = tx * keep, cutY = ty * keep, cutZ = tz * keep;
        const Lanes2 shareA = load2(batch.shareA), shareB = load2(batch.shareB);
        if (allLanes(sliding)) {
            nax = nax - cutX * shareA;
            nay = nay - cutY * shareA;
            naz = naz - cutZ * shareA;
            nbx = nbx + cutX * shareB;
            nby = nby + cutY * shareB;
            nbz = nbz + cutZ * shareB;
        } else {
            nax = select(sliding, nax - cutX * shareA, nax);
            nay = select(sliding, nay - cutY * shareA, nay);
            naz = select(sliding, naz - cutZ * shareA, naz);
            nbx = select(sliding, nbx + cutX * shareB, nbx);
            nby = select(sliding, nby + cutY * shareB, nby);
            nbz = select(sliding, nbz + cutZ * shareB, nbz);
        }
        // A lane that does not touch writes its particles back unchanged; a solved particle's w is 0.
        scatter(pos, batch.a, select(touching, nax, pax), select(touching, nay, pay), select(touching, naz, paz),
                select(touching, zero, paw));
        scatter(pos, batch.b, select(touching, nbx, pbx), select(touching, nby, pby), select(touching, nbz, pbz),
                select(touching, zero, pbw));
    }
    (void)h;
}

void ParticleSolver::prepareColliderSolve(float h) {
    // Batches are reused from step to step without clearing: every lane in use is written below.
    size_t used = 0;
    const PreparedCollider* muCollider = nullptr;
    int muBody = -1;
    float mu = 0.0f;
    for (ColliderCandidate& c : candidates_) {
        const PreparedCollider& col = prepared_[c.collider];
        const int i = c.particle;
        const int body = particleBody_[i];
        if (col.source.trigger || !bodyActive(body) || invMass_[i] <= 0.0f)
            continue;
        // Candidates come by collider, one per particle and collider: a run of one collider's
        // candidates fills batches of different particles.
        if (used == 0 || colliderBatches_[used - 1].collider != &col || colliderBatches_[used - 1].count == 4) {
            if (used == colliderBatches_.size())
                colliderBatches_.emplace_back();
            colliderBatches_[used].collider = &col;
            colliderBatches_[used].count = 0;
            ++used;
        }
        ColliderBatch& batch = colliderBatches_[used - 1];
        if (&col != muCollider || body != muBody) {
            muCollider = &col;
            muBody = body;
            mu = std::sqrt(bodies_[body].friction * std::max(col.source.friction, 0.0f));
        }
        const int k = batch.count++;
        batch.particle[k] = i;
        batch.candidate[k] = &c;
        batch.startNormalX[k] = c.startNormal.x;
        batch.startNormalY[k] = c.startNormal.y;
        batch.startNormalZ[k] = c.startNormal.z;
        batch.startPlane[k] = c.startPlane;
        batch.startedOutside[k] = c.startedOutside ? -1 : 0;
        batch.reach[k] = radius_[i] + col.source.thickness;
        batch.mu[k] = mu;
        batch.inverseMassTimesH[k] = invMass_[i] * h;
    }
    // Spare lanes: copies of the first.
    for (size_t k = 0; k < used; ++k) {
        ColliderBatch& batch = colliderBatches_[k];
        for (int lane = batch.count; lane < 4; ++lane) {
            batch.particle[lane] = batch.particle[0];
            batch.candidate[lane] = batch.candidate[0];
            batch.startNormalX[lane] = batch.startNormalX[0];
            batch.startNormalY[lane] = batch.startNormalY[0];
            batch.startNormalZ[lane] = batch.startNormalZ[0];
            batch.startPlane[lane] = batch.startPlane[0];
            batch.startedOutside[lane] = batch.startedOutside[0];
            batch.reach[lane] = batch.reach[0];
            batch.mu[lane] = batch.mu[0];
            batch.inverseMassTimesH[lane] = batch.inverseMassTimesH[0];
        }
    }
    colliderBatches_.resize(used);
}

// Four candidates at a time, one per lane, each lane doing the operations of one contact in the order a
// contact alone would, so the results are those of solving them one by one: a contact's work is one
// long chain of dependent operations, and four chains side by side keep the processor busy.
__attribute__((flatten)) void ParticleSolver::solveColliders(float h) {
    const Lanes cap = splat(parameters_.maxDepenetrationSpeed * h);
    const Lanes hLanes = splat(h), zero = splat(0.0f), one = splat(1.0f);
    static constexpr Mask IN_USE[5] = {{0, 0, 0, 0}, {-1, 0, 0, 0}, {-1, -1, 0, 0}, {-1, -1, -1, 0}, {-1, -1, -1, -1}};
    for (const ColliderBatch& batch : colliderBatches_) {
        const PreparedCollider& col = *batch.collider;
        const int* const particle = batch.particle;
        const auto [px0, py0, pz0] = transpose(load(positions_[particle[0]]), load(positions_[particle[1]]),
                                               load(positions_[particle[2]]), load(positions_[particle[3]]));
        Lanes px = px0, py = py0, pz = pz0;
        const SurfaceLanes4 sd = col.distance4(px, py, pz);
        const Lanes snx = loadSplat(batch.startNormalX), sny = loadSplat(batch.startNormalY),
                    snz = loadSplat(batch.startNormalZ), startPlane = loadSplat(batch.startPlane);
        const Lanes reach = loadSplat(batch.reach);
        Mask startedOutside;
        std::memcpy(&startedOutside, batch.startedOutside, sizeof startedOutside);
        // Came from outside and is now inside, or went right through the shape within this substep (a
        // fast particle and a thin box): leave the way it came, never out of the far side.
        const Lanes startSide = snx * px + sny * py + snz * pz;
        const Mask inside = sd.distance < zero;
        Mask entered = startedOutside & inside;
        unsigned through = laneBits(startedOutside & ~inside & (startSide < startPlane) & IN_USE[batch.count]);
        while (through != 0u)
            [[unlikely]] {
                const int k = std::countr_zero(through);
                through &= through - 1u;
                if (col.segmentEnters(previous_[particle[k]].xyz(), {px[k], py[k], pz[k]}))
                    entered[k] = -1;
            }
        const Lanes nx = entered ? snx : sd.normalX, ny = entered ? sny : sd.normalY, nz = entered ? snz : sd.normalZ;
        const Lanes gap = entered ? startSide - startPlane - reach : sd.distance - reach;
        const unsigned touching = laneBits(~(gap >= zero) & IN_USE[batch.count]);
        if (touching == 0u)
            continue;
        const Lanes pen = -gap;
        px += nx * pen;
        py += ny * pen;
        pz += nz * pen;
        // A particle that starts a substep inside (spawned or squeezed there) is eased out rather than
        // fired out: the outward speed the correction gives is capped.
        auto [qx, qy, qz] = transpose(load(previous_[particle[0]]), load(previous_[particle[1]]),
                                      load(previous_[particle[2]]), load(previous_[particle[3]]));
        const Lanes outward = (px - qx) * nx + (py - qy) * ny + (pz - qz) * nz;
        const Mask eased = outward > cap;
        const unsigned easedLanes = laneBits(eased) & touching;
        if (easedLanes != 0u) {
            const Lanes extra = outward - cap;
            qx = eased ? qx + nx * extra : qx;
            qy = eased ? qy + ny * extra : qy;
            qz = eased ? qz + nz * extra : qz;
            for (unsigned bits = easedLanes; bits != 0u; bits &= bits - 1u) {
                const int k = std::countr_zero(bits);
                previous_[particle[k]] = Float4(qx[k], qy[k], qz[k], 0.0f);
            }
        }
        // Coulomb friction against the shape's surface velocity.
        const PreparedCollider::Velocity4 surface = col.velocityAt4(px, py, pz);
        const Lanes rx = (px - qx) - surface.x * hLanes, ry = (py - qy) - surface.y * hLanes,
                    rz = (pz - qz) - surface.z * hLanes;
        const Lanes along = rx * nx + ry * ny + rz * nz;
        const Lanes tx = rx - nx * along, ty = ry - ny * along, tz = rz - nz * along;
        const Lanes tl = sqrtLanes(tx * tx + ty * ty + tz * tz);
        const Lanes ratio = loadSplat(batch.mu) * pen / tl;
        const Lanes cut = ratio < one ? ratio : one; // std::min(1, ratio)
        const Mask sliding = tl > splat(1e-12f);
        px = sliding ? px - tx * cut : px;
        py = sliding ? py - ty * cut : py;
        pz = sliding ? pz - tz * cut : pz;
        const Lanes impulse = pen / loadSplat(batch.inverseMassTimesH);
        for (unsigned bits = touching; bits != 0u; bits &= bits - 1u) {
            const int k = std::countr_zero(bits);
            positions_[particle[k]] = Float4(px[k], py[k], pz[k], 0.0f);
            batch.candidate[k]->impulse += impulse[k];
        }
    }
}

void ParticleSolver::finishSubstep(Body& b, float h) {
    if (b.mass <= 0.0f)
        return;
    const Lanes inv = splat(1.0f / h);
    const Float4* const pos = positions_.data() + b.first;
    const Float4* const prev = previous_.data() + b.first;
    Float4* const vel = velocities_.data() + b.first;
    const int n = b.count;
    // Contacts and shape matching may move a particle further than the cap allows in a substep; the
    // velocity it keeps is capped all the same.
    const float maxSpeed = parameters_.maxSpeed;
    const float maxSpeed2 = maxSpeed * maxSpeed;
    const Lanes maxSpeed2Lanes = splat(maxSpeed2);
    // Lanes x, y and z of the sums each add up one coordinate in particle order, as a Vec3 sum would; the
    // bounds and largest squared speed are those gatherBounds would find in the stored values.
    Lanes sum = splat(0.0f), lo = splat(1e30f), hi = splat(-1e30f), sumV = splat(0.0f);
    Lanes fastest2 = splat(0.0f);
    float sumSpeed2 = 0.0f;
    // The velocity capped, given its squared speed (x * x + y * y) + z * z; returns the squared speed kept.
    auto capped = [&](Lanes& v, float s2) {
        if (s2 > maxSpeed2) {
            v *= splat(maxSpeed / std::sqrt(s2));
            const Lanes vv = v * v;
            return vv[0] + vv[1] + vv[2];
        }
        return s2;
    };
    int m = 0;
    auto account = [&](int i, Lanes p, Lanes v, float s2) {
        store(vel[i], v);
        sum += p;
        lo = p < lo ? p : lo;
        hi = p > hi ? p : hi;
        sumV += v;
        sumSpeed2 += s2;
    };
    for (; m + 4 <= n; m += 4) {
        const Lanes p0 = load(pos[m]), p1 = load(pos[m + 1]), p2 = load(pos[m + 2]), p3 = load(pos[m + 3]);
        Lanes v0 = (p0 - load(prev[m])) * inv, v1 = (p1 - load(prev[m + 1])) * inv;
        Lanes v2 = (p2 - load(prev[m + 2])) * inv, v3 = (p3 - load(prev[m + 3])) * inv;
        // Lane k: particle k's squared speed.
        const auto [vx, vy, vz] = transpose(v0, v1, v2, v3);
        Lanes s2 = vx * vx + vy * vy + vz * vz;
        if (laneBits(s2 > maxSpeed2Lanes) != 0) [[unlikely]] {
            s2[0] = capped(v0, s2[0]);
            s2[1] = capped(v1, s2[1]);
            s2[2] = capped(v2, s2[2]);
            s2[3] = capped(v3, s2[3]);
        }
        account(m, p0, v0, s2[0]);
        account(m + 1, p1, v1, s2[1]);
        account(m + 2, p2, v2, s2[2]);
        account(m + 3, p3, v3, s2[3]);
        fastest2 = fastest2 < s2 ? s2 : fastest2;
    }
    float fastestTail2 = 0.0f;
    for (; m < n; ++m) {
        const Lanes p = load(pos[m]);
        Lanes v = (p - load(prev[m])) * inv;
        const Lanes vv = v * v;
        const float s2 = capped(v, vv[0] + vv[1] + vv[2]);
        account(m, p, v, s2);
        fastestTail2 = std::max(fastestTail2, s2);
    }
    for (int k = 0; k < 4; ++k)
        fastestTail2 = std::max(fastestTail2, fastest2[k]);
    b.frameSum = Vec3{sum[0], sum[1], sum[2]};
    b.frameSpeed2 = sumSpeed2;
    b.frameSumsReady = true;
    b.passMin = Vec3{lo[0], lo[1], lo[2]};
    b.passMax = Vec3{hi[0], hi[1], hi[2]};
    b.passVelocitySum = Vec3{sumV[0], sumV[1], sumV[2]};
    b.passMaxSpeed2 = fastestTail2;
    b.passBoundsReady = true;
    b.passVelocitiesReady = true;
}

// Flattened so that the shape queries are inlined. Candidates come in collider order, so runs of them
// share a collider: up to four of a run are queried at once, candidate k in lane k (a short group repeats
// its first candidate in the spare lanes, and leaves them unreported). Every contact is written, in place.
__attribute__((flatten)) void ParticleSolver::reportContacts() {
    static_assert(offsetof(SolverContact, normal) == offsetof(SolverContact, distance) + 4 &&
                      offsetof(SolverContact, point) == offsetof(SolverContact, impulse) + 4 && sizeof(Vec3) == 12,
                  "a contact's distance and normal, and its impulse and point, are four floats in a row each");
    const int n = static_cast<int>(candidates_.size());
    contacts_.resize(candidates_.size());
    const ColliderCandidate* const cands = candidates_.data();
    SolverContact* const out = contacts_.data();
    for (int first = 0; first < n;) {
        const int collider = cands[first].collider;
        // In collider order, a fourth candidate of the first's collider means that all four share it.
        int count = 4;
        if (first + 4 > n || cands[first + 3].collider != collider) {
            count = 1;
            while (count < 3 && first + count < n && cands[first + count].collider == collider)
                ++count;
        }
        const PreparedCollider& col = prepared_[collider];
        const ColliderCandidate* const c = cands + first;
        const int particle[4] = {c[0].particle, c[count > 1 ? 1 : 0].particle, c[count > 2 ? 2 : 0].particle,
                                 c[count > 3 ? 3 : 0].particle};
        Lanes px = load(positions_[particle[0]]), py = load(positions_[particle[1]]),
              pz = load(positions_[particle[2]]), pw = load(positions_[particle[3]]);
        transposeRows(px, py, pz, pw);
        const SurfaceLanes4 sd = col.distance4(px, py, pz);
        Lanes nx = sd.normalX, ny = sd.normalY, nz = sd.normalZ, surfaceGap = sd.distance;
        // Came from outside and is now inside: the contact is on the side it came from, as the solve had it.
        if (const unsigned inside = laneBits(sd.distance < splat(0.0f)); inside != 0u) {
            for (int k = 0; k < count; ++k)
                if (c[k].startedOutside && (inside >> k & 1u)) {
                    nx[k] = c[k].startNormal.x;
                    ny[k] = c[k].startNormal.y;
                    nz[k] = c[k].startNormal.z;
                    surfaceGap[k] = Vec3::dot(c[k].startNormal, Vec3{px[k], py[k], pz[k]}) - c[k].startPlane;
                }
        }
        const Lanes r{radius_[particle[0]], radius_[particle[1]], radius_[particle[2]], radius_[particle[3]]};
        Lanes gap = surfaceGap - r - splat(col.source.thickness);
        Lanes qx = px - nx * r, qy = py - ny * r, qz = pz - nz * r;
        // Turned into rows: (distance, normal) and (impulse, point) of contact k, each four floats in a row
        // in SolverContact.
        Lanes impulse{c[0].impulse, c[count > 1 ? 1 : 0].impulse, c[count > 2 ? 2 : 0].impulse,
                      c[count > 3 ? 3 : 0].impulse};
        transposeRows(gap, nx, ny, nz);
        transposeRows(impulse, qx, qy, qz);
        const Lanes distanceNormal[4] = {gap, nx, ny, nz}, impulsePoint[4] = {impulse, qx, qy, qz};
        for (int k = 0; k < count; ++k) {
            SolverContact& contact = out[first + k];
            contact.particle = particle[k];
            contact.collider = col.source.index;
            unsigned char* const bytes = reinterpret_cast<unsigned char*>(&contact);
            std::memcpy(bytes + offsetof(SolverContact, distance), &distanceNormal[k], sizeof(Lanes));
            std::memcpy(bytes + offsetof(SolverContact, impulse), &impulsePoint[k], sizeof(Lanes));
        }
        first += count;
    }
}

// A body resting on a moving platform or a turning gear is not damped against the platform's motion.
void ParticleSolver::updateGroundVelocities() {
    groundWeights_.assign(bodies_.size(), 0.0f);
    bool anyDamped = false;
    for (Body& b : bodies_) {
        b.groundVelocity = Vec3();
        anyDamped = anyDamped || b.acrossGravityDamping > 0.0f;
    }
    if (!anyDamped)
        return;
    for (const ColliderCandidate& c : candidates_) {
        const PreparedCollider& col = prepared_[c.collider];
        const int body = particleBody_[c.particle];
        Body& b = bodies_[body];
        if (b.acrossGravityDamping <= 0.0f || c.impulse <= 0.0f || col.source.trigger)
            continue;
        b.groundVelocity += col.velocityAt(positions_[c.particle].xyz()) * c.impulse;
        groundWeights_[body] += c.impulse;
    }
    for (size_t k = 0; k < bodies_.size(); ++k)
        if (groundWeights_[k] > 0.0f)
            bodies_[k].groundVelocity /= groundWeights_[k];
}

void ParticleSolver::updateBodyFrames(float dt) {
    const float sleep2 = parameters_.sleepSpeed * parameters_.sleepSpeed;
    for (Body& b : bodies_) {
        if (!b.alive || b.asleep)
            continue;
        Vec3 c = b.frameSum;
        float sumSpeed2 = b.frameSpeed2;
        if (!b.frameSumsReady) {
            c = Vec3();
            sumSpeed2 = 0.0f;
            for (int i = b.first; i < b.first + b.count; ++i) {
                c += positions_[i].xyz();
                sumSpeed2 += velocities_[i].xyz().sqrLength();
            }
        }
        b.frameSumsReady = false;
        c /= static_cast<float>(b.count);
        b.center = c;
        if (b.clusters.size() == 1) {
            // The one cluster already is the whole body, matched in the last substep.
            b.rotation = b.clusters[0].rotation;
        } else {
            Mat3 apq = Mat3::zero();
            for (int k = 0; k < b.count; ++k)
                apq.addOuter(positions_[b.first + k].xyz() - c, b.rest[k]);
            b.rotation = extractRotation(apq, b.rotation, 4);
        }

        const float meanSpeed2 = sumSpeed2 / static_cast<float>(b.count);
        if (b.mass > 0.0f && meanSpeed2 < sleep2) {
            b.stillTime += dt;
            if (b.stillTime >= parameters_.sleepTime) {
                b.asleep = true;
                b.justSlept = true;
                b.supportCount = 0;
                b.passVelocitiesReady = false;
                for (int i = b.first; i < b.first + b.count; ++i)
                    velocities_[i] = {};
            }
        } else {
            b.stillTime = 0.0f;
        }
    }
}

void ParticleSolver::updateSleepBeforeStep() {
    for (Body& b : bodies_) {
        if (!b.alive)
            continue;
        if (b.asleep && !b.pendingWake) {
            // Game code may have written velocities in place.
            for (int i = b.first; i < b.first + b.count && !b.pendingWake; ++i)
                if (velocities_[i].x != 0.0f || velocities_[i].y != 0.0f || velocities_[i].z != 0.0f)
                    b.pendingWake = true;
        }
        if (b.pendingWake)
            wake(b);
        b.pendingWake = false;
    }
}

void ParticleSolver::rememberSupports() {
    for (const ColliderCandidate& c : candidates_) {
        Body& b = bodies_[particleBody_[c.particle]];
        if (!b.justSlept || prepared_[c.collider].source.trigger)
            continue;
        const int index = prepared_[c.collider].source.index;
        bool known = false;
        for (int s = 0; s < b.supportCount; ++s)
            known = known || b.supports[s] == index;
        if (!known && b.supportCount < static_cast<int>(b.supports.size()))
            b.supports[b.supportCount++] = index;
    }
}

void ParticleSolver::step(float dt) {
    if (!(dt > 0.0f))
        return;
    for (Body& b : bodies_) {
        if (!b.alive || (b.pendingDeltaV.x == 0.0f && b.pendingDeltaV.y == 0.0f && b.pendingDeltaV.z == 0.0f))
            continue;
        for (int i = b.first; i < b.first + b.count; ++i) {
            Float4& v = velocities_[i];
            v = Float4(v.xyz() + b.pendingDeltaV, v.w);
        }
        b.pendingDeltaV = {};
        b.pendingWake = true;
        b.passVelocitiesReady = false;
    }
    // Supports of a sleeping body that vanished or turned passable wake it.
    for (Body& b : bodies_) {
        if (!b.alive || !b.asleep)
            continue;
        for (int s = 0; s < b.supportCount && !b.pendingWake; ++s) {
            const PreparedCollider* found = nullptr;
            for (const PreparedCollider& col : prepared_)
                if (col.source.index == b.supports[s]) {
                    found = &col;
                    break;
                }
            if (!found || found->source.trigger || found->source.phase == b.phase)
                b.pendingWake = true;
        }
    }
    updateSleepBeforeStep();
    gatherBounds(dt);
    gatherColliderCandidates(dt);
    gatherParticlePairs(dt);
    updateSleepBeforeStep();

    // Which bodies are awake no longer changes within the step: the pair weights and batches are worked
    // out once.
    buildPairBatches();
    const int substeps = parameters_.substeps;
    const float h = dt / static_cast<float>(substeps);
    for (Body& b : bodies_)
        b.substepAlpha = 1.0f - std::pow(1.0f - b.stiffness, 1.0f / static_cast<float>(substeps));
    prepareColliderSolve(h);
    for (int s = 0; s < substeps; ++s) {
        // Prediction and shape matching touch only the body's own particles, so each body can do both
        // in turn; a one-cluster body gets its shape-matching sums from the prediction loop.
        for (Body& b : bodies_) {
            if (!b.alive || b.asleep)
                continue;
            const bool fused = b.clusters.size() == 1 && b.mass > 0.0f && b.substepAlpha > 0.0f;
            ShapeSums sums;
            predict(b, h, s > 0, fused ? &sums : nullptr);
            matchShape(b, b.substepAlpha, fused ? &sums : nullptr);
        }
        solvePairs(h);
        solveColliders(h);
    }
    for (Body& b : bodies_)
        if (b.alive && !b.asleep)
            finishSubstep(b, h);
    reportContacts();
    updateGroundVelocities();
    updateBodyFrames(dt);
    // Remember what each newly sleeping body rests on.
    bool anySlept = false;
    for (const Body& b : bodies_)
        anySlept = anySlept || b.justSlept;
    if (anySlept)
        rememberSupports();
    for (Body& b : bodies_)
        b.justSlept = false;
}

} // namespace jf
